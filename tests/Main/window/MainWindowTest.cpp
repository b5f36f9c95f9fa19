/*
 * Tests the main window's message handling over fakes. The fixture builds a TfrmQXAgentMain whose
 * context makes every tab and popup kind a logging fake, and whose logout, network, push-mode,
 * power and widget hooks count calls into fixture fields. Tests post messages to the window's
 * handle, let the event loop run with prSettle or act inside modal popups with prWhen, and then
 * read the logs. Parameterised suites cover coalesced refreshes, business status codes, lamps, the
 * first order list, copy-data texts, restores and quiet closes. A few tests swap in the real
 * popups or a simulator to check texts and service requests.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>
#include <QtEndian>

#include "Agent/Common/uBizStatusList.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uSoundManager.h"
#include "Agent/Common/uSystem.h"
#include "Agent/Widgets/uLoginInServiceFail.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uPopupOKCancel.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Main/window/uMainWindowPopUps.h"
#include "Agent/Main/window/uPanelSlider.h"
#include "Agent/Main/window/uQXAgentMain.h"
#include "Agent/Server/uServiceApi.h"
#include "Agent/Server/ui/uLoginInternetFail.h"
#include "Agent/Shop/ui/uDeliveryCancelPopup.h"
#include "Agent/Shop/ui/uDeliveryFailPopup.h"
#include "Agent/Shop/ui/uTempStopReason.h"
#include "Platform/CopyData.h"
#include "tests/Main/window/MainWindowFakes.h"
#include "tests/Server/SimulatorFixture.h"
#include "tests/support/ForeignSender.h"
#include "tests/support/PowerFake.h"
#include "tests/support/SoundFake.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"
#include "tools/simulator/uSimBizStatusBook.h"

namespace {

// UTF-16 little-endian with no terminator, two bytes per QChar: "B123" gives 8 bytes. A character
// outside the BMP is two QChars and so takes four bytes.
QByteArray fnUtf16(const QString& text)
{
    QByteArray bytes(text.size() * 2, '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<char16_t>(text.at(i).unicode(), bytes.data() + 2 * i);
    return bytes;
}

// A main window over fake tabs, popups, widget link and data module, in a
// runtime folder of its own.
class MainWindow : public ::testing::Test
{
protected:
    // Declared before FRuntime and FData because their initialisers read FDir's path, and members
    // initialise in declaration order.
    TTestDir FDir;
    TScopedEnv FRuntime{"XDG_RUNTIME_DIR", FDir.fnPath().chopped(1).toLocal8Bit()};
    TScopedEnv FData{"XDG_DATA_HOME", FDir.fnFile(QStringLiteral("data")).toLocal8Bit()};
    // One log per tab kind and one per popup kind, indexed by the kind's value.
    std::array<TTabLog, tkCount> FTabs;
    std::array<TPopUpLog, pkCount> FPopUps;
    TWidgetLog FWidget;
    int FOrderListRequests = 0;
    int FLogouts = 0;
    int FTerminations = 0;
    int FDisconnects = 0;
    // Read through the FIsPushMode lambda at every call, so a test can change it after the window
    // exists.
    bool FPushMode = true;
    // Shared with the window's context, so the test can still raise suspend and resume after
    // handing it over.
    std::shared_ptr<TPowerFake> FPower = std::make_shared<TPowerFake>();
    std::unique_ptr<TfrmQXAgentMain> FWindow;

    void SetUp() override
    {
        // Resets the globals that tests change before the first window is built.
        gApplicationMode = amPCA;
        gBizStatusCode = 0;
        gRunModeRelogin = false;
        gRunModeRerun = false;
        prCreate();
    }

    void TearDown() override
    {
        gRunModeRelogin = true;
        FWindow.reset();
        gRunModeRelogin = false;
    }

    TMainWindowContext fnContext()
    {
        TMainWindowContext context;
        context.FRequestOrderList = [this](const TRequestOrder&) { ++FOrderListRequests; };
        context.FDisconnectWebSocket = [this](bool) { ++FDisconnects; };
        context.FLogout = [this] {
            ++FLogouts;
            return true;
        };
        context.FTerminateApplication = [this] { ++FTerminations; };
        context.FIsPushMode = [this] { return FPushMode; };
        context.FNetworkAlive = [] { return true; };
        context.FPowerSource = FPower;
        context.FWidgetLink = [this] { return std::make_unique<TFakeWidgetLink>(FWidget); };
        // Each factory captures its own kind, so every fake writes into the log at that index.
        for (int32_t kind = 0; kind < tkCount; ++kind)
            context.FTabForms[size_t(kind)] = [this, kind](QWidget* parent) {
                return std::make_unique<TFakeTab>(parent, FTabs[size_t(kind)]);
            };
        for (int32_t kind = 0; kind < pkCount; ++kind)
            context.FPopUps[size_t(kind)] = [this, kind](QWidget* owner) {
                return std::make_unique<TFakePopUp>(owner, FPopUps[size_t(kind)]);
            };
        return context;
    }

    // The old window is destroyed before the new one is built, so two windows never exist at once.
    // The new window is shown and then given FormShow, in that order.
    void prCreate(TMainWindowContext context)
    {
        FWindow.reset();
        FWindow = std::make_unique<TfrmQXAgentMain>(std::move(context));
        FWindow->show();
        FWindow->FormShow();
    }
    void prCreate() { prCreate(fnContext()); }

    // The message is only queued; it is handled the next time the event loop runs.
    void prPost(int msg, qintptr wParam = 0, qintptr lParam = 0, std::unique_ptr<TMessagePayload> payload = nullptr)
    {
        fnPostMessage(FWindow->fnHandle(), msg, wParam, lParam, std::move(payload));
    }

    // Lets every queued message and due one-shot timer run.
    void prSettle()
    {
        // Five waits of 20 ms whose condition never holds, about 100 ms of event processing in
        // all. That is long enough for queued messages and short one-shot timers to run.
        for (int i = 0; i < 5; ++i)
            fnWaitUntil([] { return false; }, std::chrono::milliseconds(20));
    }

    // Closes the kind's popup once it is open and waits for it to be gone.
    bool fnCloseWhenOpen(TPopUpKind kind, int result = QDialog::Rejected)
    {
        // The action ends the popup's modal loop with done(result) as soon as the popup opens. The
        // final wait returns true only once the window no longer reports the kind as open.
        bool closed = false;
        prWhen([this, kind] { return FWindow->fnOpenPopUp(kind) != nullptr; },
               [this, kind, result, &closed] {
                   FWindow->fnOpenPopUp(kind)->fnDialog()->done(result);
                   closed = true;
               });
        return fnWaitUntil([&] { return closed && !FWindow->fnOpenPopUp(kind); });
    }
};

} // namespace

// --- Coalescing ---------------------------------------------------------

// A table row prints as its name, so a failing row says which it is.
template <class TRow>
    requires requires(const TRow& row) { row.FName; }
// The requires clause limits this overload to types with FName, so every other type keeps gtest's
// own printing.
void PrintTo(const TRow& row, std::ostream* out)
{
    *out << row.FName;
}


// FQueued copies of FMsg are posted before any of them runs, and FHandled is the number of
// refreshes expected.
struct TCoalesceCase
{
    const char* FName;
    int FMsg;
    int FQueued;
    int FHandled;
};

class MainWindowCoalescing : public MainWindow, public ::testing::WithParamInterface<TCoalesceCase>
{
};

// N copies queued together leave N − 1 refreshes: two give one and three give two.
// WM_REFRESHALLORDER is counted through RefreshOrder on the in-progress tab, the other message
// through RefreshCookDeliveryTime.
TEST_P(MainWindowCoalescing, EachRefreshDropsOneFurtherQueuedCopy)
{
    for (int i = 0; i < GetParam().FQueued; ++i)
        prPost(GetParam().FMsg);
    prSettle();
    const TTabLog& progress = FTabs[tkOnProgress];
    const int handled =
        GetParam().FMsg == WM_REFRESHALLORDER ? progress.FRefreshOrder : progress.FRefreshCookDeliveryTime;
    EXPECT_EQ(handled, GetParam().FHandled);
}

INSTANTIATE_TEST_SUITE_P(
    Refreshes, MainWindowCoalescing,
    ::testing::Values(TCoalesceCase{"AllOrderTwo", WM_REFRESHALLORDER, 2, 1},
                      TCoalesceCase{"AllOrderThree", WM_REFRESHALLORDER, 3, 2},
                      TCoalesceCase{"CookDeliveryTimeTwo", WM_REFRESHCOOKDELIVERYTIME, 2, 1},
                      TCoalesceCase{"CookDeliveryTimeThree", WM_REFRESHCOOKDELIVERYTIME, 3, 2}),
    [](const auto& info) { return std::string(info.param.FName); });

TEST_F(MainWindow, EachTabGetsItsOwnLeftBarLabel)
{
    // Each label's parent panel must be the one named for that tab.
    for (const auto& [kind, panel] : {std::pair{tkOnProgress, "pnlOnProgress"}, std::pair{tkOnFinish, "pnlOnFinish"}}) {
        ASSERT_TRUE(FTabs[kind].FTabLabel) << panel;
        EXPECT_EQ(FTabs[kind].FTabLabel->parent()->objectName(), QLatin1String(panel));
    }
}

// The tabs fill what the left tab bar leaves: beside it with orders, all of
// the window's width in the meal-ticket mode, where the bar is hidden.
TEST_F(MainWindow, InTheMealTicketModeTheTabsTakeTheLeftBarsRoom)
{
    // Maps the form's origin into the window's coordinates, so the rect is measured in the window
    // and not in the form's parent.
    const auto tabArea = [this](TTabKind kind) {
        const QWidget* form = FWindow->fnTabForm(kind)->fnForm();
        return QRect(form->mapTo(FWindow.get(), QPoint()), form->size());
    };
    // With the left bar shown, the tabs start at x 121 and are 902 wide. Without it they start at
    // x 1 and are 1022 wide, the 120 pixels moving from the bar to the tab.
    gApplicationMode = amPCAPlusMTC;
    prCreate();
    EXPECT_EQ(tabArea(tkOnMealTicket), QRect(121, 47, 902, 720));
    EXPECT_EQ(tabArea(tkOnProgress), QRect(121, 47, 902, 720));
    gApplicationMode = amMTC;
    prCreate();
    EXPECT_EQ(tabArea(tkOnMealTicket), QRect(1, 47, 1022, 720));
}

// A style sheet over the tab forms would keep style rules for each of the
// hundreds of order cards they hold: the forms take the plain style.
TEST_F(MainWindow, TabFormsAreStyledWithoutAStyleSheet)
{
    // The in-progress tab must exist, so the loop checks at least one form.
    ASSERT_TRUE(FWindow->fnTabForm(tkOnProgress));
    for (int32_t kind = 0; kind < tkCount; ++kind) {
        TTabForm* tab = FWindow->fnTabForm(TTabKind(kind));
        // Kinds for which the window made no tab are skipped.
        if (!tab)
            continue;
        EXPECT_STRNE(tab->fnForm()->style()->metaObject()->className(), "QStyleSheetStyle") << kind;
    }
}

// --- One-shot popups ----------------------------------------------------

TEST_F(MainWindow, ABurstOfOneKindLeavesOnePopupShowingTheLatestPayload)
{
    // Three payloads of one kind, queued before any of them is handled.
    for (const char16_t* text : {u"첫째", u"둘째", u"셋째"})
        prPost(WM_CHANGEPICKUPTIME, 0, 0, fnMakePayload(QString::fromUtf16(text)));
    QString shown;
    // Once all three were handled: one window, showing the last.
    prWhen([this] { return FWindow->fnOpenPopUp(pkPopupHtml) && FPopUps[pkPopupHtml].FContents.endsWith(QStringLiteral("셋째")); },
           [&] {
               shown = FWindow->fnOpenPopUp(pkPopupHtml)->fnContent();
               fnSaveScreenshotWithPopUp(FWindow.get(), FWindow->fnOpenPopUp(pkPopupHtml)->fnDialog(),
                                         QStringLiteral("main_window_popup_layer"));
               FWindow->fnOpenPopUp(pkPopupHtml)->fnDialog()->reject();
           });
    ASSERT_TRUE(fnWaitUntil([&] { return !shown.isEmpty() && !FWindow->fnOpenPopUp(pkPopupHtml); }));
    prSettle();
    // One creation shows that the later payloads were put into the open popup and did not open new
    // ones.
    EXPECT_EQ(FPopUps[pkPopupHtml].FCreated, 1);
    EXPECT_EQ(shown, QStringLiteral("셋째"));
}

TEST_F(MainWindow, CancelDeliveryWhileItsPopupIsOpenReplaysTheSoundAndReplacesTheText)
{
    // gSoundManager points at a local object, so it is cleared before the test ends.
    auto player = std::make_shared<TFakeSoundPlayer>();
    TSoundManager sounds(player, [](const QString&) { return 0.0; }, 1);
    gSoundManager = &sounds;
    prPost(WM_CANCELDELIVERY, 0, 0, fnMakePayload(QStringLiteral("배달 취소 1")));
    QString shown;
    // The second message is posted once the first popup is open, so it reaches the popup while it
    // shows.
    prWhen([this] { return FWindow->fnOpenPopUp(pkDeliveryCancelPopup) != nullptr; },
           [&] { prPost(WM_CANCELDELIVERY, 0, 0, fnMakePayload(QStringLiteral("배달 취소 2"))); });
    // Two contents logged means the open popup has taken the second text.
    prWhen([&] { return FPopUps[pkDeliveryCancelPopup].FContents.size() == 2; },
           [&] {
               shown = FWindow->fnOpenPopUp(pkDeliveryCancelPopup)->fnContent();
               FWindow->fnOpenPopUp(pkDeliveryCancelPopup)->fnDialog()->reject();
           });
    ASSERT_TRUE(fnWaitUntil([&] { return !shown.isEmpty() && !FWindow->fnOpenPopUp(pkDeliveryCancelPopup); }));
    // One play attempt for each message, the second one made while the popup was open.
    EXPECT_TRUE(fnWaitUntil([&] { return player->fnAttemptCount() >= 2; }));
    gSoundManager = nullptr;
    EXPECT_EQ(FPopUps[pkDeliveryCancelPopup].FCreated, 1);
    EXPECT_EQ(shown, QStringLiteral("배달 취소 2"));
}

// The real delivery popups: an open one takes the newer text in place, the
// cancel notice with its sound again, the call error silently.
TEST_F(MainWindow, TheDeliveryPopupsTakeTheNewerTextWhileOpen)
{
    auto player = std::make_shared<TFakeSoundPlayer>();
    TSoundManager sounds(player, [](const QString&) { return 0.0; }, 1);
    gSoundManager = &sounds;
    // Only the two delivery kinds use the real popups; every other kind stays a fake.
    TMainWindowContext context = fnContext();
    context.FPopUps[pkDeliveryFailPopup] = fnCreateDeliveryFailPopup;
    context.FPopUps[pkDeliveryCancelPopup] = fnCreateDeliveryCancelPopup;
    prCreate(std::move(context));
    prSettle();
    // Sounds made at start-up are counted first, so the later checks compare only what the
    // messages added.
    const int soundsBefore = player->fnAttemptCount();

    // The call-error text is split on slashes. With three parts, the first goes to the title label
    // and the second to the message label, and the third is in neither.
    prPost(WM_DELIVERYCALLERROR, 0, 0, fnMakePayload(QStringLiteral("첫 오류/직접 호출해 주세요.")));
    QString message;
    prWhen([this] { return FWindow->fnOpenPopUp(pkDeliveryFailPopup) != nullptr; },
           [&] { prPost(WM_DELIVERYCALLERROR, 0, 0, fnMakePayload(QStringLiteral("호출 제목/둘째 오류/직접 호출해 주세요."))); });
    prWhen([this] {
               TPopUpKindWindow* open = FWindow->fnOpenPopUp(pkDeliveryFailPopup);
               return open && open->fnContent().startsWith(QStringLiteral("호출 제목"));
           },
           [&] {
               auto* popup = static_cast<TfrmDeliveryFailPopup*>(FWindow->fnOpenPopUp(pkDeliveryFailPopup)->fnDialog());
               message = popup->Lb_Title->text() + u'|' + popup->Lb_Message->text();
               fnSaveScreenshotWithPopUp(FWindow.get(), popup, QStringLiteral("main_window_delivery_fail_popup"));
               popup->reject();
           });
    ASSERT_TRUE(fnWaitUntil([&] { return !message.isEmpty() && !FWindow->fnOpenPopUp(pkDeliveryFailPopup); }));
    EXPECT_EQ(message, QStringLiteral("호출 제목|둘째 오류"));
    prSettle();
    // The call error replaced its text without any new sound.
    EXPECT_EQ(player->fnAttemptCount(), soundsBefore);

    // The cancel payload is a number line followed by text. For the second payload, the reason
    // label ends up empty and the message label holds the text after the newline, replacing what
    // the first payload showed.
    prPost(WM_CANCELDELIVERY, 0, 0, fnMakePayload(QStringLiteral("44\n첫 사유|상세")));
    prWhen([this] { return FWindow->fnOpenPopUp(pkDeliveryCancelPopup) != nullptr; },
           [&] { prPost(WM_CANCELDELIVERY, 0, 0, fnMakePayload(QStringLiteral("31\n둘째 알림"))); });
    message.clear();
    prWhen([this] {
               TPopUpKindWindow* open = FWindow->fnOpenPopUp(pkDeliveryCancelPopup);
               return open && open->fnContent().startsWith(QStringLiteral("31"));
           },
           [&] {
               auto* popup = static_cast<TfrmDeliveryCancelPopup*>(FWindow->fnOpenPopUp(pkDeliveryCancelPopup)->fnDialog());
               message = popup->Lb_Reason->text() + u'|' + popup->Lb_Message->text();
               popup->reject();
           });
    ASSERT_TRUE(fnWaitUntil([&] { return !message.isEmpty() && !FWindow->fnOpenPopUp(pkDeliveryCancelPopup); }));
    EXPECT_EQ(message, QStringLiteral("|둘째 알림"));
    // Two sounds, one for each cancel message, the second made while the popup was open.
    EXPECT_TRUE(fnWaitUntil([&] { return player->fnAttemptCount() >= soundsBefore + 2; }));
    gSoundManager = nullptr;
}

TEST_F(MainWindow, AKindWithoutItsWindowDropsThePayload)
{
    TMainWindowContext context = fnContext();
    // A null factory leaves the kind without a window.
    context.FPopUps[pkBossNotification] = nullptr;
    prCreate(std::move(context));
    prPost(WM_BOSSNOTIFICATION, 0, 0, fnMakePayload(QStringLiteral("공지")));
    prSettle();
    // The payload is dropped: nothing opens and no content is logged.
    EXPECT_EQ(FWindow->fnOpenPopUp(pkBossNotification), nullptr);
    EXPECT_TRUE(FPopUps[pkBossNotification].FContents.isEmpty());
}

// The program's popups: every kind the window opens has its window, of the
// class the kind names, and both layer forms are there.
TEST_F(MainWindow, EveryPopupKindIsInstalledWithTheWindowItNames)
{
    // Starts from an empty context, so only what prInstallWindowPopUps sets is checked.
    TMainWindowContext context;
    prInstallWindowPopUps(context);
    for (int32_t kind = 0; kind < pkCount; ++kind) {
        const std::string name = fnPopUpKindClassName(TPopUpKind(kind)).toStdString();
        ASSERT_TRUE(context.FPopUps[size_t(kind)]) << name;
        // Each window is built with FWindow as owner and destroyed at the end of its loop pass.
        const std::unique_ptr<TPopUpKindWindow> window = context.FPopUps[size_t(kind)](FWindow.get());
        ASSERT_TRUE(window && window->fnDialog()) << name;
        EXPECT_EQ(std::string(window->fnDialog()->metaObject()->className()), name);
    }
    // The two layer hooks, for notices and for the notification-time guide.
    EXPECT_TRUE(context.FNoticePopUp);
    EXPECT_TRUE(context.FCustNotificationTime);
}

// The failure notices: the service's after its run of errors, the
// internet's each minute of an outage; each goes once its link is back.
struct TFailureNoticeCase
{
    const char* FName;
    int FFailure;
    int FRecovery;
    TPopUpKind FKind;
    std::function<QStringList(QDialog&)> FTexts;
    QStringList FExpected;
};

TEST_F(MainWindow, AFailureNoticeShowsItsTextsAndClosesWhenTheLinkIsBack)
{
    // Each case carries a function that reads its popup's labels, because the two popup classes
    // name their labels differently.
    const std::vector<TFailureNoticeCase> cases{
        {"service_failure", WM_SERVICEFAILURE, WM_SERVICERECOVERED, pkLoginInServiceFail,
         [](QDialog& d) {
             auto& popup = static_cast<TfrmLoginInServiceFail&>(d);
             return QStringList{popup.lblMsg->text(), popup.sttMsg->text()};
         },
         {QStringLiteral("지속적으로 서비스 요청이 실패하고 있습니다."),
          QStringLiteral("계속 서비스 이용이 안될 경우 고객센터로 문의해 주세요.")}},
        {"internet_failure", WM_NETWORKERRORPOPUP, WM_NETWORKCONNECTED, pkLoginInternetFail,
         [](QDialog& d) {
             auto& popup = static_cast<TfrmLoginInternetFail&>(d);
             return QStringList{popup.lblMsg1->text(), popup.lblMsg2->text(), popup.lblMsg3->text()};
         },
         {QStringLiteral("인터넷 연결 상태가 원활하지 않습니다."), QStringLiteral("정상 연결시 자동으로 사라집니다."),
          QStringLiteral("계속적인 오류시 재실행 또는 고객센터에 문의해주세요.")}},
    };
    TMainWindowContext context = fnContext();
    context.FPopUps[pkLoginInServiceFail] = fnCreateLoginInServiceFail;
    context.FPopUps[pkLoginInternetFail] = fnCreateLoginInternetFail;
    prCreate(std::move(context));
    for (const TFailureNoticeCase& c : cases) {
        // The failure is posted, and the recovery is then posted from inside the popup's loop, so
        // the close happens while the popup is open.
        prPost(c.FFailure);
        QStringList shown;
        prWhen([&] { return FWindow->fnOpenPopUp(c.FKind) != nullptr; },
               [&] {
                   QDialog* popup = FWindow->fnOpenPopUp(c.FKind)->fnDialog();
                   shown = c.FTexts(*popup);
                   fnSaveScreenshotWithPopUp(FWindow.get(), popup, QStringLiteral("main_window_%1").arg(QLatin1String(c.FName)));
                   prPost(c.FRecovery);
               });
        ASSERT_TRUE(fnWaitUntil([&] { return !shown.isEmpty() && !FWindow->fnOpenPopUp(c.FKind); })) << c.FName;
        EXPECT_EQ(shown, c.FExpected) << c.FName;
    }
}

// --- Business status ----------------------------------------------------

struct TBizStatusCase
{
    const char* FName;
    // FCode is posted as lParam and FWParam as wParam of WM_BIZSTATUS.
    int32_t FCode;
    qintptr FWParam;
    // A popup opened before the message arrives.
    std::optional<TPopUpKind> FAlreadyOpen;
    std::optional<TPopUpKind> FOpened;  // the popup the message opens
    bool FMessagePopUp;                 // the forced-stop message
    bool FOpenOneClosed;                // the popup open before is closed
};

class MainWindowBizStatus : public MainWindow, public ::testing::WithParamInterface<TBizStatusCase>
{
};

TEST_P(MainWindowBizStatus, OpensTheMatchingStopPopup)
{
    const TBizStatusCase& row = GetParam();
    if (row.FAlreadyOpen) {
        // The popup is open first; the message arrives while it shows.
        const TPopUpKind open = *row.FAlreadyOpen;
        // A zero timer defers the opening to the event loop: the popups are modal, and opening one
        // here would not return until it closed. The two stop popups open through their own timers
        // and the status screen through the settings click.
        QTimer::singleShot(0, FWindow.get(), [this, open] {
            if (open == pkTempStopReasonStart)
                FWindow->tmBizStatus.start();
            else if (open == pkTempStopReasonAutoCancel)
                FWindow->tmBizStatusAutoCancel.start();
            else
                FWindow->img_OpenSettingClick();
        });
        // The status message is posted from inside the already open popup's loop.
        prWhen([this, open] { return FWindow->fnOpenPopUp(open) != nullptr; },
               [this, row] { prPost(WM_BIZSTATUS, row.FWParam, row.FCode); });
        // A popup the message leaves open is closed here.
        if (!row.FOpenOneClosed)
            prWhen([this] { return FTabs[tkOnProgress].FRefreshBizStatus == 1; },
                   [this, open] { FWindow->fnOpenPopUp(open)->fnDialog()->reject(); });
        EXPECT_TRUE(fnWaitUntil(
            [&] { return FTabs[tkOnProgress].FRefreshBizStatus == 1 && !FWindow->fnOpenPopUp(open); }));
    } else {
        prPost(WM_BIZSTATUS, row.FWParam, row.FCode);
    }
    bool messageShown = false;
    // Only the forced-stop rows expect the message popup, and its text is checked while it shows.
    if (row.FMessagePopUp)
        prWhen([] { return !gMessagePopUp.isNull(); },
               [&] {
                   messageShown = gMessagePopUp->lblMsg->text().contains(QStringLiteral("영업강제중지"));
                   gMessagePopUp->reject();
               });
    if (row.FOpened) {
        EXPECT_TRUE(fnCloseWhenOpen(*row.FOpened));
    }
    prSettle();
    EXPECT_EQ(messageShown, row.FMessagePopUp);
    // A stop popup that is neither expected nor opened beforehand must never have been created.
    for (int32_t kind : {pkTempStopReasonStart, pkTempStopReasonAutoCancel}) {
        if (kind != row.FOpened && kind != row.FAlreadyOpen) {
            EXPECT_EQ(FPopUps[size_t(kind)].FCreated, 0) << fnPopUpKindClassName(TPopUpKind(kind)).toStdString();
        }
    }
    if (row.FAlreadyOpen) {
        EXPECT_EQ(FPopUps[size_t(*row.FAlreadyOpen)].FCreated, 1);
    }
    // Every row refreshes the in-progress tab's business status exactly once.
    EXPECT_EQ(FTabs[tkOnProgress].FRefreshBizStatus, 1);
    EXPECT_EQ(int32_t(gBizStatusCode), row.FCode);
    // The status screen reloads its data only in the row where it was open.
    EXPECT_EQ(FPopUps[pkBizStatusSetting2].FRefreshData, row.FAlreadyOpen == pkBizStatusSetting2 ? 1 : 0);
    if (row.FOpened == pkTempStopReasonAutoCancel) {
        // The auto-cancel popup opened by code 11 gets tag 0.
        EXPECT_EQ(FPopUps[pkTempStopReasonAutoCancel].FTags, QList<int32_t>{0});
    }
}

// Codes 11 and 3 open their own stop popup, and codes 7 and 8 open the forced-stop message. Code 3
// with wParam 1 closes the open start popup, and code 0 closes the open auto-cancel popup. With
// the status screen open, code 3 only makes the screen reload.
INSTANTIATE_TEST_SUITE_P(
    Codes, MainWindowBizStatus,
    ::testing::Values(
        TBizStatusCase{"Code11AutoCancel", 11, 0, std::nullopt, pkTempStopReasonAutoCancel, false, false},
        TBizStatusCase{"Code3Start", 3, 0, std::nullopt, pkTempStopReasonStart, false, false},
        TBizStatusCase{"Code7ForcedStop", 7, 0, std::nullopt, std::nullopt, true, false},
        TBizStatusCase{"Code8ForcedStop", 8, 0, std::nullopt, std::nullopt, true, false},
        TBizStatusCase{"Code3NoPromptClosesStart", 3, 1, pkTempStopReasonStart, std::nullopt, false, true},
        TBizStatusCase{"Code0ClosesAutoCancel", 0, 0, pkTempStopReasonAutoCancel, std::nullopt, false, true},
        TBizStatusCase{"StatusScreenOnlyReloads", 3, 0, pkBizStatusSetting2, std::nullopt, false, false}),
    [](const auto& info) { return std::string(info.param.FName); });

struct TBizStatusListCase
{
    // FText is the notice text and FStopCount the stopped-shop count put into the result.
    const char* FName;
    const char16_t* FText;
    int32_t FStopCount;
    std::optional<TPopUpKind> FOpened;
    int32_t FTag;
};

class MainWindowBizStatusList : public MainWindow, public ::testing::WithParamInterface<TBizStatusListCase>
{
};

TEST_P(MainWindowBizStatusList, TextAndCountChooseThePopup)
{
    const TBizStatusListCase& row = GetParam();
    // The result always carries status 3, which the window takes as its code.
    TBizStatusListNotice notice{QString::fromUtf16(row.FText), TBizStatusListResult{3, row.FStopCount}};
    prPost(WM_BIZSTATUSLIST, 0, 0, fnMakePayload(notice));
    if (row.FOpened) {
        EXPECT_TRUE(fnCloseWhenOpen(*row.FOpened));
    }
    prSettle();
    EXPECT_EQ(int32_t(gBizStatusCode), 3);
    EXPECT_EQ(FWindow->fnOpenStatusText(), QStringLiteral("영업임시중지"));
    if (row.FOpened == pkTempStopReasonSetting) {
        EXPECT_EQ(FPopUps[pkTempStopReasonSetting].FContents, QStringList{QString::fromUtf16(row.FText)});
    }
    if (row.FOpened == pkTempStopReasonAutoCancel) {
        EXPECT_EQ(FPopUps[pkTempStopReasonAutoCancel].FTags, QList<int32_t>{row.FTag});
    }
    const int created = FPopUps[pkTempStopReasonSetting].FCreated + FPopUps[pkTempStopReasonAutoCancel].FCreated;
    // At most one popup opens. Text with no stopped shops opens the setting popup with the text as
    // its content. Text with two stopped shops opens the auto-cancel popup with tag 1. Empty text
    // opens nothing.
    EXPECT_EQ(created, row.FOpened ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Notices, MainWindowBizStatusList,
    ::testing::Values(TBizStatusListCase{"TextOnlySetting", u"영업 임시중지 중입니다.", 0, pkTempStopReasonSetting, 0},
                      TBizStatusListCase{"TextAndStoppedShopsAutoCancel", u"미접수 자동중지", 2,
                                         pkTempStopReasonAutoCancel, 1},
                      TBizStatusListCase{"NoTextNoPopup", u"", 0, std::nullopt, 0}),
    [](const auto& info) { return std::string(info.param.FName); });

TEST_F(MainWindow, TheStartNoticeReopensTheShopAtTheServiceAndTheLampTurnsOpen)
{
    TSimulatorLink link;
    QString error;
    ASSERT_TRUE(link.fnStart(QString(), error)) << error.toStdString();
    gBizRegNo.prSet(QStringLiteral("1234567890"));
    gRpsntPatstoNo.prSet(QStringLiteral("P0001"));
    gBizIdMac.prSet(QStringLiteral("1234567890main-window-test-device"));
    // The simulator starts with the shop in status "03".
    ASSERT_TRUE(link.FSimulator.fnBizStatusBook().fnSetStatus(QStringLiteral("P0001"), QStringLiteral("03"),
                                                               QStringLiteral("01"), QString()));
    TMainWindowContext context = fnContext();
    context.FPopUps[pkTempStopReasonStart] = fnCreateTempStopReasonStart;
    prCreate(std::move(context));
    bool pressed = false;
    prWhen([this] { return FWindow->fnOpenPopUp(pkTempStopReasonStart) != nullptr; },
           [this, &pressed] {
               auto* popup = qobject_cast<TfrmTempStopReasonStart*>(FWindow->fnOpenPopUp(pkTempStopReasonStart)->fnDialog());
               fnSaveScreenshotWithPopUp(FWindow.get(), popup, QStringLiteral("main_window_stop_notice"));
               prMouseClick(popup->Img_SalesStart);
               pressed = true;
           });
    // Code 1 opens the start popup. Pressing its start image reopens the shop at the simulator,
    // sets the window's code to 0 and changes its status text.
    prPost(WM_BIZSTATUS, 0, 1);
    ASSERT_TRUE(fnWaitUntil([&] { return pressed && !FWindow->fnOpenPopUp(pkTempStopReasonStart); }));
    EXPECT_EQ(int32_t(gBizStatusCode), 0);
    EXPECT_EQ(FWindow->fnOpenStatusText(), QStringLiteral("영업중"));
    const QJsonArray shops = link.FSimulator.fnBizStatusBook().fnShops();
    EXPECT_EQ(shops.at(0).toObject().value(QStringLiteral("patsto_biz_stat_cd")).toString(), QStringLiteral("01"));
    // The identity globals are cleared, so later tests start without them.
    gBizRegNo.prSet(QString());
    gRpsntPatstoNo.prSet(QString());
    gBizIdMac.prSet(QString());
}

TEST_F(MainWindow, BizStatusListWithoutAResultChangesNothing)
{
    gBizStatusCode = 0;
    // Without a result the notice is ignored: no code change, no refresh and the same status text.
    prPost(WM_BIZSTATUSLIST, 0, 0, fnMakePayload(TBizStatusListNotice{QStringLiteral("x"), std::nullopt}));
    prSettle();
    EXPECT_EQ(int32_t(gBizStatusCode), 0);
    EXPECT_EQ(FTabs[tkOnProgress].FRefreshBizStatus, 0);
    EXPECT_EQ(FWindow->fnOpenStatusText(), QStringLiteral("영업중"));
}

TEST_F(MainWindow, TheAcceptanceIndicatorShowsWhatTheAdministratorDialogSays)
{
    TImage* indicator = nullptr;
    // The indicator is found by its resource name; if several match, the last one wins.
    for (TImage* image : FWindow->findChildren<TImage*>())
        if (image->ResName() == QLatin1String("IMG_AUTO_ACCEPTING_ORDER"))
            indicator = image;
    ASSERT_NE(indicator, nullptr);
    prPost(WM_SHOWACCEPTINGORDER, 1);
    prSettle();
    EXPECT_TRUE(indicator->isVisible());
    prPost(WM_SHOWACCEPTINGORDER, 0);
    prSettle();
    EXPECT_FALSE(indicator->isVisible());
    // The meal-ticket mode never shows it.
    gApplicationMode = amMTC;
    prPost(WM_SHOWACCEPTINGORDER, 1);
    prSettle();
    EXPECT_FALSE(indicator->isVisible());
}

// --- Lamps --------------------------------------------------------------

struct TLampCase
{
    const char* FName;
    int FMsg;
    // One expected state per lamp, in TLamp order. The window starts with the network reported
    // alive.
    std::array<TLampState, lpCount> FStates;  // after network alive at creation
};

class MainWindowLamps : public MainWindow, public ::testing::WithParamInterface<TLampCase>
{
};

TEST_P(MainWindowLamps, EachReportPaintsItsLamps)
{
    prPost(GetParam().FMsg);
    prSettle();
    for (int32_t lamp = 0; lamp < lpCount; ++lamp) {
        EXPECT_EQ(FWindow->fnLampState(TLamp(lamp)), GetParam().FStates[size_t(lamp)]) << "lamp " << lamp;
    }
}

// The OTS reports switch only the second lamp, the network reports the first two, and the
// web-socket reports only the third. The third lamp stays unknown until a web-socket report
// arrives.
INSTANTIATE_TEST_SUITE_P(
    Messages, MainWindowLamps,
    ::testing::Values(TLampCase{"OtsDisconnected", WM_OTSDISCONNECTED, {lsOn, lsOff, lsUnknown}},
                      TLampCase{"OtsConnected", WM_OTSCONNECTED, {lsOn, lsOn, lsUnknown}},
                      TLampCase{"NetworkDisconnected", WM_NETWORKDISCONNECTED, {lsOff, lsOff, lsUnknown}},
                      TLampCase{"NetworkConnected", WM_NETWORKCONNECTED, {lsOn, lsOn, lsUnknown}},
                      TLampCase{"WebSocketConnected", WM_WEBSOCKETCONNECTED, {lsOn, lsOn, lsOn}},
                      TLampCase{"WebSocketDisconnected", WM_WEBSOCKETDISCONNECTED, {lsOn, lsOn, lsOff}}),
    [](const auto& info) { return std::string(info.param.FName); });

// --- First refresh ------------------------------------------------------

struct TFirstRefreshCase
{
    const char* FName;
    std::vector<int> FMessages;
    bool FPushMode;
    // Counts only the full-list requests made after the one FormShow sends.
    int FRequests;  // full-list requests after the first one of FormShow
};

class MainWindowFirstRefresh : public MainWindow, public ::testing::WithParamInterface<TFirstRefreshCase>
{
};

TEST_P(MainWindowFirstRefresh, AFailedFirstListIsRetriedOnlyInPushMode)
{
    // Settles first, so the FormShow request is already counted in before.
    prSettle();
    const int before = FOrderListRequests;
    FPushMode = GetParam().FPushMode;
    for (int msg : GetParam().FMessages) {
        prPost(msg);
        prSettle();
    }
    EXPECT_EQ(FOrderListRequests - before, GetParam().FRequests);
}

// A failure before any list is retried once in push mode and never when polling. After a list has
// arrived, a failure is ignored. A web-socket connection asks for the list again, and a failure
// after that reconnect is retried, which makes two requests.
INSTANTIATE_TEST_SUITE_P(
    Sequences, MainWindowFirstRefresh,
    ::testing::Values(
        TFirstRefreshCase{"FailureBeforeAnyList", {WM_REFRESALLORDERFAILURE}, true, 1},
        TFirstRefreshCase{"FailureWhilePolling", {WM_REFRESALLORDERFAILURE}, false, 0},
        TFirstRefreshCase{"FailureAfterAList", {WM_REFRESHALLORDER, WM_REFRESALLORDERFAILURE}, true, 0},
        TFirstRefreshCase{"ConnectedAsksAgain", {WM_REFRESHALLORDER, WM_WEBSOCKETCONNECTED}, true, 1},
        TFirstRefreshCase{"FailureAfterReconnect",
                          {WM_REFRESHALLORDER, WM_WEBSOCKETCONNECTED, WM_REFRESALLORDERFAILURE},
                          true,
                          2}),
    [](const auto& info) { return std::string(info.param.FName); });

// --- Copy-data ----------------------------------------------------------

struct TDownloaderCase
{
    const char* FName;
    QString FText;
    QString FShown;
};

class MainWindowDownloaderFailed : public MainWindow, public ::testing::WithParamInterface<TDownloaderCase>
{
};

TEST_P(MainWindowDownloaderFailed, ShowsTheTextThePartReads)
{
    // fnCopyData answers 1 for a code it handles.
    EXPECT_EQ(FWindow->fnCopyData(CD_DOWNLOADER_FAILED, fnUtf16(GetParam().FText)), 1);
    QString shown;
    prWhen([] { return !gMessagePopUp.isNull(); },
           [&] {
               shown = gMessagePopUp->lblMsg->text();
               gMessagePopUp->reject();
           });
    ASSERT_TRUE(fnWaitUntil([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, GetParam().FShown);
}

// "2^" and "1^" with nothing after the caret show fixed messages. Text after the caret is shown as
// it stands, whatever comes before it. A text with no caret shows the same message as "1^". In the
// long row only 2048 bytes are read, which is 1024 UTF-16 characters; minus the two of "1^" that
// leaves 1022.
INSTANTIATE_TEST_SUITE_P(
    Texts, MainWindowDownloaderFailed,
    ::testing::Values(
        TDownloaderCase{"Code2", QStringLiteral("2^"), QStringLiteral("주문접수 POS 프로그램의 업데이트를 완료할 수 없습니다.")},
        TDownloaderCase{"Code1", QStringLiteral("1^"), QStringLiteral("주문접수 POS 프로그램의 업데이트를 확인할 수 없습니다.")},
        TDownloaderCase{"Message", QStringLiteral("x^파일 검증 실패"), QStringLiteral("파일 검증 실패")},
        TDownloaderCase{"NoCaret", QStringLiteral("파일 검증 실패"),
                        QStringLiteral("주문접수 POS 프로그램의 업데이트를 확인할 수 없습니다.")},
        TDownloaderCase{"Over2048Bytes", QStringLiteral("1^") + QString(1500, QLatin1Char('a')),
                        QString(1022, QLatin1Char('a'))}),
    [](const auto& info) { return std::string(info.param.FName); });

TEST_F(MainWindow, UnknownCopyDataCodesAnswerZero)
{
    // An unknown code answers 0. The accept code answers 1 and passes the order number to the
    // in-progress tab's SetAcceptOrder.
    EXPECT_EQ(FWindow->fnCopyData(1999, {}), 0);
    EXPECT_EQ(FWindow->fnCopyData(CD_WIDGET_ACCEPT_ORDER, fnUtf16(QStringLiteral("B123"))), 1);
    EXPECT_EQ(FTabs[tkOnProgress].FAccepted, QStringList{QStringLiteral("B123")});
}

TEST_F(MainWindow, CopyDataFromAnotherUserIsRefused)
{
    // Sending as another user needs root, so the test is skipped otherwise.
    if (::geteuid() != 0)
        GTEST_SKIP() << "sending as another user needs root";
    // Folder and socket open to everyone: only the peer check tells the
    // senders apart.
    const QString path = fnCopyDataLinkPath(cMainWindowLink);
    // The folder is read, write and execute for its owner and execute only for group and others.
    ASSERT_TRUE(QFile::setPermissions(FDir.fnPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                                         QFileDevice::ExeOther));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0777), 0);
    const QByteArray order = fnUtf16(QStringLiteral("A0001"));
    {
        // The true flag sends as another user. Both sends must fail, and neither may change the
        // tab, end the program or open the update popup.
        TForeignSender nobody(path, CD_WIDGET_ACCEPT_ORDER, true, order);
        EXPECT_NE(nobody.fnExitCode(), 0);
        TForeignSender nobodyRerun(path, CD_DOWNLOADER_RERUN, true);
        EXPECT_NE(nobodyRerun.fnExitCode(), 0);
    }
    prSettle();
    EXPECT_TRUE(FTabs[tkOnProgress].FAccepted.isEmpty());
    EXPECT_EQ(FTerminations, 0);
    EXPECT_EQ(FPopUps[pkUpdateMainPopup].FCreated, 0);

    // The same bytes sent as the same user are taken.
    TForeignSender sameUser(path, CD_WIDGET_ACCEPT_ORDER, false, order);
    EXPECT_EQ(sameUser.fnExitCode(), 0);
    EXPECT_EQ(FTabs[tkOnProgress].FAccepted, QStringList{QStringLiteral("A0001")});
}

TEST_F(MainWindow, DownloaderRerunShowsTheUpdatePopupAndEndsTheProgram)
{
    // The program is ended only after the update popup closes, and the rerun flag is set.
    EXPECT_EQ(FWindow->fnCopyData(CD_DOWNLOADER_RERUN, {}), 1);
    EXPECT_TRUE(fnCloseWhenOpen(pkUpdateMainPopup));
    EXPECT_TRUE(fnWaitUntil([&] { return FTerminations == 1; }));
    EXPECT_TRUE(gRunModeRerun);
}

// --- Restore from the widget -------------------------------------------

struct TRestoreCase
{
    const char* FName;
    TPopUpKind FKind;
    int FMsg;
};

class MainWindowRestoreFromWidget : public MainWindow, public ::testing::WithParamInterface<TRestoreCase>
{
};

TEST_P(MainWindowRestoreFromWidget, TheOpenPopupReappearsWithItsText)
{
    const TPopUpKind kind = GetParam().FKind;
    prPost(GetParam().FMsg, 0, 0, fnMakePayload(QStringLiteral("그대로")));
    // Closes the second popup once it exists and is open.
    prWhen([this, kind] { return FPopUps[size_t(kind)].FCreated == 2 && FWindow->fnOpenPopUp(kind); },
           [this, kind] { FWindow->fnOpenPopUp(kind)->fnDialog()->reject(); });
    // Waiting inside the first popup's loop keeps that loop from ending before
    // the popup is shown again, as a busy event queue would.
    prWhen([this, kind] { return FWindow->fnOpenPopUp(kind) != nullptr; },
           [this, kind] {
               // Restoring from the widget builds the kind's popup anew with the text it showed.
               // The wait holds this first popup's loop until the second popup exists.
               FWindow->fnCopyData(CD_WIDGET_RESTORE_AGENT, {});
               fnWaitUntil([&] { return FPopUps[size_t(kind)].FCreated == 2; }, std::chrono::seconds(5));
           });
    ASSERT_TRUE(fnWaitUntil([&] { return FPopUps[size_t(kind)].FCreated == 2 && !FWindow->fnOpenPopUp(kind); }));
    // Both creations received the same text, the second through the restore.
    EXPECT_EQ(FPopUps[size_t(kind)].FContents, (QStringList{QStringLiteral("그대로"), QStringLiteral("그대로")}));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MainWindowRestoreFromWidget,
    ::testing::Values(TRestoreCase{"PopupHtml", pkPopupHtml, WM_CHANGEPICKUPTIME},
                      TRestoreCase{"DeliveryFail", pkDeliveryFailPopup, WM_DELIVERYCALLERROR},
                      TRestoreCase{"DeliveryCancel", pkDeliveryCancelPopup, WM_CANCELDELIVERY},
                      TRestoreCase{"BossNotification", pkBossNotification, WM_BOSSNOTIFICATION}),
    [](const auto& info) { return std::string(info.param.FName); });

struct TForcedStopCase
{
    const char* FName;
    // The timer that shows the message again comes due together with the
    // queued close of the first one, as on a busy event loop: the new popup's
    // loop then runs inside the first one's, which unwinds only after it.
    bool FReshowInsideFirst;
};

class MainWindowForcedStopRestore : public MainWindow, public ::testing::WithParamInterface<TForcedStopCase>
{
};

TEST_P(MainWindowForcedStopRestore, TheOpenMessageReappearsWithTheSameText)
{
    // Code 7 brings up the forced-stop message.
    prPost(WM_BIZSTATUS, 0, 7);
    bool restored = false;
    QPointer<TfrmMessagePopUp> first;
    QString text;
    prWhen([] { return !gMessagePopUp.isNull(); },
           [&] {
               // A QPointer, so the first popup reads null once it is deleted; comparing data()
               // tells the returning popup from the first.
               first = gMessagePopUp;
               restored = true;
               FWindow->fnCopyData(CD_WIDGET_RESTORE_AGENT, {});
               if (GetParam().FReshowInsideFirst) {
                   // Due right after the restore, this holds the loop until
                   // the restore's own one-shot is due as well.
                   QTimer::singleShot(1, [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });
                   std::this_thread::sleep_for(std::chrono::milliseconds(3));
               }
           });
    // The popup that comes back is another one than the first.
    prWhen([&] { return restored && !gMessagePopUp.isNull() && gMessagePopUp.data() != first.data(); },
           [&] {
               text = gMessagePopUp->lblMsg->text();
               gMessagePopUp->reject();
           });
    ASSERT_TRUE(fnWaitUntil([&] { return !text.isEmpty() && gMessagePopUp.isNull(); }));
    EXPECT_TRUE(text.contains(QStringLiteral("영업강제중지")));
}

INSTANTIATE_TEST_SUITE_P(Orders, MainWindowForcedStopRestore,
                         ::testing::Values(TForcedStopCase{"InTurn", false}, TForcedStopCase{"InsideTheFirstLoop", true}),
                         [](const auto& info) { return std::string(info.param.FName); });

// --- Menu links ---------------------------------------------------------

TEST_F(MainWindow, RefreshMenuLinkIsSentAndAnswersOne)
{
    // fnSendMessage waits for the answer, which the window gives only while the main thread runs
    // its event loop. Sending from a second thread lets fnWaitUntil keep that loop running.
    std::atomic<bool> done = false;
    std::atomic<bool> answered = false;
    qintptr result = 0;
    std::thread sender([&] {
        answered = fnSendMessage(FWindow->fnHandle(), WM_REFRESHMENULINK, 0, 0, nullptr, nullptr, &result);
        done = true;
    });
    EXPECT_TRUE(fnWaitUntil([&] { return done.load(); }));
    sender.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(result, 1);
}

TEST_F(MainWindow, RefreshMenuLinkWritesEachSlotsLinksOverTheOldOnes)
{
    // A stale link for the same business number, which the refresh must overwrite.
    const QString fileName = FDir.fnFile(QStringLiteral("settings_printer.json"));
    {
        QFile old(fileName);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(R"({"pokaniPCA": {"Print": {"Printers": {"Printer00": {"MenuLink": {"1234567890": {
                      "MenuLinkYN": false, "MenuList": [{"PatStoNo": "0001", "MenuID": "GONE"}]}}}}}}})");
    }
    gBizRegNo.prSet(QStringLiteral("1234567890"));
    gGlobalList = std::make_unique<TGlobalList>();
    gPrinterSettings = std::make_unique<TJSONSetting>(fileName);
    // Three slots; the middle one keeps its defaults, with no links set.
    QList<TPrinterSetting> slots(3);
    slots[0].MenuLinkYN = true;
    slots[0].MenuLinkList = {{QStringLiteral("0001"), QStringLiteral("M100")}, {QStringLiteral("0002"), QStringLiteral("M200")}};
    slots[2].MenuLinkYN = true;
    slots[2].MenuLinkList = {{QStringLiteral("0001"), QStringLiteral("M300")}};
    gGlobalList->SetPrinterList(slots);

    qintptr result = 0;
    std::atomic<bool> done = false;
    std::thread sender([&] {
        fnSendMessage(FWindow->fnHandle(), WM_REFRESHMENULINK, 0, 0, nullptr, nullptr, &result);
        done = true;
    });
    EXPECT_TRUE(fnWaitUntil([&] { return done.load(); }));
    sender.join();
    // The globals are released before the file is read.
    gPrinterSettings.reset();
    gGlobalList.reset();
    gBizRegNo.prSet(QString());
    EXPECT_EQ(result, 1);
    QFile written(fileName);
    QFile golden(QStringLiteral(QX_SOURCE_DIR "/tests/Main/window/golden/menu_links.json"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // The save time is the one line that differs from run to run.
    const QString text = QString::fromUtf8(written.readAll())
                             .replace(QRegularExpression(QStringLiteral("\"LastUpdateDate\": \"[^\"]*\"")),
                                      QStringLiteral("\"LastUpdateDate\": \"<time>\""));
    EXPECT_EQ(text.toStdString(), golden.readAll().toStdString());
}

TEST_F(MainWindow, RefreshMenuLinkSendReturnsWhenTheWindowIsGone)
{
    // The handle is kept past the window, and relogin lets it close without the question; a send
    // to the gone window returns false.
    const THandle handle = FWindow->fnHandle();
    gRunModeRelogin = true;
    FWindow.reset();
    EXPECT_FALSE(fnSendMessage(handle, WM_REFRESHMENULINK));
}

// --- Closing ------------------------------------------------------------

TEST_F(MainWindow, ClosingAsksAndCancelKeepsTheWindow)
{
    // The answer must be set up before the click, because img_CloseClick shows a modal question
    // and returns only after it closes.
    prWhen([] { return !gPopupOKCancel.isNull(); }, [] { gPopupOKCancel->reject(); });
    FWindow->img_CloseClick();
    EXPECT_FALSE(FWindow->fnClosed());
    EXPECT_EQ(FLogouts, 0);

    // Accepting closes the window and disconnects, logs out and terminates once each.
    prWhen([] { return !gPopupOKCancel.isNull(); }, [] { gPopupOKCancel->accept(); });
    FWindow->img_CloseClick();
    EXPECT_TRUE(FWindow->fnClosed());
    EXPECT_EQ(FDisconnects, 1);
    EXPECT_EQ(FLogouts, 1);
    EXPECT_EQ(FTerminations, 1);
}

struct TQuietCloseCase
{
    const char* FName;
    bool FRelogin;
    bool FRerun;
    bool FSessionEnd;
};

class MainWindowQuietClose : public MainWindow, public ::testing::WithParamInterface<TQuietCloseCase>
{
};

TEST_P(MainWindowQuietClose, ClosesWithoutAskingAndLogsOut)
{
    bool asked = false;
    prWhen([] { return !gPopupOKCancel.isNull(); }, [&] {
        asked = true;
        gPopupOKCancel->reject();
    });
    // The flags are set before the close, because the window reads them while closing.
    gRunModeRelogin = GetParam().FRelogin;
    gRunModeRerun = GetParam().FRerun;
    if (GetParam().FSessionEnd)
        FWindow->prEndSession();
    else
        FWindow->close();
    // Each of the three ways closes without the question and logs out once.
    EXPECT_TRUE(FWindow->fnClosed());
    EXPECT_FALSE(asked);
    EXPECT_EQ(FLogouts, 1);
}

INSTANTIATE_TEST_SUITE_P(Flags, MainWindowQuietClose,
                         ::testing::Values(TQuietCloseCase{"Relogin", true, false, false},
                                           TQuietCloseCase{"Rerun", false, true, false},
                                           TQuietCloseCase{"SessionEnd", false, false, true}),
                         [](const auto& info) { return std::string(info.param.FName); });

TEST_F(MainWindow, ClosingLogsOutAtTheService)
{
    TSimulatorLink link;
    QString error;
    ASSERT_TRUE(link.fnStart(QString(), error)) << error.toStdString();
    gBizRegNo.prSet(QStringLiteral("1234567890"));
    gRpsntPatstoNo.prSet(QStringLiteral("0000"));
    gDeviceUUID.prSet(QStringLiteral("main-window-test-device"));
    TMainWindowContext context = fnContext();
    // The real logout sender, so the request reaches the simulator.
    context.FLogout = fnSendJSonLogout;
    prCreate(std::move(context));
    prWhen([] { return !gPopupOKCancel.isNull(); }, [] { gPopupOKCancel->accept(); });
    FWindow->img_CloseClick();
    EXPECT_TRUE(FWindow->fnClosed());
    // One logout request, with the device id in its body.
    const QList<TSimRequest> logouts = link.FSimulator.fnRequests(QStringLiteral("/o2o/shop/lo/requestLogOut"));
    ASSERT_EQ(logouts.size(), 1);
    EXPECT_TRUE(logouts.front().FBody.contains("main-window-test-device"));
    gBizRegNo.prSet(QString());
    gRpsntPatstoNo.prSet(QString());
    gDeviceUUID.prSet(QString());
}

TEST_F(MainWindow, MinimisedTheWidgetStandsInAndRestoredItGoes)
{
    gWidgetOn = true;
    FWindow->img_MinimizeClick();
    EXPECT_EQ(FWidget.FShown, 1);
    const int hiddenBefore = FWidget.FHidden;
    // Restoring the window hides the widget once more.
    FWindow->showNormal();
    EXPECT_EQ(FWidget.FHidden, hiddenBefore + 1);
    gWidgetOn = false;
}

// --- System notices -----------------------------------------------------

TEST_F(MainWindow, ASuspendStartsTheRestartAndAResumeIsOnlyLogged)
{
    // A resume leaves the management tab alone; a suspend starts its logout once.
    FPower->prResume();
    EXPECT_EQ(FTabs[tkOnManagement].FLogout, 0);
    FPower->prSuspend();
    EXPECT_EQ(FTabs[tkOnManagement].FLogout, 1);
}

TEST_F(MainWindow, AutomaticLogoutAndExpiredSessionStartTheManagementTimer)
{
    // Each of the two messages starts the automatic logout, two calls in all.
    prPost(WM_AUTOLOGOUTRELOGIN);
    prPost(WM_SESSIONEXPIRED);
    prSettle();
    EXPECT_EQ(FTabs[tkOnManagement].FAutoLogout, 2);
}

TEST_F(MainWindow, MealTicketStoreNoticesFollowTheScanMode)
{
    gApplicationMode = amPCAPlusMTC;
    prCreate();
    // wParam 1 shows the store notice and wParam 0 hides it again.
    prPost(WM_SQLITEMALFORMED, 1);
    prSettle();
    EXPECT_EQ(FTabs[tkOnMealTicket].FNotices.value(0), QStringLiteral("식권 DB 복구 대기 중입니다. 사용 기록은 JSON에 임시 저장합니다."));
    prPost(WM_SQLITEMALFORMED, 0);
    prSettle();
    EXPECT_TRUE(FTabs[tkOnMealTicket].FNotices.isEmpty());
}

TEST_F(MainWindow, OrderDetailsGoToTheInProgressTab)
{
    // The order number in the payload goes to prViewOrderDetails on the in-progress tab.
    prPost(WM_VIEWORDERDETAILS, 0, 0, fnMakePayload(QStringLiteral("B777")));
    prSettle();
    EXPECT_EQ(FTabs[tkOnProgress].FDetails, QStringList{QStringLiteral("B777")});
}

// --- Banners and screenshots -------------------------------------------

TEST(PanelSlider, StepsAThirdOfTheRestTruncatedAndTheLastPixelsAtOnce)
{
    // Each step covers a third of the remaining distance, truncated: from 0 toward 56 the first
    // step is 18, and from 56 toward 0 the height reaches 38. When the third truncates to 0, the
    // height jumps to the target: 54 goes to 56 and 2 goes to 0.
    EXPECT_EQ(TPanelSlider::fnNextHeight(0, 56), 18);
    EXPECT_EQ(TPanelSlider::fnNextHeight(54, 56), 56);
    EXPECT_EQ(TPanelSlider::fnNextHeight(56, 0), 38);
    EXPECT_EQ(TPanelSlider::fnNextHeight(2, 0), 0);
    int height = 0;
    int steps = 0;
    // The limit of 100 ends a slide that would never arrive, and the check then expects fewer than
    // 20 steps.
    while (height != 56 && steps < 100) {
        height = TPanelSlider::fnNextHeight(height, 56);
        ++steps;
    }
    EXPECT_EQ(height, 56);
    EXPECT_LT(steps, 20);
}

TEST_F(MainWindow, MenuLinkBannerSlidesDownAndUp)
{
    QWidget* banner = FWindow->fnMenuLinkBanner();
    prPost(WM_SHOWMENULINKBANNER);
    ASSERT_TRUE(fnWaitUntil([&] { return banner->isVisible() && banner->height() == 56; }));
    // Once fully down, the banner sits at y 46.
    EXPECT_EQ(banner->y(), 46);
    fnSaveScreenshot(FWindow.get(), QStringLiteral("main_window_menu_link_banner"));
    prPost(WM_HIDEMENULINKBANNER);
    EXPECT_TRUE(fnWaitUntil([&] { return !banner->isVisible(); }));
}

TEST_F(MainWindow, ScreenshotsOfLampsAndStatus)
{
    fnSaveScreenshot(FWindow.get(), QStringLiteral("main_window_start"));
    prPost(WM_WEBSOCKETCONNECTED);
    prSettle();
    EXPECT_EQ(FWindow->fnOpenStatusText(), QStringLiteral("영업중"));
    EXPECT_TRUE(fnSaveScreenshot(FWindow.get(), QStringLiteral("main_window_lamps_lit")));
    prPost(WM_NETWORKDISCONNECTED);
    prPost(WM_WEBSOCKETDISCONNECTED);
    // Code 3 with wParam 1 turns the status text to the stopped one.
    prPost(WM_BIZSTATUS, 1, 3);
    prSettle();
    EXPECT_EQ(FWindow->fnOpenStatusText(), QStringLiteral("영업임시중지"));
    EXPECT_TRUE(fnSaveScreenshot(FWindow.get(), QStringLiteral("main_window_lamps_out_stopped")));
}

// --- Popup layers -------------------------------------------------------

TEST_F(MainWindow, LoginNoticesAreListedAndShownUnlessTheUserChoseNotTo)
{
    // N2 is stored as true under Notice and PopUpNotice, which keeps it listed but hidden.
    gSettings = std::make_unique<TJSONSetting>(FDir.fnFile(QStringLiteral("settings.json")));
    gSettings->AddKeyValue(gSettings->AddChildNode(gSettings->rootJSON(), QStringLiteral("Notice"),
                                                   QStringLiteral("PopUpNotice")),
                           QStringLiteral("N2"), true);
    TNoticeData first;
    first.PopupId = QStringLiteral("N1");
    first.Title = QStringLiteral("새 기능 안내");
    TNoticeData hidden;
    hidden.PopupId = QStringLiteral("N2");
    gNoticeList.prSet({first, hidden});
    gFirstLoginToday = true;
    QMap<QString, QWidget*> forms;
    std::function<void()> closeFirst;
    int guidesClosed = 0;
    TMainWindowContext context = fnContext();
    // The fake notice is a label on the layer. Only N1's close hides it and then runs the window's
    // onClose.
    context.FNoticePopUp = [&](QWidget* layer, const TNoticeData& notice, std::function<void()> onClose) {
        auto* form = new QLabel(notice.Title, layer);
        form->resize(400, 300);
        form->setAutoFillBackground(true);
        forms.insert(notice.PopupId, form);
        if (notice.PopupId == QLatin1String("N1"))
            closeFirst = [form, onClose] {
                form->hide();
                onClose();
            };
        return form;
    };
    context.FCustNotificationTime = [&](QWidget* layer, std::function<void()> onClose) {
        auto* guide = new QLabel(QStringLiteral("알림 시간 안내"), layer);
        guide->resize(300, 200);
        guide->setAutoFillBackground(true);
        // The guide wraps the closeFirst it finds: closing runs the guide's own onClose and then
        // the notice's. The notice's close is captured when the guide is built, and the if skips
        // it when empty.
        closeFirst = [closeNotice = closeFirst, onClose, &guidesClosed] {
            ++guidesClosed;
            onClose();
            if (closeNotice)
                closeNotice();
        };
        return guide;
    };
    prCreate(std::move(context));
    ASSERT_TRUE(fnWaitUntil([&] { return forms.size() == 2 && FWindow->fnPopUpLayer()->isVisible(); }));
    EXPECT_EQ(FWindow->fnNoticePopUpIds(), (QStringList{QStringLiteral("N1"), QStringLiteral("N2")}));
    EXPECT_TRUE(forms[QStringLiteral("N1")]->isVisible());
    EXPECT_FALSE(forms[QStringLiteral("N2")]->isVisible());
    EXPECT_TRUE(FWindow->fnNoticeLayer()->isVisible());
    fnSaveScreenshot(FWindow.get(), QStringLiteral("main_window_notice_layers"));

    // One call closes the guide and N1, and both layers then hide.
    closeFirst();
    EXPECT_EQ(guidesClosed, 1);
    EXPECT_FALSE(FWindow->fnPopUpLayer()->isVisible());
    EXPECT_FALSE(FWindow->fnNoticeLayer()->isVisible());
    // The notice and settings globals are reset for later tests.
    gNoticeList.prSet({});
    gFirstLoginToday = false;
    gSettings.reset();
}

TEST(DoApplicationException, AnExceptionThatEscapesAHandlerEndsOnlyThatDelivery)
{
    // Any exception leaving the handler makes the delivery return false, a thrown int as well as a
    // std exception; a handler that returns true passes its true through.
    EXPECT_FALSE(fnDeliverCatching([]() -> bool { throw std::runtime_error("handler failed"); }));
    EXPECT_FALSE(fnDeliverCatching([]() -> bool { throw 42; }));
    EXPECT_TRUE(fnDeliverCatching([] { return true; }));
}
