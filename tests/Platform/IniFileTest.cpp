#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "Platform/Codepage949.h"
#include "Platform/IniFile.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(IniFileTest, ReadsLikeTheWindowsProfileRoutines)
{
    const TIniFile ini = TIniFile::fnFromBytes("; comment\r\n[Main]\r\nName = \"two words\" \r\nCount=12\r\n"
                                               "Flag=0\r\nText=yes\r\nname=second\r\n[main]\r\nLate=1\r\n");
    EXPECT_EQ(ini.fnReadString(QStringLiteral("MAIN"), QStringLiteral("NAME"), QString()), QStringLiteral("two words"));
    EXPECT_EQ(ini.fnReadInteger(QStringLiteral("Main"), QStringLiteral("count"), 0), 12);
    EXPECT_FALSE(ini.fnReadBool(QStringLiteral("Main"), QStringLiteral("Flag"), true));
    // A text that is no number keeps the default, as a Boolean too.
    EXPECT_TRUE(ini.fnReadBool(QStringLiteral("Main"), QStringLiteral("Text"), true));
    EXPECT_EQ(ini.fnReadInteger(QStringLiteral("Main"), QStringLiteral("Text"), 7), 7);
    EXPECT_EQ(ini.fnReadInteger(QStringLiteral("Main"), QStringLiteral("Late"), 0), 1);
    EXPECT_EQ(ini.fnSections(), QStringList { QStringLiteral("Main") });
    EXPECT_FALSE(ini.fnValueExists(QStringLiteral("Other"), QStringLiteral("Count")));
}

TEST(IniFileTest, KoreanTextInEitherEncoding)
{
    const QString text = QStringLiteral("식권 출력 프린터");
    for (const QByteArray& bytes : { QByteArray("[A]\nV=") + fnToCp949(text),
             QByteArray("[A]\nV=") + text.toUtf8(), QByteArray("\xEF\xBB\xBF[A]\nV=") + text.toUtf8() })
        EXPECT_EQ(TIniFile::fnFromBytes(bytes).fnReadString(QStringLiteral("A"), QStringLiteral("V"), QString()), text);
}

TEST(IniFileTest, AnsiFileKeepsBackslashesAndEverySyllable)
{
    // Bytes as Korean Windows writes them: a path and a syllable outside KS X 1001.
    const TIniFile ini = TIniFile::fnFromBytes("[A]\r\nPath=C:\\QX\\\x8C\x63\r\n");
    EXPECT_EQ(ini.fnReadString(QStringLiteral("A"), QStringLiteral("Path"), QString()), QStringLiteral("C:\\QX\\똠"));
}

} // namespace

namespace {

struct TWriteCase
{
    const char* FName;
    QByteArray FBefore;  // null: no file
    QByteArray FAfter;
};

void PrintTo(const TWriteCase& row, std::ostream* out)
{
    *out << row.FName;
}

class IniWriteTest : public ::testing::TestWithParam<TWriteCase>
{
};

TEST_P(IniWriteTest, SetsOneValueAndKeepsTheRest)
{
    const TWriteCase& row = GetParam();
    TTestDir dir;
    const QString fileName = dir.fnFile(QStringLiteral("version.ini"));
    if (!row.FBefore.isNull()) {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(row.FBefore);
    }
    QString error;
    ASSERT_TRUE(fnWriteIniValue(fileName, QStringLiteral("UPDATE"), QStringLiteral("id"), QStringLiteral("12345678900000"), error))
        << error.toStdString();
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), row.FAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Files, IniWriteTest,
    ::testing::Values(
        TWriteCase{"NoFile", QByteArray(), "[UPDATE]\r\nid=12345678900000\r\n"},
        TWriteCase{"ReplacesTheKey", "[VERSION]\r\nQXAgent.exe=1.0.0\r\n[update]\r\n; who\r\nID = old\r\nTime=1\r\n",
                   "[VERSION]\r\nQXAgent.exe=1.0.0\r\n[update]\r\n; who\r\nid=12345678900000\r\nTime=1\r\n"},
        TWriteCase{"AddsToTheSection", "[UPDATE]\nTime=1\n\n[VERSION]\nA=1\n",
                   "[UPDATE]\nTime=1\nid=12345678900000\n\n[VERSION]\nA=1\n"},
        TWriteCase{"AddsTheSection", "[VERSION]\r\nA=1\r\n", "[VERSION]\r\nA=1\r\n[UPDATE]\r\nid=12345678900000\r\n"}),
    [](const auto& info) { return std::string(info.param.FName); });

} // namespace

