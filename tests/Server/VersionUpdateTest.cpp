/*
 * Runs the agent's own update, TVersionUpdateThread, against a local simulator. The fixture starts
 * the simulator, signs in with a token the simulator issued, and installs "agent v1" with a
 * version.ini at product 1.0.0. Each test posts an update set (version 1.2.3, a file key, a fault
 * mode and a file list) to the simulator's control route, runs the thread until its end handler
 * fires, and then inspects the update folder, its list file and version file, the requests made,
 * and the posted window messages. Parameter tables cover which files count as changed and which
 * faults fail with which code: 1 when the list is refused, 2 when a download fails. Further tests
 * cover the download size cap, cancellation, the missing token, and TFallbackUpdate's hand-over to
 * the patcher.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uPatcherLink.h"
#include "Agent/Common/uSystem.h"
#include "Agent/Common/uVersionIni.h"
#include "Agent/Server/uFallbackUpdate.h"
#include "Agent/Server/uUpdaterProcess.h"
#include "Agent/Server/uVersionUpdateThread.h"
#include "Platform/IniFile.h"
#include "SimulatorFixture.h"
#include "tools/simulator/uSimAccount.h"

namespace {

// Returns an empty array when the file cannot be opened, so a missing file fails the caller's
// comparison instead of stopping here.
QByteArray fnRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first; if the open fails, nothing is written and nothing is reported.
void prWrite(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Builds one entry of the served set. Content is the file body, encrypt asks for it to be ciphered
// with the set's key, setupPath is the install subfolder, and version and date feed the comparison
// with version.ini. The time is fixed at 090000, so date 20260101 ends up as file_date
// 20260101090000.
QJsonObject fnFile(const QString& name, const QString& content, bool encrypt = false, const QString& setupPath = QString(),
                   const QString& version = QStringLiteral("1.2.3.0"), const QString& date = QStringLiteral("20260101"))
{
    return {{QStringLiteral("name"), name},       {QStringLiteral("content"), content},
            {QStringLiteral("encrypt"), encrypt}, {QStringLiteral("setupPath"), setupPath},
            {QStringLiteral("version"), version}, {QStringLiteral("date"), date},
            {QStringLiteral("time"), QStringLiteral("090000")}, {QStringLiteral("servPath"), QStringLiteral("pca/")}};
}

// The agent's own update against a simulator of its own: signed in with a
// token the simulator issued, an installed set of version 1.0.0.
class VersionUpdateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FSim.fnStart(QString(), error)) << error.toStdString();
        FApp = gAppDir.fnGet();
        gAccessToken.prSet(FSim.FSimulator.fnAccount().fnIssueToken());
        gExeFileName.prSet(QStringLiteral("QXAgent"));
        gProductVersion.prSet(QStringLiteral("1.0.0"));
        gBizRegNo.prSet(QStringLiteral("12345678900000"));
        gDeviceUUID.prSet(QStringLiteral("device-1"));
        prWrite(FApp + QStringLiteral("QXAgent"), "agent v1");
        prWrite(FApp + QStringLiteral("version.ini"),
                "[UPDATE]\r\nproduct_ver=1.0.0\r\n[QXAgent.exe]\r\nfile_ver=1.0.0.0\r\nfile_date=20240101090000\r\n");
    }

    void TearDown() override
    {
        // Clears the signed-in globals so they do not carry over into the next test.
        gAccessToken.prSet(QString());
        gBizRegNo.prSet(QString());
    }

    void prSetUpdate(const QJsonArray& files, const QString& fault = QString())
    {
        // The fault value names a failure mode for the simulator to play out, and is empty for
        // none. The ASSERT only returns from this helper, so the calling test goes on even after a
        // refused post.
        const QJsonObject set{{QStringLiteral("pca_ver"), QStringLiteral("1.2.3")},
                              {QStringLiteral("file_enc_key"), QStringLiteral("file-key-1")},
                              {QStringLiteral("fault"), fault},
                              {QStringLiteral("files"), files}};
        ASSERT_TRUE(FSim.fnControl("POST", "/update", QJsonDocument(set).toJson(QJsonDocument::Compact))
                        .startsWith("HTTP/1.1 200"));
    }

    // Runs one update to its end; the end handler ran when true.
    bool fnRunUpdate(TVersionUpdateThread& thread)
    {
        bool ended = false;
        thread.SetVersionListUrl(gUrlRequestVersionListNew.fnGet());
        // The end handler is set before prResume, so an update that ends immediately still sets
        // ended; false from the 60 s wait means the handler never ran.
        thread.SetOnTerminate([&ended](TVersionUpdateThread&) { ended = true; });
        thread.prResume();
        return fnWaitUntil([&] { return ended; }, std::chrono::seconds(60));
    }

    QStringList fnListLines() const
    {
        // The list file's lines are separated by CRLF; they are sorted here so the comparison does
        // not depend on the order the thread wrote them.
        const QString text = QString::fromUtf8(fnRead(fnUpdateFolderPath() + cUpdateFileListName));
        QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        lines.sort();
        return lines;
    }

    QStringList fnUpdateFolderEntries() const
    {
        QStringList entries;
        // Collects every file in all subfolders, hidden ones included, as paths relative to the
        // update folder; an empty result means no part of a set was left behind.
        QDirIterator it(fnUpdateFolderPath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            entries.append(it.next().mid(fnUpdateFolderPath().size()));
        return entries;
    }

    TSimulatorLink FSim;
    QString FApp;
};

}  // namespace

TEST_F(VersionUpdateTest, CipheredAndPlainFilesBecomeACorrectSet)
{
    // Three files go in: the agent encrypted, a plain data file with a backslashed setup path, and
    // the patcher encrypted into bin. The agent and patcher land at the update folder root without
    // .exe, and the data file goes under the version folder with slashes.
    prSetUpdate({fnFile(QStringLiteral("QXAgent.exe"), QStringLiteral("agent v2"), true),
                 fnFile(QStringLiteral("data.txt"), QStringLiteral("데이터"), false, QStringLiteral("lib\\fonts")),
                 fnFile(QStringLiteral("QXPatcher.exe"), QStringLiteral("patcher v2"), true, QStringLiteral("bin"))});
    TMessageSink window;
    TVersionUpdateThread thread(window.fnHandle());
    ASSERT_TRUE(fnRunUpdate(thread));
    EXPECT_EQ(thread.UpdateFailed(), 0) << thread.ErrorMsg().toStdString();
    EXPECT_TRUE(thread.NeedRerun());
    EXPECT_TRUE(thread.IsAgentUpdate());
    const QString update = fnUpdateFolderPath();
    EXPECT_EQ(fnRead(update + QStringLiteral("QXAgent")), "agent v2");
    EXPECT_EQ(fnRead(update + QStringLiteral("QXPatcher")), "patcher v2");
    EXPECT_EQ(QString::fromUtf8(fnRead(update + QStringLiteral("1.2.3/lib/fonts/data.txt"))), QStringLiteral("데이터"));
    // Each line is source=target: the agent's target is its installed name and the data file's is
    // its setup path, while the patcher's target stays inside _updatefiles.
    EXPECT_EQ(fnListLines(), (QStringList{QStringLiteral("_updatefiles/1.2.3/lib/fonts/data.txt=lib/fonts/data.txt"),
                                          QStringLiteral("_updatefiles/QXAgent=QXAgent"),
                                          QStringLiteral("_updatefiles/QXPatcher=_updatefiles/QXPatcher")}));
    // No entry may end in _enc, so no ciphered download may remain next to its decrypted file.
    for (const QString& entry : fnUpdateFolderEntries()) {
        EXPECT_FALSE(entry.endsWith(QStringLiteral("_enc"))) << entry.toStdString();
    }
    // The version.ini staged in the update folder must carry the set's 1.2.3 as product_ver and
    // the server date joined with the fixed time 090000.
    const TIniFile set = TIniFile::fnLoad(update + cVersionFileName).value_or(TIniFile());
    EXPECT_EQ(set.fnReadString(QStringLiteral("UPDATE"), QStringLiteral("product_ver"), QString()), QStringLiteral("1.2.3"));
    EXPECT_EQ(set.fnReadString(QStringLiteral("QXAgent.exe"), QStringLiteral("file_date"), QString()),
              QStringLiteral("20260101090000"));
    // Every download went with the bearer token.
    for (const TSimRequest& request : FSim.FSimulator.fnRequests()) {
        if (request.FMethod == QLatin1String("GET")) {
            EXPECT_EQ(request.fnHeader("Authorization"), "Bearer " + gAccessToken.fnGet().toUtf8());
        }
    }
    const QList<int> messages = window.fnTakeMessages();
    ASSERT_GE(messages.size(), 4);
    // The first three messages must come in this order, and WM_UPDATE_FILENAME is posted once per
    // downloaded file, which makes three here.
    EXPECT_EQ(messages.mid(0, 3), (QList<int>{WM_UPDATE_LISTREQUEST, WM_UPDATE_COMPARE, WM_UPDATE_DOWNLOAD}));
    EXPECT_EQ(messages.count(WM_UPDATE_FILENAME), 3);
}

// One row of the comparison table: the row name, the file name in the set, its server version and
// date, the local version.ini section, whether a local file exists, and whether the file is
// expected to be downloaded, seen as NeedRerun.
struct TCompareCase
{
    const char* FName;
    const char* FListedName;
    const char* FServerVersion;
    const char* FServerDate;
    const char* FLocalSection;  // the version file's entry for the local file, "" for none
    bool FLocalFileExists;
    bool FIncluded;
};

// Prints only the row name, so gtest names the failing row instead of dumping the struct.
void PrintTo(const TCompareCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class VersionCompareTest : public VersionUpdateTest, public testing::WithParamInterface<TCompareCase>
{
};

TEST_P(VersionCompareTest, WhatDiffersIsDownloaded)
{
    const TCompareCase& row = GetParam();
    const QString local = fnLocalFileName(QString::fromLatin1(row.FListedName));
    if (row.FLocalFileExists)
        prWrite(FApp + local, "installed");
    prWrite(FApp + QStringLiteral("version.ini"),
            QByteArray("[UPDATE]\r\nproduct_ver=1.0.0\r\n") + row.FLocalSection);
    prSetUpdate({fnFile(QString::fromLatin1(row.FListedName), QStringLiteral("new"), false, QString(),
                        QString::fromLatin1(row.FServerVersion), QString::fromLatin1(row.FServerDate))});
    TVersionUpdateThread thread;
    ASSERT_TRUE(fnRunUpdate(thread));
    EXPECT_EQ(thread.UpdateFailed(), 0);
    EXPECT_EQ(thread.NeedRerun(), row.FIncluded);
    // When nothing differs, the thread writes the set's 1.2.3 as product_ver straight into the
    // program folder's version.ini.
    if (!row.FIncluded) {
        EXPECT_EQ(TIniFile::fnLoad(FApp + cVersionFileName)
                      .value_or(TIniFile())
                      .fnReadString(QStringLiteral("UPDATE"), QStringLiteral("product_ver"), QString()),
                  QStringLiteral("1.2.3"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, VersionCompareTest,
    testing::Values(
        TCompareCase{"MissingFile", "data.txt", "1.0.0.0", "20240101", "", false, true},
        TCompareCase{"OtherVersion", "data.txt", "1.2.0.0", "20240101",
                     "[data.txt]\r\nfile_ver=1.0.0.0\r\nfile_date=20240101090000\r\n", true, true},
        TCompareCase{"SameVersionOtherDate", "data.txt", "1.0.0.0", "20260101",
                     "[data.txt]\r\nfile_ver=1.0.0.0\r\nfile_date=20240101090000\r\n", true, true},
        TCompareCase{"SameVersionSameDate", "data.txt", "1.0.0.0", "20240101",
                     "[data.txt]\r\nfile_ver=1.0.0.0\r\nfile_date=20240101090000\r\n", true, false},
        TCompareCase{"VersionsCompareNormalised", "data.txt", "1.0", "20240101",
                     "[data.txt]\r\nfile_ver=1.0.0.0\r\nfile_date=20240101090000\r\n", true, false},
        TCompareCase{"NoServerVersionOtherDate", "data.txt", "", "20260101",
                     "[data.txt]\r\nfile_ver=1.0.0.0\r\nfile_date=20240101090000\r\n", true, true},
        TCompareCase{"ProgramSectionIgnoresExe", "QXAgent.exe", "1.0.0.0", "20240101",
                     "[QXAgent.exe]\r\nfile_ver=1.0.0.0\r\nfile_date=20240101090000\r\n", true, false},
        TCompareCase{"CheckerIsNeverUpdated", "QXMTChecker.exe", "9.0.0.0", "20260101", "", false, false}),
    [](const testing::TestParamInfo<TCompareCase>& info) { return std::string(info.param.FName); });

// One fault row: the simulator fault, the expected UpdateFailed code, and the expected ErrorMsg,
// where empty means the message is expected to be empty.
struct TFailureCase
{
    const char* FName;
    const char* FFault;
    int32_t FCode;
    const char* FMessage;
    // A list entry added to the set, with its setup folder; nothing to add
    // when empty.
    const char* FEntry = "";
    const char* FEntryFolder = "";
    // The set is refused before any file is asked of the server.
    bool FNoDownload = false;
};

void PrintTo(const TFailureCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class VersionUpdateFailureTest : public VersionUpdateTest, public testing::WithParamInterface<TFailureCase>
{
};

// A failed update leaves no set for the patcher and writes nothing outside
// the program folder.
TEST_P(VersionUpdateFailureTest, FailureCodeAndACleanFolder)
{
    // The base set is a plain file under lib plus the encrypted agent. A row may add an entry
    // whose content sets product_ver to 9.9.9, so any copy of that entry into the program's
    // version.ini would show.
    QJsonArray files{fnFile(QStringLiteral("data.txt"), QStringLiteral("new"), false, QStringLiteral("lib")),
                     fnFile(QStringLiteral("QXAgent.exe"), QStringLiteral("agent v2"), true)};
    const QString entry = QString::fromUtf8(GetParam().FEntry);
    if (!entry.isEmpty())
        files.append(fnFile(entry, QStringLiteral("[UPDATE]\r\nproduct_ver=9.9.9\r\n"), false,
                            QString::fromUtf8(GetParam().FEntryFolder)));
    prSetUpdate(files, QString::fromLatin1(GetParam().FFault));
    TVersionUpdateThread thread;
    ASSERT_TRUE(fnRunUpdate(thread));
    EXPECT_EQ(thread.UpdateFailed(), GetParam().FCode);
    EXPECT_FALSE(thread.NeedRerun());
    EXPECT_EQ(thread.ErrorMsg(), QString::fromUtf8(GetParam().FMessage));
    // After any fault, the test expects an empty update folder, neither escaped path, the
    // installed agent unchanged, no patch journal, and no 9.9.9 in version.ini.
    EXPECT_EQ(fnUpdateFolderEntries(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(FApp + QStringLiteral("../escaped")));
    EXPECT_FALSE(QFileInfo::exists(FApp + QStringLiteral("escaped")));
    EXPECT_EQ(fnRead(FApp + QStringLiteral("QXAgent")), "agent v1");
    EXPECT_FALSE(QFileInfo::exists(FApp + cPatchJournalName));
    EXPECT_FALSE(fnRead(FApp + cVersionFileName).contains("9.9.9"));
    // Rows refused at list time must lead to no GET at all, so not one file was asked of the
    // server.
    if (GetParam().FNoDownload) {
        for (const TSimRequest& request : FSim.FSimulator.fnRequests()) {
            EXPECT_NE(request.FMethod, QLatin1String("GET")) << request.FPath.toStdString();
        }
    }
}

// Code 2 rows fail during a download: bad digest, 404 or redirect. Code 1 rows fail at the list:
// an empty list, a service error, an escaping entry, a plain http address, or a version.ini entry
// with no folder or with ".".
INSTANTIATE_TEST_SUITE_P(
    Faults, VersionUpdateFailureTest,
    testing::Values(TFailureCase{"DigestMismatch", "md5", 2, ""}, TFailureCase{"NotFound", "404", 2, ""},
                    TFailureCase{"Redirect", "redirect", 2, ""}, TFailureCase{"EmptyList", "empty", 1, ""},
                    TFailureCase{"ServiceError", "error", 1, "업데이트 목록을 만들 수 없습니다."},
                    TFailureCase{"EscapingEntry", "escape", 1, "업데이트 목록이 올바르지 않습니다."},
                    TFailureCase{"PlainHttp", "http", 1, "업데이트 목록이 올바르지 않습니다."},
                    // Targets the patcher refuses: the whole set would be thrown
                    // away after the agent ended, so none is downloaded.
                    TFailureCase{"VersionFileEntry", "", 1, "업데이트 목록이 올바르지 않습니다.", "version.ini", "",
                                 true},
                    TFailureCase{"VersionFileInTheCurrentFolder", "", 1, "업데이트 목록이 올바르지 않습니다.",
                                 "version.ini", ".", true}),
    [](const testing::TestParamInfo<TFailureCase>& info) { return std::string(info.param.FName); });

// Every file of a set is written whole or not at all: on a full disk the
// update fails as a download and leaves nothing for the patcher.
TEST_F(VersionUpdateTest, AFullDiskFailsTheDownloadAndLeavesNoPartOfTheSet)
{
    prSetUpdate({fnFile(QStringLiteral("data.txt"), QStringLiteral("new"), false, QStringLiteral("lib")),
                 fnFile(QStringLiteral("QXAgent.exe"), QStringLiteral("agent v2"), true)},
                QString());
    TVersionUpdateThread thread;
    {
        // The whole run happens while full is alive; the checks below run after it is gone.
        TFullDisk full;
        ASSERT_TRUE(fnRunUpdate(thread));
    }
    EXPECT_EQ(thread.UpdateFailed(), 2);
    EXPECT_FALSE(thread.NeedRerun());
    EXPECT_EQ(fnUpdateFolderEntries(), QStringList());
    EXPECT_EQ(fnRead(FApp + QStringLiteral("QXAgent")), "agent v1");
}

TEST_F(VersionUpdateTest, StalledDownloadEndsByItsReadTimeOut)
{
    // With the stall fault set, the 1500 ms read timeout given here must end the download as
    // failure 2, leaving the folder empty.
    prSetUpdate({fnFile(QStringLiteral("data.txt"), QString(4096, QLatin1Char('x')))}, QStringLiteral("stall"));
    TVersionUpdateThread thread;
    thread.SetDownloadReadTimeoutMs(1500);
    ASSERT_TRUE(fnRunUpdate(thread));
    EXPECT_EQ(thread.UpdateFailed(), 2);
    EXPECT_EQ(fnUpdateFolderEntries(), QStringList());
}

// The file is served whole at once, twice its listed size: only the cap
// can end it early, and nothing of it is written.
TEST_F(VersionUpdateTest, DownloadPastItsListedSizeEndsAtItsCap)
{
    // cServed is 524288 bytes and the listed size is half of it, 262144, so the cap and the logged
    // number are 262144 + cDownloadSlackBytes.
    constexpr qsizetype cServed = 512 * 1024;
    prSetUpdate({fnFile(QStringLiteral("data.txt"), QString(cServed, QLatin1Char('x')))}, QStringLiteral("size"));
    TVersionUpdateThread thread;
    ASSERT_TRUE(fnRunUpdate(thread));
    EXPECT_EQ(thread.UpdateFailed(), 2);
    EXPECT_EQ(fnUpdateFolderEntries(), QStringList());
    prFreeLog();
    const QString log = fnReadFolderText(FSim.FLink.FDir.fnFile(QStringLiteral("logs")));
    const QString line = QStringLiteral("uVersionUpdateThread.DownloadFile | Transfer, reply over %1 bytes")
                             .arg(cServed / 2 + TVersionUpdateThread::cDownloadSlackBytes);
    EXPECT_TRUE(log.contains(line)) << line.toStdString();
}

TEST(VersionUpdateCap, ADownloadMayBringItsListedSizeUpToTheCeiling)
{
    using TThread = TVersionUpdateThread;
    struct TCase
    {
        const char* FName;
        int32_t FListed;
        qsizetype FCap;
    };
    // Cap rule traced by the rows: a listed size of 0 or below gives the ceiling; otherwise the
    // result is the size plus the slack, limited to the ceiling. So 1000 gives 1000 + slack,
    // ceiling − slack gives exactly the ceiling, and ceiling + 1 stays at the ceiling.
    const TCase cases[] = {
        {"no size listed", 0, TThread::cDownloadCeilingBytes},
        {"a size below zero", -1, TThread::cDownloadCeilingBytes},
        {"a small file", 1000, 1000 + TThread::cDownloadSlackBytes},
        {"just under the ceiling with its slack",
         static_cast<int32_t>(TThread::cDownloadCeilingBytes - TThread::cDownloadSlackBytes),
         TThread::cDownloadCeilingBytes},
        {"past the ceiling", static_cast<int32_t>(TThread::cDownloadCeilingBytes + 1), TThread::cDownloadCeilingBytes},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.FName);
        EXPECT_EQ(TThread::fnDownloadCap(row.FListed), row.FCap);
    }
}

TEST_F(VersionUpdateTest, StalledDownloadEndsWhenTheWindowStopsIt)
{
    prSetUpdate({fnFile(QStringLiteral("data.txt"), QString(4096, QLatin1Char('x')))}, QStringLiteral("stall"));
    TVersionUpdateThread thread;
    bool ended = false;
    thread.SetVersionListUrl(gUrlRequestVersionListNew.fnGet());
    thread.SetOnTerminate([&ended](TVersionUpdateThread&) { ended = true; });
    thread.prResume();
    // Waits for the first GET so the stop lands during the stalled download. After prTerminate the
    // end handler must still run, reporting failure 2 with the cancel message.
    ASSERT_TRUE(fnWaitUntil([&] {
        for (const TSimRequest& request : FSim.FSimulator.fnRequests())
            if (request.FMethod == QLatin1String("GET"))
                return true;
        return false;
    }, std::chrono::seconds(30)));
    thread.prTerminate();
    ASSERT_TRUE(fnWaitUntil([&] { return ended; }, std::chrono::seconds(15)));
    EXPECT_EQ(thread.UpdateFailed(), 2);
    EXPECT_EQ(thread.ErrorMsg(), QStringLiteral("업데이트 확인을 취소했습니다."));
}

TEST_F(VersionUpdateTest, WithoutTokenNothingIsAsked)
{
    // With no token, the thread fails with code 1 before any request reaches the simulator.
    gAccessToken.prSet(QString());
    TVersionUpdateThread thread;
    ASSERT_TRUE(fnRunUpdate(thread));
    EXPECT_EQ(thread.UpdateFailed(), 1);
    EXPECT_EQ(thread.ErrorMsg(), QStringLiteral("로그인 후에 업데이트를 확인할 수 있습니다."));
    EXPECT_TRUE(FSim.FSimulator.fnRequests().isEmpty());
}

// The service's update command on a machine without the outside
// downloader: the agent's own update runs, the patcher is started and the
// main window is told to end the program.
TEST_F(VersionUpdateTest, ForcedUpdateWithoutDownloaderHandsOverToThePatcher)
{
    prSetUpdate({fnFile(QStringLiteral("data.txt"), QStringLiteral("new"))});
    // The downloader name is set, and the patcher start is replaced by a counter that returns
    // true. Success shows as WM_FALLBACKUPDATERERUN to the main window, one patcher start, the
    // global thread cleared, and the installed agent untouched.
    gDownloaderExeName.prSet(QStringLiteral("QXDownloader"));
    gMacKey.prSet(QStringLiteral("AABBCCDDEEFF"));
    TFallbackUpdate update;
    int patcherStarts = 0;
    update.prSetStartPatch([&patcherStarts] { return ++patcherStarts > 0; });
    update.tmForceUpdateTimer();
    ASSERT_TRUE(fnWaitUntil([&] { return FSim.FLink.FMainWindow.fnTakeMessages().contains(WM_FALLBACKUPDATERERUN); },
                            std::chrono::seconds(60)));
    EXPECT_EQ(patcherStarts, 1);
    EXPECT_EQ(gVersionUpdateThread, nullptr);
    EXPECT_EQ(fnRead(FApp + QStringLiteral("QXAgent")), "agent v1");
}

TEST_F(VersionUpdateTest, NothingNewNeitherStartsThePatcherNorEndsTheProgram)
{
    prSetUpdate({fnFile(QStringLiteral("QXAgent.exe"), QStringLiteral("agent v1"), false, QString(), QStringLiteral("1.0.0.0"),
                        QStringLiteral("20240101"))});
    TFallbackUpdate update;
    int patcherStarts = 0;
    update.prSetStartPatch([&patcherStarts] { return ++patcherStarts > 0; });
    update.StartUpdate();
    ASSERT_TRUE(fnWaitUntil([&] { return gVersionUpdateThread == nullptr; }, std::chrono::seconds(60)));
    EXPECT_EQ(patcherStarts, 0);
    EXPECT_FALSE(FSim.FLink.FMainWindow.fnTakeMessages().contains(WM_FALLBACKUPDATERERUN));
}

// A journal of an update that the agent's start could not recover: every
// update would end in a patcher that refuses it. The scheduled check and
// the service's update command start neither the downloader nor the own
// update nor the patcher, and each logs why once.
TEST_F(VersionUpdateTest, AnUnrecoverableJournalHoldsEveryUpdateBack)
{
    prSetUpdate({fnFile(QStringLiteral("data.txt"), QStringLiteral("new"))});
    // A journal file with an empty step list. prHandOver and the forced timer are the two routes,
    // and the log must hold cUpdateJournalLeftText exactly twice.
    prWrite(FApp + cPatchJournalName, "{\"steps\": []}");
    TFallbackUpdate update;
    int patcherStarts = 0;
    update.prSetStartPatch([&patcherStarts] { return ++patcherStarts > 0; });
    update.prHandOver(cMainWindowLink);
    update.tmForceUpdateTimer();
    // What a hand-over leaves to the event loop has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(gVersionUpdateThread, nullptr);
    EXPECT_EQ(update.fnThread(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(FApp + cDownloaderParamFileName));
    EXPECT_TRUE(FSim.FSimulator.fnRequests().isEmpty());
    EXPECT_EQ(patcherStarts, 0);
    EXPECT_FALSE(FSim.FLink.FMainWindow.fnTakeMessages().contains(WM_FALLBACKUPDATERERUN));
    prFreeLog();
    const QString log = fnReadFolderText(FSim.FLink.FDir.fnFile(QStringLiteral("logs")));
    EXPECT_EQ(log.count(cUpdateJournalLeftText), 2) << log.toStdString();
}
