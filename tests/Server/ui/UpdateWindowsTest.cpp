/*
 * Runs the update download window, the fallback updater and the update popup against a simulator
 * started for each test, with update sets posted through the simulator's control endpoint. A
 * parameterised test maps a simulator fault, and whether the listed file is already installed, to
 * the window's result code and error text. Two more tests check that closing ends a stalled
 * download quickly, and that a window opened beside a running update refuses without touching that
 * update's folder. Each download test also checks that gVersionUpdateThread ends up null, so no
 * update thread outlives its window. The popup tests check the countdown and the confirm button.
 */
#include <chrono>
#include <ostream>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uPatcherLink.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenStyle.h"
#include "Agent/Server/uFallbackUpdate.h"
#include "Agent/Server/uVersionUpdateThread.h"
#include "Agent/Server/ui/uQXDownload.h"
#include "Agent/Server/ui/uUpdateMainPopup.h"
#include "tests/Server/SimulatorFixture.h"
#include "tests/support/WidgetTestSupport.h"
#include "tools/simulator/uSimAccount.h"
#include "tools/simulator/uSimUpdateSet.h"

namespace {

// The download window against a simulator of its own, signed in.
class QXDownloadTest : public testing::Test
{
protected:
    // Starts the simulator, stores a token issued by its account as the access token, and sets the
    // program name and version globals before any window is built.
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FSim.fnStart(QString(), error)) << error.toStdString();
        gAccessToken.prSet(FSim.FSimulator.fnAccount().fnIssueToken());
        gExeFileName.prSet(QStringLiteral("QXAgent"));
        gProductVersion.prSet(QStringLiteral("1.0.0"));
    }
    // Clears the token so the next test signs in with its own.
    void TearDown() override { gAccessToken.prSet(QString()); }

    void prSetUpdate(const QString& fault, const QString& content = QStringLiteral("new"))
    {
        const QJsonObject file{{QStringLiteral("name"), QStringLiteral("data.txt")},
                               {QStringLiteral("content"), content},
                               {QStringLiteral("version"), QStringLiteral("1.2.3.0")},
                               {QStringLiteral("servPath"), QStringLiteral("pca/")}};
        const QJsonObject set{{QStringLiteral("pca_ver"), QStringLiteral("1.2.3")},
                              {QStringLiteral("file_enc_key"), QStringLiteral("k")},
                              {QStringLiteral("fault"), fault},
                              {QStringLiteral("files"), QJsonArray{file}}};
        // A reply other than 200 fails the setup at once, before any window runs against a set the
        // simulator did not take.
        ASSERT_TRUE(FSim.fnControl("POST", "/update", QJsonDocument(set).toJson(QJsonDocument::Compact))
                        .startsWith("HTTP/1.1 200"));
    }

    // Opens the window and waits for its result; -1 when none came.
    int fnRun(TfrmQXDownload& window)
    {
        int result = -1;
        QObject::connect(&window, &QDialog::finished, [&result](int code) { result = code; });
        window.open();
        // The wait's own result is ignored; a timeout leaves result at -1, which the caller's
        // comparison then reports.
        fnWaitUntil([&] { return result != -1; }, std::chrono::seconds(60));
        return result;
    }

    TSimulatorLink FSim;
};

}  // namespace

struct TDownloadResultCase
{
    // One row of the result table: the simulator fault, whether data.txt and its version.ini entry
    // are put in place first, and the expected result code and error text.
    const char* FName;
    const char* FFault;
    bool FFileInstalled;  // the listed file is already in place
    int FResult;
    const char* FError;
};