namespace {

// Writers of one INI file at once, each of a key of its own.
struct TConcurrentWriteCase
{
    const char* FName;
    int FThreads;
    int FProcesses;
};

void PrintTo(const TConcurrentWriteCase& row, std::ostream* out)
{
    *out << row.FName;
}

class IniConcurrentWriteTest : public ::testing::TestWithParam<TConcurrentWriteCase>
{
};

constexpr int cWriteRounds = 300;

const QString cWriteSection = QStringLiteral("UPDATE");

QString fnRoundValue(int round)
{
    return QStringLiteral("round %1").arg(round);
}

// Started and waiting for the word to write.
std::unique_ptr<QProcess> fnStartReadyWriter(const QString& fileName, const QString& key)
{
    return fnStartReadyProcess(QStringLiteral(QX_INI_VALUE_WRITER),
                               {fileName, cWriteSection, key, QString::number(cWriteRounds)});
}

TEST_P(IniConcurrentWriteTest, NoWriterLosesAnotherWritersKey)
{
    const TConcurrentWriteCase& row = GetParam();
    TTestDir dir;
    const QString fileName = dir.fnFile(QStringLiteral("version.ini"));
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[UPDATE]\r\nproduct_ver=1.0.0\r\n[QXAgent.exe]\r\nfile_ver=1.0.0.1\r\n");
    }

    QStringList keys;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int index = 0; index < row.FProcesses; ++index) {
        keys.append(QStringLiteral("process%1").arg(index));
        processes.push_back(fnStartReadyWriter(fileName, keys.last()));
        ASSERT_TRUE(processes.back()) << "writer " << index << " did not start";
    }
    // A thread reads the file back after each of its writes: the value it
    // has just written must be there, whoever wrote since.
    std::atomic<int> lost = 0;
    std::atomic<int> failed = 0;
    std::atomic<bool> go = false;
    std::vector<std::thread> threads;
    for (int index = 0; index < row.FThreads; ++index) {
        keys.append(QStringLiteral("thread%1").arg(index));
        threads.emplace_back([&, key = keys.last()] {
            while (!go)
                std::this_thread::yield();
            for (int round = 0; round < cWriteRounds; ++round) {
                QString error;
                if (!fnWriteIniValue(fileName, cWriteSection, key, fnRoundValue(round), error))
                    ++failed;
                const std::optional<TIniFile> ini = TIniFile::fnLoad(fileName);
                if (!ini || ini->fnReadString(cWriteSection, key, QString()) != fnRoundValue(round))
                    ++lost;
            }
        });
    }
    go = true;
    for (const auto& process : processes) {
        // Sent now: without an event loop the word would wait for the
        // next wait on this process.
        process->write("go\n");
        ASSERT_TRUE(process->waitForBytesWritten(-1));
        process->closeWriteChannel();
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const auto& process : processes) {
        ASSERT_TRUE(process->waitForFinished(-1));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardOutput().constData();
    }
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(lost, 0) << "rounds whose value a thread did not find after writing it";

    const std::optional<TIniFile> ini = TIniFile::fnLoad(fileName);
    ASSERT_TRUE(ini);
    for (const QString& key : keys)
        EXPECT_EQ(ini->fnReadString(cWriteSection, key, QString()).toStdString(),
                  fnRoundValue(cWriteRounds - 1).toStdString())
            << key.toStdString();
    EXPECT_EQ(ini->fnReadString(cWriteSection, QStringLiteral("product_ver"), QString()).toStdString(), "1.0.0");
    EXPECT_EQ(ini->fnReadString(QStringLiteral("QXAgent.exe"), QStringLiteral("file_ver"), QString()).toStdString(),
              "1.0.0.1");
    // The section's first key and one line per writer, nothing more.
    EXPECT_EQ(ini->fnSectionValues(cWriteSection).size(), keys.size() + 1);
    // No temporary file is left beside it.
    EXPECT_EQ(fnFolderEntries(dir.fnPath()).join(QLatin1Char(' ')).toStdString(), "version.ini");
}

INSTANTIATE_TEST_SUITE_P(
    Writers, IniConcurrentWriteTest,
    ::testing::Values(TConcurrentWriteCase{"TwoThreads", 2, 0}, TConcurrentWriteCase{"TwoProcesses", 0, 2},
                      TConcurrentWriteCase{"TwoThreadsAndAProcess", 2, 1}),
    [](const auto& info) { return std::string(info.param.FName); });

} // namespace

namespace {

const QString cLockSection = QStringLiteral("UPDATE");
const QString cLockKey = QStringLiteral("id");

// Another process that holds the lock the file's writers take in turn.
std::unique_ptr<QProcess> fnStartLockHolder(const QString& fileName)
{
    return fnStartReadyProcess(QStringLiteral(QX_INI_LOCK_HOLDER), {fileName});
}

bool fnLetGo(QProcess& holder)
{
    holder.write("go\n");
    holder.closeWriteChannel();
    return holder.waitForFinished(-1) && holder.exitStatus() == QProcess::NormalExit && holder.exitCode() == 0;
}

// The writers' wait back to its default after each test.
class IniWriteLockTest : public testing::Test
{
protected:
    ~IniWriteLockTest() override { prSetIniWriteLockWait(cIniWriteLockWaitMs); }

    TTestDir FDir;
    const QString FFileName = FDir.fnFile(QStringLiteral("version.ini"));
};

}  // namespace

