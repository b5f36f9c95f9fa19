/*
 * Checks the meal-ticket pages one at a time in a plain window, with every list request answered
 * on the spot from a script. TScriptedService replaces a page's FPostRequest, records each request
 * and answers by posting either the scripted reply or WM_RESPONSEERROR to the page. THttpFake
 * takes the saves that the binding and usage-time pages send directly, and TCancelRecorder takes
 * the search page's local cancels. A fixture per page builds it and calls InitForm. Modal popups
 * are answered by prWhen handlers, which are armed before the action that opens them.
 * Parameterized suites cover the search keypad, the shop picker and list failures on both shop
 * pages.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uMealTicketServices.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Widgets/uDropDownPicker.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uPopHtmlConfirm.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/MealTicket/ui/uMealTicketPOSSetting.h"
#include "Agent/MealTicket/ui/uMealTicketSalesSum.h"
#include "Agent/MealTicket/ui/uMealTicketSearch.h"
#include "Agent/MealTicket/ui/uMealTicketSearchInput.h"
#include "Agent/MealTicket/ui/uMealTicketShopPicker.h"
#include "Agent/MealTicket/ui/uMealTicketTimeSetting.h"
#include "Agent/MealTicket/ui/uMenuTimeTable.h"
#include "Platform/Clock.h"
#include "tests/Server/ServerTestSupport.h"
#include "tests/support/ClockFake.h"
#include "tests/support/HttpFake.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// Two uses in shop P1. The second's 12,000 price, its checksum C2 and its number 202506140020002
// feed the grid and the cancel request checked below.
const char* const cUsageOk = R"({"head":{"result":"SUCCESS","resultCode":"0000","resultMsg":""},"body":{"ticket_list":[
    {"meal_tckt_no":"202506140010001","qr_dttm":"2025-06-14 12:01","meal_tckt_nm":"정식","patsto_no":"P1","qr_chksum":"C1","menu_amt":6500},
    {"meal_tckt_no":"202506140020002","qr_dttm":"2025-06-14 12:05","meal_tckt_nm":"비빔밥","patsto_no":"P1","qr_chksum":"C2","menu_amt":12000}]}})";

// The request thread as a page sees it: each request is recorded and
// answered at once by the reply scripted for its message (a missing one
// answers WM_RESPONSEERROR).
class TScriptedService
{
public:
    // Must run before the page sends anything, since it swaps the page's transport for the script.
    void prInstall(TfrmMealTicketPageBase& APage)
    {
        APage.FPostRequest = [this](std::unique_ptr<TRequestHttp>& ARecord) {
            // The record is copied before the answer is posted, so FRequests keeps the request
            // even when the reply is an error.
            FRequests.append(*ARecord);
            const auto reply = FReplies.find(ARecord->Msg);
            // A message with no scripted reply gets WM_RESPONSEERROR, carrying the message it
            // answers.
            if (reply == FReplies.end())
                fnPostMessage(ARecord->Target, WM_RESPONSEERROR, 0, ARecord->Msg);
            else
                fnPostMessage(ARecord->Target, ARecord->Msg, 0, 0, fnMakePayload(reply->second));
        };
    }
    void prSet(int AMsg, const QString& AReply) { FReplies[AMsg] = AReply; }
    // Removing the reply turns every later request for that message into a transport error.
    void prFail(int AMsg) { FReplies.erase(AMsg); }

    QList<TRequestHttp> FRequests;

private:
    // One reply per response message; setting it again replaces the earlier one.
    std::map<int, QString> FReplies;
};

class TCancelRecorder final : public TMealTicketServices
{
public:
    void CreateLocalDB() override {}
    void StartSendNotProcMealTicketThread(THandle) override {}
    void prAsyncCancelMealTicket(const QString& APatstoNo, const QString& AMealTicketNo) override
    {
        // Kept as "shop/ticket", so a test checks both arguments in one string.
        FCancels.append(APatstoNo + QLatin1Char('/') + AMealTicketNo);
    }
    QStringList FCancels;
};

// A plain window hosting one page, the signed-in business, a store and a
// fixed server clock.
class MealTicketPageUiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gBizRegNo.prSet(QStringLiteral("12345678900001"));
        gDeviceUUID.prSet(QStringLiteral("device-ONE"));
        // Each test starts with an empty store of its own.
        gGlobalList = std::make_unique<TGlobalList>();
        FWindow.resize(1000, 720);
        // The page is shown on screen, so isVisible checks on its panels reflect what a user would
        // see.
        FWindow.show();
    }
    void TearDown() override
    {
        gGlobalList.reset();
    }
    // Answers the next modal popup of the type, after the check.
    template <class T>
    void prAnswer(bool AAccept, std::function<void(T&)> ACheck = {})
    {
        // Waits for any modal widget of type T. The check runs while the popup is still open, so
        // it can read the popup's text and take a screenshot before it is accepted or rejected.
        prWhen([] { return qobject_cast<T*>(QApplication::activeModalWidget()) != nullptr; },
            [AAccept, ACheck] {
                auto* popup = qobject_cast<T*>(QApplication::activeModalWidget());
                if (ACheck)
                    ACheck(*popup);
                if (AAccept)
                    popup->accept();
                else
                    popup->reject();
            });
    }
    // The next shown HTML popup of the kind (the confirm, or the result,
    // which may open before the cancel returns).
    void prAnswerHtml(TQXAlertType AType, bool AAccept, std::function<void(TfrmPopHtmlConfirm&)> ACheck = {})
    {
        // The confirm and the result are the same popup class, so the alert type and visibility
        // tell them apart; this keeps a result handler from catching the confirm.
        prWhen(
            [AType] {
                const auto* popup = qobject_cast<TfrmPopHtmlConfirm*>(QApplication::activeModalWidget());
                return popup && popup->isVisible() && popup->AlertType() == AType;
            },
            [AAccept, ACheck] {
                auto* popup = qobject_cast<TfrmPopHtmlConfirm*>(QApplication::activeModalWidget());
                if (ACheck)
                    ACheck(*popup);
                if (AAccept)
                    popup->accept();
                else
                    popup->reject();
            });
    }
    // The message popup's text (title and message), answered with OK.
    void prExpectMessage(QString& AText)
    {
        // AText is filled by reference when the popup shows, so the caller reads it after the
        // action that opened the popup.
        prAnswer<TfrmMessagePopUp>(true, [&AText](TfrmMessagePopUp& APopup) { AText = APopup.lblMsg->text(); });
    }

    TServerLinkFixture FLink;
    QWidget FWindow;
    TScriptedService FService;
};

// ---- same-day cancel --------------------------------------------------------------

class MealTicketSearchUiTest : public MealTicketPageUiTest
{
protected:
    void SetUp() override
    {
        MealTicketPageUiTest::SetUp();
        // FServices is built by its member initializer before SetUp runs, so the page gets the
        // recorder.
        FPage = std::make_unique<TfrmMealTicketSearch>(&FWindow, FServices);
        // Installed before InitForm, so any request the page sends from then on goes to the
        // script.
        FService.prInstall(*FPage);
        FPage->show();
        FPage->InitForm();
    }
    void TearDown() override
    {
        FPage.reset();
        MealTicketPageUiTest::TearDown();
    }
    std::shared_ptr<TCancelRecorder> FServices = std::make_shared<TCancelRecorder>();
    std::unique_ptr<TfrmMealTicketSearch> FPage;
};

TEST_F(MealTicketSearchUiTest, ListRepliesFillTheGridOrTheEmptyState)
{
    fnSaveScreenshot(&FWindow, QStringLiteral("mealticket_search_empty"));
    FService.prSet(WM_RESPONSEMEALTICKETUSAGELIST, QString::fromUtf8(cUsageOk));
    FPage->prSearch();
    ASSERT_EQ(FService.FRequests.size(), 1);
    // With the number field empty the search sends an empty meal_tckt_no, the full 14-digit
    // business number from gBizRegNo and use_yn 1.
    EXPECT_EQ(FService.FRequests.at(0).RequestStr,
        QStringLiteral(R"({"dataHeader":{"QXVType":"1","serviceCode":"PU01"},"dataBody":{"biz_reg_no":"12345678900001","use_yn":1,"meal_tckt_no":""}})"));
    ASSERT_EQ(FPage->grdMealTicketList->rowCount(), 2);
    // Column 1 holds the ticket number's last four digits, and column 2 holds the first eleven
    // with a dash after the sixth: 202506140020002 becomes 202506-14002.
    EXPECT_EQ(fnCellText(FPage->grdMealTicketList, 1, 1), QStringLiteral("0002"));
    EXPECT_EQ(fnCellText(FPage->grdMealTicketList, 1, 2), QStringLiteral("202506-14002"));
    // The amount is shown with a thousands separator.
    EXPECT_EQ(fnCellText(FPage->grdMealTicketList, 1, 4), QStringLiteral("12,000"));
    EXPECT_EQ(fnCellText(FPage->grdMealTicketList, 1, 8), QStringLiteral("C2"));
    EXPECT_TRUE(FPage->pnlResult->isVisible());
    EXPECT_FALSE(FPage->lblNoData->isVisible());
    fnSaveScreenshot(&FWindow, QStringLiteral("mealticket_search_filled"));

    // A reply that does not read leaves the panel; a refusal empties it.
    FService.prSet(WM_RESPONSEMEALTICKETUSAGELIST, QStringLiteral("<html>"));
    // A reply that is not JSON leaves the filled panel as it was.
    FPage->prSearch();
    EXPECT_TRUE(FPage->pnlResult->isVisible());
    FService.prSet(WM_RESPONSEMEALTICKETUSAGELIST, QStringLiteral(R"({"head":{"resultCode":"9999","resultMsg":"x"}})"));
    FPage->prSearch();
    // A refusal code empties the result and shows the no-data label.
    EXPECT_FALSE(FPage->pnlResult->isVisible());
    EXPECT_TRUE(FPage->lblNoData->isVisible());
    // A transport failure closes the spinner and changes nothing.
    FService.prFail(WM_RESPONSEMEALTICKETUSAGELIST);
    FPage->prSearch();
    // Each of the four searches sent exactly one request, the failing one included.
    EXPECT_EQ(FService.FRequests.size(), 4);
    EXPECT_TRUE(FPage->lblNoData->isVisible());
}

TEST_F(MealTicketSearchUiTest, CancelConfirmedResetsTheTicketAndDropsTheRow)
{
    FService.prSet(WM_RESPONSEMEALTICKETUSAGELIST, QString::fromUtf8(cUsageOk));
    FPage->prSearch();
    ASSERT_EQ(FPage->grdMealTicketList->rowCount(), 2);

    // Rejecting the confirm must send no cancel and clear the ticket number the page was holding.
    prAnswerHtml(atConfirm, false);
    FPage->DoCancelMealTicket(0);
    EXPECT_EQ(FService.FRequests.size(), 1);
    EXPECT_TRUE(FPage->FMealTicketNo.isEmpty());

    // A success head with no body is enough for the cancel.
    FService.prSet(WM_RESPONSEMEALTICKETCANCEL, QStringLiteral(R"({"head":{"result":"SUCCESS","resultCode":"0000","resultMsg":""}})"));
    QString confirm;
    prAnswerHtml(atConfirm, true, [this, &confirm](TfrmPopHtmlConfirm& APopup) {
        confirm = APopup.AlertMessage();
        fnSaveScreenshotWithPopUp(&FWindow, &APopup, QStringLiteral("mealticket_search_confirm"));
    });
    QString result;
    prAnswerHtml(atOk, true, [this, &result](TfrmPopHtmlConfirm& APopup) {
        result = APopup.AlertMessage();
        fnSaveScreenshotWithPopUp(&FWindow, &APopup, QStringLiteral("mealticket_search_result"));
    });
    // The confirm shows the whole number in three dashed groups, and the request carries the row's
    // shop, raw number and checksum with cncl_yn "1".
    FPage->DoCancelMealTicket(1);
    EXPECT_TRUE(confirm.contains(QStringLiteral("식권번호 : 202506-14002-0002"))) << confirm.toStdString();
    ASSERT_EQ(FService.FRequests.size(), 2);
    EXPECT_EQ(FService.FRequests.at(1).RequestStr,
        QStringLiteral(R"({"dataHeader":{"QXVType":"1","serviceCode":"OPFIFFMT0002"},"dataBody":{"patsto_no":"P1","meal_tckt_no":"202506140020002","qr_chksum":"C2","cncl_yn":"1"}})"));
    // A confirmed success also asks the services for the local reset, with the row's shop and
    // ticket.
    EXPECT_EQ(FServices->FCancels, QStringList { QStringLiteral("P1/202506140020002") });
    ASSERT_EQ(FPage->grdMealTicketList->rowCount(), 1);
    // The result popup can open after DoCancelMealTicket returns, so the test waits for its text.
    ASSERT_TRUE(fnWaitUntil([&] { return !result.isEmpty(); }));
    EXPECT_TRUE(result.contains(QStringLiteral("식권 사용이 취소되었습니다.")));

    // The last use cancelled leaves the empty state.
    ASSERT_TRUE(fnWaitUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
    prAnswerHtml(atConfirm, true);
    prAnswerHtml(atOk, true);
    // The remaining use is now row 0; cancelling it must empty the grid and bring back the no-data
    // label.
    FPage->DoCancelMealTicket(0);
    ASSERT_TRUE(fnWaitUntil([&] {
        return FPage->FCancelMsg.isEmpty() && !FPage->tmCancelMsg->isActive() && QApplication::activeModalWidget() == nullptr;
    }));
    EXPECT_EQ(FPage->grdMealTicketList->rowCount(), 0);
    EXPECT_TRUE(FPage->lblNoData->isVisible());
    EXPECT_EQ(FServices->FCancels.size(), 2);
}

TEST_F(MealTicketSearchUiTest, RefusedCancelShowsTheEscapedReasonAndKeepsTheRow)
{
    FService.prSet(WM_RESPONSEMEALTICKETUSAGELIST, QString::fromUtf8(cUsageOk));
    FPage->prSearch();
    FService.prSet(WM_RESPONSEMEALTICKETCANCEL,
        QStringLiteral(R"({"head":{"result":"FAIL","resultCode":"E100","resultMsg":"[E100]<img src=x>이미 취소"}})"));
    QString result;
    QString shown;
    prAnswerHtml(atConfirm, true);
    prAnswerHtml(atOk, true, [&](TfrmPopHtmlConfirm& APopup) {
        result = APopup.AlertMessage();
        shown = APopup.pnlMsg->text();
    });
    FPage->DoCancelMealTicket(0);
    ASSERT_TRUE(fnWaitUntil([&] { return !result.isEmpty(); }));
    // The bracketed code is dropped and the angle brackets are escaped after the failure label.
    EXPECT_TRUE(result.contains(QStringLiteral("실패사유 : &lt;img src=x&gt;이미 취소"))) << result.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("<img")));
    // A refused cancel asks for no local reset and keeps both rows.
    EXPECT_TRUE(FServices->FCancels.isEmpty());
    EXPECT_EQ(FPage->grdMealTicketList->rowCount(), 2);
}

// One keypad case: the starting text, an optional selection, one key and the expected text.
struct TKeypadCase
{
    const char* FName;
    const char* FStart;
    // Selection start and length before the key, -1 for none.
    int FSelStart;
    int FSelLength;
    // A digit, or 'B' back, 'A' all delete.
    char FKey;
    const char* FResult;
};

// Names each case by FName in test output.
void PrintTo(const TKeypadCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class KeypadTest : public ::testing::TestWithParam<TKeypadCase>
{
};

TEST_P(KeypadTest, Key)
{
    // The keypad is built without a parent, since only its editing logic is under test.
    TfrmMealTicketSearchInput keypad(nullptr);
    keypad.setNumText(QString::fromLatin1(GetParam().FStart));
    // A negative start leaves the edit without a selection.
    if (GetParam().FSelStart >= 0)
        keypad.edtNumber->setSelection(GetParam().FSelStart, GetParam().FSelLength);
    switch (GetParam().FKey) {
    case 'B':
        keypad.prBack();
        break;
    case 'A':
        keypad.prAllDelete();
        break;
    default:
        // Any other key is a digit, turned into its value by subtracting '0'.
        keypad.prDigit(GetParam().FKey - '0');
    }
    EXPECT_EQ(keypad.NumText(), QString::fromLatin1(GetParam().FResult));
}

// The number holds at most eight digits: a ninth is refused unless a selection makes room.
// Replacing 345 in 12345678 with 9 gives 129678, and back with 23 selected leaves 145.
INSTANTIATE_TEST_SUITE_P(Keys, KeypadTest,
    ::testing::Values(TKeypadCase { "EighthDigit", "1234567", -1, 0, '8', "12345678" },
        TKeypadCase { "NinthRefused", "12345678", -1, 0, '9', "12345678" },
        TKeypadCase { "NinthReplacesSelection", "12345678", 2, 3, '9', "129678" },
        TKeypadCase { "BackDeletesBeforeCaret", "123", -1, 0, 'B', "12" },
        TKeypadCase { "BackDeletesSelection", "12345", 1, 2, 'B', "145" },
        TKeypadCase { "BackOnEmpty", "", -1, 0, 'B', "" }, TKeypadCase { "AllDelete", "12345", -1, 0, 'A', "" }),
    [](const ::testing::TestParamInfo<TKeypadCase>& AInfo) { return std::string(AInfo.param.FName); });

TEST_F(MealTicketSearchUiTest, KeypadOkTakesTheNumberAndSearches)
{
    FService.prSet(WM_RESPONSEMEALTICKETUSAGELIST, QString::fromUtf8(cUsageOk));
    FPage->edtMealTicketNo->setText(QStringLiteral("12"));
    // The keypad opens with the field's current text; the digit typed here must reach the field
    // once the keypad is accepted.
    prAnswer<TfrmMealTicketSearchInput>(true, [this](TfrmMealTicketSearchInput& AKeypad) {
        EXPECT_EQ(AKeypad.NumText(), QStringLiteral("12"));
        AKeypad.prDigit(3);
        fnSaveScreenshotWithPopUp(&FWindow, &AKeypad, QStringLiteral("mealticket_search_keypad"));
    });
    FPage->prOpenKeypad();
    EXPECT_EQ(FPage->edtMealTicketNo->text(), QStringLiteral("123"));
    ASSERT_EQ(FService.FRequests.size(), 1);
    // Accepting the keypad also starts a search with the new number.
    EXPECT_TRUE(FService.FRequests.at(0).RequestStr.contains(QStringLiteral(R"("meal_tckt_no":"123")")));
    // The keypad's global handle is cleared once it closes.
    EXPECT_TRUE(gMealTicketSearchInput.isNull());
}

// ---- sales sum ------------------------------------------------------------------

const char* const cSalesOk = R"({"head":{"resultCode":"0000"},"body":{"summary_list":[
    {"meal_tckt_nm":"정식","cmpt_cnt":2,"cmpt_amt":13000},{"meal_tckt_nm":"비빔밥","cmpt_cnt":1,"cmpt_amt":12000}]}})";

class MealTicketSalesUiTest : public MealTicketPageUiTest
{
protected:
    void SetUp() override
    {
        MealTicketPageUiTest::SetUp();
        // All page dates come from this fake clock, fixed at 2025-06-14 12:30.
        prSetClockSource(&FClock);
        FPage = std::make_unique<TfrmMealTicketSalesSum>(&FWindow);
        FService.prInstall(*FPage);
        // Slips are captured here instead of being printed.
        FPage->FPrintOut = [this](const QList<QByteArray>& ASlip) { FSlips.append(ASlip); };
        FPage->show();
        FPage->InitForm();
        TPrinterSetting printer;
        printer.UsePrinter = true;
        // Printing is allowed by default; PrintRefusals turns it off to reach the printer check.
        gGlobalList->SetMealTicketPrinter(printer);
    }
    void TearDown() override
    {
        FPage.reset();
        MealTicketPageUiTest::TearDown();
    }
    TFakeClock FClock { QDateTime(QDate(2025, 6, 14), QTime(12, 30, 0)) };
    std::unique_ptr<TfrmMealTicketSalesSum> FPage;
    QList<QList<QByteArray>> FSlips;
};

TEST_F(MealTicketSalesUiTest, TotalIsTheSumOfTheRowsAndTheSlipPrints)
{
    fnSaveScreenshot(&FWindow, QStringLiteral("mealticket_sales_empty"));
    FService.prSet(WM_RESPONSEMEALTICKETSALESLIST, QString::fromUtf8(cSalesOk));
    FPage->RefreshForm();
    // The request's sel_dt is the clock's day, yyyyMMdd.
    ASSERT_TRUE(fnWaitUntil([&] { return FService.FRequests.size() == 1 && FPage->FDataCnt == 2; }));
    EXPECT_TRUE(FService.FRequests.at(0).RequestStr.contains(QStringLiteral(R"("sel_dt":"20250614")")));
    // The total is the sum of the rows' amounts, 13,000 plus 12,000.
    EXPECT_EQ(FPage->LB_Amt->text(), QStringLiteral("25,000원"));
    EXPECT_EQ(FPage->LB_Date->text(), QStringLiteral("2025년 06월 14일"));
    EXPECT_EQ(fnCellText(FPage->grdMealTicketList, 0, 1), QStringLiteral("2개"));
    fnSaveScreenshot(&FWindow, QStringLiteral("mealticket_sales_filled"));
    FPage->img_PrintClick();
    ASSERT_EQ(FSlips.size(), 1);
    // Chunk 7 of the slip holds the day of the figures.
    EXPECT_TRUE(FSlips.at(0).at(7).contains("2025-06-14"));
    // The slip ends with these two bytes.
    EXPECT_TRUE(FSlips.at(0).constLast() == QByteArray("\x1bi"));
}

TEST_F(MealTicketSalesUiTest, PrintRefusals)
{
    QString text;
    prExpectMessage(text);
    // Before any search there is nothing to print, and the page says so instead of printing.
    FPage->img_PrintClick();
    EXPECT_TRUE(text.contains(QStringLiteral("해당 날짜에 발생된")) && text.contains(QStringLiteral("식권 매출이 없습니다.")))
        << text.toStdString();
    FService.prSet(WM_RESPONSEMEALTICKETSALESLIST, QStringLiteral(R"({"head":{"resultCode":"9999"}})"));
    // A refused search shows the no-data label and a zero total, and printing is refused the same
    // way.
    FPage->prSearch();
    EXPECT_TRUE(FPage->lblNoData->isVisible());
    EXPECT_EQ(FPage->LB_Amt->text(), QStringLiteral("0원"));
    prExpectMessage(text);
    FPage->img_PrintClick();
    EXPECT_TRUE(text.contains(QStringLiteral("해당 날짜에 발생된")) && text.contains(QStringLiteral("식권 매출이 없습니다.")))
        << text.toStdString();
    TPrinterSetting unused;
    unused.UsePrinter = false;
    gGlobalList->SetMealTicketPrinter(unused);
    prExpectMessage(text);
    // With figures absent and the printer turned off, the printer message is the one shown.
    FPage->img_PrintClick();
    EXPECT_TRUE(text.contains(QStringLiteral("식권 프린터를 설정해 주세요."))) << text.toStdString();
    // No refusal printed anything.
    EXPECT_TRUE(FSlips.isEmpty());
}

// A failed search for another day keeps the shown figures under their day.
TEST_F(MealTicketSalesUiTest, SlipKeepsTheDayOfTheShownFigures)
{
    FService.prSet(WM_RESPONSEMEALTICKETSALESLIST, QString::fromUtf8(cSalesOk));
    FPage->prSearch();
    ASSERT_EQ(FPage->FDataCnt, 2);
    // The next search for June 10 fails at the transport.
    FService.prFail(WM_RESPONSEMEALTICKETSALESLIST);
    FPage->prToggleCalendar();
    FPage->Cal_Select_Date->setSelectedDate(QDate(2025, 6, 10));
    FPage->prSelectDate();
    ASSERT_TRUE(fnWaitUntil([&] { return FService.FRequests.size() == 2; }));
    // The selected day moves to June 10 even though its figures never came.
    EXPECT_EQ(FPage->FSelectDay, QDate(2025, 6, 10));
    FPage->img_PrintClick();
    ASSERT_EQ(FSlips.size(), 1);
    // The slip and the date label still carry June 14, the day of the figures on screen.
    EXPECT_TRUE(FSlips.at(0).at(7).contains("2025-06-14")) << FSlips.at(0).at(7).toStdString();
    EXPECT_EQ(FPage->LB_Date->text(), QStringLiteral("2025년 06월 14일"));
}

// The calendar names its days in Korean, Sunday first.
TEST_F(MealTicketSalesUiTest, CalendarSpeaksKorean)
{
    FPage->prToggleCalendar();
    ASSERT_TRUE(FPage->Pan_Select_Date->isVisible());
    EXPECT_EQ(FPage->Cal_Select_Date->locale().language(), QLocale::Korean);
    // The calendar's day grid is its inner table view; its header row holds the day names.
    auto* days = FPage->Cal_Select_Date->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->model()->data(days->model()->index(0, 0)).toString(), QStringLiteral("일"));
    EXPECT_EQ(days->model()->data(days->model()->index(0, 6)).toString(), QStringLiteral("토"));
    fnSaveScreenshot(&FWindow, QStringLiteral("mealticket_sales_calendar_korean"));
}

TEST_F(MealTicketSalesUiTest, CalendarStepsBackFromJanuary)
{
    // January is set directly to check that stepping back crosses into the previous year.
    FPage->FSelectDay = QDate(2025, 1, 20);
    FPage->prToggleCalendar();
    EXPECT_TRUE(FPage->Pan_Select_Date->isVisible());
    EXPECT_EQ(FPage->Lb_CalYearMonth->text(), QStringLiteral("2025년 01월"));
    FPage->prStepMonth(-1);
    EXPECT_EQ(FPage->Lb_CalYearMonth->text(), QStringLiteral("2024년 12월"));
    // The calendar widget's own month follows the label to December.
    EXPECT_EQ(FPage->Cal_Select_Date->monthShown(), 12);
    fnSaveScreenshot(&FWindow, QStringLiteral("mealticket_sales_calendar"));
    // A press elsewhere closes it.
    prMousePress(FPage->LB_Amt);
    EXPECT_FALSE(FPage->Pan_Select_Date->isVisible());
    // Showing the page again resets the day to today.
    FPage->RefreshForm();
    // RefreshForm takes today from the fake clock.
    EXPECT_EQ(FPage->FSelectDay, QDate(2025, 6, 14));
    // The refresh timer that RefreshForm left running is stopped before the test ends.
    FPage->tmrRefresh->stop();
}

// ---- POS use ------------------------------------------------------------------------

QString fnMenuJson(const char* AShop, const char* AMenu, const char* AUseYn, const char* ADevice, const char* AStart,
    const char* AEnd)
{
    // %2 appears twice, as the menu id and in the name. The window times are HHmm strings and can
    // be empty.
    return QStringLiteral(R"({"biz_reg_no":"1234567890","sotid":"0001","patsto_no":"%1","menu_id":"%2","menu_nm":"메뉴%2",)"
                          R"("sto_menu_unitprc":6500,"device_uuid":"%4","menu_chan_div_cd":"01","use_yn":"%3",)"
                          R"("meal_tckt_use_sta_tm":"%5","meal_tckt_use_end_tm":"%6"})")
        .arg(QLatin1String(AShop), QLatin1String(AMenu), QLatin1String(AUseYn), QLatin1String(ADevice), QLatin1String(AStart),
            QLatin1String(AEnd));
}

QString fnMenuReply(const QStringList& AMenus)
{
    // A menu-list reply with the menus in setup_list.
    return QStringLiteral(R"({"head":{"result":"SUCCESS","resultCode":"0000","resultMsg":""},"body":{"setup_list":[%1]}})")
        .arg(AMenus.join(QLatin1Char(',')));
}

QString fnShopReply(int ACount)
{
    QStringList shops;
    // Shops are numbered from 1 as P1, P2 and so on; a count of 0 gives an empty list.
    for (int shop = 1; shop <= ACount; ++shop)
        shops.append(QStringLiteral(R"({"patsto_nm":"가게 %1번 매장","patsto_no":"P%1"})").arg(shop));
    return QStringLiteral(R"({"dlt_patstoMbrId":[%1]})").arg(shops.join(QLatin1Char(',')));
}

class MealTicketPOSUiTest : public MealTicketPageUiTest
{
protected:
    void SetUp() override
    {
        MealTicketPageUiTest::SetUp();
        FPage = std::make_unique<TfrmMealTicketPOSSetting>(&FWindow);
        FService.prInstall(*FPage);
        FPage->show();
        FPage->InitForm();
    }
    void TearDown() override
    {
        FPage.reset();
        MealTicketPageUiTest::TearDown();
    }
    // P1 gets three menus and P2 one: M1 unbound with a window that ends before it starts, M2
    // bound to DEVICE-one, M3 bound to device-two, and M4 in shop P2.
    void prLoad(int AShops)
    {
        FService.prSet(WM_RESPONSEPATSTOLIST, fnShopReply(AShops));
        FService.prSet(WM_RESPONSEMEALTICKETMENULIST,
            fnMenuReply({ fnMenuJson("P1", "M1", "0", "", "1200", "1100"), fnMenuJson("P1", "M2", "1", "DEVICE-one", "1130", "1400"),
                fnMenuJson("P1", "M3", "1", "device-two", "", ""), fnMenuJson("P2", "M4", "0", "", "", "") }));
        FPage->RefreshForm();
    }
    // The state picture's name is kept in column 2 under Qt::UserRole.
    QString fnPicture(int ARow) const { return FPage->grdMenuList->item(ARow, 2)->data(Qt::UserRole).toString(); }
    std::unique_ptr<TfrmMealTicketPOSSetting> FPage;
};

TEST_F(MealTicketPOSUiTest, BindingStatesAndTheStoreReplaced)
{
    prLoad(1);
    // Only the three menus of the chosen shop P1 are listed.
    ASSERT_TRUE(fnWaitUntil([&] { return FPage->grdMenuList->rowCount() == 3; }));
    // With a single shop the shop bar stays hidden.
    EXPECT_FALSE(FPage->FShopPicker->Pan_PatStoCombo->isVisible());
    EXPECT_EQ(fnPicture(0), QStringLiteral("IMG_MEAL_TICKET_USAGE_OFF"));
    // M2 reads as bound to this device, though its uuid differs from device-ONE in case.
    EXPECT_EQ(fnPicture(1), QStringLiteral("IMG_MEAL_TICKET_USAGE_ON"));
    // M3, bound to another device, gets the disabled picture.
    EXPECT_EQ(fnPicture(2), QStringLiteral("IMG_MEAL_TICKET_USAGE_DISALBE"));
    EXPECT_EQ(fnCellText(FPage->grdMenuList, 1, 10), QStringLiteral("1"));
    fnSaveScreenshot(&FWindow, QStringLiteral("mealticket_pos_binding_states"));
    const TMealTicketMenuList store = gGlobalList->MealTicketMenuList();
    // The store keeps all four menus, P2's included.
    ASSERT_EQ(store.size(), 4);
    // M1's window, from 12:00 to 11:00, is stored empty; M2's 1130 is stored as 11:30:00.
    EXPECT_TRUE(store.at(0).MealTcktUseStaTm.isEmpty());
    EXPECT_EQ(store.at(1).MealTcktUseStaTm, QStringLiteral("11:30:00"));
    EXPECT_EQ(store.at(3).PatstoNo, QStringLiteral("P2"));
    ASSERT_EQ(FService.FRequests.size(), 2);
    // The shop list asks with the business number's first ten digits and its last four as sotid.
    EXPECT_EQ(FService.FRequests.at(0).RequestStr, QStringLiteral(R"({"dma_para":{"biz_reg_no":"1234567890","sotid":"0001"}})"));
}

TEST_F(MealTicketPOSUiTest, BindThenReleaseAndARefusal)
{
    prLoad(1);
    ASSERT_TRUE(fnWaitUntil([&] { return FPage->grdMenuList->rowCount() == 3; }));
    // The binding writes go through this HTTP fake, not the scripted request thread.
    THttpFake http;
    http.prSetDefault(THttpFake::fnReply(R"({"head":{"result":"SUCCESS","resultCode":"0000","resultMsg":""}})"));
    FPage->prBindingClick(0);
    EXPECT_EQ(fnPicture(0), QStringLiteral("IMG_MEAL_TICKET_USAGE_ON"));
    // A second click on the same row releases it.
    FPage->prBindingClick(0);
    EXPECT_EQ(fnPicture(0), QStringLiteral("IMG_MEAL_TICKET_USAGE_OFF"));
    // A menu bound to another device sends nothing, so only two writes are recorded.
    FPage->prBindingClick(2);
    ASSERT_EQ(http.fnRequests().size(), 2);
    // The write sends gDeviceUUID as set, device-ONE.
    EXPECT_TRUE(QString::fromUtf8(http.fnRequests().at(0).FBody).contains(QStringLiteral(R"("device_uuid":"device-ONE","menu_id":"M1","use_yn":"1")")));
    EXPECT_TRUE(QString::fromUtf8(http.fnRequests().at(1).FBody).contains(QStringLiteral(R"("use_yn":"0")")));
    // Queued replies come before the default success, so the next write is refused.
    http.prQueue(THttpFake::fnReply(R"({"head":{"result":"FAIL","resultCode":"E201","resultMsg":"다른 POS에서 사용 중인 메뉴입니다."}})"));
    QString text;
    prExpectMessage(text);
    FPage->prBindingClick(0);
    EXPECT_TRUE(text.contains(QStringLiteral("다른 POS에서 사용 중인 메뉴입니다."))) << text.toStdString();
    EXPECT_EQ(fnPicture(0), QStringLiteral("IMG_MEAL_TICKET_USAGE_OFF"));
    // A refused bind leaves the row unbound, its picture and column 6 unchanged.
    EXPECT_EQ(fnCellText(FPage->grdMenuList, 0, 6), QStringLiteral("0"));
}

// The shop count to load, whether the shop bar should show, and how many menu lists the first load
// asks for.
struct TShopCase
{
    const char* FName;
    int FShops;
    bool FBarShown;
    int FMenuRequests;
};

void PrintTo(const TShopCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class ShopPickerTest : public MealTicketPOSUiTest, public ::testing::WithParamInterface<TShopCase>
{
};

TEST_P(ShopPickerTest, Shops)
{
    prLoad(GetParam().FShops);
    // With no shops no menu list is asked for; otherwise the first shop's menus are fetched once.
    ASSERT_TRUE(fnWaitUntil([&] { return int(FService.FRequests.size()) == 1 + GetParam().FMenuRequests && !FPage->tmPatSto->isActive() && !FPage->tmMealTicketMenu->isActive(); }));
    ASSERT_TRUE(fnWaitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(FPage->FShopPicker->Pan_PatStoCombo->isVisible(), GetParam().FBarShown);
    // Choosing from the list is only possible with two or more shops.
    if (GetParam().FShops < 2)
        return;
    FPage->FShopPicker->prToggle();
    TDropDownPicker* list = FPage->FShopPicker->Pan_PatStoList;
    ASSERT_TRUE(list->isVisible());
    // The drop-down is at least as wide as the bar it opens from.
    EXPECT_GE(list->width(), FPage->FShopPicker->Pan_PatStoCombo->width());
    fnSaveScreenshot(&FWindow, QStringLiteral("mealticket_pos_shop_picker"));
    // Choosing P2 closes the list and fetches its menus, which hold only M4.
    FPage->FShopPicker->prChoose(1);
    EXPECT_FALSE(list->isVisible());
    ASSERT_TRUE(fnWaitUntil([&] { return FService.FRequests.size() == 3 && FPage->grdMenuList->rowCount() == 1; }));
    EXPECT_EQ(FPage->FShopPicker->PatStoNo(), QStringLiteral("P2"));
}

INSTANTIATE_TEST_SUITE_P(Picker, ShopPickerTest,
    ::testing::Values(TShopCase { "None", 0, false, 0 }, TShopCase { "One", 1, false, 1 }, TShopCase { "Several", 8, true, 1 }),
    [](const ::testing::TestParamInfo<TShopCase>& AInfo) { return std::string(AInfo.param.FName); });

// ---- both shop-picker pages ----------------------------------------------------------

struct TListFailureCase
{
    // The case name, which page to test, and which list fails.
    const char* FName;
    bool FTimePage;
    // The shop list is answered, so the menu list is the one that fails.
    bool FShopsAnswered;
};

void PrintTo(const TListFailureCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class ShopPageListFailureTest : public MealTicketPageUiTest, public ::testing::WithParamInterface<TListFailureCase>
{
};

// A list that fails on the way only closes the spinner: no popup, nothing
// stored, and the next showing asks again for the list that failed.
TEST_P(ShopPageListFailureTest, ClosesTheSpinnerOnly)
{
    std::unique_ptr<TfrmMealTicketPOSSetting> posPage;
    std::unique_ptr<TfrmMealTicketTimeSetting> timePage;
    // Both pages share the shop-page base, which carries the timers and the shop picker the checks
    // use.
    TfrmMealTicketShopPageBase* page = nullptr;
    if (GetParam().FTimePage)
        page = (timePage = std::make_unique<TfrmMealTicketTimeSetting>(&FWindow)).get();
    else
        page = (posPage = std::make_unique<TfrmMealTicketPOSSetting>(&FWindow)).get();
    // RefreshForm is called on the concrete page type.
    const auto refresh = [&] {
        if (timePage)
            timePage->RefreshForm();
        else
            posPage->RefreshForm();
    };
    FService.prInstall(*page);
    page->show();
    // Without a scripted reply the shop list fails; with one, the menu list is the first
    // unscripted request and fails instead.
    if (GetParam().FShopsAnswered)
        FService.prSet(WM_RESPONSEPATSTOLIST, fnShopReply(1));
    const int32_t failed = GetParam().FShopsAnswered ? WM_RESPONSEMEALTICKETMENULIST : WM_RESPONSEPATSTOLIST;
    // Settled means all expected requests are sent, both list timers are idle and no popup is
    // open.
    const auto settled = [&](qsizetype ARequests) {
        return FService.FRequests.size() == ARequests && !page->tmPatSto->isActive() && !page->tmMealTicketMenu->isActive()
            && QApplication::activeModalWidget() == nullptr;
    };

    refresh();
    // The shop request comes alone, or it is followed by the menu request when the shops are
    // answered.
    const qsizetype requests = GetParam().FShopsAnswered ? 2 : 1;
    ASSERT_TRUE(fnWaitUntil([&] { return settled(requests); }));
    EXPECT_EQ(FService.FRequests.constLast().Msg, failed);
    // No shop is picked when the shop list failed.
    EXPECT_EQ(page->FShopPicker->PatStoNo().isEmpty(), !GetParam().FShopsAnswered);
    // A failed list stores nothing.
    EXPECT_EQ(gGlobalList->MealTicketMenuList().size(), 0);

    refresh();
    // The next showing sends exactly one request, again for the list that failed; an answered shop
    // list is not asked for again.
    ASSERT_TRUE(fnWaitUntil([&] { return settled(requests + 1); }));
    EXPECT_EQ(FService.FRequests.constLast().Msg, failed);
}

INSTANTIATE_TEST_SUITE_P(Pages, ShopPageListFailureTest,
    ::testing::Values(TListFailureCase { "POSShopList", false, false }, TListFailureCase { "POSMenuList", false, true },
        TListFailureCase { "TimeShopList", true, false }, TListFailureCase { "TimeMenuList", true, true }),
    [](const ::testing::TestParamInfo<TListFailureCase>& AInfo) { return std::string(AInfo.param.FName); });

// ---- usable hours ------------------------------------------------------------------

class MealTicketTimeUiTest : public MealTicketPageUiTest
{
protected:
    void SetUp() override
    {
        MealTicketPageUiTest::SetUp();
        FPage = std::make_unique<TfrmMealTicketTimeSetting>(&FWindow);
        FService.prInstall(*FPage);
        FPage->show();
        FPage->InitForm();
        FService.prSet(WM_RESPONSEPATSTOLIST, fnShopReply(1));
        // M1 has a valid 12:15 to 13:30 window, M2 has none, and M3's 13:00 to 12:00 window ends
        // before it starts.
        FService.prSet(WM_RESPONSEMEALTICKETMENULIST,
            fnMenuReply({ fnMenuJson("P1", "M1", "0", "", "1215", "1330"), fnMenuJson("P1", "M2", "0", "", "", ""),
                fnMenuJson("P1", "M3", "0", "", "1300", "1200") }));
        FPage->RefreshForm();
        // Only M1 gets a time frame. EXPECT is used here because an ASSERT inside SetUp would not
        // stop the test body.
        EXPECT_TRUE(fnWaitUntil([&] { return FPage->MenuFrames().size() == 1 && QApplication::activeModalWidget() == nullptr; }));
    }
    void TearDown() override
    {
        FPage.reset();
        MealTicketPageUiTest::TearDown();
    }
    std::unique_ptr<TfrmMealTicketTimeSetting> FPage;
};

TEST_F(MealTicketTimeUiTest, LoadedRowAndItsTimeList)
{
    TframeMenuTimeTable* frame = FPage->fnFrame(QStringLiteral("M1"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->objectName(), QStringLiteral("MenuTimeTable1"));
    // Hour 12 and hour 13 are shown with different Korean prefixes.
    EXPECT_EQ(frame->fnText(tfStartHour)->text(), QStringLiteral("낮 12 시"));
    EXPECT_EQ(frame->fnText(tfStartMin)->text(), QStringLiteral("15 분"));
    EXPECT_EQ(frame->fnText(tfEndHour)->text(), QStringLiteral("오후 1 시"));
    // Save stays disabled until a field changes.
    EXPECT_FALSE(FPage->Img_MealTicketSettingSave->isEnabled());
    fnSaveScreenshot(&FWindow, QStringLiteral("mealticket_time_filled"));
    // "15 분" is no row of the minute list: the first row is chosen.
    FPage->prTimeFieldPressed(QStringLiteral("M1"), tfStartMin);
    ASSERT_TRUE(FPage->Pan_HourList->isVisible());
    // A value with no row in the list selects row 0.
    EXPECT_EQ(FPage->Pan_HourList->grdList->currentRow(), 0);
    EXPECT_TRUE(frame->fnIsOpen(tfStartMin));
    // Pressing the open field again closes the list and the field's open mark.
    FPage->prTimeFieldPressed(QStringLiteral("M1"), tfStartMin);
    EXPECT_FALSE(FPage->Pan_HourList->isVisible());
    EXPECT_FALSE(frame->fnIsOpen(tfStartMin));
    // Hour 13 is past row 5: it becomes the top row.
    FPage->prTimeFieldPressed(QStringLiteral("M1"), tfEndHour);
    EXPECT_EQ(FPage->Pan_HourList->grdList->currentRow(), 13);
    // The current hour is scrolled to the top when it lies beyond the list's first rows.
    EXPECT_EQ(FPage->Pan_HourList->TopRow(), 13);
    fnSaveScreenshot(&FWindow, QStringLiteral("mealticket_time_list_open"));
    // Choosing row 15 sets the end hour to 15 and enables the save.
    FPage->Pan_HourList->grdList->cellClicked(15, 0);
    EXPECT_EQ(frame->fnText(tfEndHour)->text(), QStringLiteral("오후 3 시"));
    EXPECT_TRUE(FPage->Img_MealTicketSettingSave->isEnabled());
    // The store holds every menu, the bad window emptied.
    const TMealTicketMenuList store = gGlobalList->MealTicketMenuList();
    ASSERT_EQ(store.size(), 3);
    // M3's inverted window is stored empty.
    EXPECT_TRUE(store.at(2).MealTcktUseStaTm.isEmpty());
}

TEST_F(MealTicketTimeUiTest, AddSaveAndTheMixedResult)
{
    QString text;
    prExpectMessage(text);
    // Add without a picked menu only shows a message.
    FPage->Img_MealTicketMenu_AddClick();
    EXPECT_TRUE(text.contains(QStringLiteral("식권 메뉴를 선택해 주세요."))) << text.toStdString();
    FPage->prToggleMenuPicker();
    ASSERT_TRUE(FPage->Pan_MenuList->isVisible());
    fnSaveScreenshot(&FWindow, QStringLiteral("mealticket_time_menu_picker"));
    FPage->grdMenuListClickCell(1);
    EXPECT_EQ(FPage->Lb_MealTicketMenu->text(), QStringLiteral("메뉴M2"));
    FPage->Img_MealTicketMenu_AddClick();
    ASSERT_EQ(FPage->MenuFrames().size(), 2);
    EXPECT_EQ(FPage->MenuFrames().at(1)->objectName(), QStringLiteral("MenuTimeTable2"));
    // A new frame defaults to a window ending at minute 30, as the save body below shows: 1100 to
    // 1130.
    EXPECT_EQ(FPage->MenuFrames().at(1)->fnText(tfEndMin)->text(), QStringLiteral("30 분"));
    // Deleting a frame moves the remaining ones up, so the M2 frame lands at the top.
    FPage->DeleteMenuTimeTable(QStringLiteral("M1"));
    ASSERT_EQ(FPage->MenuFrames().size(), 1);
    EXPECT_EQ(FPage->MenuFrames().at(0)->y(), 0);

    THttpFake http;
    // Three results, one of them a failure; the message counts them as two set and one not.
    http.prQueue(THttpFake::fnReply(R"({"head":{"resultCode":"0000"},"body":{"response_list":[{"result_code":"0000"},{"result_code":"E1"},{"result_code":"0000"}]}})"));
    int refreshesDuringSave = -1;
    prAnswer<TfrmMessagePopUp>(true, [&](TfrmMessagePopUp& APopup) {
        text = APopup.lblMsg->text();
        EXPECT_TRUE(FPage->SelfSave());
        const qsizetype before = FService.FRequests.size();
        FPage->RefreshForm();
        // Requests sent by a RefreshForm during the save, plus 10 if it started the menu timer; 0
        // means the refresh was held off while SelfSave was true.
        refreshesDuringSave = int(FService.FRequests.size() - before) + (FPage->tmMealTicketMenu->isActive() ? 10 : 0);
    });
    FPage->Img_MealTicketSettingSaveClick();
    // The save flag is cleared once the result popup is answered.
    EXPECT_FALSE(FPage->SelfSave());
    ASSERT_EQ(http.fnRequests().size(), 1);
    // The deleted M1 goes out with del_yn 1 and 0000 times, and the added M2 with its default
    // window.
    EXPECT_EQ(QString::fromUtf8(http.fnRequests().at(0).FBody),
        QStringLiteral(R"({"dataHeader":{"QXVType":"1","serviceCode":"OPFIFFMT0001"},"dataBody":{"patsto_no":"P1","chg_chan_gbn":"01","change_list":[)"
                       R"({"patsto_no":"P1","menu_id":"M1","meal_tckt_use_sta_tm":"0000","meal_tckt_use_end_tm":"0000","del_yn":"1"},)"
                       R"({"patsto_no":"P1","menu_id":"M2","meal_tckt_use_sta_tm":"1100","meal_tckt_use_end_tm":"1130","del_yn":"0"}]}})"));
    EXPECT_TRUE(text.contains(QStringLiteral("2 개의 메뉴가 식권 이용시간이 설정되었습니다."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1 개의 메뉴는 식권 이용시간이 설정되지 않았습니다."))) << text.toStdString();
    EXPECT_EQ(refreshesDuringSave, 0);
    // The save's own reload follows.
    ASSERT_TRUE(fnWaitUntil([&] { return FPage->MenuFrames().size() == 1 && !FPage->tmMealTicketMenu->isActive()
                                      && QApplication::activeModalWidget() == nullptr; }));
}

TEST_F(MealTicketTimeUiTest, ChecksStopTheSaveBeforeSending)
{
    THttpFake http;
    TframeMenuTimeTable* frame = FPage->fnFrame(QStringLiteral("M1"));
    ASSERT_NE(frame, nullptr);
    FPage->prTimeFieldPressed(QStringLiteral("M1"), tfEndHour);
    // The end becomes hour 12 with the minute at row 1, which is not after the 12:15 start.
    FPage->Pan_HourList->grdList->cellClicked(12, 0);
    FPage->prTimeFieldPressed(QStringLiteral("M1"), tfEndMin);
    FPage->Pan_HourList->grdList->cellClicked(1, 0);
    QString text;
    prExpectMessage(text);
    FPage->Img_MealTicketSettingSaveClick();
    EXPECT_TRUE(text.contains(QStringLiteral("[메뉴M1] 메뉴의 이용 시작시간이 종료시간보다 크거나 같을 수 없습니다.")))
        << text.toStdString();
    // The failed check sends nothing.
    EXPECT_TRUE(http.fnRequests().isEmpty());
}

} // namespace
