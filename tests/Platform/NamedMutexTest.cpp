/*
 * Exercises TNamedMutex, a named lock that is held through a lock file in the user's runtime
 * folder. fnCreate reports whether the name was taken, was already held or could not be opened;
 * fnWaitFor keeps trying for a given time; prRelease and the holder's end free the name.
 * fnReadHolder lets others read the holder's process id from the lock file without taking the
 * name, giving 0 when the name is free. The fixture points the runtime and data folders and the
 * home at a fresh test folder, as the copy-data tests do.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include "Platform/NamedMutex.h"
#include "Platform/RuntimeFolder.h"
#include "tests/support/TestRuntimeHome.h"
#include "tests/support/TestSupport.h"

namespace {

// Each test gets a runtime folder of its own.
class NamedMutex : public ::testing::Test
{
protected:
    TTestDir FDir;
    TScopedEnv FRuntime{"XDG_RUNTIME_DIR", FDir.fnPath().chopped(1).toLocal8Bit()};
    TScopedEnv FData{"XDG_DATA_HOME", FDir.fnFile(QStringLiteral("data")).toLocal8Bit()};
    // Built before FHome because members are built in declaration order, so the home folder exists
    // first.
    const bool FHomeMade = QDir().mkpath(FDir.fnFile(QStringLiteral("home")));
    TScopedRuntimeHome FHome{FDir.fnFile(QStringLiteral("home"))};
    // Where the programs of the user keep the lock file of the name.
    QString fnLockFile(const QString& name) const
    {
        // The lock files live under the home's runtime folder; it is made here so a test can put
        // things at a lock's path before any mutex does.
        const QString folder = FDir.fnFile(QStringLiteral("home/.local/share/QXAgent/runtime"));
        QDir().mkpath(folder);
        return folder + QLatin1Char('/') + name + QStringLiteral(".lock");
    }
};

} // namespace

TEST_F(NamedMutex, OneHolderAtATimeAndTheNameIsFreeAgainAfterRelease)
{
    TNamedMutex first(QStringLiteral("QXAGENT_RENEWAL_EXE"));
    TNamedMutex second(QStringLiteral("QXAGENT_RENEWAL_EXE"));
    ASSERT_EQ(first.fnCreate(), TNamedMutex::nmCreated);
    EXPECT_TRUE(QFile::exists(fnLockFile(QStringLiteral("QXAGENT_RENEWAL_EXE"))));
    // A second object for the same name is refused even inside the same process, so holding
    // belongs to the object.
    EXPECT_EQ(second.fnCreate(), TNamedMutex::nmAlreadyExists);
    EXPECT_FALSE(second.fnHeld());

    first.prRelease();
    EXPECT_EQ(second.fnCreate(), TNamedMutex::nmCreated);
    // Once released and taken by the second, the name is refused to the first in turn.
    EXPECT_EQ(first.fnCreate(), TNamedMutex::nmAlreadyExists);
}

TEST_F(NamedMutex, TheHoldersEndReleasesTheName)
{
    {
        TNamedMutex holder(QStringLiteral("QXAGENT_RENEWAL_EXE"));
        ASSERT_EQ(holder.fnCreate(), TNamedMutex::nmCreated);
    }
    TNamedMutex next(QStringLiteral("QXAGENT_RENEWAL_EXE"));
    // The holder's destructor released the name, so a later object can take it.
    EXPECT_EQ(next.fnCreate(), TNamedMutex::nmCreated);
}

TEST_F(NamedMutex, OtherNamesDoNotMeet)
{
    TNamedMutex agent(QStringLiteral("QXAGENT_RENEWAL_EXE"));
    TNamedMutex patcher(QStringLiteral("QXPATCHER_RENEWAL_EXE"));
    EXPECT_EQ(agent.fnCreate(), TNamedMutex::nmCreated);
    EXPECT_EQ(patcher.fnCreate(), TNamedMutex::nmCreated);
}

TEST_F(NamedMutex, AnUnopenableLockFileFailsWithAReason)
{
    // A folder where the lock file would be.
    ASSERT_TRUE(QDir().mkdir(fnLockFile(QStringLiteral("QXAGENT_RENEWAL_EXE"))));
    TNamedMutex mutex(QStringLiteral("QXAGENT_RENEWAL_EXE"));
    QString error;
    EXPECT_EQ(mutex.fnCreate(&error), TNamedMutex::nmFailed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(mutex.fnHeld());
}

TEST_F(NamedMutex, AWaitGivesUpAfterItsTimeAndTakesAFreedName)
{
    TNamedMutex first(QStringLiteral("QXPATCHER_RENEWAL_EXE_QXAGENT"));
    // A free name is taken at once, well within the time given.
    ASSERT_TRUE(first.fnWaitFor(200));
    TNamedMutex second(QStringLiteral("QXPATCHER_RENEWAL_EXE_QXAGENT"));
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(second.fnWaitFor(200));
    // The refused wait lasted about its full 200; 150 leaves room for timer granularity.
    EXPECT_GE(waited.elapsed(), 150);
    first.prRelease();
    EXPECT_TRUE(second.fnWaitFor(200));
}

TEST_F(NamedMutex, OthersSeeTheHolderWithoutTakingTheName)
{
    TNamedMutex holder(QStringLiteral("QXAGENT_RENEWAL_EXE"));
    TNamedMutex watcher(QStringLiteral("QXAGENT_RENEWAL_EXE"));
    qint64 pid = -1;
    // Nobody ever held it: no lock file yet.
    ASSERT_TRUE(watcher.fnReadHolder(pid));
    // With no lock file yet, the read succeeds and reports no holder as 0.
    EXPECT_EQ(pid, 0);

    ASSERT_EQ(holder.fnCreate(), TNamedMutex::nmCreated);
    ASSERT_TRUE(watcher.fnReadHolder(pid));
    // The holder's record is this process's id.
    EXPECT_EQ(pid, QCoreApplication::applicationPid());
    // Reading took nothing: the holder still has it alone.
    EXPECT_EQ(watcher.fnCreate(), TNamedMutex::nmAlreadyExists);

    holder.prRelease();
    ASSERT_TRUE(watcher.fnReadHolder(pid));
    // After release the read reports no holder again.
    EXPECT_EQ(pid, 0);
}

TEST_F(NamedMutex, AnUnreadableRecordIsNoHolder)
{
    QFile lock(fnLockFile(QStringLiteral("QXAGENT_RENEWAL_EXE")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("not a pid");
    lock.close();
    TNamedMutex watcher(QStringLiteral("QXAGENT_RENEWAL_EXE"));
    qint64 pid = -1;
    // Text that is not a process id makes the read fail, and the id is still set to 0 rather than
    // left as it was.
    EXPECT_FALSE(watcher.fnReadHolder(pid));
    EXPECT_EQ(pid, 0);
}
