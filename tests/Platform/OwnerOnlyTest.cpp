#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "Platform/OwnerOnly.h"
#include "tests/support/TestSupport.h"

// A folder kept to its owner is closed to others through itself, never
// through a link: the link may lead to any folder of the user's.

TEST(OwnerOnly, AFolderOpenToOthersIsClosedAndAMissingOneMade)
{
    TTestDir dir;
    const QString open = dir.fnFile(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);
    EXPECT_TRUE(fnMakeOwnerOnlyFolder(open));
    EXPECT_EQ(fnFileMode(open), 0700);

    const QString missing = dir.fnFile(QStringLiteral("logs/day"));
    EXPECT_TRUE(fnMakeOwnerOnlyFolder(missing));
    EXPECT_EQ(fnFileMode(missing), 0700);
}

TEST(OwnerOnly, ALinkToAnOwnFolderIsRefusedAndItsTargetKeepsItsRights)
{
    TTestDir dir;
    const QString documents = dir.fnFile(QStringLiteral("documents"));
    const QString link = dir.fnFile(QStringLiteral("logs"));
    ASSERT_TRUE(QDir().mkpath(documents));
    ASSERT_EQ(::chmod(QFile::encodeName(documents).constData(), 0755), 0);
    ASSERT_TRUE(QFile::link(documents, link));

    EXPECT_FALSE(fnMakeOwnerOnlyFolder(link));
    EXPECT_EQ(fnFileMode(documents), 0755);
}
