/*
 * Checks the logging code against fixed expectations: how a line is formatted, which dated file
 * under the program folder's logs folder prWriteLog picks, the fourteen-day clean-up, file modes,
 * full-disk handling and what it writes to standard error, and the silent and shell-style deletes.
 * It also checks TLog writers that share one file across threads and processes. The LogTest
 * fixture points gAppDir at a fresh test folder, empties the chosen log file name and frees the
 * log before and after each test. It holds a fake clock set to 2026-12-13 14:05:01.123, so stamps
 * and dated file names are known in advance. Parameterized suites derive from the fixture and take
 * rows that gtest prints by their names.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "tests/support/ClockFake.h"
#include "tests/support/LogLineWriter.h"
#include "tests/support/TestSupport.h"

namespace {

// Returns the raw bytes with no text decoding, so the tests compare exact file contents, CR LF
// endings included.
QByteArray fnReadAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Creates missing parent folders first, so a test can place a file at any depth under the test
// folder. An existing file is truncated to the given content, which is empty by default.
void prTouch(const QString& path, const QByteArray& content = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

class LogTest : public ::testing::Test
{
protected:
    // The log is freed and the file name emptied before each test, so the first prWriteLog of
    // every test chooses its file anew. Logs then land under this test's own folder.
    void SetUp() override
    {
        prFreeLog();
        gLogFileName.prSet(QString());
        gAppDir.prSet(FDir.fnPath());
        gSettingsDir.prSet(QString());
    }
    // Empties gAppDir as well, so no later test writes into a folder that this fixture's TTestDir
    // has removed.
    void TearDown() override
    {
        prFreeLog();
        gLogFileName.prSet(QString());
        gAppDir.prSet(QString());
    }

    // Every file the logger writes is expected under the "logs/" folder of the program folder set
    // in SetUp.
    QString fnLogFile(const QString& name) const { return FDir.fnFile(QStringLiteral("logs/") + name); }

    TTestDir FDir;
    // Each stamp the tests expect, such as [2026-12-13 14:05:01.123], comes from this time, and
    // file names like 20261213.log come from its date. prSetNow moves it within a test.
    TFakeClock FClock{QDateTime(QDate(2026, 12, 13), QTime(14, 5, 1, 123))};
};

} // namespace

// The level name is padded so the text always starts at the same column. llNone drops the level
// field, an unknown level such as 9 prints UNKNOWN, and 7 ms prints as 007.
TEST_F(LogTest, LineFormatPerLevel)
{
    const QDateTime time(QDate(2026, 12, 13), QTime(14, 5, 1, 7));
    struct TCase { uint8_t level; const char* expected; };
    const TCase cases[] = {
        {llNone, R"([2026-12-13 14:05:01.007] - "abc")"},
        {llError, R"([2026-12-13 14:05:01.007] - [ERROR]      - "abc")"},
        {llComplete, R"([2026-12-13 14:05:01.007] - [COMPLETE]   - "abc")"},
        {llNotice, R"([2026-12-13 14:05:01.007] - [NOTICE]     - "abc")"},
        {9, R"([2026-12-13 14:05:01.007] - [UNKNOWN]    - "abc")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fnFormatLogLine(c.level, time, QStringLiteral("abc")), QString::fromUtf8(c.expected)) << int(c.level);
}

// With 20261213.log and 20261213_1.log already present, the first line of the run must go to
// 20261213_2.log. The existing file must stay untouched, and the Korean text must be stored as
// UTF-8.
TEST_F(LogTest, FirstLineOfARunTakesTheFirstFreeNameAndAppendsCrLf)
{
    prTouch(fnLogFile(QStringLiteral("20261213.log")), "old\r\n");
    prTouch(fnLogFile(QStringLiteral("20261213_1.log")));
    prWriteLog(llSuccess, QStringLiteral("tag | 한글"));
    EXPECT_EQ(gLogFileName.fnGet(), QStringLiteral("20261213_2.log"));
    EXPECT_EQ(fnReadAll(fnLogFile(QStringLiteral("20261213_2.log"))),
              QStringLiteral("[2026-12-13 14:05:01.123] - [SUCCESS]    - \"tag | 한글\"\r\n").toUtf8());
    EXPECT_EQ(fnReadAll(fnLogFile(QStringLiteral("20261213.log"))), "old\r\n");
}

TEST_F(LogTest, MidnightStartsANewFileAndAReturnToAnOldFileAppends)
{
    prWriteLog(llNone, QStringLiteral("before"));
    FClock.prSetNow(QDateTime(QDate(2026, 12, 14), QTime(0, 0, 0, 5)));
    prWriteLog(llNone, QStringLiteral("after"));
    EXPECT_EQ(gLogFileName.fnGet(), QStringLiteral("20261214.log"));
    EXPECT_TRUE(fnReadAll(fnLogFile(QStringLiteral("20261213.log"))).contains("before"));
    EXPECT_TRUE(fnReadAll(fnLogFile(QStringLiteral("20261214.log"))).contains("after"));

    // A writer that switches to a file holding lines appends after them.
    TLog log(FDir.fnFile(QStringLiteral("logs")), QStringLiteral("20261213.log"), 0);
    // TLog::Log writes the text as given, with no stamp or level, followed by CR LF.
    log.Log(QStringLiteral("third"));
    EXPECT_TRUE(fnReadAll(fnLogFile(QStringLiteral("20261213.log"))).endsWith("\"before\"\r\nthird\r\n"));
}

// The clock stands at 2026-12-13, so 20261129 is 14 days back and kept, while 20261128 is 15 days
// back and removed. Prefixes such as ws_, WS_ and qxpatcher_ match whatever their case, and names
// that are not dated, or not .log, are kept.
TEST_F(LogTest, CleanUpKeepsFourteenDaysAndMatchesPrefixesWithoutCase)
{
    struct TCase { const char* name; bool kept; };
    const TCase cases[] = {
        {"20261129.log", true},           // exactly 14 days back
        {"20261128.log", false},          // 15 days back
        {"20261128_1.log", false},        {"ws_20261128.log", false},
        {"WS_20261128_2.log", false},     {"qxpatcher_20261128_1.log", false},
        {"QXDownloader_20261101.log", false}, {"qxwidget_20261129.log", true},
        {"notes.log", true},              {"abcdefgh.log", true},
        {"ws_.log", false},               // ".log" sorts before any digit
        {"20261128.txt", true},
    };
    for (const auto& c : cases)
        prTouch(fnLogFile(QString::fromLatin1(c.name)));
    // One line is enough to run the clean-up for the day.
    prWriteLog(llNone, QStringLiteral("x"));
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(fnLogFile(QString::fromLatin1(c.name))), c.kept) << c.name;
}

TEST_F(LogTest, TheCleanUpRunsOnceADayAndAgainWhenTheDateChangesWithinARun)
{
    prWriteLog(llNone, QStringLiteral("first"));
    // Put there after the day's clean-up: one turns fifteen days old at
    // midnight, one is too old already and waits for the next day's.
    prTouch(fnLogFile(QStringLiteral("20261129.log")));
    prTouch(fnLogFile(QStringLiteral("ws_20261120.log")));
    // A second line on the same day does not run the clean-up again, so both files placed after
    // the first one must survive.
    prWriteLog(llNone, QStringLiteral("same day"));
    EXPECT_TRUE(QFileInfo::exists(fnLogFile(QStringLiteral("20261129.log"))));
    EXPECT_TRUE(QFileInfo::exists(fnLogFile(QStringLiteral("ws_20261120.log"))));

    // On 2026-12-14, 20261129 is 15 days back, so the date change makes the next write clean up
    // both files.
    FClock.prSetNow(QDateTime(QDate(2026, 12, 14), QTime(0, 0, 0, 5)));
    prWriteLog(llNone, QStringLiteral("next day"));
    EXPECT_FALSE(QFileInfo::exists(fnLogFile(QStringLiteral("20261129.log"))));
    EXPECT_FALSE(QFileInfo::exists(fnLogFile(QStringLiteral("ws_20261120.log"))));
    EXPECT_TRUE(fnReadAll(fnLogFile(QStringLiteral("20261213.log"))).contains("same day"));
    EXPECT_TRUE(fnReadAll(fnLogFile(QStringLiteral("20261214.log"))).contains("next day"));
}

// Eight threads write their first lines at the same moment. The test expects them all to agree on
// one file, with no _1 file from a race, and to keep every line whole.
TEST_F(LogTest, ThreadsLoggingTheirFirstLinesTogetherShareOneFileWithWholeLines)
{
    constexpr int cThreads = 8;
    constexpr int cLines = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < cThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < cLines; ++i)
                prWriteLog(llNotice, QStringLiteral("thread %1 line %2").arg(t).arg(i));
        });
    for (auto& thread : threads)
        thread.join();

    const QStringList files = QDir(FDir.fnFile(QStringLiteral("logs"))).entryList(QDir::Files);
    ASSERT_EQ(files, QStringList{QStringLiteral("20261213.log")});
    const QList<QByteArray> lines = fnReadAll(fnLogFile(files.first())).split('\n');
    // 8 threads times 50 lines gives 400 lines, and splitting on '\n' adds one empty part after
    // the final newline, so 401.
    EXPECT_EQ(lines.size(), cThreads * cLines + 1);  // the last split is empty
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        ASSERT_TRUE(lines[i].startsWith("[2026-12-13") && lines[i].endsWith("\"\r")) << lines[i].constData();
}

TEST_F(LogTest, OnlyTheOwnerMayReadTheLogs)
{
    // A folder and a file left open to others by an older version are closed
    // when the writer opens them.
    QDir().mkpath(FDir.fnFile(QStringLiteral("logs")));
    // The permission flags give the folder mode 0755 and the file mode 0644, as the asserts below
    // confirm before any write.
    QFile::setPermissions(FDir.fnFile(QStringLiteral("logs")), QFile::Permissions(0x7755));
    prTouch(fnLogFile(QStringLiteral("ws_20261213.log")));
    QFile::setPermissions(fnLogFile(QStringLiteral("ws_20261213.log")), QFile::Permissions(0x6644));
    ASSERT_EQ(fnFileMode(FDir.fnFile(QStringLiteral("logs"))), 0755);
    ASSERT_EQ(fnFileMode(fnLogFile(QStringLiteral("ws_20261213.log"))), 0644);

    // A prWriteLog must narrow the folder to 0700 and the file it writes to 0600.
    prWriteLog(llNotice, QStringLiteral("order body"));
    EXPECT_EQ(fnFileMode(FDir.fnFile(QStringLiteral("logs"))), 0700);
    EXPECT_EQ(fnFileMode(fnLogFile(gLogFileName.fnGet())), 0600);

    // A TLog opening the existing ws_ file must narrow it to 0600 as well.
    TLog log(FDir.fnFile(QStringLiteral("logs")), QStringLiteral("ws_20261213.log"), 0);
    log.Log(QStringLiteral("frame"));
    EXPECT_EQ(fnFileMode(fnLogFile(QStringLiteral("ws_20261213.log"))), 0600);
}

TEST_F(LogTest, AFolderThatCannotBeWrittenLosesNoLineAndThrowsNothing)
{
    // A plain file named logs blocks creating the folder, so the first write cannot reach its
    // file.
    prTouch(FDir.fnFile(QStringLiteral("logs")));  // a file where the folder should be
    prWriteLog(llError, QStringLiteral("kept while blocked"));
    QFile::remove(FDir.fnFile(QStringLiteral("logs")));
    // Once the blocking file is gone, the line held back while blocked must be written together
    // with the new one, and neither call may throw.
    prWriteLog(llError, QStringLiteral("after"));
    const QByteArray written = fnReadAll(fnLogFile(gLogFileName.fnGet()));
    EXPECT_TRUE(written.contains("kept while blocked"));
    EXPECT_TRUE(written.contains("after"));
}

TEST_F(LogTest, AWriteCutShortByAFullDiskIsFinishedOnceAfterwards)
{
    const QString name = QStringLiteral("cut.log");
    TLog log(FDir.fnFile(QStringLiteral("logs")), name, 0);
    ASSERT_TRUE(log.Log(QStringLiteral("first")));
    const QString longLine = QStringLiteral("a line that the disk cuts after its first few bytes");
    {
        // The limit sits 10 bytes past the file's present size, so only the first bytes of the
        // long line fit and Log reports failure.
        TFullDisk full(static_cast<uint64_t>(QFileInfo(fnLogFile(name)).size()) + 10);
        EXPECT_FALSE(log.Log(longLine));
    }
    // After the limit is lifted, the cut line is finished once, so its first bytes are not written
    // twice, and then "last" follows it.
    ASSERT_TRUE(log.Log(QStringLiteral("last")));
    EXPECT_EQ(fnReadAll(fnLogFile(name)), ("first\r\n" + longLine + "\r\nlast\r\n").toUtf8());
}

// The disk fills in the middle of a write: the system takes the first bytes
// and fails the write of the rest, whose reason is the one reported, both for
// a line written at once and for a buffer written out.
struct TCutShortCase
{
    const char* Name;
    // Passed as TLog's third argument. The case names read 0 as a line written at once and 16 as a
    // buffer that is written out.
    int32_t BufferSize;
};

// Lets gtest print a row by its name instead of dumping the struct's bytes.
void PrintTo(const TCutShortCase& row, std::ostream* os)
{
    *os << row.Name;
}

class LogCutShort : public LogTest, public ::testing::WithParamInterface<TCutShortCase>
{
};

TEST_P(LogCutShort, TheReasonOfTheWriteThatFailedIsReported)
{
    const QString name = QStringLiteral("reason.log");
    TLog log(FDir.fnFile(QStringLiteral("logs")), name, GetParam().BufferSize);
    // As long as the room the captured error output needs: the limit that
    // fills the disk for the log file leaves that room.
    ASSERT_TRUE(log.Log(QString(4096, QLatin1Char('x'))));
    // Standard error is captured only after the long first line is written, so the capture holds
    // just what the cut-short write reports.
    testing::internal::CaptureStderr();
    {
        TFullDisk full(static_cast<uint64_t>(QFileInfo(fnLogFile(name)).size()) + 10);
        // Kept in the buffer when there is one, so that the next line writes
        // the buffer out.
        EXPECT_TRUE(log.Log(QStringLiteral("held")));
        EXPECT_FALSE(log.Log(QStringLiteral("a line that the disk cuts after its first few bytes")));
    }
    const QString reported = QString::fromStdString(testing::internal::GetCapturedStderr());
    // EFBIG, the error for a file grown past its allowed size, is the reason expected in the
    // message, and it is expected exactly once for the failing write.
    EXPECT_EQ(reported.count(QStringLiteral("cannot write %1: %2")
                                 .arg(fnLogFile(name), QString::fromLocal8Bit(std::strerror(EFBIG)))),
              1)
        << reported.toStdString();
    // One newline in all means the failed write produced a single message and nothing else reached
    // standard error.
    EXPECT_EQ(reported.count(QLatin1Char('\n')), 1) << reported.toStdString();
}

// Runs the same test with no buffer and with a 16-byte buffer, so both ways of writing hit the
// limit mid-write.
INSTANTIATE_TEST_SUITE_P(Log, LogCutShort,
                         ::testing::Values(TCutShortCase{"LineWrittenAtOnce", 0}, TCutShortCase{"BufferWrittenOut", 16}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A full disk fails every line for as long as it lasts: the error output
// hears of it once, and once more when lines get through again, and no line
// is lost.
TEST_F(LogTest, AFullDiskIsReportedOnceAndItsEndOnce)
{
    // A first line as long as the room the captured error output needs: the
    // limit that fills the disk for the log file leaves that room.
    prWriteLog(llNone, QString(4096, QLatin1Char('x')));
    // The name chosen by the first line is read back here, because later lines must go to this
    // same file.
    const QString file = fnLogFile(gLogFileName.fnGet());
    testing::internal::CaptureStderr();
    {
        // The limit equals the present size, so not one byte of the 50 lines fits while this
        // object lives.
        TFullDisk full(static_cast<uint64_t>(QFileInfo(file).size()));
        for (int number = 0; number < 50; ++number)
            prWriteLog(llNone, QStringLiteral("blocked %1").arg(number));
    }
    prWriteLog(llNone, QStringLiteral("after"));
    prWriteLog(llNone, QStringLiteral("after again"));
    const QString reported = QString::fromStdString(testing::internal::GetCapturedStderr());
    // The 50 failures give one "cannot write" message, and the first success afterwards gives one
    // "can write ... again" message, so two newlines in all.
    EXPECT_EQ(reported.count(QStringLiteral("cannot write ") + file), 1) << reported.toStdString();
    EXPECT_EQ(reported.count(QStringLiteral("can write ") + file + QStringLiteral(" again")), 1)
        << reported.toStdString();
    EXPECT_EQ(reported.count(QLatin1Char('\n')), 2) << reported.toStdString();
    const QByteArray written = fnReadAll(file);
    // All 50 blocked lines must reach the file once room returns, in order, before "after", and
    // the file ends with the last line.
    EXPECT_EQ(written.count("] - \"blocked "), 50);
    EXPECT_LT(written.indexOf("\"blocked 49\""), written.indexOf("\"after\""));
    EXPECT_TRUE(written.endsWith("\"after again\"\r\n"));
}

// Each refused target below (empty, relative, the root, a folder outside the program folder, and a
// link inside it that points outside) must delete nothing with either function.
TEST_F(LogTest, SilentDeletesStayInsideOurFolders)
{
    TTestDir outside;
    prTouch(outside.fnFile(QStringLiteral("precious.txt")));
    prTouch(FDir.fnFile(QStringLiteral("work/a.tmp")));
    prTouch(FDir.fnFile(QStringLiteral("work/sub/b.tmp")));
    prTouch(FDir.fnFile(QStringLiteral("work/sub/c.keep")));
    // The link points at the outside folder, so following it during a delete would reach
    // precious.txt.
    QFile::link(outside.fnPath(), FDir.fnFile(QStringLiteral("work/link")));

    for (const QString& refused : {QString(), QStringLiteral("relative/dir"), QStringLiteral("/"), outside.fnPath(),
                                   FDir.fnFile(QStringLiteral("work/link"))}) {
        prDeleteFilesByShell(refused, QStringLiteral("*"), true);
        prDeleteFiles(refused, QStringLiteral("*"));
    }
    EXPECT_TRUE(QFileInfo::exists(outside.fnFile(QStringLiteral("precious.txt"))));

    // prDeleteFiles goes into subfolders and matches ".tmp" against the end of a name: b.tmp in
    // sub goes, c.keep stays.
    prDeleteFiles(FDir.fnFile(QStringLiteral("work")), QStringLiteral(".tmp"));
    EXPECT_FALSE(QFileInfo::exists(FDir.fnFile(QStringLiteral("work/sub/b.tmp"))));
    EXPECT_TRUE(QFileInfo::exists(FDir.fnFile(QStringLiteral("work/sub/c.keep"))));
    EXPECT_TRUE(QFileInfo::exists(outside.fnFile(QStringLiteral("precious.txt"))));

    // With folders included, the sub folder is removed and the link itself goes, but the folder it
    // points to keeps its file.
    prDeleteFilesByShell(FDir.fnFile(QStringLiteral("work")), QStringLiteral("*"), true);
    EXPECT_FALSE(QFileInfo::exists(FDir.fnFile(QStringLiteral("work/sub"))));
    EXPECT_FALSE(QFileInfo(FDir.fnFile(QStringLiteral("work/link"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside.fnFile(QStringLiteral("precious.txt"))));
}

// prCleanUpdateFiles must keep the patcher however its name is cased and whether or not it has an
// extension. It removes other files, even inside subfolders, but leaves the folders standing.
TEST_F(LogTest, CleanUpdateFilesKeepsThePatcherAndTheFolders)
{
    prTouch(FDir.fnFile(QStringLiteral("_updatefiles/QXPatcher")));
    prTouch(FDir.fnFile(QStringLiteral("_updatefiles/qxpatcher.EXE")));
    prTouch(FDir.fnFile(QStringLiteral("_updatefiles/QXAgent_enc")));
    prTouch(FDir.fnFile(QStringLiteral("_updatefiles/img/a.png")));
    prCleanUpdateFiles();
    EXPECT_TRUE(QFileInfo::exists(FDir.fnFile(QStringLiteral("_updatefiles/QXPatcher"))));
    EXPECT_TRUE(QFileInfo::exists(FDir.fnFile(QStringLiteral("_updatefiles/qxpatcher.EXE"))));
    EXPECT_FALSE(QFileInfo::exists(FDir.fnFile(QStringLiteral("_updatefiles/QXAgent_enc"))));
    EXPECT_FALSE(QFileInfo::exists(FDir.fnFile(QStringLiteral("_updatefiles/img/a.png"))));
    EXPECT_TRUE(QFileInfo(FDir.fnFile(QStringLiteral("_updatefiles/img"))).isDir());
}

namespace {

// One silent delete in a folder of files with and without extensions, and
// what is left of it.
struct TShellDeleteCase
{
    // Shown by gtest as the case's name and used as the test's suffix.
    const char* FName;
    const char* FMask;
    // When true, subfolders such as img are removed with the files.
    bool FIncludeFolders;
    // Entries left in the work folder, sorted by name as the check reads them back.
    QStringList FLeft;
};

void PrintTo(const TShellDeleteCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class ShellDelete : public LogTest, public testing::WithParamInterface<TShellDeleteCase>
{
};

} // namespace

// Five files, some without a dot, and an img folder holding a.png, are deleted with one mask, and
// then only the top-level entries of work are compared.
TEST_P(ShellDelete, MaskMatchesAsTheShellReadsIt)
{
    const TShellDeleteCase& row = GetParam();
    for (const char* name : {"QXAgent", "qxwidget.log", "20261213.log", "version.ini", "README"})
        prTouch(FDir.fnFile(QStringLiteral("work/") + QString::fromLatin1(name)));
    prTouch(FDir.fnFile(QStringLiteral("work/img/a.png")));

    prDeleteFilesByShell(FDir.fnFile(QStringLiteral("work")), QString::fromLatin1(row.FMask), row.FIncludeFolders);
    EXPECT_EQ(QDir(FDir.fnFile(QStringLiteral("work"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              row.FLeft);
}

// The rows show that "*.*" also matches names without a dot, that the prefix "QX" matches
// qxwidget.log whatever the case, and that "README.*" matches README itself. Without folders, img
// is always left.
INSTANTIATE_TEST_SUITE_P(
    Masks, ShellDelete,
    testing::Values(
        TShellDeleteCase{"Star", "*", false, {QStringLiteral("img")}},
        TShellDeleteCase{"StarDotStarAlsoNamesWithoutDot", "*.*", false, {QStringLiteral("img")}},
        TShellDeleteCase{"StarDotStarWithFolders", "*.*", true, {}},
        TShellDeleteCase{"Extension", "*.log", false,
                         {QStringLiteral("QXAgent"), QStringLiteral("README"), QStringLiteral("img"),
                          QStringLiteral("version.ini")}},
        TShellDeleteCase{"PrefixIgnoresCase", "QX*", false,
                         {QStringLiteral("20261213.log"), QStringLiteral("README"), QStringLiteral("img"),
                          QStringLiteral("version.ini")}},
        TShellDeleteCase{"ExtensionIsOptional", "README.*", false,
                         {QStringLiteral("20261213.log"), QStringLiteral("QXAgent"), QStringLiteral("img"),
                          QStringLiteral("qxwidget.log"), QStringLiteral("version.ini")}}),
    [](const testing::TestParamInfo<TShellDeleteCase>& info) { return std::string(info.param.FName); });

namespace {

// What the test process itself writes to the file the helper processes
// write to.
enum TParentPart : uint8_t {
    // Only the child processes write; no TLog is made in the test process.
    ppNone,
    // Half its lines before the children start and half after they ended, as
    // the patcher does around its worker.
    ppAroundTheChildren,
    // All its lines while the children write theirs.
    ppAlongsideTheChildren
};

struct TSharedLogCase
{
    // Shown by gtest as the case's name.
    const char* FName;
    // How many helper processes are started, each with its own tag.
    int FChildren;
    TParentPart FParent;
};

void PrintTo(const TSharedLogCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class SharedDayFile : public LogTest, public testing::WithParamInterface<TSharedLogCase>
{
};

// Each writer, child or parent, writes this many lines, so the file must hold 400 times the number
// of writers.
constexpr int cSharedLogLines = 400;

// Started and waiting for the word to write: each has opened the file.
std::unique_ptr<QProcess> fnStartReadyWriter(const QString& folder, const QString& name, const QString& tag)
{
    // The helper gets the folder, the file name, its tag and the line count as arguments. The
    // check where it is called expects an empty pointer when it did not start.
    return fnStartReadyProcess(QStringLiteral(QX_LOG_LINE_WRITER), {folder, name, tag, QString::number(cSharedLogLines)});
}

} // namespace

// The parent's lines, when there is a parent, are written with TLog's three-argument Log that
// names the folder and file on every call.
TEST_P(SharedDayFile, TwoProcessesWritingOneFileLoseNoLine)
{
    const TSharedLogCase& row = GetParam();
    const QString folder = FDir.fnFile(QStringLiteral("logs"));
    const QString name = QStringLiteral("QXPatcher_20261213.log");
    const QString parentTag = QStringLiteral("patcher");
    std::optional<TLog> parent;
    // The parent opens the file before any child starts, as the patcher's own log would be.
    if (row.FParent != ppNone)
        parent.emplace(folder, name, 0);
    int parentLine = 0;
    if (row.FParent == ppAroundTheChildren)
        for (; parentLine < cSharedLogLines / 2; ++parentLine) {
            ASSERT_TRUE(parent->Log(folder, name, fnLogLineWriterText(parentTag, parentLine)));
        }

    QStringList tags;
    std::vector<std::unique_ptr<QProcess>> children;
    for (int child = 0; child < row.FChildren; ++child) {
        tags.append(QStringLiteral("worker%1").arg(child));
        children.push_back(fnStartReadyWriter(folder, name, tags.last()));
        // All children are started and ready before any is told to write, so their writes overlap.
        ASSERT_TRUE(children.back()) << "writer " << child << " did not start";
    }
    for (const auto& child : children) {
        // Sent now: without an event loop the word would wait for the
        // next wait on this process.
        child->write("go\n");
        ASSERT_TRUE(child->waitForBytesWritten(-1));
        // Closing the write channel leaves the child no further input after the word to write.
        child->closeWriteChannel();
    }
    if (row.FParent == ppAlongsideTheChildren)
        for (; parentLine < cSharedLogLines; ++parentLine) {
            ASSERT_TRUE(parent->Log(folder, name, fnLogLineWriterText(parentTag, parentLine)));
        }
    for (const auto& child : children) {
        // Waits without a time limit. A child that fails or crashes shows in its exit status or
        // code.
        ASSERT_TRUE(child->waitForFinished(-1));
        EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child->exitCode(), 0);
    }
    if (row.FParent == ppAroundTheChildren)
        for (; parentLine < cSharedLogLines; ++parentLine) {
            ASSERT_TRUE(parent->Log(folder, name, fnLogLineWriterText(parentTag, parentLine)));
        }
    // The parent's writer is destroyed before the file is read, and only then is its tag added to
    // those whose lines are expected.
    parent.reset();
    if (row.FParent != ppNone)
        tags.append(parentTag);

    // Every line of every writer once and whole, nothing else.
    QHash<QByteArray, int> expected;
    for (const QString& tag : tags)
        for (int number = 0; number < cSharedLogLines; ++number)
            expected.insert(fnLogLineWriterText(tag, number).toUtf8() + "\r", 0);
    QList<QByteArray> lines = fnReadAll(fnLogFile(name)).split('\n');
    // The file must end in a newline, so the last line was not left cut off.
    ASSERT_TRUE(lines.last().isEmpty());
    lines.removeLast();
    QList<QByteArray> foreign;
    // A line not in the set, such as two lines run together or a torn piece of one, is collected
    // as foreign.
    for (const QByteArray& line : lines) {
        const auto found = expected.find(line);
        if (found == expected.end())
            foreign.append(line);
        else
            ++*found;
    }
    qsizetype missing = 0;
    qsizetype repeated = 0;
    for (const int count : expected) {
        missing += count == 0 ? 1 : 0;
        repeated += count > 1 ? 1 : 0;
    }
    EXPECT_EQ(missing, 0) << "of " << expected.size() << " lines";
    EXPECT_EQ(repeated, 0);
    EXPECT_EQ(foreign.size(), 0) << "first: " << foreign.value(0).constData();
    // The line count must equal the number of expected lines, which also rules out empty or
    // duplicate leftovers.
    EXPECT_EQ(lines.size(), expected.size());
}

INSTANTIATE_TEST_SUITE_P(
    Writers, SharedDayFile,
    testing::Values(TSharedLogCase{"PatcherAroundItsWorker", 1, ppAroundTheChildren},
                    TSharedLogCase{"PatcherAlongsideItsWorker", 1, ppAlongsideTheChildren},
                    TSharedLogCase{"TwoWorkersAtOnce", 2, ppNone}),
    [](const testing::TestParamInfo<TSharedLogCase>& info) { return std::string(info.param.FName); });

namespace {

// One text written by prWriteLog and the bytes the file gets for it.
struct TLogBytesCase
{
    // Shown by gtest as the case's name.
    const char* FName;
    uint8_t FLevel;
    // Passed to prWriteLog as the line's text.
    QString FText;
    // Exact bytes the second line adds to the file, CR LF included.
    QByteArray FExpected;
};

void PrintTo(const TLogBytesCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class LineBytes : public LogTest, public testing::WithParamInterface<TLogBytesCase>
{
};

} // namespace

TEST_P(LineBytes, TheFileGetsTheLineInUtf8WithCrLf)
{
    const TLogBytesCase& row = GetParam();
    // A first line is written first, so the file must grow by exactly the bytes of the row's line
    // after it.
    prWriteLog(llNone, QStringLiteral("first"));
    prWriteLog(row.FLevel, row.FText);
    const QByteArray first = "[2026-12-13 14:05:01.123] - \"first\"\r\n";
    EXPECT_EQ(fnReadAll(fnLogFile(QStringLiteral("20261213.log"))), first + row.FExpected);
    // Ties fnFormatLogLine to the file: its text as UTF-8 plus CR LF must equal the bytes written.
    EXPECT_EQ(fnFormatLogLine(row.FLevel, FClock.fnNow(), row.FText).toUtf8() + "\r\n", row.FExpected);
}

// Lone surrogates, at the end, before a letter or standing alone, are expected as '?'. NUL and
// control characters pass through unchanged, and the 40-byte length is given because the expected
// bytes hold a NUL.
INSTANTIATE_TEST_SUITE_P(
    Texts, LineBytes,
    testing::Values(
        TLogBytesCase{"Empty", llNone, QString(), "[2026-12-13 14:05:01.123] - \"\"\r\n"},
        TLogBytesCase{"Ascii", llWarning, QStringLiteral("uTag.Routine | plain text, 0123456789"),
                      "[2026-12-13 14:05:01.123] - [WARNING]    - \"uTag.Routine | plain text, 0123456789\"\r\n"},
        TLogBytesCase{"TwoAndThreeByteCharacters", llFailure, QStringLiteral("é ß | 주문 접수"),
                      "[2026-12-13 14:05:01.123] - [FAILURE]    - \"\xC3\xA9 \xC3\x9F | "
                      "\xEC\xA3\xBC\xEB\xAC\xB8 \xEC\xA0\x91\xEC\x88\x98\"\r\n"},
        TLogBytesCase{"SurrogatePair", llNone, QString::fromUtf8("a\xF0\x9F\x8D\x94z"),
                      "[2026-12-13 14:05:01.123] - \"a\xF0\x9F\x8D\x94z\"\r\n"},
        TLogBytesCase{"LoneHighSurrogateAtTheEnd", llNone, QStringLiteral("ab") + QChar(0xD83C),
                      "[2026-12-13 14:05:01.123] - \"ab?\"\r\n"},
        TLogBytesCase{"LoneHighSurrogateBeforeALetter", llNone, QChar(0xD83C) + QStringLiteral("x"),
                      "[2026-12-13 14:05:01.123] - \"?x\"\r\n"},
        TLogBytesCase{"LoneLowSurrogate", llNone, QStringLiteral("x") + QChar(0xDF54) + QStringLiteral("한"),
                      "[2026-12-13 14:05:01.123] - \"x?\xED\x95\x9C\"\r\n"},
        TLogBytesCase{"NulAndControlCharacters", llNone, QStringView(u"a\0b\tc\r\nd", 8).toString(),
                      QByteArray("[2026-12-13 14:05:01.123] - \"a\0b\tc\r\nd\"\r\n", 40)},
        TLogBytesCase{"LastCodePoints", llNone, QString::fromUtf8("\xEF\xBF\xBF\xF4\x8F\xBF\xBF"),
                      "[2026-12-13 14:05:01.123] - \"\xEF\xBF\xBF\xF4\x8F\xBF\xBF\"\r\n"}),
    [](const testing::TestParamInfo<TLogBytesCase>& info) { return std::string(info.param.FName); });

// An invalid QDateTime leaves the brackets empty while the rest of the line keeps its usual form.
TEST_F(LogTest, ALineWithoutAValidTimeHasAnEmptyStamp)
{
    EXPECT_EQ(fnFormatLogLine(llError, QDateTime(), QStringLiteral("abc")),
              QStringLiteral("[] - [ERROR]      - \"abc\""));
    EXPECT_EQ(fnFormatLogLine(llNone, QDateTime(), QStringLiteral("주문")), QStringLiteral("[] - \"주문\""));
}

// Each write uses the program folder set at that moment. A change of folder keeps the chosen name,
// an emptied name makes the next write pick the first free one, and a name that has been set is
// used as given.
TEST_F(LogTest, LinesFollowTheProgramFolderAndAFileNameSetBetweenThem)
{
    prWriteLog(llNone, QStringLiteral("one"));
    TTestDir other;
    gAppDir.prSet(other.fnPath());
    // 20261213.log is still the chosen name, so "two" opens that name in the other folder's logs.
    prWriteLog(llNone, QStringLiteral("two"));
    gLogFileName.prSet(QString());
    // The name was emptied while 20261213.log exists in the other folder, so "three" goes to
    // 20261213_1.log.
    prWriteLog(llNone, QStringLiteral("three"));
    gLogFileName.prSet(QStringLiteral("20261213_7.log"));
    prWriteLog(llNone, QStringLiteral("four"));

    const QString otherLogs = other.fnFile(QStringLiteral("logs/"));
    EXPECT_EQ(fnReadAll(fnLogFile(QStringLiteral("20261213.log"))), "[2026-12-13 14:05:01.123] - \"one\"\r\n");
    EXPECT_EQ(fnReadAll(otherLogs + QStringLiteral("20261213.log")), "[2026-12-13 14:05:01.123] - \"two\"\r\n");
    EXPECT_EQ(fnReadAll(otherLogs + QStringLiteral("20261213_1.log")), "[2026-12-13 14:05:01.123] - \"three\"\r\n");
    EXPECT_EQ(fnReadAll(otherLogs + QStringLiteral("20261213_7.log")), "[2026-12-13 14:05:01.123] - \"four\"\r\n");
    EXPECT_EQ(gLogFileName.fnGet(), QStringLiteral("20261213_7.log"));
}
