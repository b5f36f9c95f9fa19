/*
 * Clicks the management tab's update image against a simulator whose update set and fault each row
 * sets. The hand-over shows the download window modally and only counts patcher starts and
 * terminations. Each run goes: SetUp starts the simulator, signs in and builds the tab; the test
 * posts the set, optionally lays down the installed file and the other update, arranges for any
 * message popup to be pictured and accepted, then clicks. Afterwards it compares the window's
 * result, the messages shown, the screenshot, and the patcher and termination counts with the row.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

#include "Agent/Common/uGlobal.h"
#include "Agent/Main/tabs/uOnManagement.h"
#include "Agent/Server/uUpdateHandOver.h"
#include "Agent/Server/uVersionUpdateThread.h"
#include "Agent/Server/ui/uQXDownload.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Widgets/uQXImage.h"
#include "tests/Server/SimulatorFixture.h"
#include "tests/support/WidgetTestSupport.h"
#include "tools/simulator/uSimAccount.h"

namespace {

// The management tab's hand-over without the outside downloader: the
// download window shown modally, as the program shows it, and the patcher's
// start noted.
class TDownloadWindowHandOver final : public TUpdateHandOver
{
public:
    // Always reports the outside downloader as not started.
    bool fnStartDownloader() override { return false; }
    int32_t fnShowDownloadWindow(QString& errorText) override
    {
        TfrmQXDownload window;
        // The modal result is kept for the test, and the window's error text goes back to the
        // caller.
        FResult = fnShowModal(&window);
        errorText = window.fnErrorMsg();
        return FResult;
    }
    bool fnStartFallbackPatch() override
    {
        // The test expects this count to equal the termination count.
        ++FPatcherStarts;
        return true;
    }
    void prTerminateApplication() override { ++FTerminations; }

    // -1 until the download window has been shown.
    int32_t FResult = -1;
    int FPatcherStarts = 0;
    int FTerminations = 0;
};

struct TUpdateCheckCase
{
    const char* FName;
    const char* FFault;    // the simulator's fault for the update set
    bool FFileInstalled;   // the listed file is in place already
    bool FBesideAnUpdate;  // another update runs meanwhile
    // The download window's expected result.
    int32_t FResult;
    const char* FMessage;  // what the tab shows; empty: nothing
    // Also the expected number of terminations.
    int FPatcherStarts;
};

void PrintTo(const TUpdateCheckCase& row, std::ostream* out)
{
    *out << row.FName;
}

// The management tab over a window of its own, its update check against a
// simulator of its own, signed in.
class ManagementUpdateCheck : public ::testing::TestWithParam<TUpdateCheckCase>
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FSim.fnStart(QString(), error)) << error.toStdString();
        // A token from the simulator's account makes the tab's requests signed in.
        gAccessToken.prSet(FSim.FSimulator.fnAccount().fnIssueToken());
        gExeFileName.prSet(QStringLiteral("QXAgent"));
        // The installed version 1.0.0 lies below the set's pca_ver of 1.2.3.
        gProductVersion.prSet(QStringLiteral("1.0.0"));
        TOnManagementServices services;
        services.FUpdateHandOver = FHandOver;
        // Each text is recorded before the popup opens; that popup is the one the test pictures
        // and accepts.
        services.FShowMessage = [this](QWidget* owner, const QString& text) {
            FMessages << text;
            fnShowMessagePopUp(owner, QString(), text, false, 0, true);
        };
        services.FSelectTopNotice = [] { return std::optional<TTopNotice>(); };
        // FTab is parented to FWindow, so destroying FWindow deletes the tab, and that happens
        // before FHandOver and FSim go, since members are destroyed in reverse order.
        FTab = new TfrmOnManagement(&FWindow, std::move(services));
        FWindow.resize(FTab->size());
        FWindow.show();
        FTab->RefreshInit();
    }
    void TearDown() override
    {
        gAccessToken.prSet(QString());
        gExeFileName.prSet(QString());
    }

    void prSetUpdate(const QString& fault)
    {
        const QJsonObject file{{QStringLiteral("name"), QStringLiteral("data.txt")},
                               {QStringLiteral("content"), QStringLiteral("new")},
                               {QStringLiteral("version"), QStringLiteral("1.2.3.0")},
                               {QStringLiteral("servPath"), QStringLiteral("pca/")}};
        const QJsonObject set{{QStringLiteral("pca_ver"), QStringLiteral("1.2.3")},
                              {QStringLiteral("file_enc_key"), QStringLiteral("k")},
                              {QStringLiteral("fault"), fault},
                              {QStringLiteral("files"), QJsonArray{file}}};
        ASSERT_TRUE(FSim.fnControl("POST", "/update", QJsonDocument(set).toJson(QJsonDocument::Compact))
                        .startsWith("HTTP/1.1 200"));
    }

    TSimulatorLink FSim;
    std::shared_ptr<TDownloadWindowHandOver> FHandOver = std::make_shared<TDownloadWindowHandOver>();
    QWidget FWindow;
    TfrmOnManagement* FTab = nullptr;
    QStringList FMessages;
};

} // namespace

// Every way the download window can end reaches the staff: the patcher for
// a ready set, else the message for what the check found.
TEST_P(ManagementUpdateCheck, EachResultOfTheDownloadWindowEndsInThePatcherOrItsMessage)
{
    const TUpdateCheckCase& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(prSetUpdate(QString::fromLatin1(row.FFault)));
    if (row.FFileInstalled) {
        QFile installed(gAppDir.fnGet() + QStringLiteral("data.txt"));
        ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
        QFile versions(gAppDir.fnGet() + QStringLiteral("version.ini"));
        ASSERT_TRUE(versions.open(QIODevice::WriteOnly));
        versions.write("[data.txt]\r\nfile_ver=1.2.3.0\r\nfile_date=20260101090000\r\n");
    }
    // An update that was never started stands for one running meanwhile.
    TVersionUpdateThread other;
    // The pointer is cleared right after the click, before `other` goes out of scope.
    if (row.FBesideAnUpdate)
        gVersionUpdateThread = &other;
    // The popup is pictured and confirmed from inside its modal loop; a
    // poll still waiting when the test ends finds the test gone.
    const QString picture = QStringLiteral("management_update_check_") + QString::fromLatin1(row.FName);
    // Stays empty if no popup was pictured; otherwise it holds whether the screenshot was saved.
    const auto pictured = std::make_shared<std::optional<bool>>();
    const std::weak_ptr<std::optional<bool>> watch = pictured;
    QWidget* window = &FWindow;
    prWhen([watch] { return !watch.expired() && gMessagePopUp && gMessagePopUp->isVisible(); },
           [watch, window, picture] {
               if (const auto state = watch.lock())
                   *state = fnSaveScreenshotWithPopUp(window, gMessagePopUp, picture);
               // Accepting ends the popup's modal loop so that the click can return.
               gMessagePopUp->accept();
           });

    // The click returns only after the download window and any popup have closed.
    prMouseClick(FTab->Img_PCA_Update);
    gVersionUpdateThread = nullptr;

    EXPECT_EQ(FHandOver->FResult, row.FResult);
    // An empty FMessage expects no message; any other value expects exactly that one text.
    EXPECT_EQ(FMessages, *row.FMessage ? QStringList{QString::fromUtf8(row.FMessage)} : QStringList());
    // A popup is pictured exactly when a message is expected.
    EXPECT_EQ(pictured->has_value(), *row.FMessage != 0);
    EXPECT_TRUE(pictured->value_or(true));
    EXPECT_EQ(FHandOver->FPatcherStarts, row.FPatcherStarts);
    EXPECT_EQ(FHandOver->FTerminations, row.FPatcherStarts);
}

// SetReady has no fault and no installed file, so it expects a ready result and one patcher start.
// The faults "empty", "error" and "404" go to the simulator as they stand.
INSTANTIATE_TEST_SUITE_P(
    Results, ManagementUpdateCheck,
    ::testing::Values(
        TUpdateCheckCase{"SetReady", "", false, false, TfrmQXDownload::cResultReady, "", 1},
        TUpdateCheckCase{"NothingNew", "", true, false, TfrmQXDownload::cResultNothing,
                         "이미 모든 파일이 업데이트 되어 있습니다.", 0},
        TUpdateCheckCase{"ListFailedWithoutMessage", "empty", false, false, TfrmQXDownload::cResultFailed,
                         "주문접수 POS 프로그램의 업데이트를 확인할 수 없습니다.", 0},
        TUpdateCheckCase{"ListRefusedWithMessage", "error", false, false, TfrmQXDownload::cResultFailed,
                         "업데이트 목록을 만들 수 없습니다.", 0},
        TUpdateCheckCase{"DownloadFailed", "404", false, false, TfrmQXDownload::cResultFailed,
                         "주문접수 POS 프로그램의 업데이트를 완료할 수 없습니다.", 0},
        TUpdateCheckCase{"BesideARunningUpdate", "", false, true, TfrmQXDownload::cResultFailed,
                         "업데이트를 이미 진행하고 있습니다. 잠시 후 다시 시도해 주세요.", 0}),
    [](const ::testing::TestParamInfo<TUpdateCheckCase>& info) { return std::string(info.param.FName); });
