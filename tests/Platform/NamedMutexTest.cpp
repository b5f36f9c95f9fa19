#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "Platform/NamedMutex.h"
#include "tests/support/TestSupport.h"

TEST(NamedMutexTest, SecondHolderWaitsItsTimeAndGivesUp)
{
    TTestDir dir;
    const QString runtime = dir.fnFile(QStringLiteral("run"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TScopedEnv env("XDG_RUNTIME_DIR", runtime.toUtf8());
    TNamedMutex first;
    ASSERT_TRUE(first.fnAcquire(QStringLiteral("QXPATCHER_RENEWAL_EXE_QXAGENT"), 200));
    TNamedMutex second;
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(second.fnAcquire(QStringLiteral("QXPATCHER_RENEWAL_EXE_QXAGENT"), 200));
    EXPECT_GE(waited.elapsed(), 150);
    TNamedMutex other;
    EXPECT_TRUE(other.fnAcquire(QStringLiteral("QXPATCHER_RENEWAL_EXE_QXDOWNLOADER"), 200));
}
