/*
 * Tests the meal-ticket tab's pages as a user would see them: the tab sits in a plain window over
 * the road fixture's local database, and each test reads labels, visibility, geometry and page
 * requests after driving it. prOpenTab must run first. It swaps the access keypad, the network
 * check and every settings, search and sales page's HTTP posting for lambdas that record what they
 * are given. Requests are counted per page and answered from FReplies, or else with an immediate
 * error message. prWaitLoaded then holds each test until no modal dialog is open and the status
 * refresh timer and the settings pages' load timers have all stopped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <ostream>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Widgets/uPrinterConnectionArea.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/MealTicket/uScanner.h"
#include "Agent/MealTicket/uSQLiteRows.h"
#include "Agent/MealTicket/ui/uMealTicketAlarmSetting.h"
#include "Agent/MealTicket/ui/uMealTicketList.h"
#include "Agent/MealTicket/ui/uMealTicketPOSSetting.h"
#include "Agent/MealTicket/ui/uMealTicketPrinterSet.h"
#include "Agent/MealTicket/ui/uMealTicketSalesSum.h"
#include "Agent/MealTicket/ui/uMealTicketSearch.h"
#include "Agent/MealTicket/ui/uMealTicketSetting.h"
#include "Agent/MealTicket/ui/uMealTicketStatus.h"
#include "Agent/MealTicket/ui/uMealTicketTimeSetting.h"
#include "Agent/MealTicket/ui/uOnMealTicket.h"
#include "tests/MealTicket/MealTicketRoadSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// Keys of FRequests for the search and sales pages; the settings pages use their tab numbers as
// keys in the same map, so these must not equal any of those.
constexpr int32_t cSearchRequests = 10;
constexpr int32_t cSalesRequests = 11;

// A use of today (the fake clock's day) by the signed-in business.
TMealTicket fnUsedToday(int32_t ANumber)
{
    // The ticket number ends in ANumber padded to four digits, and the use time's minutes are
    // ANumber padded to two; for example 7 gives a number ending "0007" and the time "11:07:00",
    // so higher numbers are later uses and head the status list.
    TMealTicket ticket;
    ticket.SetBizRegNo(gBizRegNo.fnGet());
    ticket.SetPatstoNo(QStringLiteral("P0001"));
    ticket.SetMealTcktNo(QStringLiteral("Q25F14A7K2M%1").arg(ANumber, 4, 10, QLatin1Char('0')));
    ticket.SetOrdId(QStringLiteral("O%1").arg(ANumber));
    ticket.SetMenuId(QStringLiteral("M01"));
    ticket.SetMenuNm(QStringLiteral("점심 식권"));
    ticket.SetMenuAmt(6500);
    ticket.SetUseYn(true);
    ticket.SetScanDataYn(true);
    ticket.SetUseDt(QStringLiteral("2025-06-14"));
    ticket.SetUseTm(QStringLiteral("11:%1:00").arg(ANumber, 2, 10, QLatin1Char('0')));
    ticket.SetQrCheckSum(QStringLiteral("qr-%1").arg(ANumber));
    return ticket;
}

// The tab in a plain window over the local database of the road fixture;
// the keypad answers as the test says, the settings pages' requests fail
// at once and are counted per page.
class MealTicketTabTest : public MealTicketRoadTest
{
public:
    void SetUp() override
    {
        // Tests switch the zero-leftover flag on, so it is cleared before every test as well as
        // after it.
        MealTicketRoadTest::SetUp();
        gEsgMealTicketYN = false;
        FWindow.resize(1024, 768);
    }
    void TearDown() override
    {
        // The tab is a raw pointer parented to FWindow; deleting it here leaves FWindow free of
        // children before the base fixture tears down.
        delete FTab;
        FTab = nullptr;
        gScannerList.reset();
        gEsgMealTicketYN = false;
        MealTicketRoadTest::TearDown();
    }

    // The tab with its status page of the height, laid out and loaded.
    void prOpenTab(int32_t AStatusHeight)
    {
        // Each keypad request appends its caption and returns FKeypadResult, so a test picks
        // accept or cancel without a dialog opening.
        FTab = new TfrmOnMealTicket(&FWindow, FServices);
        FTab->FShowAccessKeypad = [this](QWidget*, const QString& ACaption) {
            FKeypadCaptions.append(ACaption);
            return FKeypadResult;
        };
        fnStatus()->FCheckNetworkAlive = [this] { return FOnline; };
        // The window is the status height plus the top bar, so 660 leaves exactly 660 pixels for
        // the status page.
        FWindow.resize(1024, AStatusHeight + TfrmOnMealTicket::cTopBarHeight);
        FTab->setGeometry(FWindow.rect());
        TfrmMealTicketSetting* settings = FTab->frmMealTicketSetting;
        // The hooks go in before show() and InitForm(), so the requests the pages send while first
        // loading are counted too.
        prCountRequests(settings->frmMealTicketTimeSetting, TfrmMealTicketSetting::stTimeSetting);
        prCountRequests(settings->frmMealTicketPOSSetting, TfrmMealTicketSetting::stPOSSetting);
        prCountRequests(settings->frmMealTicketAlarmSetting, TfrmMealTicketSetting::stAlarmSetting);
        prCountRequests(FTab->frmMealTicketSearch, cSearchRequests);
        prCountRequests(FTab->frmMealTicketSalesSum, cSalesRequests);
        FWindow.show();
        FTab->InitForm();
        prWaitLoaded();
    }
    // The page's requests are counted and answered from FReplies, or fail.
    void prCountRequests(TfrmMealTicketPageBase* APage, int32_t ATab)
    {
        // Each post is counted under ATab, and the request's message id is looked up in FReplies.
        // A miss posts WM_RESPONSEERROR back to the request's target with the id as its last
        // argument, so with FReplies empty every load fails at once. A hit posts the id itself
        // with the stored JSON as payload.
        APage->FPostRequest = [this, ATab](std::unique_ptr<TRequestHttp>& ARecord) {
            ++FRequests[ATab];
            const auto reply = FReplies.find(ARecord->Msg);
            if (reply == FReplies.end())
                fnPostMessage(ARecord->Target, WM_RESPONSEERROR, 0, ARecord->Msg);
            else
                fnPostMessage(ARecord->Target, ARecord->Msg, 0, 0, fnMakePayload(reply->second));
        };
    }
    // The status page reloaded and no settings page waiting for its timer
    // or its spinner.
    void prWaitLoaded()
    {
        const TfrmMealTicketSetting* settings = FTab->frmMealTicketSetting;
        // The status page's refresh timer and each settings page's store and menu timers; while
        // any of them runs, a load is still pending.
        const QList<const QTimer*> timers { &fnStatus()->tmRefresh, settings->frmMealTicketTimeSetting->tmPatSto,
            settings->frmMealTicketTimeSetting->tmMealTicketMenu, settings->frmMealTicketPOSSetting->tmPatSto,
            settings->frmMealTicketPOSSetting->tmMealTicketMenu, settings->frmMealTicketAlarmSetting->tmPatSto,
            settings->frmMealTicketAlarmSetting->tmMealTicketMenu };
        // Loaded means no modal widget (the spinner) and all listed timers stopped, with 30
        // seconds as the limit; the processEvents afterwards delivers anything those last loads
        // posted.
        ASSERT_TRUE(fnWaitUntil(
            [&timers] {
                return !QApplication::activeModalWidget()
                    && std::none_of(timers.cbegin(), timers.cend(), [](const QTimer* timer) { return timer->isActive(); });
            },
            std::chrono::seconds(30)));
        QApplication::processEvents();
    }
    int fnRequestCount() const
    {
        // Total requests over every counted page, used to show that a step sent no request at all,
        // or exactly one.
        int count = 0;
        for (const auto& entry : FRequests)
            count += entry.second;
        return count;
    }
    TfrmMealTicketStatus* fnStatus() const { return FTab->frmMealTicketStatus; }
    QStringList fnPanelNumbers() const
    {
        // The ticket-number label of each status panel, top first; with the numbers from
        // fnUsedToday these are four-digit suffixes such as "0010".
        QStringList numbers;
        for (TMealTicketPanel* panel : fnStatus()->MealTicketList()->fnPanels())
            numbers.append(panel->FTcktNoLabel->text());
        return numbers;
    }
    bool fnMarked(TfrmOnMealTicket::TMealTicketPage APage) const
    {
        // A page button counts as marked when its style sheet carries that highlight colour.
        return FTab->FTopPanelBtn[size_t(APage)]->styleSheet().contains(QStringLiteral("#fff854"));
    }

    QWidget FWindow;
    TfrmOnMealTicket* FTab = nullptr;
    // Accepted by default, so page switches go through unless a test rejects.
    int FKeypadResult = QDialog::Accepted;
    QStringList FKeypadCaptions;
    bool FOnline = true;
    // Requests per page key (a settings tab number, cSearchRequests or cSalesRequests); a page
    // that was never hooked stays at zero.
    std::map<int32_t, int> FRequests;
    // JSON reply bodies by response message id.
    std::map<int32_t, QString> FReplies;
};

// FUses: use records inserted; FZeroLeftover: zero-leftover scans, numbered from 101; FEsgMode:
// zero-leftover scan mode on; FHeight: status page height; FCount and FCaption: the count label
// and its caption as expected.
struct TStatusCase
{
    const char* FName;
    int32_t FUses;
    int32_t FZeroLeftover;
    bool FEsgMode;
    int32_t FHeight;
    const char* FCount;
    const char* FCaption;
    // The panels from the top: the last four characters of their tickets.
    const char* FPanels;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const TStatusCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class MealTicketStatusCases : public MealTicketTabTest, public ::testing::WithParamInterface<TStatusCase>
{
};

TEST_P(MealTicketStatusCases, CountListAndColumn)
{
    const TStatusCase& row = GetParam();
    for (int32_t number = 1; number <= row.FUses; ++number)
        ASSERT_TRUE(InsertMealTicket(fnUsedToday(number)));
    // Zero-leftover scans start at 101 so their numbers never match the use records.
    for (int32_t number = 1; number <= row.FZeroLeftover; ++number) {
        TMealTicket scan = fnUsedToday(100 + number);
        ASSERT_TRUE(InsertMealTicketESGScan(scan));
    }
    gEsgMealTicketYN = row.FEsgMode;
    // The flag and the stored scan mode are both set before the tab opens, so the first load reads
    // the chosen mode.
    gGlobalList->SetMealTicketScanMode(row.FEsgMode ? mtsESG : mtsUSE);
    prOpenTab(row.FHeight);
    EXPECT_EQ(fnStatus()->lblMealTicketCount->text(), QString::fromLatin1(row.FCount));
    EXPECT_EQ(fnStatus()->lblCountComment->text(), QString::fromUtf8(row.FCaption));
    // The list shows as many of the newest uses as the height allows: with ten uses, 660 pixels
    // shows seven panels and 400 shows four, while the count stays 10.
    EXPECT_EQ(fnPanelNumbers().join(QLatin1Char(',')), QString::fromLatin1(row.FPanels));
    // The first character tests whether any panel is expected; the left pane shows only when the
    // list has rows.
    EXPECT_EQ(fnStatus()->Pan_Left->isVisible(), *row.FPanels != 0);
    fnSaveScreenshot(&FWindow, QStringLiteral("mealticket_status_") + QString::fromLatin1(row.FName));
}

// In ZeroLeftoverMode the count is 2, the zero-leftover scans, not the 3 uses, and no panels are
// listed.
INSTANTIATE_TEST_SUITE_P(MealTicketTab, MealTicketStatusCases,
    ::testing::Values(
        TStatusCase { "TenUsesTallList", 10, 0, false, 660, "10", "오늘의 사용 건수", "0010,0009,0008,0007,0006,0005,0004" },
        TStatusCase { "TenUsesShortList", 10, 0, false, 400, "10", "오늘의 사용 건수", "0010,0009,0008,0007" },
        TStatusCase { "NoUse", 0, 0, false, 660, "0", "오늘의 사용 건수", "" },
        TStatusCase { "ZeroLeftoverMode", 3, 2, true, 660, "2", "오늘의 제로 잔반 건수", "" }),
    [](const ::testing::TestParamInfo<TStatusCase>& AInfo) { return std::string(AInfo.param.FName); });

// A scan through the validation thread raises the count and puts its
// ticket at the top once the main window asks for the reload.
TEST_F(MealTicketTabTest, ScanRaisesTheCountAndTopsTheList)
{
    ASSERT_TRUE(InsertMealTicket(fnUsedToday(1)));
    prOpenTab(660);
    ASSERT_EQ(fnStatus()->lblMealTicketCount->text(), QStringLiteral("1"));
    // The scan goes through the validation path and writes the use; the streamed message explains
    // a refusal.
    const TScanResult result = fnScan(fnTicketQr(QStringLiteral("Q25F14A7K2M0777")));
    ASSERT_EQ(result.ScannerState, ssSuccess) << result.ScanMsg.toStdString();
    // The page does not pick up the scan by itself; the count and list change only after
    // RefreshForm, as called here.
    fnStatus()->RefreshForm();
    prWaitLoaded();
    EXPECT_EQ(fnStatus()->lblMealTicketCount->text(), QStringLiteral("2"));
    EXPECT_EQ(fnPanelNumbers().value(0), QStringLiteral("0777"));
}

// A cancelled keypad leaves the status page in front and marked; the code
// is asked at every switch, with the button's caption.
TEST_F(MealTicketTabTest, KeypadGuardsEveryPageButTheStatus)
{
    prOpenTab(660);
    FKeypadResult = QDialog::Rejected;
    // The search page is refused, so the status page stays in front and its button keeps the
    // highlight.
    FTab->Pan_MealTicketStatusClick(TfrmOnMealTicket::mpSearch);
    EXPECT_EQ(FTab->FrontPage(), TfrmOnMealTicket::mpStatus);
    EXPECT_TRUE(fnMarked(TfrmOnMealTicket::mpStatus));
    EXPECT_FALSE(fnMarked(TfrmOnMealTicket::mpSearch));
    // Exactly one caption so far: the keypad was asked once, with the search button's caption.
    EXPECT_EQ(FKeypadCaptions, QStringList { QStringLiteral("당일 사용 식권취소") });

    FKeypadResult = QDialog::Accepted;
    FTab->Pan_MealTicketStatusClick(TfrmOnMealTicket::mpSetting);
    EXPECT_EQ(FTab->FrontPage(), TfrmOnMealTicket::mpSetting);
    EXPECT_TRUE(fnMarked(TfrmOnMealTicket::mpSetting));
    FTab->Pan_MealTicketStatusClick(TfrmOnMealTicket::mpStatus);
    // Two captions, from the search and the settings switches; going back to the status page asked
    // for none.
    EXPECT_EQ(FKeypadCaptions.size(), 2);
    EXPECT_EQ(FTab->FrontPage(), TfrmOnMealTicket::mpStatus);
    // Selecting the tab again brings the status page back.
    FTab->Pan_MealTicketStatusClick(TfrmOnMealTicket::mpSalesSum);
    FTab->RefreshForm();
    EXPECT_EQ(FTab->FrontPage(), TfrmOnMealTicket::mpStatus);
    EXPECT_TRUE(fnMarked(TfrmOnMealTicket::mpStatus));
    prWaitLoaded();
}

TEST_F(MealTicketTabTest, LongScannerTextWrapsWithinTheMargin)
{
    prOpenTab(660);
    TfrmMealTicketStatus* status = fnStatus();
    status->prSetScannerState(QStringLiteral("바코드 스캐너 스캔 대기 중입니다."));
    // The short text fits on one line, so it is centred without wrapping: x = (area width - label
    // width) / 2.
    EXPECT_FALSE(status->lblScannerState->wordWrap());
    const int32_t area = status->pnlMealTicketCount->width();
    EXPECT_EQ(status->lblScannerState->x(), (area - status->lblScannerState->width()) / 2);
    QString longText;
    // Six repeats of a long sentence go well past the page width, forcing the wrap.
    for (int repeat = 0; repeat < 6; ++repeat)
        longText += QStringLiteral("바코드 스캐너가 설치되지 않았거나 정상적으로 인식되지 않았습니다. ");
    status->prSetScannerState(longText);
    EXPECT_TRUE(status->lblScannerState->wordWrap());
    // Wrapped text spans the area less the margin on each side, starting at the margin, and takes
    // more than two lines of height.
    EXPECT_EQ(status->lblScannerState->x(), TfrmMealTicketStatus::cStateMargin);
    EXPECT_EQ(status->lblScannerState->width(), area - 2 * TfrmMealTicketStatus::cStateMargin);
    EXPECT_GT(status->lblScannerState->height(), 2 * status->lblScannerState->fontMetrics().height());
    status->prSetScannerHeartbeat(QStringLiteral("Scanner#7 : 2025-06-14 12:00:00"));
    fnSaveScreenshot(&FWindow, QStringLiteral("mealticket_status_long_scanner_text"));
}

// The scanner button shows only in the meal-ticket-only mode with a
// scanner that works; the bottom bar goes when nothing is left on it.
TEST_F(MealTicketTabTest, ScannerButtonAndBottomBar)
{
    // In the PC-plus-meal-ticket mode both the scanner and the POS mode buttons stay hidden, and
    // with nothing else on it the bottom bar is hidden too.
    gApplicationMode = amPCAPlusMTC;
    prOpenTab(660);
    TfrmMealTicketStatus* status = fnStatus();
    EXPECT_FALSE(status->PanScannerSetting->isVisible());
    EXPECT_FALSE(status->PanPOSModeSetting->isVisible());
    EXPECT_FALSE(status->pnlBottom->isVisible());
    // Going offline brings the bottom bar back to hold the disconnected notice.
    status->SyncInternetStatus(false);
    EXPECT_TRUE(status->pnlBottom->isVisible());
    EXPECT_TRUE(status->lblInternetDisconnected->isVisible());
    fnSaveScreenshot(&FWindow, QStringLiteral("mealticket_status_offline"));
    status->SyncInternetStatus(true);

    gScannerList = std::make_unique<TScannerList>();
    auto scanner = std::make_unique<TScanner>();
    TScanner* normal = scanner.get();
    (*gScannerList)[7] = std::move(scanner);
    status->SetScannerSettingButton();
    EXPECT_FALSE(status->PanScannerSetting->isVisible());
    gApplicationMode = amMTC;
    // In the meal-ticket-only mode a scanner flagged abnormal still hides the button.
    normal->SetAbnormal(true);
    status->SetScannerSettingButton();
    EXPECT_FALSE(status->PanScannerSetting->isVisible());
    normal->SetAbnormal(false);
    // With the scanner normal again, InitForm re-lays out the page and both buttons show.
    FTab->InitForm();
    prWaitLoaded();
    EXPECT_TRUE(status->PanScannerSetting->isVisible());
    EXPECT_TRUE(status->PanPOSModeSetting->isVisible());
    // From the right: mode, scanner.
    EXPECT_GT(status->PanPOSModeSetting->x(), status->PanScannerSetting->x());
}

TEST_F(MealTicketTabTest, ScanModeSwitchSavesAndReloads)
{
    // Only with the zero-leftover flag on is the scan mode switch shown.
    gEsgMealTicketYN = true;
    ASSERT_TRUE(InsertMealTicket(fnUsedToday(1)));
    prOpenTab(660);
    TfrmMealTicketStatus* status = fnStatus();
    EXPECT_TRUE(status->PanScanMode->isVisible());
    // Choosing the zero-leftover mode saves it in the global list, lights its picture and reloads:
    // there are no zero-leftover scans, so the count is 0 and the list pane hides.
    status->prChooseScanMode(mtsESG);
    prWaitLoaded();
    EXPECT_EQ(gGlobalList->MealTicketScanMode(), mtsESG);
    EXPECT_EQ(status->Img_ESGScanMode->ResName(), QStringLiteral("IMG_MEAL_TICKET_ESG_SCAN_ON"));
    EXPECT_EQ(status->lblMealTicketCount->text(), QStringLiteral("0"));
    EXPECT_FALSE(status->Pan_Left->isVisible());
    // While the damaged-database notice shows, its second line replaces the scanner state label;
    // hiding the notice brings the label back.
    status->prShowSQLiteMalformed(QStringLiteral("잔반 스캔 DB 복구 대기 중입니다."),
        QStringLiteral("잔반 스캔은 DB 복구 후 다시 사용할 수 있습니다."));
    EXPECT_TRUE(status->lblSQLiteMalformed2->isVisible());
    EXPECT_FALSE(status->lblScannerState->isVisible());
    fnSaveScreenshot(&FWindow, QStringLiteral("mealticket_status_damaged_database"));
    status->prHideSQLiteMalformed();
    EXPECT_TRUE(status->lblScannerState->isVisible());
    // Back in use mode the one use record is counted again.
    status->prChooseScanMode(mtsUSE);
    prWaitLoaded();
    EXPECT_EQ(status->lblMealTicketCount->text(), QStringLiteral("1"));
}

// The settings page opens on its first tab again; a usage-time change
// reloads the page in front unless it is the printer page.
TEST_F(MealTicketTabTest, SettingsContainerTabsAndUsageTime)
{
    prOpenTab(660);
    FTab->Pan_MealTicketStatusClick(TfrmOnMealTicket::mpSetting);
    prWaitLoaded();
    TfrmMealTicketSetting* settings = FTab->frmMealTicketSetting;
    EXPECT_EQ(settings->FrontTab(), TfrmMealTicketSetting::stTimeSetting);
    // Opening the settings page loads the time tab once.
    EXPECT_EQ(FRequests[TfrmMealTicketSetting::stTimeSetting], 1);
    // The tab pictures are 244 wide and use the wide resource names in this wide layout.
    EXPECT_EQ(settings->Img_MealTicketSettingTab[0]->width(), 244);
    EXPECT_EQ(settings->Img_MealTicketSettingTab[0]->ResName(), QStringLiteral("IMG_TAB_MEAL_TICKET_SETTING1_243_ON"));

    // Tabs 1 to 3 in turn; the front tab's picture takes the ON name numbered tab + 1.
    for (int32_t tab : { 1, 2, 3 }) {
        settings->prTabPressed(tab);
        prWaitLoaded();
        EXPECT_EQ(settings->Img_MealTicketSettingTab[size_t(tab)]->ResName(),
            QStringLiteral("IMG_TAB_MEAL_TICKET_SETTING%1_243_ON").arg(tab + 1));
        fnSaveScreenshot(&FWindow, QStringLiteral("mealticket_settings_tab%1_wide").arg(tab + 1));
        const int before = fnRequestCount();
        const int pageBefore = FRequests[tab];
        // A usage-time change reloads only the tab in front, sending one request under that tab's
        // key; the printer tab sends none.
        FTab->RefreshUsageTime();
        prWaitLoaded();
        const int expected = tab == TfrmMealTicketSetting::stPrinterSetting ? 0 : 1;
        EXPECT_EQ(fnRequestCount() - before, expected) << "tab " << tab;
        EXPECT_EQ(FRequests[tab] - pageBefore, expected) << "tab " << tab;
    }
    // Leaving and reopening the settings page resets it to the time tab, and the fourth tab's
    // picture returns to OFF.
    FTab->Pan_MealTicketStatusClick(TfrmOnMealTicket::mpStatus);
    FTab->Pan_MealTicketStatusClick(TfrmOnMealTicket::mpSetting);
    prWaitLoaded();
    EXPECT_EQ(settings->FrontTab(), TfrmMealTicketSetting::stTimeSetting);
    EXPECT_EQ(settings->Img_MealTicketSettingTab[3]->ResName(), QStringLiteral("IMG_TAB_MEAL_TICKET_SETTING4_243_OFF"));
    // With the status page in front nothing reloads.
    FTab->Pan_MealTicketStatusClick(TfrmOnMealTicket::mpStatus);
    const int before = fnRequestCount();
    // With the status page in front, a usage-time change sends no request from any page.
    FTab->RefreshUsageTime();
    prWaitLoaded();
    EXPECT_EQ(fnRequestCount(), before);
}

TEST_F(MealTicketTabTest, NarrowSettingsTakeTheNarrowPictures)
{
    // Clearing the window's minimum width lets the tab take the narrower geometry below.
    FWindow.setMinimumWidth(0);
    prOpenTab(660);
    FTab->setGeometry(0, 0, 1020, 717);
    // InitForm again so the pages lay out for 1020 by 717 rather than the first size.
    FTab->InitForm();
    prWaitLoaded();
    FTab->Pan_MealTicketStatusClick(TfrmOnMealTicket::mpSetting);
    prWaitLoaded();
    TfrmMealTicketSetting* settings = FTab->frmMealTicketSetting;
    // In the narrow layout the first tab picture is 242 wide, the last still 244, and the pictures
    // use names without the width suffix.
    EXPECT_EQ(settings->Img_MealTicketSettingTab[0]->width(), 242);
    EXPECT_EQ(settings->Img_MealTicketSettingTab[3]->width(), 244);
    EXPECT_EQ(settings->Img_MealTicketSettingTab[0]->ResName(), QStringLiteral("IMG_TAB_MEAL_TICKET_SETTING1_ON"));
    settings->prTabPressed(TfrmMealTicketSetting::stPrinterSetting);
    EXPECT_EQ(settings->Img_MealTicketSettingTab[2]->ResName(), QStringLiteral("IMG_TAB_MEAL_TICKET_SETTING3_ON"));
    TfrmMealTicketPrinterSet* printer = settings->frmMealTicketPrinterSet;
    // Printer use is switched on before each printer kind is chosen, and every kind's page is
    // captured.
    printer->prOptionPressed(TfrmMealTicketPrinterSet::opUse, true);
    for (int32_t page = 0; page < 3; ++page) {
        printer->prKindPressed(page);
        fnSaveScreenshot(&FWindow, QStringLiteral("mealticket_printer_page%1_narrow").arg(page));
    }
    prWaitLoaded();
}

// The tab areas that the main window gives the tab: beside the order tabs,
// and alone in the meal-ticket mode.
struct TTabAreaCase
{
    // Width of the tab area: 902 beside the order tabs, 1022 alone.
    const char* FName;
    int32_t FWidth;
};

void PrintTo(const TTabAreaCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

// Height of the whole tab area, top bar included; the status page gets what the bar leaves.
constexpr int32_t cTabAreaHeight = 720;

// The page's visible controls that reach outside it, by name or text; rows
// in a scroll area count only when they leave it across.
std::string fnCutOff(const QWidget* APage)
{
    QStringList cut;
    // Controls hidden relative to the page are skipped, and so are the direct children of a scroll
    // area, which are its own frame parts.
    for (const QWidget* child : APage->findChildren<const QWidget*>()) {
        if (!child->isVisibleTo(APage) || qobject_cast<const QAbstractScrollArea*>(child->parentWidget()))
            continue;
        const QWidget* clip = APage;
        // Walking up to the page, each scroll area found replaces the clip, so the outermost
        // scroll area under the page is the one that clips.
        for (const QWidget* parent = child->parentWidget(); parent != APage; parent = parent->parentWidget())
            if (const auto* area = qobject_cast<const QAbstractScrollArea*>(parent))
                clip = area->viewport();
        const QRect rect(child->mapTo(clip, QPoint()), child->size());
        // Outside any scroll area the whole rectangle must lie in the page. Inside one, only the
        // horizontal span is checked, so rows scrolled out of view vertically are not counted. For
        // example, a row at x = -3 in the viewport counts as cut off.
        const bool inside = clip == APage ? APage->rect().contains(rect) : rect.left() >= 0 && rect.right() < clip->width();
        if (inside)
            continue;
        const auto* label = qobject_cast<const QLabel*>(child);
        // An unnamed label is reported by its text; any other control is reported by its object
        // name, which may be empty.
        cut.append(child->objectName().isEmpty() && label ? label->text() : child->objectName());
    }
    // An empty string means every visible control fits.
    return cut.join(QStringLiteral(", ")).toStdString();
}

class MealTicketSettingsFitCases : public MealTicketTabTest, public ::testing::WithParamInterface<TTabAreaCase>
{
};

// Every control of the four settings pages shows whole, with rows loaded
// and the printer's connection area open; the printer options keep apart.
TEST_P(MealTicketSettingsFitCases, EverySettingsPageShowsWholeInTheTabArea)
{
    const TTabAreaCase& area = GetParam();
    // Replies for the store list and the menu list. The single menu has a long name, so the time
    // and alarm tabs each load one row that has to fit.
    FReplies[WM_RESPONSEPATSTOLIST] = QStringLiteral(R"({"dlt_patstoMbrId":[{"patsto_nm":"본점","patsto_no":"P1"}]})");
    FReplies[WM_RESPONSEMEALTICKETMENULIST] = QStringLiteral(
        R"({"head":{"result":"SUCCESS","resultCode":"0000","resultMsg":""},"body":{"setup_list":[)"
        R"({"biz_reg_no":"1234567890","sotid":"0001","patsto_no":"P1","menu_id":"M1","menu_nm":"아주 긴 이름의 점심 특선 정식 식권",)"
        R"("sto_menu_unitprc":6500,"device_uuid":"","menu_chan_div_cd":"01","use_yn":"0",)"
        R"("meal_tckt_use_sta_tm":"1130","meal_tckt_use_end_tm":"1400"}]}})");
    FWindow.setMinimumWidth(0);
    // The tab first opens at full tab-area height, then shrinks to the case's width; InitForm
    // re-lays out the pages for it.
    prOpenTab(cTabAreaHeight - TfrmOnMealTicket::cTopBarHeight);
    FWindow.resize(area.FWidth, cTabAreaHeight);
    FTab->setGeometry(FWindow.rect());
    FTab->InitForm();
    prWaitLoaded();
    FTab->Pan_MealTicketStatusClick(TfrmOnMealTicket::mpSetting);
    prWaitLoaded();
    TfrmMealTicketSetting* settings = FTab->frmMealTicketSetting;
    TfrmMealTicketPrinterSet* printer = settings->frmMealTicketPrinterSet;
    const std::array<QWidget*, TfrmMealTicketSetting::stCount> pages { settings->frmMealTicketTimeSetting,
        settings->frmMealTicketPOSSetting, printer, settings->frmMealTicketAlarmSetting };
    for (int32_t tab = 0; tab < TfrmMealTicketSetting::stCount; ++tab) {
        settings->prTabPressed(tab);
        prWaitLoaded();
        if (tab == TfrmMealTicketSetting::stTimeSetting) {
            EXPECT_EQ(settings->frmMealTicketTimeSetting->MenuFrames().size(), 1);
        }
        if (tab == TfrmMealTicketSetting::stAlarmSetting) {
            EXPECT_EQ(settings->frmMealTicketAlarmSetting->MenuFrames().size(), 1);
        }
        if (tab == TfrmMealTicketSetting::stPrinterSetting) {
            // Printer use on and the USB kind chosen open the connection area, so its controls are
            // checked too.
            printer->prOptionPressed(TfrmMealTicketPrinterSet::opUse, true);
            printer->prKindPressed(TPrinterConnectionArea::kpUSB);
        }
        EXPECT_EQ(fnCutOff(pages[size_t(tab)]), "") << "tab " << tab;
        fnSaveScreenshot(&FWindow, QStringLiteral("mealticket_settings_%1_tab%2").arg(QLatin1String(area.FName)).arg(tab + 1));
    }
    QList<QRect> options;
    // Each option's caption, yes and no controls; every pair of rectangles is compared, so no two
    // of them may overlap.
    for (int32_t option = 0; option < TfrmMealTicketPrinterSet::opCount; ++option)
        options << printer->FCaptions[size_t(option)]->geometry() << printer->FYes[size_t(option)]->geometry()
                << printer->FNo[size_t(option)]->geometry();
    for (qsizetype first = 0; first < options.size(); ++first)
        for (qsizetype second = first + 1; second < options.size(); ++second)
            EXPECT_FALSE(options[first].intersects(options[second])) << first << " and " << second;
}

INSTANTIATE_TEST_SUITE_P(MealTicketTab, MealTicketSettingsFitCases,
    ::testing::Values(TTabAreaCase { "BesideOrders", 902 }, TTabAreaCase { "Alone", 1022 }),
    [](const ::testing::TestParamInfo<TTabAreaCase>& AInfo) { return std::string(AInfo.param.FName); });

} // namespace
