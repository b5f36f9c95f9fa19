/*
 * Drives the on-management tab through a fixture that hosts it in a bare window. The services the
 * tab calls are replaced by lambdas that record what they are asked: restarts, keypad prompts,
 * opened links, messages and confirmations. Modal screens come from a shared TModalScreens
 * registry, filled per test with TProbeScreen dialogs that close themselves one event-loop pass
 * after showing and count their creations in FCreated. The tab is built lazily by fnTab, so a test
 * sets globals, the notice and scripted results before its first call. Globals touched by the tab
 * or the tests are restored in the destructor.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uLog.h"
#include "Agent/Main/tabs/uOnManagement.h"
#include "Agent/Widgets/uQXImage.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// A screen that answers as soon as it shows, noting whether the registry
// had it as the open instance meanwhile.
class TProbeScreen final : public QDialog {
public:
    // result is what done() reports when the screen closes itself; onShow may be empty.
    TProbeScreen(QWidget* owner, int result, std::function<void(TProbeScreen&)> onShow)
        : QDialog(owner)
        , FResult(result)
        , FOnShow(std::move(onShow))
    {
        resize(300, 200);
    }

protected:
    // The callback is posted with a zero timer so it runs once the modal loop is running, not
    // inside the show event itself.
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        QTimer::singleShot(0, this, [this] {
            if (FOnShow)
                FOnShow(*this);
            // onShow may already have closed the screen, for example by sending the staff on to
            // another screen, so done() is only called while it is still visible.
            if (isVisible())
                done(FResult);
        });
    }

private:
    int FResult;
    std::function<void(TProbeScreen&)> FOnShow;
};

// The tab hosted in a window of the main window's tab area, with scripted
// screens, keypad, confirm and notice request, in a folder of its own.
class OnManagementTab : public ::testing::Test {
protected:
    // Points the application folder, settings file and log at the test's own folder before any tab
    // exists; the centre phone, hours and owner site URL feed the labels checked later.
    OnManagementTab()
    {
        prFreeLog();
        gAppDir.prSet(FDir.fnPath());
        gLogFileName.prSet(QString());
        gSettings = std::make_unique<TJSONSetting>(FDir.fnFile(QStringLiteral("settings.json")));
        gOpCenterTel.prSet(QStringLiteral("고객센터 1588-0000"));
        gOpCenterTime.prSet(QStringLiteral("평일 09:00 ~ 18:00 (주말, 공휴일 휴무)"));
        gBossSiteUrl.prSet(QStringLiteral("https://boss.pokani.example"));
        FScreens = std::make_shared<TModalScreens>();
    }
    // The tab is destroyed before the window that parents it, then every global the tests or the
    // tab may have switched is put back for the next test.
    ~OnManagementTab() override
    {
        FTab.reset();
        FWindow.reset();
        gSettings.reset();
        gMealTicketSellYN = false;
        gBrowserInfo.prSet(TBrowserInfo());
        gOpCenterTel.prSet(QString());
        gOpCenterTime.prSet(QString());
        gBossSiteUrl.prSet(QString());
        gWidgetOn = true;
        gOrderNotificationWindowOn = false;
        gAutoLogin = false;
        gRunModeRelogin = false;
        prFreeLog();
        gAppDir.prSet(QString());
    }

    // Built on first call only; the services capture this fixture, so later changes to FNotice,
    // FKeypadResult or FConfirmResult reach the tab on its next request.
    TfrmOnManagement& fnTab()
    {
        if (!FTab) {
            FWindow = std::make_unique<QWidget>();
            FWindow->resize(904, 722);
            TOnManagementServices services;
            services.FScreens = FScreens;
            services.FRestart = [this](bool reLogin) { FRestarts.append(reLogin); };
            services.FStartAutoOrderAcceptThread = [](bool) {};
            // Each keypad prompt is recorded as "screenType:caption", e.g. "1:“관리자 설정” 비밀번호", and
            // answered with FKeypadResult.
            services.FShowAccessKeypad = [this](QWidget*, int32_t screenType, const QString& caption) {
                FKeypads.append(QStringLiteral("%1:%2").arg(screenType).arg(caption));
                return FKeypadResult;
            };
            services.FSelectTopNotice = [this] { return FNotice; };
            services.FOpenUrl = [this](const QString& url) {
                FOpened.append(url);
                return true;
            };
            services.FShowMessage = [this](QWidget*, const QString& text) { FMessages.append(text); };
            services.FConfirm = [this](QWidget*, const QString& text) {
                FMessages.append(text);
                return FConfirmResult;
            };
            // The tab is a child of FWindow, which is shown so that visibility and layout checks
            // work.
            FTab = std::make_unique<TfrmOnManagement>(FWindow.get(), std::move(services));
            FWindow->show();
        }
        return *FTab;
    }

    // Registers a probe for the kind; counts its creations.
    void prRegisterProbe(TModalScreenKind kind, int result, std::function<void(TProbeScreen&)> onShow = {})
    {
        TModalScreen screen;
        // kind, result and onShow are captured by value, so a probe can be registered from a
        // temporary; each creation bumps FCreated for its kind.
        screen.FCreate = [this, kind, result, onShow](QWidget* owner) {
            ++FCreated[kind];
            return std::make_unique<TProbeScreen>(owner, result, onShow);
        };
        FScreens->prRegister(kind, std::move(screen));
    }

    QString fnLog()
    {
        prFreeLog();
        return fnReadFolderText(FDir.fnFile(QStringLiteral("logs")));
    }

    // Holds the settings file and logs folder for this test only.
    TTestDir FDir;
    // Shared with the tab through its services, so tests can register screens and query the open
    // instance directly.
    std::shared_ptr<TModalScreens> FScreens;
    std::unique_ptr<QWidget> FWindow;
    std::unique_ptr<TfrmOnManagement> FTab;
    // One entry per restart request, holding its reLogin flag.
    QList<bool> FRestarts;
    QStringList FKeypads;
    int FKeypadResult = QDialog::Accepted;
    bool FConfirmResult = true;
    // Empty means the notice request failed or returned nothing.
    std::optional<TTopNotice> FNotice;
    QStringList FOpened;
    QStringList FMessages;
    // Creation count per screen kind; std::map default-inserts 0 for kinds never created.
    std::map<TModalScreenKind, int> FCreated;
};

} // namespace

// The probe presses the tile again from inside its own show callback; only one creation proves the
// open instance blocks a second one, and nullptr afterwards proves the registry drops it on close.
TEST_F(OnManagementTab, ATileOpensItsScreenOnceAndHoldsItOnlyWhileOpen)
{
    bool heldWhileOpen = false;
    prRegisterProbe(mkPrinterSet, QDialog::Rejected, [&](TProbeScreen& screen) {
        heldWhileOpen = FScreens->fnOpenInstance(mkPrinterSet) == &screen;
        // A second press while it is open opens nothing more.
        fnTab().TileClick(TfrmOnManagement::tlPrint);
    });
    TfrmOnManagement& tab = fnTab();
    prMouseClick(tab.FTileBacks[TfrmOnManagement::tlPrint]);
    EXPECT_TRUE(heldWhileOpen);
    EXPECT_EQ(FCreated[mkPrinterSet], 1);
    EXPECT_EQ(FScreens->fnOpenInstance(mkPrinterSet), nullptr);
    // Pressed on its caption, the tile opens it as well.
    prMouseClick(tab.FTileLabels[TfrmOnManagement::tlPrint]);
    EXPECT_EQ(FCreated[mkPrinterSet], 2);
}

// No screen is registered for the label-printer tile, so pressing it must only log a warning
// naming the screen.
TEST_F(OnManagementTab, AScreenNobodyInstalledIsLoggedAsMissing)
{
    fnTab().TileClick(TfrmOnManagement::tlLabelPrint);
    const QString log = fnLog();
    EXPECT_TRUE(log.contains(QStringLiteral("[WARNING]")));
    EXPECT_TRUE(log.contains(QStringLiteral("TfrmLabelPrinterSet 화면이 설치되지 않았습니다.")))
        << log.toStdString();
}

// The menu-link screen calls the procedure the tab hands over through FSetGoPrinterSetting while
// it is still open. The printer settings must not open synchronously (count 0 right after the
// press). They open only once the menu link is gone, both as a dialog and as the registry's open
// instance. tmGoPrinterSetting must have stopped afterwards.
TEST_F(OnManagementTab, TheMenuLinksReachThePrinterSettingsOnlyAfterTheyEnded)
{
    std::function<void(QDialog*)> goPrinterSetting;
    QPointer<QDialog> menuLink;
    bool menuLinkGoneFirst = false;
    TModalScreen link;
    link.FCreate = [&](QWidget* owner) {
        ++FCreated[mkKitchenPrinterMenuLink];
        // It stays open until its button sends the staff on.
        auto screen = std::make_unique<TProbeScreen>(owner, QDialog::Rejected, [&](TProbeScreen& open) {
            menuLink = &open;
            goPrinterSetting(&open);
        });
        return std::unique_ptr<QDialog>(std::move(screen));
    };
    link.FSetGoPrinterSetting
        = [&](QDialog&, std::function<void(QDialog*)> proc) { goPrinterSetting = std::move(proc); };
    FScreens->prRegister(mkKitchenPrinterMenuLink, std::move(link));
    prRegisterProbe(mkPrinterSet, QDialog::Rejected, [&](TProbeScreen&) {
        menuLinkGoneFirst = menuLink.isNull() && !FScreens->fnOpenInstance(mkKitchenPrinterMenuLink);
    });

    fnTab().TileClick(TfrmOnManagement::tlKitchenPrinterMenuLink);
    EXPECT_EQ(FCreated[mkPrinterSet], 0);
    ASSERT_TRUE(
        fnWaitUntil([&] { return FCreated[mkPrinterSet] == 1 && !FScreens->fnOpenInstance(mkPrinterSet); }));
    EXPECT_TRUE(menuLinkGoneFirst);
    EXPECT_FALSE(fnTab().tmGoPrinterSetting.isActive());
}

namespace {

// FConfirm and FKeypad script the confirm and keypad answers, FScreenResult is what the mode or
// system-settings probe returns, and FRestarts is the exact list of reLogin flags expected.
struct TTriggerCase {
    const char* FName;
    std::function<void(TfrmOnManagement&)> FPress;
    bool FConfirm;
    int FKeypad;
    int FScreenResult;
    QList<bool> FRestarts;
};

void PrintTo(const TTriggerCase& row, std::ostream* out)
{
    *out << row.FName;
}

class OnManagementTriggers : public OnManagementTab, public ::testing::WithParamInterface<TTriggerCase> { };

} // namespace

// With no restart expected the predicate can never hold, so the wait simply runs its full 200 ms
// to give any stray timer time to fire; otherwise it waits up to 10 s for the expected count. E.g.
// LogoutCancel waits 200 ms and then needs an empty list.
TEST_P(OnManagementTriggers, OnlyAConfirmedChangeAsksForARestart)
{
    const TTriggerCase& row = GetParam();
    FConfirmResult = row.FConfirm;
    FKeypadResult = row.FKeypad;
    prRegisterProbe(mkPOSModeSetting, row.FScreenResult);
    prRegisterProbe(mkSystemSettings, row.FScreenResult);
    TfrmOnManagement& tab = fnTab();
    row.FPress(tab);
    // The timers run on a later pass of the loop, once.
    fnWaitUntil([&] { return !row.FRestarts.isEmpty() && FRestarts.size() >= row.FRestarts.size(); },
        std::chrono::milliseconds(row.FRestarts.isEmpty() ? 200 : 10000));
    EXPECT_EQ(FRestarts, row.FRestarts);
    // Both timers must have stopped after their single shot, so a restart is never asked for
    // twice.
    EXPECT_FALSE(tab.tmLogout.isActive());
    EXPECT_FALSE(tab.tmAutoLogout.isActive());
}

// Logout and the logout timer restart with reLogin false; a confirmed mode change, the system
// settings and the auto-logout timer restart with true. A declined confirm, a rejected screen or a
// rejected admin keypad restarts nothing.
INSTANTIATE_TEST_SUITE_P(Table, OnManagementTriggers,
    ::testing::Values(TTriggerCase { "LogoutOk", [](TfrmOnManagement& tab) { prMouseClick(tab.Img_Logout); },
                          true, 0, 0, { false } },
        TTriggerCase {
            "LogoutCancel", [](TfrmOnManagement& tab) { prMouseClick(tab.Img_Logout); }, false, 0, 0, {} },
        TTriggerCase { "ModeOk", [](TfrmOnManagement& tab) { tab.Img_POS_Mode_SettingClick(); }, true, 0,
            QDialog::Accepted, { true } },
        TTriggerCase { "ModeCancel", [](TfrmOnManagement& tab) { tab.Img_POS_Mode_SettingClick(); }, true, 0,
            QDialog::Rejected, {} },
        TTriggerCase { "AdminOk", [](TfrmOnManagement& tab) { prMouseClick(tab.Img_Admin_Setting); }, true,
            QDialog::Accepted, QDialog::Accepted, { true } },
        TTriggerCase { "AdminSettingsCancelled",
            [](TfrmOnManagement& tab) { prMouseClick(tab.Img_Admin_Setting); }, true, QDialog::Accepted,
            QDialog::Rejected, {} },
        TTriggerCase { "AdminWrongCode", [](TfrmOnManagement& tab) { prMouseClick(tab.Img_Admin_Setting); },
            true, QDialog::Rejected, QDialog::Accepted, {} },
        TTriggerCase {
            "TimerLogout", [](TfrmOnManagement& tab) { tab.tmLogout.start(); }, true, 0, 0, { false } },
        TTriggerCase { "TimerAutoLogout", [](TfrmOnManagement& tab) { tab.tmAutoLogout.start(); }, true, 0, 0,
            { true } }),
    [](const ::testing::TestParamInfo<TTriggerCase>& info) { return std::string(info.param.FName); });

// Remote support prompts with type 0 and an empty caption; admin settings prompts with type 1 and
// its caption. The keypad rejects both, so the system settings screen is never created.
TEST_F(OnManagementTab, TheKeypadsAskForTheirScreens)
{
    FKeypadResult = QDialog::Rejected;
    TfrmOnManagement& tab = fnTab();
    prMouseClick(tab.Img_Remote_Support);
    prMouseClick(tab.Img_Admin_Setting);
    EXPECT_EQ(FKeypads, (QStringList { QStringLiteral("0:"), QStringLiteral("1:“관리자 설정” 비밀번호") }));
    EXPECT_EQ(FCreated[mkSystemSettings], 0);
}

// The title repeated four times cannot fit its line. A marked notice shows the important label and
// starts the title at x 222 with width at most 595, while a plain one starts at 168 with width at
// most 651, 4 px slack each. Either way the text ends in an ellipsis and the label turns into a
// link to notice 31. The same tab is reused across rows, so RefreshInit must relayout from
// scratch.
TEST_F(OnManagementTab, TheTopNoticeIsCutToWhatItsLineHolds)
{
    const QString longTitle
        = QStringLiteral("시스템 정기 점검 안내: 주문접수 서비스가 잠시 중단됩니다. ").repeated(4);
    struct TRow {
        const char* FName;
        const char* FTopYN;
        int FLeft;
        int FLimit;
    };
    const TRow rows[] = { { "Marked", "1", 222, 595 }, { "Plain", "0", 168, 651 } };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.FName);
        FNotice = TTopNotice { 31, longTitle, QString::fromLatin1(row.FTopYN) };
        TfrmOnManagement& tab = fnTab();
        tab.RefreshInit();
        EXPECT_EQ(tab.Lb_Important->isVisibleTo(&tab), row.FLeft == 222);
        EXPECT_EQ(tab.Lb_TopNotice->x(), row.FLeft);
        EXPECT_LE(tab.Lb_TopNotice->width(), row.FLimit + 4);
        EXPECT_TRUE(tab.Lb_TopNotice->text().endsWith(QChar(0x2026)));
        EXPECT_EQ(tab.fnNoticeNo(), 31);
        EXPECT_EQ(tab.Lb_TopNotice->cursor().shape(), Qt::PointingHandCursor);
        fnSaveScreenshot(
            FWindow.get(), QStringLiteral("OnManagement_TopNotice%1").arg(QString::fromLatin1(row.FName)));
    }
    // A short title stays whole; a failed request leaves the empty line.
    FNotice = TTopNotice { 2, QStringLiteral("휴무 안내"), QStringLiteral("1") };
    fnTab().RefreshInit();
    EXPECT_EQ(fnTab().Lb_TopNotice->text(), QStringLiteral("휴무 안내"));
    FNotice.reset();
    fnTab().RefreshInit();
    EXPECT_EQ(fnTab().Lb_TopNotice->text(), QStringLiteral("공지내역이 없습니다"));
    EXPECT_FALSE(fnTab().Lb_Important->isVisibleTo(&fnTab()));
    EXPECT_EQ(fnTab().fnNoticeNo(), 0);
    EXPECT_EQ(fnTab().Lb_TopNotice->cursor().shape(), Qt::ArrowCursor);
}

// The probe is registered, read back, given an FSetNoticeNo hook and registered again, so its
// creation counting is kept. Pressing the placeholder line opens nothing; after notice 77 loads,
// one press opens one screen and hands it 77.
TEST_F(OnManagementTab, ANoticeTitleOpensItsNoticeOnlyWhileItStandsForOne)
{
    int32_t shownNo = -1;
    prRegisterProbe(mkNotice, QDialog::Rejected);
    TModalScreen notice = FScreens->fnScreen(mkNotice);
    notice.FSetNoticeNo = [&](QDialog&, int32_t no) { shownNo = no; };
    FScreens->prRegister(mkNotice, notice);
    TfrmOnManagement& tab = fnTab();
    tab.RefreshInit();
    prMousePress(tab.Lb_TopNotice);
    EXPECT_EQ(FCreated[mkNotice], 0);
    FNotice = TTopNotice { 77, QStringLiteral("배달 수수료 안내"), QStringLiteral("0") };
    tab.RefreshInit();
    prMousePress(tab.Lb_TopNotice);
    EXPECT_EQ(FCreated[mkNotice], 1);
    EXPECT_EQ(shownNo, 77);
}

// With the owner-site auto-login allowed, its button shows and the link line starts at x 40;
// without it the line is centred across the tab. The link pieces stay chained 1 px apart, Lb_Link1
// sits 20 px left of Lb_Link2, and the centre hours sit directly under the phone line.
TEST_F(OnManagementTab, TheOwnerSiteLineFollowsTheAutomaticLogin)
{
    for (const bool allowed : { true, false }) {
        SCOPED_TRACE(allowed);
        TBrowserInfo info;
        info.OtsAutoLoginYN = allowed;
        gBrowserInfo.prSet(info);
        TfrmOnManagement& tab = fnTab();
        tab.RefreshInit();
        EXPECT_EQ(tab.btnBossAutoLogin->isVisibleTo(&tab), allowed);
        const int lineWidth = tab.Lb_Link3->x() + tab.Lb_Link3->width() - tab.Lb_Link2->x();
        EXPECT_EQ(tab.Lb_Link2->x(), allowed ? 40 : (tab.width() - lineWidth) / 2);
        EXPECT_EQ(tab.lblBossLink->x(), tab.Lb_Link2->x() + tab.Lb_Link2->width() + 1);
        EXPECT_EQ(tab.Lb_Link3->x(), tab.lblBossLink->x() + tab.lblBossLink->width() + 1);
        EXPECT_EQ(tab.Lb_Link1->x(), tab.Lb_Link2->x() - 20);
        EXPECT_EQ(tab.lblBossLink->text(), QStringLiteral("https://boss.pokani.example"));
        EXPECT_EQ(tab.lblOpCenterTm->y(), tab.lblOpCenterTel->y() + tab.lblOpCenterTel->height());
        fnSaveScreenshot(FWindow.get(),
            allowed ? QStringLiteral("OnManagement_OwnerSiteButton")
                    : QStringLiteral("OnManagement_OwnerSiteCentred"));
    }
    // Pressing the owner-site link passes its URL to FOpenUrl unchanged.
    prMousePress(fnTab().lblBossLink);
    EXPECT_EQ(FOpened, QStringList { QStringLiteral("https://boss.pokani.example") });
}

// Transparency starts at 5 and can only change through the buttons, as the field is read-only; one
// plus press makes 6. The switch presses write the globals at once, and each on/off pair swaps to
// images showing the chosen side.
TEST_F(OnManagementTab, SwitchesAndTransparencyShowWhatTheyWrote)
{
    TfrmOnManagement& tab = fnTab();
    tab.RefreshInit();
    EXPECT_EQ(tab.Ed_Trans->text(), QStringLiteral("5"));
    EXPECT_TRUE(tab.Ed_Trans->isReadOnly());
    prMousePress(tab.Img_Widget_Off);
    prMousePress(tab.Img_Alert_Pan_On);
    prMousePress(tab.Img_Login_On);
    prMousePress(tab.Img_Plus);
    EXPECT_FALSE(gWidgetOn.load());
    EXPECT_TRUE(gOrderNotificationWindowOn.load());
    EXPECT_TRUE(gAutoLogin.load());
    EXPECT_EQ(tab.Ed_Trans->text(), QStringLiteral("6"));
    EXPECT_EQ(tab.Img_Widget_On->ResName(), QStringLiteral("IMG_ON_OFF"));
    EXPECT_EQ(tab.Img_Widget_Off->ResName(), QStringLiteral("IMG_OFF_ON"));
    EXPECT_EQ(tab.Img_Login_On->ResName(), QStringLiteral("IMG_ON_ON"));
    EXPECT_EQ(tab.Img_Login_Off->ResName(), QStringLiteral("IMG_OFF_OFF"));
    fnSaveScreenshot(FWindow.get(), QStringLiteral("OnManagement_Switches"));
}

// The mode button shows only when meal tickets are sold, and the scanner button stays hidden with
// no scanner attached. Either way the admin button ends 20 px from the tab's right edge and remote
// support sits 6 px left of it, so the row closes up with no gap where a button is hidden.
TEST_F(OnManagementTab, TheBottomRowCloseRanksWithoutTheModeButton)
{
    for (const bool mealTickets : { true, false }) {
        SCOPED_TRACE(mealTickets);
        gMealTicketSellYN = mealTickets;
        TfrmOnManagement& tab = fnTab();
        tab.RefreshInit();
        EXPECT_EQ(tab.Img_POS_Mode_Setting->isVisibleTo(&tab), mealTickets);
        // No scanner attached: no scanner button.
        EXPECT_FALSE(tab.Img_Scanner_Setting->isVisibleTo(&tab));
        EXPECT_EQ(tab.Img_Admin_Setting->x() + tab.Img_Admin_Setting->width(), tab.width() - 20);
        EXPECT_EQ(
            tab.Img_Remote_Support->x() + tab.Img_Remote_Support->width() + 6, tab.Img_Admin_Setting->x());
        fnSaveScreenshot(FWindow.get(),
            mealTickets ? QStringLiteral("OnManagement_BottomRowWithMode")
                        : QStringLiteral("OnManagement_BottomRow"));
    }
}
