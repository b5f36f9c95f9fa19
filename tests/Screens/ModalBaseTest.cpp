/*
 * Tests the modal screen base through a recording subclass whose overrides append to FCalls, so
 * each test compares the order of calls the base made. It checks that creation calls InitControls
 * and RefreshInit calls DoRefresh, that the screen is sized and centred over its owner, that log
 * lines carry the screen's unit, and that every request sent from behind the spinner ends with the
 * spinner closed. The fixture points the program folder at a temporary directory, holds a faked
 * network and HTTP service, and shows a 1024x768 owner window that screens are centred on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QApplication>
#include <QTimer>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Screens/uModalBase.h"
#include "Agent/Widgets/uRolling.h"
#include "Agent/Server/uCheckNetworkStateThread.h"
#include "Agent/Server/uRequestHttpThread.h"
#include "tests/support/HttpFake.h"
#include "tests/support/NetworkFake.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// A screen that records what the base calls, and asks as the settings
// screens do: its spinner's start procedure sends the request.
class TfrmRecordingScreen : public TfrmModalBase
{
    Q_OBJECT

public:
    using TfrmModalBase::TfrmModalBase;
    using TfrmModalBase::WriteLog;

    // Starts the request behind the spinner; returns once the spinner closed.
    void prRequest() { ShowPnlProgressMessage(true); }

    // Order of the base's calls into the overrides; the request test clears it after creation so
    // only the request's calls remain.
    std::vector<std::string> FCalls;

protected:
    void InitControls() override { FCalls.push_back("InitControls"); }
    void DoRefresh() override { FCalls.push_back("DoRefresh"); }
    // Records first, so FCalls shows each show and close in the order the base asks for them; the
    // base then handles its own panel, and the lambda handed to the spinner is the procedure that
    // posts the request.
    void ShowPnlProgressMessage(bool show) override
    {
        FCalls.push_back(show ? "spinner shown" : "spinner closed");
        TfrmModalBase::ShowPnlProgressMessage(show);
        prShowRequestRolling(show, [this] {
            prPostRequest(QStringLiteral("https://localhost:1/o2o/test"), QStringLiteral("{}"));
        });
    }
    // A reply closes the spinner from inside the screen, which is why the "reply" case expects
    // "spinner closed" right after the DoLoadData entry.
    void DoLoadData(const QString& text) override
    {
        FCalls.push_back("DoLoadData " + text.toStdString());
        ShowPnlProgressMessage(false);
    }
    // Only records; the failure cases expect "spinner closed" before this entry, so the base must
    // close the spinner before it reports the failure.
    void DoRequestFailed() override { FCalls.push_back("DoRequestFailed"); }
};

// True while any visible top-level window is a TfrmRolling, so it finds the spinner without
// holding a pointer to it.
bool fnSpinnerOpen()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmRolling*>(window) && window->isVisible())
            return true;
    return false;
}

// A program folder for the log, the network seen as up, a scripted
// service and a shown main window.
class ModalBase : public ::testing::Test
{
protected:
    // Frees the log first so it opens again under this test's folder; the owner is shown at
    // 1024x768 because screens are positioned against it.
    void SetUp() override
    {
        prFreeLog();
        gAppDir.prSet(FDir.fnPath());
        FOwner.resize(1024, 768);
        FOwner.show();
    }
    // Closes the log and resets the program folder before the members, FDir among them, are
    // destroyed.
    void TearDown() override
    {
        prFreeLog();
        gAppDir.prSet(QString());
    }

    TTestDir FDir;
    TNetworkFake FNetwork;
    // Built from FNetwork, so FNetwork must stay declared above it.
    TCheckNetworkStateThread FWatch{FNetwork};
    THttpFake FHttp;
    QWidget FOwner;
};

} // namespace

TEST_F(ModalBase, CreationMakesTheControlsAndRefreshLoadsTheScreen)
{
    auto screen = TfrmModalBase::fnCreate<TfrmRecordingScreen>(&FOwner);
    EXPECT_EQ(screen->FCalls, std::vector<std::string>{"InitControls"});
    screen->RefreshInit();
    EXPECT_EQ(screen->FCalls, (std::vector<std::string>{"InitControls", "DoRefresh"}));
    EXPECT_EQ(screen->size(), QSize(512, 718));
    EXPECT_EQ(screen->pnlClient->geometry(), QRect(1, 1, 510, 716));
    screen->show();
    const QPoint ownerTopLeft = FOwner.mapToGlobal(QPoint(0, 0));
    // Centred on the owner: x = (1024 - 512) / 2 = 256 and y = (768 - 718) / 2 = 25, each plus the
    // owner's global top-left corner.
    EXPECT_EQ(screen->pos(), QPoint((1024 - 512) / 2 + ownerTopLeft.x(), (768 - 718) / 2 + ownerTopLeft.y()));
    fnSaveScreenshot(screen.get(), QStringLiteral("modal_screen_base"));
}

TEST_F(ModalBase, LogLinesNameTheScreensUnit)
{
    auto screen = TfrmModalBase::fnCreate<TfrmRecordingScreen>(&FOwner);
    // The expected line names the unit uRecordingScreen, the class name with Tfrm replaced by u,
    // followed by the method and the joined texts.
    screen->WriteLog(llFailure, QStringLiteral("DoLoadData"), QStringLiteral("응답 오류"), QStringLiteral("9999"));
    // The log is freed before the folder is read so the written line is found in its files.
    prFreeLog();
    EXPECT_TRUE(fnReadFolderText(FDir.fnFile(QStringLiteral("logs")))
                    .contains(QStringLiteral("uRecordingScreen.DoLoadData | 응답 오류, 9999")));
}

// Whatever becomes of the request, the spinner closes; a failure, also one
// the request thread never took, closes it before the screen hears of it.
TEST_F(ModalBase, EveryRequestEndsTheSpinner)
{
    // threadRuns false leaves the request thread unstarted, so the posted request is never taken.
    struct TCase
    {
        const char* name;
        bool threadRuns;
        THttpResult reply;
        std::vector<std::string> calls;
    };
    const std::vector<TCase> cases{
        {"reply", true, THttpFake::fnReply(R"({"head":{"resultCode":"0000"}})"),
         {"spinner shown", R"(DoLoadData {"head":{"resultCode":"0000"}})", "spinner closed"}},
        {"failed request", true, THttpFake::fnFailure(ekConnect, QStringLiteral("refused")),
         {"spinner shown", "spinner closed", "DoRequestFailed"}},
        {"request not taken", false, THttpFake::fnReply("{}"), {"spinner shown", "spinner closed", "DoRequestFailed"}},
    };
    for (const TCase& c : cases) {
        FHttp.prQueue(c.reply);
        // Each case gets a thread of its own, and it is stopped at the end of the case whether or
        // not it was started.
        TRequestHttpThread thread(1);
        if (c.threadRuns)
            thread.prStart();
        auto screen = TfrmModalBase::fnCreate<TfrmRecordingScreen>(&FOwner);
        screen->show();
        // Drops the creation's "InitControls" so the expectation holds only the request's calls.
        screen->FCalls.clear();
        // A spinner nobody closes would hold the test: give up after a deadline.
        bool gaveUp = false;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [&] {
            gaveUp = true;
            // Closes the spinner from outside so that prRequest returns and the case fails on
            // gaveUp rather than hanging.
            prShowRolling(false, &FOwner);
        });
        deadline.start(30000);
        screen->prRequest();
        deadline.stop();
        EXPECT_FALSE(gaveUp) << c.name;
        EXPECT_EQ(screen->FCalls, c.calls) << c.name;
        // The spinner window may still be visible just after the call returns, so the test waits
        // until none is.
        EXPECT_TRUE(fnWaitUntil([] { return !fnSpinnerOpen(); })) << c.name;
        thread.prStop();
    }
}

#include "ModalBaseTest.moc"
