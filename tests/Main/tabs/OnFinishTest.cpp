/*
 * Tests TfrmOnFinish with every outside call replaced. The OnFinishTest fixture builds the tab
 * with services that record confirmations, popups, reason-dialog calls, cancel requests and
 * prints. It answers them from FConfirm, FChoice and FResult, or from the program's real reason
 * dialog when FDialogServices is set. Tests put orders on a TOrderBoard, call prShow to publish,
 * refresh and select, then read the detail pane, buttons and recorded calls. A fake clock starting
 * at fnTabsNow lets times be set relative to now and moved across the 24-hour cancel limit.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableWidget>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Main/tabs/uOnFinish.h"
#include "Agent/Main/tabs/uOrderDetailPane.h"
#include "Agent/Main/tabs/uOrderList.h"
#include "Agent/Main/tabs/uOrderTabColumn.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Order/ui/uOrderCancelReason.h"
#include "Agent/Server/uRequestHttpThread.h"
#include "Platform/Messages.h"
#include "Agent/Widgets/uQXImage.h"
#include "tests/Main/tabs/TabsTestSupport.h"
#include "tests/Server/ServerTestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

const QString cDeliveryAgencyHint = QStringLiteral("배달대행 취소를 대행사에 직접 해주세요.");

// A finished ("40") order settled the minutes before now and finished 20
// minutes later, or a cancelled ("90") one with its cancel time and reason.
TOrderSetup fnFinished(int AMinutesAgo)
{
    return [AMinutesAgo](TOrder& AOrder) {
        AOrder.FCmptDttm = fnTabsNow().addSecs(60 * (20 - AMinutesAgo)).toString(QStringLiteral("yyyyMMddHHmmss"));
    };
}

// With 30, the cancel time is 20 minutes back, so at 12:00 it is 11:40, matching "취소시간 11:40". The
// reason text set here is what lblCancelReason is expected to show.
TOrderSetup fnCancelled(int AMinutesAgo)
{
    return [AMinutesAgo](TOrder& AOrder) {
        AOrder.FCnclDttm = fnTabsNow().addSecs(60 * (10 - AMinutesAgo)).toString(QStringLiteral("yyyyMMddHHmmss"));
        AOrder.FOrdCnclRsn = QStringLiteral("고객님 요청으로 주문이 취소되었어요.");
    };
}

class OnFinishTest : public ::testing::Test
{
protected:
    // Pointing gMainWindowHandle at FMainWindow makes messages the tab posts to the main window
    // land in this fixture's sink. The destructor clears it because the sink dies with the
    // fixture.
    OnFinishTest()
    {
        gMainWindowHandle = FMainWindow.fnHandle();
        FWindow.resize(940, 951);
        TOnFinishServices services = fnDefaultOnFinishServices();
        services.Orders = FBoard.fnServices();
        // Recorded as "title|message". The answer is FConfirm as it is at call time, so a test can
        // change it between clicks.
        services.ShowOKCancelPopUp = [this](QWidget*, const QString& ATitle, const QString& AMessage) {
            FConfirms.append(ATitle + QLatin1Char('|') + AMessage);
            return FConfirm;
        };
        services.ShowMessagePopUp = [this](QWidget*, const QString& ATitle, const QString& AMessage, bool ADim) {
            FPopUps.append({ATitle, AMessage, ADim});
        };
        // Records the order number before answering, so FDialogOrders shows whether the dialog
        // step was reached. An empty FChoice stands for a dismissed dialog.
        services.ChooseCancelReason = [this](QWidget* AOwner, const TOrder& AOrder) {
            FDialogOrders.append(AOrder.FOrdNo);
            return FDialogServices ? fnShowOrderCancelReason(AOwner, AOrder, *FDialogServices) : FChoice;
        };
        // Recorded in argument order joined by '|': store number, order date, order number,
        // message, reason code and order type. For example, "P001|20261213|C1|...|04|01".
        services.OrderCancel = [this](const QString& APatstoNo, const QString& AOrdDt, const QString& AOrdNo,
                                      const QString& AMessage, const QString& AReason, const QString& AOrdTpCd) {
            FCancels.append(QStringList{APatstoNo, AOrdDt, AOrdNo, AMessage, AReason, AOrdTpCd}.join(QLatin1Char('|')));
            return FResult;
        };
        // Recorded as "kind|store|order". The reprint test relies on the order of the entries.
        services.PrintOutReceipt = [this](int32_t AKind, const QString& APatstoNo, const QString& AOrdNo) {
            FPrints.append(QStringLiteral("%1|%2|%3").arg(AKind).arg(APatstoNo, AOrdNo));
        };
        // The tab is a child of FWindow, which deletes it.
        FTab = new TfrmOnFinish(&FWindow, services);
        FTab->setGeometry(0, 0, 940, 951);
        FWindow.show();
    }

    ~OnFinishTest() override { gMainWindowHandle = cNoHandle; }

    // A failed ASSERT here only returns from this helper, not from the calling test, so the caller
    // continues with whatever order is selected.
    void prShow(const QString& AOrdNo)
    {
        FBoard.prPublish();
        FTab->RefreshOrder();
        FTab->fnOrderList()->SetSelectOrder(AOrdNo);
        ASSERT_EQ(FTab->fnOrder().FOrdNo, AOrdNo);
    }

    QLabel* fnPaneLabel(const char* AName) const
    {
        return FTab->fnDetailPane()->fnControl<QLabel>(QString::fromLatin1(AName));
    }
    TImage* fnCancelButton() const { return FTab->fnButton(QStringLiteral("btnFinishCancel")); }

    struct TPopUp
    {
        QString Title;
        QString Message;
        bool Dim = false;
    };

    // Declared first, so it is constructed before and destroyed after the board, the window and
    // the tab.
    TFakeClock FClock{fnTabsNow()};
    TMessageSink FMainWindow;
    TOrderBoard FBoard;
    QWidget FWindow;
    TfrmOnFinish* FTab = nullptr;
    bool FConfirm = true;
    // Default choice: reason "01" with the customer-request text.
    // DecliningTheConfirmationOrTheDialogSendsNothing resets it to model a dismissed dialog.
    std::optional<TOrderCancelChoice> FChoice =
        TOrderCancelChoice{QStringLiteral("01"), QStringLiteral("고객님 요청으로 주문이 취소되었어요.")};
    // Set, the cancel button opens the program's own dialog with these
    // services instead of answering with FChoice.
    std::optional<TOrderCancelReasonServices> FDialogServices;
    // Default cancel result. Tests that need another outcome assign FResult before clicking.
    TApiResult FResult{QStringLiteral("0000"), QStringLiteral("취소 처리되었습니다.")};
    QStringList FConfirms;
    QList<TPopUp> FPopUps;
    QStringList FDialogOrders;
    QStringList FCancels;
    QStringList FPrints;
};

// One header case: the order state and reservation flag put in, and each header label's expected
// text.
struct TDateCase
{
    const char* Name;
    const char* Code;
    bool Reserve;
    const char* DateTitle;
    const char* Date;
    const char* OrdTime;
    const char* CmplTime;
    const char* PayResult;
    const char* CancelReason;
};

void PrintTo(const TDateCase& ACase, std::ostream* AStream)
{
    *AStream << ACase.Name;
}

class OnFinishDateTest : public OnFinishTest, public ::testing::WithParamInterface<TDateCase>
{
};

// Settled 12:00 - 30 minutes; finished 20 minutes later, cancelled 10
// minutes later; a reservation for 13:30.
TEST_P(OnFinishDateTest, HeaderShowsTheDatesOfItsState)
{
    const TDateCase& row = GetParam();
    const bool cancelled = QLatin1String(row.Code) == QLatin1String("90");
    // The reservation date and time make lblOrdTime read "예약시간 13:30" instead of the order time.
    // The finish or cancel time is still derived from the settle 30 minutes back.
    FBoard.prPut(QStringLiteral("F1"), QStringLiteral("02"), QString::fromLatin1(row.Code), 30, [&](TOrder& AOrder) {
        (cancelled ? fnCancelled(30) : fnFinished(30))(AOrder);
        if (row.Reserve) {
            AOrder.FRsrvYN = true;
            AOrder.FRsrvDt = QStringLiteral("20261213");
            AOrder.FRsrvTm = QStringLiteral("133000");
        }
    });
    prShow(QStringLiteral("F1"));
    EXPECT_EQ(fnPaneLabel("lblDateTimeTitle")->text(), QString::fromUtf8(row.DateTitle));
    EXPECT_EQ(fnPaneLabel("lblOrderDateTime")->text(), QString::fromUtf8(row.Date));
    EXPECT_EQ(fnPaneLabel("lblOrdTime")->text(), QString::fromUtf8(row.OrdTime));
    EXPECT_EQ(fnPaneLabel("lblOrdCmplTime")->text(), QString::fromUtf8(row.CmplTime));
    EXPECT_EQ(fnPaneLabel("lblPayResult")->text(), QString::fromUtf8(row.PayResult));
    EXPECT_EQ(fnPaneLabel("lblCancelReason")->text(), QString::fromUtf8(row.CancelReason));
    // Saves a screenshot named after the case once the window has settled, and expects the save to
    // succeed.
    EXPECT_TRUE(fnSaveSettled(&FWindow, QStringLiteral("on_finish_") + QLatin1String(row.Name)));
}

INSTANTIATE_TEST_SUITE_P(
    ByState, OnFinishDateTest,
    ::testing::Values(
        TDateCase{"finished", "40", false, "완료일자", "2026.12.13", "주문시간 11:30", "완료시간 11:50", "결제완료", ""},
        TDateCase{"finished_reservation", "40", true, "완료일자", "2026.12.13", "예약시간 13:30", "완료시간 11:50",
                  "결제완료", ""},
        TDateCase{"cancelled", "90", false, "취소일자", "2026.12.13", "주문시간 11:30", "취소시간 11:40", "취소",
                  "고객님 요청으로 주문이 취소되었어요."},
        TDateCase{"cancelled_reservation", "90", true, "취소일자", "2026.12.13", "예약시간 13:30", "취소시간 11:40",
                  "취소", "고객님 요청으로 주문이 취소되었어요."}),
    [](const ::testing::TestParamInfo<TDateCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(OnFinishTest, CancelButtonOnlyForFinishedOrdersOfTheShop)
{
    struct TCase
    {
        const char* OrdNo;
        const char* Type;
        const char* Code;
        const char* DelvType;
        bool Test;
        bool Visible;
    };
    const TCase cases[] = {
        {"V1", "01", "40", "01", false, true},   // delivery by the shop
        {"V2", "02", "40", "01", false, true},   // packaging
        {"V3", "01", "90", "01", false, false},  // cancelled
        {"V4", "01", "40", "02", false, false},  // own fleet
        {"V5", "04", "40", "01", true, false},   // test order
    };
    // Every order gets both a finish and a cancel time. Only the code, delivery type and test flag
    // differ between rows, so they alone decide whether the button shows.
    for (const TCase& row : cases)
        FBoard.prPut(QString::fromLatin1(row.OrdNo), QString::fromLatin1(row.Type), QString::fromLatin1(row.Code), 30,
                     [&row](TOrder& AOrder) {
                         fnFinished(30)(AOrder);
                         fnCancelled(30)(AOrder);
                         AOrder.FDelvTpCd = QString::fromLatin1(row.DelvType);
                         AOrder.FTestOrderYN = row.Test;
                     });
    FBoard.prPublish();
    FTab->RefreshOrder();
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.OrdNo);
        FTab->fnOrderList()->SetSelectOrder(QString::fromLatin1(row.OrdNo));
        ASSERT_EQ(FTab->fnOrder().FOrdNo, QString::fromLatin1(row.OrdNo));
        // Visibility and enabled state must agree: a hidden cancel button is also disabled.
        EXPECT_EQ(fnCancelButton()->isVisible(), row.Visible);
        EXPECT_EQ(fnCancelButton()->isEnabled(), row.Visible);
    }
}

// Settled 30 minutes before 12:00: cancellable until 11:30 the next day.
TEST_F(OnFinishTest, CancelIsRefusedFromTwentyFourHoursOn)
{
    FBoard.prPut(QStringLiteral("D1"), QStringLiteral("01"), QStringLiteral("40"), 30, fnFinished(30));
    prShow(QStringLiteral("D1"));
    const QDateTime settled = fnTabsNow().addSecs(-30 * 60);

    // One second before the 24 hours are up, the click still reaches the reason dialog.
    FClock.prSetNow(settled.addDays(1).addSecs(-1));
    FResult = {QStringLiteral("8001"), QString()};
    FTab->btnFinishCancelClick();
    EXPECT_EQ(FDialogOrders, QStringList{QStringLiteral("D1")});

    // Exactly 24 hours after settling, the click is refused with a dimmed popup. FDialogOrders and
    // FCancels stay at the one entry from the first click.
    FClock.prSetNow(settled.addDays(1));
    FPopUps.clear();
    FTab->btnFinishCancelClick();
    EXPECT_EQ(FDialogOrders.size(), 1);
    ASSERT_EQ(FPopUps.size(), 1);
    EXPECT_EQ(FPopUps[0].Title, QStringLiteral("결제 완료 후 24시간이 지난 완료 주문은 취소할 수 없습니다."));
    EXPECT_EQ(FPopUps[0].Message, QStringLiteral("고객센터로 문의하여 주시기 바랍니다."));
    EXPECT_TRUE(FPopUps[0].Dim);
    EXPECT_EQ(FCancels.size(), 1);
    EXPECT_EQ(FConfirms.last(), QStringLiteral("[B2612130D1] 주문은 이미 완료된 주문입니다.|주문취소를 진행하겠습니까?"));
}

TEST_F(OnFinishTest, DecliningTheConfirmationOrTheDialogSendsNothing)
{
    FBoard.prPut(QStringLiteral("D2"), QStringLiteral("01"), QStringLiteral("40"), 30, fnFinished(30));
    prShow(QStringLiteral("D2"));
    // A declined confirmation stops before the dialog. An accepted confirmation followed by an
    // empty choice reaches the dialog but sends no request.
    FConfirm = false;
    FTab->btnFinishCancelClick();
    EXPECT_TRUE(FDialogOrders.isEmpty());
    FConfirm = true;
    FChoice.reset();
    FTab->btnFinishCancelClick();
    EXPECT_EQ(FDialogOrders.size(), 1);
    EXPECT_TRUE(FCancels.isEmpty());
}

// What the person in front of the screen reads, blanks left out: the texts
// drawn by every window shown.
QString fnShownText()
{
    QString shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            for (const TDrawnText& run : fnDrawnTexts(window))
                shown += run.Text;
    return shown.remove(QRegularExpression(QStringLiteral("[\\s\\x{00A0}]")));
}

// Reason 03 with two ticked rows, the menu's sold-out update going through
// and the option's failing: once the dialog's modal loop has ended, the
// option's message is on screen, and stays there until confirmed, while
// the cancellation has already gone out; the menu's is nowhere. The log
// names the update that failed.
TEST_F(OnFinishTest, ASoldOutUpdateThatFailedIsOnScreenAfterTheDialogClosed)
{
    // The log in a folder of the test's own, the program folder as it was after.
    struct TLogFolder
    {
        TTestDir Dir;
        const QString Before = gAppDir.fnGet();
        TLogFolder()
        {
            prFreeLog();
            gAppDir.prSet(Dir.fnPath());
        }
        ~TLogFolder()
        {
            prFreeLog();
            gAppDir.prSet(Before);
        }
    } folder;
    // The domain and port are set before prBuildServicePaths, so the URLs the dialog posts to end
    // in the service names the SendJSonObject stub matches on.
    gLogFileName.prSet(QString());
    gDomainUrl.prSet(QStringLiteral("https://svc.example"));
    gDomainPort.prSet(QStringLiteral("443"));
    prBuildServicePaths();
    FBoard.prPut(QStringLiteral("S1"), QStringLiteral("02"), QStringLiteral("40"), 30, fnFinished(30));
    prShow(QStringLiteral("S1"));
    std::vector<std::unique_ptr<TRequestHttp>> posted;
    TOrderCancelReasonServices dialogServices;
    // Queued records are only kept alive in posted; none is sent.
    dialogServices.PostRequest = [&posted](std::unique_ptr<TRequestHttp>& ARecord) {
        posted.push_back(std::move(ARecord));
    };
    // The option sold-out update is answered with resultCode "001" and every other URL with "000".
    // The test expects only the option's failure to reach the screen and the log.
    dialogServices.SendJSonObject = [](const QString& AUrl, const QString&, QString& AReply) {
        AReply = AUrl.endsWith(QLatin1String("requestChgSoldOutOptUpdate"))
                     ? QStringLiteral(R"({"dma_error":{"result":"SUCCESS","resultCode":"001","resultMsg":""}})")
                     : QStringLiteral(R"({"dma_error":{"result":"SUCCESS","resultCode":"000","resultMsg":""}})");
        return true;
    };
    dialogServices.ShowOKCancelPopUp = [](QWidget*, const QString&, const QString&) { return true; };
    FDialogServices = dialogServices;

    bool dialogShown = false;
    // Registered before the click, because btnFinishCancelClick does not return while the dialog's
    // modal loop runs. When the dialog is visible, the callback picks reason 3, delivers the menu
    // reply at once with sendPostedEvents, ticks both rows and presses OK.
    prWhen([] { return gFrmOrderCancelReason && gFrmOrderCancelReason->isVisible(); },
           [&dialogShown] {
               TfrmOrderCancelReason* dialog = gFrmOrderCancelReason;
               prMouseClick(dialog->fnReasonButton(3));
               const QString menus = QStringLiteral(
                   R"({"head":{"result":"S","resultCode":"0000","resultMsg":"OK"},"body":{"menuList":[)"
                   R"({"optn_yn":"0","menu_nm":"로제떡볶이","menu_id":"501"},)"
                   R"({"optn_yn":"1","menu_nm":"<b>치즈</b> 추가","menu_id":"7001"}]}})");
               // One plain menu row and one option row whose name contains markup. The markup is
               // expected on screen and in the log as literal text.
               fnPostMessage(dialog->fnHandle(), WM_RESPONSEORDERMENU, 0, 0, fnMakePayload(menus));
               QCoreApplication::sendPostedEvents(dialog, WM_RESPONSEORDERMENU);
               dialogShown = dialog->fnSoldOutGrid()->rowCount() == 2;
               dialog->prToggleSoldOutRow(0);
               dialog->prToggleSoldOutRow(1);
               dialog->btnOKClick();
           });
    // Read when a window is modal again after the dialog, then confirmed.
    QString shown;
    qsizetype cancelsBefore = -1;
    bool confirmed = false;
    // Fires once the reason dialog is gone and another modal window is up. Capturing
    // FCancels.size() at that moment shows whether the cancellation was sent before the message
    // appeared.
    prWhen([] { return !gFrmOrderCancelReason && QApplication::activeModalWidget(); },
           [&] {
               auto* popUp = qobject_cast<QDialog*>(QApplication::activeModalWidget());
               shown = fnShownText();
               cancelsBefore = FCancels.size();
               fnSaveScreenshotWithPopUp(&FWindow, popUp, QStringLiteral("order_cancel_sold_out_failed_after_dialog"));
               // Staff confirm it; nothing else takes it away.
               confirmed = popUp && popUp->isVisible() && popUp->result() == 0;
               if (popUp)
                   popUp->accept();
           });
    FTab->btnFinishCancelClick();
    ASSERT_TRUE(dialogShown) << "the dialog did not list the two rows";
    ASSERT_EQ(FCancels.size(), 1) << "the cancellation did not go out";
    EXPECT_TRUE(FCancels[0].contains(QStringLiteral("|03|")));
    // The second callback may run after the click has returned, so the test waits for it rather
    // than reading cancelsBefore at once.
    EXPECT_TRUE(fnWaitUntil([&] { return cancelsBefore >= 0; }))
        << "no window showed anything after the dialog closed";
    EXPECT_EQ(cancelsBefore, 1) << "the message came before the cancellation went out";
    EXPECT_TRUE(shown.contains(QStringLiteral("(옵션)<b>치즈</b>추가"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("품절처리에실패하였습니다."))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("로제떡볶이"))) << shown.toStdString();
    EXPECT_TRUE(confirmed) << "the message was not waiting for staff";
    // Frees the log so everything written so far can be read back from the test folder's "logs".
    prFreeLog();
    const QString log = fnReadFolderText(folder.Dir.fnFile(QStringLiteral("logs")));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "uOrderCancelReason.btnOKClick | (옵션) <b>치즈</b> 추가 (7001) 품절 처리에 실패하였습니다. (S1)")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("로제떡볶이"))) << log.toStdString();
}

struct TCancelCase
{
    const char* Name;
    const char* Code;
    const char* Message;
    bool Cancelled;
    const char* DeliveryCallError;  // the text posted to the main window; null for none
    const char* PopUp;              // the failure popup's text; null for none
};

void PrintTo(const TCancelCase& ACase, std::ostream* AStream)
{
    *AStream << ACase.Name;
}

class OnFinishCancelTest : public OnFinishTest, public ::testing::WithParamInterface<TCancelCase>
{
};

TEST_P(OnFinishCancelTest, CancelResultReachesTheStoreAndTheUser)
{
    const TCancelCase& row = GetParam();
    FBoard.prPut(QStringLiteral("C1"), QStringLiteral("01"), QStringLiteral("40"), 30, fnFinished(30));
    prShow(QStringLiteral("C1"));
    FResult = {QString::fromLatin1(row.Code), QString::fromUtf8(row.Message)};
    // Reason "04" with its text. The expected request line below adds store "P001", date
    // "20261213" and type "01" from the board's order.
    FChoice = TOrderCancelChoice{QStringLiteral("04"), QStringLiteral("가게사정으로 주문이 취소되었어요. 불편을 드려 죄송합니다.")};
    FTab->btnFinishCancelClick();

    ASSERT_EQ(FCancels.size(), 1);
    EXPECT_EQ(FCancels[0], QStringLiteral("P001|20261213|C1|가게사정으로 주문이 취소되었어요. 불편을 드려 죄송합니다.|04|01"));
    EXPECT_EQ(FBoard.fnCopy(QStringLiteral("C1"))->OrdProgStatCd(), row.Cancelled ? QStringLiteral("90") : QStringLiteral("40"));
    if (row.Cancelled) {
        EXPECT_EQ(FTab->fnCancelCountText(), QStringLiteral("취소 1 건"));
    }
    // Delivers the messages the tab posted to the main window, so WM_DELIVERYCALLERROR texts are
    // in FMessages before they are filtered.
    QCoreApplication::sendPostedEvents(&FMainWindow);
    QStringList posted;
    for (const TReceivedMessage& message : std::as_const(FMainWindow.FMessages))
        if (message.FMsg == WM_DELIVERYCALLERROR)
            posted.append(message.FText);
    if (row.DeliveryCallError)
        EXPECT_EQ(posted, QStringList{QString::fromUtf8(row.DeliveryCallError)});
    else
        EXPECT_TRUE(posted.isEmpty());
    if (row.PopUp) {
        ASSERT_EQ(FPopUps.size(), 1);
        EXPECT_EQ(FPopUps[0].Title, QStringLiteral("주문취소 처리가 되지 않았습니다."));
        EXPECT_EQ(FPopUps[0].Message, QString::fromUtf8(row.PopUp));
    } else {
        EXPECT_TRUE(FPopUps.isEmpty());
    }
}

// Four outcomes. "0000" and "9983" both cancel, and "9983" also posts its message joined with the
// agency hint by '/'. "8002" leaves the order at "40" and shows its message with each <br> or <BR>
// as a new line after a leading one. An empty reply shows just "\n".
INSTANTIATE_TEST_SUITE_P(
    ByCode, OnFinishCancelTest,
    ::testing::Values(TCancelCase{"done", "0000", "취소 처리되었습니다.", true, nullptr, nullptr},
                      TCancelCase{"agency_called", "9983", "배달대행 호출 건입니다.", true,
                                  "배달대행 호출 건입니다./배달대행 취소를 대행사에 직접 해주세요.", nullptr},
                      TCancelCase{"refused", "8002", "이미 처리된<br>주문입니다.<BR>확인해주세요.", false, nullptr,
                                  "\n이미 처리된\n주문입니다.\n확인해주세요."},
                      TCancelCase{"no_reply", "", "", false, nullptr, "\n"}),
    [](const ::testing::TestParamInfo<TCancelCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(OnFinishTest, AllFiltersOffShowsNoOrderAndZeroCounts)
{
    FBoard.prPut(QStringLiteral("A1"), QStringLiteral("01"), QStringLiteral("40"), 30, fnFinished(30));
    FBoard.prPut(QStringLiteral("A2"), QStringLiteral("02"), QStringLiteral("40"), 20, fnFinished(20));
    FBoard.prPut(QStringLiteral("A3"), QStringLiteral("04"), QStringLiteral("90"), 10, fnCancelled(10));
    QLabel tabLabel;
    FTab->SetCountLabel(&tabLabel);
    FBoard.prPublish();
    FTab->RefreshOrder();
    // Two finished orders and one cancelled one. The tab label carries the total, 3, inside a FONT
    // tag.
    EXPECT_EQ(FTab->fnFinishCountText(), QStringLiteral("완료 2 건"));
    EXPECT_EQ(FTab->fnCancelCountText(), QStringLiteral("취소 1 건"));
    EXPECT_TRUE(tabLabel.text().contains(QStringLiteral(">3</FONT>")));
    EXPECT_TRUE(tabLabel.text().contains(QStringLiteral("완료")));
    // The count at the size the main window's first caption draws it at.
    EXPECT_EQ(fnFirstPointSize(tabLabel.text()), 21.0);
    EXPECT_TRUE(FTab->fnDetailPane()->isVisible());

    // Clicking each of the three filters once turns them all off. The counts then drop to zero and
    // the detail pane gives way to lblNoOrder.
    for (int index = 0; index < 3; ++index)
        prMouseClick(FTab->fnColumn()->fnFilter(index));
    EXPECT_EQ(FTab->fnFinishCountText(), QStringLiteral("완료 0 건"));
    EXPECT_EQ(FTab->fnCancelCountText(), QStringLiteral("취소 0 건"));
    EXPECT_TRUE(tabLabel.text().contains(QStringLiteral(">0</FONT>")));
    EXPECT_FALSE(FTab->fnDetailPane()->isVisible());
    EXPECT_TRUE(FTab->findChild<QLabel*>(QStringLiteral("lblNoOrder"))->isVisible());
}

// A finished own-fleet order ends its information with the agency and the
// pickup time, each only when known; the lot-number address is not shown.
TEST_F(OnFinishTest, OwnFleetOrderEndsWithItsAgencyAndPickupTime)
{
    // Builds a finished own-fleet order with the given agency name and pickup time. An empty
    // string for either leaves its row out.
    const auto ownFleet = [](const char* AAgency, const char* APickup) {
        return [AAgency, APickup](TOrder& AOrder) {
            fnFinished(30)(AOrder);
            AOrder.FDelvTpCd = QStringLiteral("02");
            AOrder.FDelvAgentNm = QString::fromUtf8(AAgency);
            AOrder.FDelvStaTm = QString::fromLatin1(APickup);
        };
    };
    FBoard.prPut(QStringLiteral("O1"), QStringLiteral("01"), QStringLiteral("40"), 30, ownFleet("한빛배달대행", "1145"));
    FBoard.prPut(QStringLiteral("O2"), QStringLiteral("01"), QStringLiteral("40"), 20, ownFleet("", ""));
    prShow(QStringLiteral("O1"));
    EXPECT_EQ(FTab->fnDetailPane()->fnShownRows(),
              (QStringList{QStringLiteral("pnlDelvAddressRoad"), QStringLiteral("pnlCustTel"),
                           QStringLiteral("pnlDelvAgentNm"), QStringLiteral("pnlPickUpFinTm")}));
    EXPECT_EQ(fnPaneLabel("lblDelvAgentNm")->text(), QStringLiteral("한빛배달대행"));
    // The pickup time "1145" is shown as hours and minutes.
    EXPECT_EQ(fnPaneLabel("lblPickUpFinTm")->text(), QStringLiteral("11시 45분"));
    FTab->fnOrderList()->SetSelectOrder(QStringLiteral("O2"));
    EXPECT_EQ(FTab->fnDetailPane()->fnShownRows(),
              (QStringList{QStringLiteral("pnlDelvAddressRoad"), QStringLiteral("pnlCustTel")}));
}

TEST_F(OnFinishTest, ReprintsQueueTheirSlipsAsReissues)
{
    FBoard.prPut(QStringLiteral("R1"), QStringLiteral("01"), QStringLiteral("40"), 30, fnFinished(30));
    prShow(QStringLiteral("R1"));
    prMouseClick(FTab->fnButton(QStringLiteral("btnFinishPrintShop")));
    prMouseClick(FTab->fnButton(QStringLiteral("btnFinishPrintCust")));
    // The shop slip was clicked first and is queued with kind 2; the customer slip follows with
    // kind 1.
    EXPECT_EQ(FPrints, (QStringList{QStringLiteral("2|P001|R1"), QStringLiteral("1|P001|R1")}));
}

TEST_F(OnFinishTest, MenuGridScrollsBySevenRows)
{
    FBoard.prPut(QStringLiteral("M1"), QStringLiteral("02"), QStringLiteral("40"), 30, [](TOrder& AOrder) {
        fnFinished(30)(AOrder);
        // Forty one-line menu entries, enough that the grid must scroll.
        for (int line = 0; line < 40; ++line) {
            TOrderDetail detail;
            detail.MenuID = QString::number(line);
            detail.MenuNm = QStringLiteral("메뉴 %1").arg(line);
            detail.OrdQty = 1;
            detail.OrdAmt = 1000;
            AOrder.AddOrderDetail(detail);
        }
    });
    prShow(QStringLiteral("M1"));
    QTableWidget* grid = FTab->fnDetailPane()->fnMenuGrid();
    ASSERT_EQ(grid->rowCount(), 40);
    // The scroll range follows the laid-out grid.
    QCoreApplication::processEvents();
    ASSERT_GE(grid->verticalScrollBar()->maximum(), 7);
    // One step down moves the grid by 7 rows; one step up returns it from 7 to 0.
    FTab->fnDetailPane()->prScrollMenu(true);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 7);
    FTab->fnDetailPane()->prScrollMenu(false);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
}

} // namespace
