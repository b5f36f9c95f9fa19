#include <gtest/gtest.h>

#include <ostream>

#include <QDir>
#include <QFile>

#include "Agent/Common/uPatcherLink.h"
#include "Agent/Common/uUpdatePaths.h"
#include "tests/support/TestSupport.h"

namespace {

struct TJoinCase
{
    const char* FName;
    const char* FRelative;
    const char* FJoined;  // nullptr: refused
};

void PrintTo(const TJoinCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class JoinInsideTest : public testing::TestWithParam<TJoinCase>
{
};

TEST_P(JoinInsideTest, StaysBelowTheRoot)
{
    TTestDir dir;
    QDir().mkpath(dir.fnFile(QStringLiteral("real")));
    QFile::link(QStringLiteral("/tmp"), dir.fnFile(QStringLiteral("link")));
    QString path;
    const bool joined = fnJoinInside(dir.fnPath(), QString::fromUtf8(GetParam().FRelative), path);
    EXPECT_EQ(joined, GetParam().FJoined != nullptr);
    if (joined) {
        EXPECT_EQ(path, dir.fnPath() + QString::fromUtf8(GetParam().FJoined));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, JoinInsideTest,
    testing::Values(TJoinCase{"PlainName", "QXAgent", "QXAgent"},
                    TJoinCase{"BackslashesAndDoubles", "_updatefiles\\\\1.2.3\\lib//a.dll", "_updatefiles/1.2.3/lib/a.dll"},
                    TJoinCase{"LeadingDot", "./real/a.txt", "real/a.txt"},
                    TJoinCase{"ParentPart", "real/../../a.txt", nullptr},
                    TJoinCase{"WindowsParent", "..\\a.txt", nullptr},
                    TJoinCase{"Absolute", "/etc/passwd", nullptr},
                    TJoinCase{"AbsoluteBackslash", "\\etc\\passwd", nullptr},
                    TJoinCase{"DriveLetter", "C:\\Windows\\a.dll", nullptr},
                    TJoinCase{"ThroughALink", "link/a.txt", nullptr},
                    TJoinCase{"Empty", "", nullptr}),
    [](const testing::TestParamInfo<TJoinCase>& info) { return std::string(info.param.FName); });

struct TReservedCase
{
    const char* FName;
    const char* FTarget;
    bool FReserved;
};

void PrintTo(const TReservedCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class ReservedTargetTest : public testing::TestWithParam<TReservedCase>
{
};

// What the agent and the patcher both refuse as a target of an update list.
TEST_P(ReservedTargetTest, OnlyThePatchersOwnFilesInTheProgramFolder)
{
    const QString appDir = QStringLiteral("/opt/qx/");
    EXPECT_EQ(fnIsReservedUpdateTarget(appDir, appDir + QString::fromUtf8(GetParam().FTarget)), GetParam().FReserved);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ReservedTargetTest,
    testing::Values(TReservedCase{"VersionFile", "version.ini", true},
                    TReservedCase{"Journal", "QXPatcher.journal", true},
                    TReservedCase{"VersionFileInASubfolder", "lib/version.ini", false},
                    TReservedCase{"VersionFileOfTheUpdateFolder", "_updatefiles/version.ini", false},
                    TReservedCase{"KeptCopy", "version.ini.old", false},
                    TReservedCase{"Program", "QXAgent", false}),
    [](const testing::TestParamInfo<TReservedCase>& info) { return std::string(info.param.FName); });

}  // namespace

TEST(UpdatePathsTest, PlainNamesAndRelativeParts)
{
    EXPECT_TRUE(fnIsPlainFileName(QStringLiteral("1.2.3")));
    EXPECT_FALSE(fnIsPlainFileName(QStringLiteral("..")));
    EXPECT_FALSE(fnIsPlainFileName(QStringLiteral("a/b")));
    EXPECT_FALSE(fnIsPlainFileName(QStringLiteral("a\\b")));
    EXPECT_EQ(fnRelativeTo(QStringLiteral("/app/"), QStringLiteral("/app/_updatefiles/x")), QStringLiteral("_updatefiles/x"));
    EXPECT_EQ(fnRelativeTo(QStringLiteral("/app/"), QStringLiteral("/other/x")), QString());
}
