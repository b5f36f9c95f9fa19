/*
 * Checks how the agent launches its downloader and patcher: the parameter file it writes, the
 * credentials it seals with the MAC key, the failures that stop a launch and the reports coming
 * back over copy-data links. The fixture works in the test's own program folder and points
 * XDG_RUNTIME_DIR and XDG_DATA_HOME inside it, so copy-data endpoints stay apart from any running
 * agent. It fills the signed-in globals that the launch functions read, and its destructor clears
 * the three credential ones. Tests that need a downloader copy the fake one into the folder first.
 */
#include <memory>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uPatcherLink.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Common/uSystem.h"
#include "Agent/Server/uUpdaterProcess.h"
#include "Agent/Server/uVersionUpdateThread.h"
#include "Platform/CopyData.h"
#include "ServerTestSupport.h"

namespace {

QByteArray fnRead(const QString& path)
{
    QFile file(path);
    // Empty when the file cannot be opened, so a missing file compares as empty text.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A signed-in agent in a program folder of the test's own.
class UpdaterProcessTest : public testing::Test
{
protected:
    UpdaterProcessTest()
    {
        FApp = gAppDir.fnGet();
        // Copy-data links of the test's own, apart from any running agent.
        const QString runtime = FApp + QStringLiteral("run");
        QDir().mkpath(runtime);
        // Owner-only access, as expected of a runtime directory.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Set in the constructor body because the paths depend on FApp.
        FRuntimeEnv = std::make_unique<TScopedEnv>("XDG_RUNTIME_DIR", runtime.toUtf8());
        FDataEnv = std::make_unique<TScopedEnv>("XDG_DATA_HOME", (FApp + QStringLiteral("data")).toUtf8());
        gAccessToken.prSet(QStringLiteral("token-1"));
        gBizRegNo.prSet(QStringLiteral("12345678900000"));
        gLoginAccessNo.prSet(QStringLiteral("sealed-access"));
        gDeviceUUID.prSet(QStringLiteral("device-1"));
        gProductVersion.prSet(QStringLiteral("1.0.0"));
        gExeFileName.prSet(QStringLiteral("QXAgent"));
        gDownloaderExeName.prSet(QStringLiteral("QXDownloader"));
        gMacKey.prSet(QStringLiteral("AABBCCDDEEFF"));
        gUrlRequestVersionListNew.prSet(QStringLiteral("https://service.example/o2o/shop/lo/requestVersionListNew"));
    }
    ~UpdaterProcessTest() override
    {
        gAccessToken.prSet(QString());
        gBizRegNo.prSet(QString());
        gLoginAccessNo.prSet(QString());
    }

    void prInstallDownloader()
    {
        const QString path = FApp + QStringLiteral("QXDownloader");
        // An assertion failing here ends only this helper; the calling test goes on.
        ASSERT_TRUE(QFile::copy(QStringLiteral(QX_FAKE_DOWNLOADER), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    TServerLinkFixture FLink;
    QString FApp;
    std::unique_ptr<TScopedEnv> FRuntimeEnv;
    std::unique_ptr<TScopedEnv> FDataEnv;
};

}  // namespace

TEST_F(UpdaterProcessTest, WithoutTokenNothingIsStarted)
{
    prInstallDownloader();
    // A token of only spaces counts as none: no parameter file is written.
    gAccessToken.prSet(QStringLiteral("  "));
    EXPECT_FALSE(prCreateUpdaterProcess(cMainWindowLink, false, false));
    EXPECT_FALSE(QFileInfo::exists(FApp + cDownloaderParamFileName));
}

TEST_F(UpdaterProcessTest, MissingDownloaderFailsAfterWritingAPrivateParameterFile)
{
    EXPECT_FALSE(prCreateUpdaterProcess(cMainWindowLink, false, false));
    const QString param = FApp + cDownloaderParamFileName;
    // The file holding sealed credentials must be readable by its owner only, even when the launch
    // then fails.
    EXPECT_EQ(fnFileMode(param), 0600);
    const QStringList lines = QString::fromUtf8(fnRead(param)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 6);  // five lines, each ending in CR LF
    // The first four lines: executable name, window link, the flag as False, and the version list
    // URL.
    EXPECT_EQ(lines.mid(0, 4), (QStringList{QStringLiteral("QXAgent"), cMainWindowLink, QStringLiteral("False"),
                                            gUrlRequestVersionListNew.fnGet()}));
    // The fifth line opens with the MAC key into token, business number, access number, device id
    // and version, in that order.
    EXPECT_EQ(fnDecryptCredentials(lines[4], gMacKey.fnGet()),
              (QStringList{QStringLiteral("token-1"), QStringLiteral("12345678900000"), QStringLiteral("sealed-access"),
                           QStringLiteral("device-1"), QStringLiteral("1.0.0")}));
}

// A full disk: the parameter file is not left behind empty or cut short, the
// log tells that it could not be written, and no downloader starts without it.
TEST_F(UpdaterProcessTest, AParameterFileThatCannotBeWrittenStartsNothing)
{
    prInstallDownloader();
    const QString param = FApp + cDownloaderParamFileName;
    {
        QFile old(param);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // An earlier file exists so the test shows the failed write removes it rather than leaving
        // stale or partial text.
        old.write("an earlier call's file\r\n");
    }
    bool started = true;
    {
        TFullDisk full;
        // The full disk ends with its scope, before the checks read files or the log.
        started = prCreateUpdaterProcess(cMainWindowLink, false, false);
    }
    EXPECT_FALSE(started);
    EXPECT_FALSE(QFileInfo::exists(param));
    // The filter matches any name containing the parameter file's, such as a temporary file
    // written beside it.
    EXPECT_TRUE(fnFolderEntries(FApp).filter(cDownloaderParamFileName).isEmpty()) << "no file beside it either";
    prFreeLog();
    const QString log = fnReadFolderText(FApp + QStringLiteral("logs"));
    // The failure line must include the program folder path of the file it could not write.
    EXPECT_TRUE(log.contains(QStringLiteral("] - [FAILURE]    - \"uCommmon.prCreateUpdaterProcess | "
                                            "qxdownloader.param 파일을 쓰지 못했습니다. (write ")
                             + FApp))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("qxdownloader.param 파일이 없습니다.")));
    // No text with the downloader's name followed by a quoted argument, so no launch was logged.
    EXPECT_FALSE(log.contains(QStringLiteral("QXDownloader\" \"")));
}

// The downloader reports to the window named in its parameter file; the
// waiting call keeps the window's messages flowing until it has ended.
TEST_F(UpdaterProcessTest, DownloaderReportReachesTheWindowWhileTheLoginWaits)
{
    prInstallDownloader();
    const QString link = QStringLiteral("updater-test-window");
    QList<QPair<quint32, QString>> reports;
    TCopyDataServer window([&reports](quint32 code, const QByteArray& data) {
        // The payload is UTF-16, so its length in code units is half its byte size.
        reports.append({code, QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData()), data.size() / 2)});
        return qint64(1);
    });
    ASSERT_TRUE(window.fnListen(link));
    // Tells the fake downloader which report to send: a failure carrying the text after the
    // prefix.
    TScopedEnv report("QX_FAKE_DOWNLOADER_REPORT", QStringLiteral("failed:2^파일을 받을 수 없습니다.").toUtf8());
    EXPECT_TRUE(prCreateUpdaterProcess(link, true, true));
    // Once the waiting call has returned, no downloader process is recorded.
    EXPECT_EQ(gDownloaderProcess.load(), 0);
    ASSERT_TRUE(fnWaitUntil([&] { return !reports.isEmpty(); }));
    EXPECT_EQ(reports.first().first, CD_DOWNLOADER_FAILED);
    EXPECT_EQ(reports.first().second, QStringLiteral("2^파일을 받을 수 없습니다."));
    // The file the fake writes holds this test's link, showing the report went to the window named
    // there.
    EXPECT_TRUE(QString::fromUtf8(fnRead(FApp + QStringLiteral("downloader-param.txt"))).contains(link));
}