// Any local user who may read the program folder can open it and lock it:
// a write never waits for that.
TEST_F(IniWriteLockTest, AReaderLockingTheFolderCannotHoldTheWriteUp)
{
    const int folder = ::open(QFile::encodeName(FDir.fnPath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_EX | LOCK_NB), 0);
    std::atomic<bool> done = false;
    bool written = false;
    QString error;
    std::thread writer([&] {
        written = fnWriteIniValue(FFileName, cLockSection, cLockKey, QStringLiteral("12345678900000"), error);
        done = true;
    });
    const bool doneWhileLocked = fnWaitUntil([&] { return done.load(); }, std::chrono::seconds(30));
    ::close(folder);
    writer.join();
    EXPECT_TRUE(doneWhileLocked) << "the write waited for the folder's lock";
    EXPECT_TRUE(written) << error.toStdString();
}

// Another writer that keeps the lock: the write gives up after the wait,
// says why, and leaves the file as it was; once the lock is free it goes.
TEST_F(IniWriteLockTest, AWriterKeepingTheLockFailsTheWriteAfterTheWait)
{
    {
        QFile file(FFileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[UPDATE]\r\nproduct_ver=1.0.0\r\n");
    }
    const std::unique_ptr<QProcess> holder = fnStartLockHolder(FFileName);
    ASSERT_TRUE(holder);
    prSetIniWriteLockWait(100);
    QString error;
    EXPECT_FALSE(fnWriteIniValue(FFileName, cLockSection, cLockKey, QStringLiteral("12345678900000"), error));
    EXPECT_TRUE(error.contains(FFileName)) << error.toStdString();
    QFile file(FFileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[UPDATE]\r\nproduct_ver=1.0.0\r\n"));
    EXPECT_EQ(fnFolderEntries(FDir.fnPath()), QStringList{QStringLiteral("version.ini")});

    ASSERT_TRUE(fnLetGo(*holder));
    EXPECT_TRUE(fnWriteIniValue(FFileName, cLockSection, cLockKey, QStringLiteral("12345678900000"), error))
        << error.toStdString();
}

// The lock lies in the user's own runtime folder, where no other user may
// open it, and nothing is left beside the file.
TEST_F(IniWriteLockTest, TheLockIsTheOwnersOnlyAndNotBesideTheFile)
{
    QString error;
    ASSERT_TRUE(fnWriteIniValue(FFileName, cLockSection, cLockKey, QStringLiteral("12345678900000"), error))
        << error.toStdString();
    const QString lock = fnIniWriteLockPath(FFileName);
    EXPECT_TRUE(QFileInfo::exists(lock)) << lock.toStdString();
    EXPECT_EQ(fnFileMode(lock), 0600);
    EXPECT_NE(QFileInfo(lock).absolutePath() + QLatin1Char('/'), FDir.fnPath());
    EXPECT_EQ(fnFolderEntries(FDir.fnPath()), QStringList{QStringLiteral("version.ini")});
    // Another file has a lock of its own.
    EXPECT_NE(fnIniWriteLockPath(FDir.fnFile(QStringLiteral("other.ini"))), lock);
}

// The patcher runs as the agent's user: an INI file is its owner's only,
// like the settings, whatever the umask, and one found open to others is
// closed again by the next write.
TEST(IniFileModeTest, IniFilesAreTheirOwnersOnlyWhateverTheUmask)
{
    TTestDir dir;
    const QString fresh = dir.fnFile(QStringLiteral("version.ini"));
    const QString open = dir.fnFile(QStringLiteral("open.ini"));
    {
        QFile file(open);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[UPDATE]\r\n");
    }
    const mode_t before = ::umask(0);
    ASSERT_TRUE(QFile::setPermissions(open, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
    QString error;
    const bool freshWritten = fnWriteIniValue(fresh, cLockSection, cLockKey, QStringLiteral("1"), error);
    const bool openWritten = fnWriteIniValue(open, cLockSection, cLockKey, QStringLiteral("1"), error);
    ::umask(before);
    ASSERT_TRUE(freshWritten && openWritten) << error.toStdString();
    EXPECT_EQ(fnFileMode(fresh), 0600);
    EXPECT_EQ(fnFileMode(open), 0600);
}

// A read of the file that fails part-way (here every read fails with an
// I/O error) stops the write: writing back what was read would drop every
// other value of the file.
TEST(IniFileModeTest, AReadThatFailsStopsTheWrite)
{
    TTestDir dir;
    const QString fileName = dir.fnFile(QStringLiteral("version.ini"));
    ASSERT_EQ(::symlink("/proc/self/mem", QFile::encodeName(fileName).constData()), 0);
    QString error;
    EXPECT_FALSE(fnWriteIniValue(fileName, cLockSection, cLockKey, QStringLiteral("1"), error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(fileName).isSymLink());
    EXPECT_EQ(fnFolderEntries(dir.fnPath()), QStringList{QStringLiteral("version.ini")});
}