// Names the row by FName in test output instead of dumping its bytes.
void PrintTo(const TDownloadResultCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class QXDownloadResultTest : public QXDownloadTest, public testing::WithParamInterface<TDownloadResultCase>
{
};

TEST_P(QXDownloadResultTest, ResultOfTheUpdate)
{
    prSetUpdate(QString::fromLatin1(GetParam().FFault));
    if (GetParam().FFileInstalled) {
        QFile installed(gAppDir.fnGet() + QStringLiteral("data.txt"));
        ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
        QFile versions(gAppDir.fnGet() + QStringLiteral("version.ini"));
        ASSERT_TRUE(versions.open(QIODevice::WriteOnly));
        versions.write("[data.txt]\r\nfile_ver=1.2.3.0\r\nfile_date=20260101090000\r\n");
    }
    TfrmQXDownload window;
    EXPECT_EQ(fnRun(window), GetParam().FResult);
    EXPECT_EQ(window.fnErrorMsg(), QString::fromUtf8(GetParam().FError));
    // Whatever the result, the update thread is gone once the window has finished.
    EXPECT_EQ(gVersionUpdateThread, nullptr);
}

// A plain set gives Ready; the same set with the file installed gives Nothing; an empty list or a
// 404 on the download gives Failed, with error text 1^ or 2^ and nothing after the caret.
INSTANTIATE_TEST_SUITE_P(
    Results, QXDownloadResultTest,
    testing::Values(TDownloadResultCase{"SetReady", "", false, TfrmQXDownload::cResultReady, ""},
                    TDownloadResultCase{"NothingNew", "", true, TfrmQXDownload::cResultNothing, ""},
                    TDownloadResultCase{"ListFailedWithoutMessage", "empty", false, TfrmQXDownload::cResultFailed, "1^"},
                    TDownloadResultCase{"DownloadFailed", "404", false, TfrmQXDownload::cResultFailed, "2^"}),
    [](const testing::TestParamInfo<TDownloadResultCase>& info) { return std::string(info.param.FName); });

// Closing the window while a download hangs ends the download at once: the
// window does not wait for the peer.
TEST_F(QXDownloadTest, ClosingTheWindowEndsAStalledDownload)
{
    // 8192 bytes of content under the stall fault keep the download hanging, so the window can be
    // observed mid-download.
    prSetUpdate(QStringLiteral("stall"), QString(8192, QLatin1Char('x')));
    TfrmQXDownload window;
    window.show();
    // The file-name label shows data.txt once its download has started.
    ASSERT_TRUE(fnWaitUntil([&] { return window.lblFileName->text() == QLatin1String("data.txt"); },
                            std::chrono::seconds(30)));
    EXPECT_EQ(window.lblProgress->text(), QStringLiteral("업데이트 파일을 다운로드하고 있습니다..."));
    EXPECT_TRUE(fnSaveScreenshot(&window, QStringLiteral("QXDownload_downloading")));
    // The bar runs in the program's accent, not the platform's blue.
    EXPECT_EQ(window.pgbProgress->palette().color(QPalette::Highlight), cScreenAccent);
    QElapsedTimer closing;
    closing.start();
    window.reject();
    // Ten seconds is far shorter than a stalled peer would hold the download, so passing shows
    // reject returns without waiting for it.
    EXPECT_LT(closing.elapsed(), 10000);
    EXPECT_EQ(gVersionUpdateThread, nullptr);
}

// One update at a time: a scheduled update that is downloading keeps its
// folder and stays the only one; the window opened beside it refuses.
TEST_F(QXDownloadTest, BesideARunningUpdateTheWindowRefusesAndLeavesItsFolder)
{
    // The first listed file stalls; the other one, first by its path, is
    // downloaded before it.
    const auto file = [](const QString& name) {
        return QJsonObject{{QStringLiteral("name"), name},
                           {QStringLiteral("content"), QString(8192, QLatin1Char('x'))},
                           {QStringLiteral("version"), QStringLiteral("1.2.3.0")},
                           {QStringLiteral("servPath"), QStringLiteral("pca/")}};
    };
    // Both files stall-prone: z.txt is listed first, a.txt is fetched first and completes, then
    // z.txt hangs.
    const QJsonObject set{{QStringLiteral("pca_ver"), QStringLiteral("1.2.3")},
                          {QStringLiteral("file_enc_key"), QStringLiteral("k")},
                          {QStringLiteral("fault"), QStringLiteral("stall")},
                          {QStringLiteral("files"), QJsonArray{file(QStringLiteral("z.txt")), file(QStringLiteral("a.txt"))}}};
    ASSERT_TRUE(FSim.fnControl("POST", "/update", QJsonDocument(set).toJson(QJsonDocument::Compact))
                    .startsWith("HTTP/1.1 200"));
    // The finished file lands in the update folder under the set's version, 1.2.3.
    const QString downloaded = gAppDir.fnGet() + cUpdateFolderName + QStringLiteral("/1.2.3/a.txt");
    const auto listRequests = [this] { return FSim.FSimulator.fnRequests(TSimUpdateSet::cListPath).size(); };

    TFallbackUpdate update;
    // The start-patch hook is replaced by one returning false before the update starts.
    update.prSetStartPatch([] { return false; });
    update.StartUpdate();
    ASSERT_NE(update.fnThread(), nullptr);
    // Waits until a.txt exists and z.txt has been requested, so the update holds its folder with
    // one download stalled.
    ASSERT_TRUE(fnWaitUntil([&] {
        return QFileInfo::exists(downloaded) &&
               !FSim.FSimulator.fnRequests(TSimUpdateSet::cDownloadRoot + QStringLiteral("pca/z.txt")).isEmpty();
    }, std::chrono::seconds(30)));
    // One list request so far; a second would mean another update began, which the checks below
    // rule out.
    ASSERT_EQ(listRequests(), 1);

    TfrmQXDownload window;
    int result = -1;
    QObject::connect(&window, &QDialog::finished, [&result](int code) { result = code; });
    window.open();
    // Either the window ends or a second update asks for the list.
    fnWaitUntil([&] { return result != -1 || listRequests() > 1; }, std::chrono::seconds(30));

    EXPECT_TRUE(QFileInfo::exists(downloaded));
    EXPECT_EQ(listRequests(), 1);
    // The global still points to the fallback update's thread, so the window neither replaced nor
    // cleared it.
    EXPECT_EQ(gVersionUpdateThread, update.fnThread());
    EXPECT_EQ(result, TfrmQXDownload::cResultFailed);
    // The refusal comes as Failed with a code, a caret and a message, not as an empty error.
    EXPECT_EQ(window.fnErrorMsg(), QStringLiteral("1^업데이트를 이미 진행하고 있습니다. 잠시 후 다시 시도해 주세요."));

    // Closes the window and ends the stalled update, then waits until the global is null so the
    // next test starts with no update running.
    window.reject();
    if (update.fnThread())
        update.fnThread()->prTerminate();
    EXPECT_TRUE(fnWaitUntil([] { return gVersionUpdateThread == nullptr; }, std::chrono::seconds(30)));
}

TEST(UpdateMainPopupTest, CountsDownAndClosesItself)
{
    // Opened with no parent, the popup counts down by itself: the label reaches 4 seconds, then
    // the dialog finishes within 15 seconds with the label at 0.
    TfrmUpdateMainPopup popup(nullptr);
    bool closed = false;
    QObject::connect(&popup, &QDialog::finished, [&closed](int) { closed = true; });
    popup.open();
    ASSERT_TRUE(fnWaitUntil([&] { return popup.lb_AutoConfirm->text().startsWith(QStringLiteral("4초")); }));
    EXPECT_TRUE(fnSaveScreenshot(&popup, QStringLiteral("UpdateMainPopup")));
    ASSERT_TRUE(fnWaitUntil([&] { return closed; }, std::chrono::seconds(15)));
    EXPECT_EQ(popup.lb_AutoConfirm->text(), QStringLiteral("0초 뒤 자동 확인처리 됩니다."));
}

TEST(UpdateMainPopupTest, ConfirmClosesAtOnce)
{
    TfrmUpdateMainPopup popup(nullptr);
    popup.open();
    // Confirm hides the popup at once; fnAutoConfirm is positive after the click.
    prMouseClick(popup.Img_Confirm);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_GT(popup.fnAutoConfirm(), 0);
}
