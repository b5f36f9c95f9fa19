/*
 * Tests the desktop-entry autostart helpers. fnCommandToExec and fnExecToCommand are checked both
 * ways against a table of exact Exec forms, and fnExecToCommand is also checked on entries other
 * writers produce. The entry tests point XDG_CONFIG_HOME at a temporary folder, so writing,
 * reading and deleting happen in its autostart subfolder, where the file itself can be inspected.
 * Names that would leave that folder, and empty commands, must be refused without creating
 * anything.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "Platform/Autostart.h"
#include "tests/support/TestSupport.h"

namespace {

// One row of the quoting table. FExec is a C++ literal, so each backslash that appears in the
// entry is written twice here.
struct TExecCase {
    const char* FName;
    QStringList FCommand;
    const char* FExec; // as written in the entry
};

// Lets gtest show a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const TExecCase& c, std::ostream* os)
{
    *os << c.FName;
}

class ExecQuoting : public ::testing::TestWithParam<TExecCase>
{
};

} // namespace

// Checking both directions pins the writer to this one spelling, not merely to some spelling the
// reader accepts.
TEST_P(ExecQuoting, WrittenAsTheDesktopEntryFormatAsksAndReadBack)
{
    const TExecCase& c = GetParam();
    EXPECT_EQ(fnCommandToExec(c.FCommand), QString::fromUtf8(c.FExec));
    EXPECT_EQ(fnExecToCommand(QString::fromUtf8(c.FExec)), c.FCommand);
}

// The rows show two layers of escaping. Inside quotes, a quote, dollar or backtick gets a
// backslash. That backslash is then escaped again as a string, so two appear in the file. A
// percent is doubled even outside quotes. An empty argument becomes a pair of quotes. Line break
// and tab become \n and \t inside quotes. Korean text needs no quoting. The lambda turns FName
// into the test's name, so each FName must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Commands, ExecQuoting,
    ::testing::Values(
        TExecCase{"PlainPath", {QStringLiteral("/opt/qx/QXAgent")}, "/opt/qx/QXAgent"},
        TExecCase{"Spaces", {QStringLiteral("/opt/my shop/QXAgent"), QStringLiteral("a b")},
                  "\"/opt/my shop/QXAgent\" \"a b\""},
        TExecCase{"QuoteDollarBacktick", {QStringLiteral("/x/\"q\" $HOME `id`")},
                  "\"/x/\\\\\"q\\\\\" \\\\$HOME \\\\`id\\\\`\""},
        // A literal backslash inside a quoted argument is four in the file.
        TExecCase{"Backslash", {QStringLiteral("/x/a\\b")}, "\"/x/a\\\\\\\\b\""},
        TExecCase{"Percent", {QStringLiteral("/x/100%"), QStringLiteral("%f")}, "/x/100%% %%f"},
        TExecCase{"Korean", {QStringLiteral("/home/가게/QXAgent")}, "/home/가게/QXAgent"},
        TExecCase{"EmptyArgument", {QStringLiteral("/bin/true"), QString()}, "/bin/true \"\""},
        TExecCase{"LineBreakAndTab", {QStringLiteral("a\nb\tc")}, "\"a\\nb\\tc\""},
        TExecCase{"ShellScript",
                  {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("exec \"$0\""), QStringLiteral("/x")},
                  "/bin/sh -c \"exec \\\\\"\\\\$0\\\\\"\" /x"}),
    [](const ::testing::TestParamInfo<TExecCase>& row) { return std::string(row.param.FName); });

// Runs of spaces and leading or trailing spaces only separate arguments. A \s decodes to a space
// that also separates, so --bar and x y come out apart. A quoted part joins the text around it, so
// a"b c"d becomes one argument. An empty Exec gives an empty list.
TEST(ExecParsing, EntriesOfOtherWritersReadAsTheirCommand)
{
    EXPECT_EQ(fnExecToCommand(QStringLiteral("  foo   --bar\\s\"x y\"  ")),
              (QStringList{QStringLiteral("foo"), QStringLiteral("--bar"), QStringLiteral("x y")}));
    EXPECT_EQ(fnExecToCommand(QStringLiteral("a\"b c\"d")), QStringList{QStringLiteral("ab cd")});
    EXPECT_TRUE(fnExecToCommand(QString()).isEmpty());
}

TEST(AutostartEntry, WrittenReadAndDeletedByName)
{
    TTestDir config;
    TScopedEnv configHome("XDG_CONFIG_HOME", config.fnPath().toUtf8());
    const QStringList command{QStringLiteral("/opt/my shop/QXAgent"), QStringLiteral("--x")};
    ASSERT_TRUE(fnWriteAutostartEntry(QStringLiteral("QXAgent-QXAgent"), command));
    // The autostart folder is derived from XDG_CONFIG_HOME; cleanPath removes differences of
    // trailing slashes only.
    EXPECT_EQ(QDir::cleanPath(fnAutostartDir()), QDir::cleanPath(config.fnFile(QStringLiteral("autostart"))));

    QStringList read;
    ASSERT_TRUE(fnReadAutostartEntry(QStringLiteral("QXAgent-QXAgent"), &read));
    EXPECT_EQ(read, command);
    QString program;
    // The run value is only the program, the first item of the command.
    EXPECT_TRUE(fnReadRunValue(QStringLiteral("QXAgent-QXAgent"), &program));
    EXPECT_EQ(program, command.first());

    QFile file(config.fnFile(QStringLiteral("autostart/QXAgent-QXAgent.desktop")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\nType=Application\n"));
    // The writer quotes the path with a space but leaves --x bare.
    EXPECT_TRUE(text.contains("\nExec=\"/opt/my shop/QXAgent\" --x\n"));

    EXPECT_TRUE(fnDeleteAutostartEntry(QStringLiteral("QXAgent-QXAgent")));
    // Called without the output list, the read only reports whether the entry exists.
    EXPECT_FALSE(fnReadAutostartEntry(QStringLiteral("QXAgent-QXAgent")));
    // Deleting an entry that is already gone still succeeds.
    EXPECT_TRUE(fnDeleteAutostartEntry(QStringLiteral("QXAgent-QXAgent")));
}

TEST(AutostartEntry, NamesThatLeaveTheFolderAreRefused)
{
    TTestDir config;
    TScopedEnv configHome("XDG_CONFIG_HOME", config.fnPath().toUtf8());
    // Empty, dot, dot-dot and a relative path upward are each refused for both write and delete.
    for (const QString& name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../x")}) {
        EXPECT_FALSE(fnWriteAutostartEntry(name, {QStringLiteral("/bin/true")})) << name.toStdString();
        EXPECT_FALSE(fnDeleteAutostartEntry(name)) << name.toStdString();
    }
    EXPECT_FALSE(fnWriteAutostartEntry(QStringLiteral("x"), {}));
    // Nothing at all may be created, not even the autostart subfolder.
    EXPECT_TRUE(QDir(config.fnPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}