TEST_F(UpdaterProcessTest, RerunReportReachesTheMainWindowLink)
{
    prInstallDownloader();
    QList<quint32> codes;
    TCopyDataServer mainWindow([&codes](quint32 code, const QByteArray&) {
        codes.append(code);
        return qint64(1);
    });
    ASSERT_TRUE(mainWindow.fnListen(cMainWindowLink));
    TScopedEnv report("QX_FAKE_DOWNLOADER_REPORT", "rerun");
    EXPECT_TRUE(prCreateUpdaterProcess(cMainWindowLink, false, false));
    ASSERT_TRUE(fnWaitUntil([&] { return !codes.isEmpty(); }));
    // Exactly one code arrives, the rerun one.
    EXPECT_EQ(codes, QList<quint32>{CD_DOWNLOADER_RERUN});
}

TEST_F(UpdaterProcessTest, PatcherMissingIsNotStarted)
{
    // No patcher sits in the update folder, so nothing starts.
    EXPECT_FALSE(prStartFallbackPatch());
}

// The patcher gets the caller's link, the credentials through the private
// channel and the agent's name; its command line holds no credential text.
TEST_F(UpdaterProcessTest, PatcherGetsTheCredentialsOffItsCommandLine)
{
    const QString folder = fnUpdateFolderPath();
    QDir().mkpath(folder);
    // The fake patcher saves its command line with NULs as spaces, reads the descriptor named by
    // its second argument, and writes through a temporary file renamed at the end, so the file
    // appears only when complete.
    ASSERT_TRUE(fnWriteExecutable(folder + QStringLiteral("QXPatcher"),
                                  "#!/bin/sh\n"
                                  "dir=$(dirname \"$0\")\n"
                                  "tr '\\0' ' ' < /proc/$$/cmdline > \"$dir/cmdline.txt\"\n"
                                  "fd=${2#fd:}\n"
                                  // dash redirects single-digit descriptors only
                                  "cat \"/dev/fd/$fd\" > \"$dir/credentials.tmp\"\n"
                                  "mv \"$dir/credentials.tmp\" \"$dir/credentials.txt\"\n"));
    ASSERT_TRUE(prStartFallbackPatch(QStringLiteral("TfrmQXAgentLogin")));
    ASSERT_TRUE(fnWaitUntil([&] { return QFileInfo::exists(folder + QStringLiteral("credentials.txt")); }));
    const QString commandLine = QString::fromUtf8(fnRead(folder + QStringLiteral("cmdline.txt")));
    EXPECT_TRUE(commandLine.contains(QStringLiteral("TfrmQXAgentLogin fd:")));
    EXPECT_TRUE(commandLine.trimmed().endsWith(QStringLiteral(" QXAgent")));
    // The business number must not appear among the arguments.
    EXPECT_FALSE(commandLine.contains(QStringLiteral("12345678900000")));
    // Through the handed descriptor the patcher gets only the business number and the access
    // number.
    EXPECT_EQ(fnDecryptCredentials(QString::fromUtf8(fnRead(folder + QStringLiteral("credentials.txt"))), gMacKey.fnGet()),
              (QStringList{QStringLiteral("12345678900000"), QStringLiteral("sealed-access")}));
}
