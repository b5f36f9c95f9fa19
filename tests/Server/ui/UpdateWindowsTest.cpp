#include <chrono>
#include <ostream>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

#include "Agent/Common/uGlobal.h"
#include "Agent/Main/ui/uQXImage.h"
#include "Agent/Server/uVersionUpdateThread.h"
#include "Agent/Server/ui/uQXDownload.h"
#include "Agent/Server/ui/uUpdateMainPopup.h"
#include "tests/Server/SimulatorFixture.h"
#include "tests/support/WidgetTestSupport.h"
#include "tools/simulator/uSimAccount.h"

namespace {

// The download window against a simulator of its own, signed in.
class QXDownloadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FSim.fnStart(QString(), error)) << error.toStdString();
        gAccessToken.prSet(FSim.FSimulator.fnAccount().fnIssueToken());
        gExeFileName.prSet(QStringLiteral("QXAgent"));
        gProductVersion.prSet(QStringLiteral("1.0.0"));
    }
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
        ASSERT_TRUE(FSim.fnControl("POST", "/update", QJsonDocument(set).toJson(QJsonDocument::Compact))
                        .startsWith("HTTP/1.1 200"));
    }

    // Opens the window and waits for its result; -1 when none came.
    int fnRun(TfrmQXDownload& window)
    {
        int result = -1;
        QObject::connect(&window, &QDialog::finished, [&result](int code) { result = code; });
        window.open();
        fnWaitUntil([&] { return result != -1; }, std::chrono::seconds(60));
        return result;
    }

    TSimulatorLink FSim;
};

}  // namespace

struct TDownloadResultCase
{
    const char* FName;
    const char* FFault;
    bool FFileInstalled;  // the listed file is already in place
    int FResult;
    const char* FError;
};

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
    EXPECT_EQ(gVersionUpdateThread, nullptr);
}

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
    prSetUpdate(QStringLiteral("stall"), QString(8192, QLatin1Char('x')));
    TfrmQXDownload window;
    window.show();
    ASSERT_TRUE(fnWaitUntil([&] { return window.lblFileName->text() == QLatin1String("data.txt"); },
                            std::chrono::seconds(30)));
    EXPECT_EQ(window.lblProgress->text(), QStringLiteral("업데이트 파일을 다운로드하고 있습니다..."));
    EXPECT_TRUE(fnSaveScreenshot(&window, QStringLiteral("QXDownload_downloading")));
    QElapsedTimer closing;
    closing.start();
    window.reject();
    EXPECT_LT(closing.elapsed(), 10000);
    EXPECT_EQ(gVersionUpdateThread, nullptr);
}

TEST(UpdateMainPopupTest, CountsDownAndClosesItself)
{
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
    prMouseClick(popup.Img_Confirm);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_GT(popup.fnAutoConfirm(), 0);
}
