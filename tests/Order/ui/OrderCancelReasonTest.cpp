#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <QCoreApplication>
#include <QLabel>
#include <QTableWidget>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Common/uTypeDef.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/ui/uOrderCancelReason.h"
#include "Platform/Messages.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

const QString cDeliveryTrouble =
    QStringLiteral("배달 과정에서 발생한 불편으로 주문이 취소되었습니다. 불편을 드려 죄송합니다.");
const QString cShopReason = QStringLiteral("가게사정으로 주문이 취소되었어요. 불편을 드려 죄송합니다.");

struct TOrderShape
{
    const char* Type;      // "01" delivery, "02" packaging, "04" shop meal
    const char* DelvType;  // "02" the own fleet
    const char* Progress;
};

std::unique_ptr<TOrder> fnOrder(const TOrderShape& AShape)
{
    auto order = std::make_unique<TOrder>();
    order->FOrdNo = QStringLiteral("O100");
    order->FOrdId = QStringLiteral("B26121300100");
    order->FPatstoNo = QStringLiteral("1001");
    order->FOrdTpCd = QString::fromLatin1(AShape.Type);
    order->FDelvTpCd = QString::fromLatin1(AShape.DelvType);
    order->SetSetlDt(QStringLiteral("20261213"));
    order->SetSetlTm(QStringLiteral("114500"));
    order->FCmptDttm = QStringLiteral("20261213123000");
    order->SetOrdProgStatCd(QString::fromLatin1(AShape.Progress));
    return order;
}

QString fnMenuReply(const QString& ARows, const char* ACode = "0000", const char* AMessage = "OK")
{
    return QStringLiteral(R"({"head":{"result":"S","resultCode":"%1","resultMsg":"%2"},"body":{"menuList":[%3]}})")
        .arg(QLatin1String(ACode), QLatin1String(AMessage), ARows);
}

const QString cTwoRows = QStringLiteral(
    R"({"optn_yn":"0","menu_nm":"떡볶이","menu_id":"501"},{"optn_yn":"1","menu_nm":"<b>치즈</b> 추가","menu_id":"7001"})");

// The dialog with recording services: requests posted, updates sent, and
// the confirm popup's answer.
class OrderCancelReasonTest : public ::testing::Test
{
protected:
    OrderCancelReasonTest()
    {
        gDomainUrl.prSet(QStringLiteral("https://svc.example"));
        gDomainPort.prSet(QStringLiteral("443"));
        prBuildServicePaths();
        gBizRegNo.prSet(QStringLiteral("123456789012"));
        FOwner.resize(1024, 768);
        FOwner.show();
    }

    std::unique_ptr<TfrmOrderCancelReason> fnDialog(const TOrderShape& AShape)
    {
        TOrderCancelReasonServices services;
        services.PostRequest = [this](std::unique_ptr<TRequestHttp>& ARecord) { FPosted.push_back(std::move(ARecord)); };
        services.SendJSonObject = [this](const QString& AUrl, const QString& ARequest, QString& AReply) {
            FSent.push_back({AUrl, ARequest});
            if (FReplies.empty())
                return false;
            AReply = FReplies.front();
            FReplies.erase(FReplies.begin());
            return true;
        };
        services.ShowOKCancelPopUp = [this](QWidget*, const QString& ATitle, const QString& AMessage) {
            FConfirmTexts = {ATitle, AMessage};
            return FConfirm;
        };
        auto dialog = std::make_unique<TfrmOrderCancelReason>(&FOwner, services);
        dialog->SetOrder(*fnOrder(AShape));
        return dialog;
    }

    // Lets the dialog's one-shot timer ask for the menu list. The timer's
    // millisecond may not have passed by the first look at the event queue,
    // so wait for the request itself.
    void prSettle()
    {
        const size_t posted = FPosted.size();
        fnWaitUntil([this, posted] { return FPosted.size() > posted; });
    }

    void prAnswerMenu(TfrmOrderCancelReason& ADialog, const QString& AReply)
    {
        ASSERT_TRUE(fnPostMessage(ADialog.fnHandle(), WM_RESPONSEORDERMENU, 0, 0, fnMakePayload(AReply)));
        QCoreApplication::sendPostedEvents(&ADialog, WM_RESPONSEORDERMENU);
    }

    // The reasons shown, left to right.
    static QList<int> fnShownReasons(const TfrmOrderCancelReason& ADialog)
    {
        QList<std::pair<int, int>> shown;
        for (int reason : fnAllCancelReasons()) {
            TImage* button = ADialog.fnReasonButton(reason);
            if (!button->isHidden())
                shown.append({button->x(), reason});
        }
        std::sort(shown.begin(), shown.end());
        QList<int> reasons;
        for (const auto& entry : shown)
            reasons.append(entry.second);
        return reasons;
    }

    QWidget FOwner;
    std::vector<std::unique_ptr<TRequestHttp>> FPosted;
    std::vector<std::pair<QString, QString>> FSent;
    std::vector<QString> FReplies;
    bool FConfirm = true;
    std::pair<QString, QString> FConfirmTexts;
};

struct TReasonRowCase
{
    const char* Name;
    TOrderShape Shape;
    QList<int> Reasons;
    int Width;
    const char* SizePart;
};

void PrintTo(const TReasonRowCase& ACase, std::ostream* AStream)
{
    *AStream << ACase.Name;
}

class ReasonRowTest : public OrderCancelReasonTest, public ::testing::WithParamInterface<TReasonRowCase>
{
};

TEST_P(ReasonRowTest, OrderGetsItsButtonsWithReason04Chosen)
{
    const TReasonRowCase& row = GetParam();
    std::unique_ptr<TfrmOrderCancelReason> dialog = fnDialog(row.Shape);
    dialog->show();
    EXPECT_EQ(fnShownReasons(*dialog), row.Reasons);
    int left = 28;
    for (int reason : row.Reasons) {
        SCOPED_TRACE(reason);
        TImage* button = dialog->fnReasonButton(reason);
        EXPECT_EQ(button->geometry(), QRect(left, 170, row.Width, 68));
        left += row.Width + 6;
        EXPECT_EQ(button->ResName(), fnCancelReasonPicture(reason, QString::fromLatin1(row.SizePart), reason == 4));
    }
    EXPECT_EQ(dialog->ReasonCd(), QStringLiteral("04"));
    EXPECT_EQ(dialog->ReasonMsg(), cShopReason);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("lblReasonMsg"))->text(), cShopReason);
    EXPECT_EQ(dialog->height(), TfrmOrderCancelReason::cClientHeight);
    EXPECT_TRUE(fnSaveScreenshot(dialog.get(), QStringLiteral("order_cancel_reason_") + QLatin1String(row.Name)));
}

INSTANTIATE_TEST_SUITE_P(
    ByOrder, ReasonRowTest,
    ::testing::Values(TReasonRowCase{"shop_delivery", {"01", "01", "20"}, {3, 6, 2, 1, 5, 4}, 128, ""},
                      TReasonRowCase{"own_fleet_10", {"01", "02", "10"}, {3, 1, 4}, 262, "_260"},
                      TReasonRowCase{"own_fleet_20", {"01", "02", "20"}, {3, 1, 22, 4}, 195, "_190"},
                      TReasonRowCase{"own_fleet_22", {"01", "02", "22"}, {3, 1, 24, 4}, 195, "_190"},
                      TReasonRowCase{"packaging", {"02", "01", "20"}, {3, 1, 4}, 262, "_260"},
                      TReasonRowCase{"shop_meal", {"04", "01", "20"}, {3, 1, 13, 4}, 195, "_190"}),
    [](const ::testing::TestParamInfo<TReasonRowCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(OrderCancelReasonTest, ChosenReasonLightsItsButtonAndSoldOutGrowsTheDialog)
{
    std::unique_ptr<TfrmOrderCancelReason> dialog = fnDialog({"01", "02", "20"});
    dialog->show();
    prSettle();
    ASSERT_EQ(FPosted.size(), 1u);
    EXPECT_EQ(FPosted[0]->Msg, WM_RESPONSEORDERMENU);
    EXPECT_EQ(FPosted[0]->Target, dialog->fnHandle());
    EXPECT_EQ(FPosted[0]->Url, QStringLiteral("https://svc.example:443/o2o/shop/pu/requestOrderMenuDetail"));
    EXPECT_EQ(FPosted[0]->RequestStr,
              QStringLiteral(R"({"dataHeader":{"QXVType":"1","serviceCode":"PU02"},"dataBody":{"patsto_no":"1001","ord_no":"O100"}})"));

    prMouseClick(dialog->fnReasonButton(22));
    EXPECT_EQ(dialog->ReasonCd(), QStringLiteral("22"));
    EXPECT_EQ(dialog->ReasonMsg(), cDeliveryTrouble);
    EXPECT_EQ(dialog->fnReasonButton(22)->ResName(), QStringLiteral("IMG_ORDER_CANCEL_REASON22_190_ON"));
    EXPECT_EQ(dialog->fnReasonButton(4)->ResName(), QStringLiteral("IMG_ORDER_CANCEL_REASON04_190_OFF"));
    EXPECT_EQ(dialog->height(), TfrmOrderCancelReason::cClientHeight);

    prMouseClick(dialog->fnReasonButton(3));
    EXPECT_EQ(dialog->ReasonCd(), QStringLiteral("03"));
    EXPECT_EQ(dialog->height(), TfrmOrderCancelReason::cSoldOutClientHeight);
    EXPECT_TRUE(dialog->fnSoldOutGrid()->isVisible());
    prSettle();
    EXPECT_EQ(FPosted.size(), 2u);
    prAnswerMenu(*dialog, fnMenuReply(cTwoRows));
    ASSERT_EQ(dialog->fnSoldOutGrid()->rowCount(), 2);
    EXPECT_EQ(dialog->fnSoldOutGrid()->item(1, 0)->text(), QStringLiteral("옵션"));
    EXPECT_EQ(dialog->fnSoldOutGrid()->item(1, 1)->text(), QStringLiteral("<b>치즈</b> 추가"));
    EXPECT_EQ(dialog->fnSoldOutGrid()->item(1, 4)->text(), QStringLiteral("7001"));
    EXPECT_TRUE(fnSaveScreenshot(dialog.get(), QStringLiteral("order_cancel_reason_sold_out")));

    prMouseClick(dialog->fnReasonButton(1));
    EXPECT_EQ(dialog->ReasonCd(), QStringLiteral("01"));
    EXPECT_EQ(dialog->height(), TfrmOrderCancelReason::cClientHeight);
    EXPECT_FALSE(dialog->fnSoldOutGrid()->isVisible());
}

// Where the dialog of the given size stands centred over its owner, as
// "x,y" so that a failure shows it.
std::string fnCentredOver(const QWidget& AOwner, const QSize& ADialog)
{
    const QRect area = AOwner.frameGeometry();
    return std::to_string(area.left() + static_cast<int>(std::lround((area.width() - ADialog.width()) / 2.0))) + "," +
           std::to_string(area.top() + static_cast<int>(std::lround((area.height() - ADialog.height()) / 2.0)));
}

std::string fnPlace(const QWidget& AWindow)
{
    return std::to_string(AWindow.x()) + "," + std::to_string(AWindow.y());
}

// The dialog opens where a press of a reason puts it, centred over its
// owner: the first press does not move it, the sold-out reason's taller
// dialog is centred again.
TEST_F(OrderCancelReasonTest, OpensCentredOverItsOwnerWhereAPressKeepsIt)
{
    FOwner.move(40, 30);
    std::unique_ptr<TfrmOrderCancelReason> dialog = fnDialog({"01", "01", "20"});
    dialog->show();
    const std::string opened = fnPlace(*dialog);
    EXPECT_TRUE(fnSaveScreenshotWithPopUp(&FOwner, dialog.get(), QStringLiteral("order_cancel_reason_opened")));
    EXPECT_EQ(opened, fnCentredOver(FOwner, dialog->size()));
    prMouseClick(dialog->fnReasonButton(1));
    EXPECT_EQ(fnPlace(*dialog), opened) << "the first press keeps the dialog where it opened";
    prMouseClick(dialog->fnReasonButton(3));
    ASSERT_EQ(dialog->height(), TfrmOrderCancelReason::cSoldOutClientHeight);
    EXPECT_EQ(fnPlace(*dialog), fnCentredOver(FOwner, dialog->size()));
    EXPECT_TRUE(fnSaveScreenshotWithPopUp(&FOwner, dialog.get(), QStringLiteral("order_cancel_reason_sold_out_centred")));
}

TEST_F(OrderCancelReasonTest, OrdersWithoutARowOfTheirOwnChooseReason04AndKeepTheirPictures)
{
    // An own-fleet order being delivered, and an order of another type.
    for (const TOrderShape& shape : {TOrderShape{"01", "02", "30"}, TOrderShape{"03", "01", "20"}}) {
        SCOPED_TRACE(shape.Type);
        std::unique_ptr<TfrmOrderCancelReason> dialog = fnDialog(shape);
        dialog->show();
        EXPECT_EQ(fnShownReasons(*dialog), (QList<int>{3, 6, 2, 1, 5, 4}));
        prMouseClick(dialog->fnReasonButton(6));
        EXPECT_EQ(dialog->ReasonCd(), QStringLiteral("04"));
        EXPECT_EQ(dialog->fnReasonButton(6)->ResName(), QStringLiteral("IMG_ORDER_CANCEL_REASON06_OFF"));
        EXPECT_EQ(dialog->fnReasonButton(4)->ResName(), QStringLiteral("IMG_ORDER_CANCEL_REASON04_ON"));
    }
    // The badge names no reason: 04, every picture off.
    std::unique_ptr<TfrmOrderCancelReason> dialog = fnDialog({"02", "01", "20"});
    dialog->show();
    prMouseClick(dialog->fnReasonButton(1));
    dialog->btnReasonClick(dialog->findChild<QLabel*>(QStringLiteral("ImgOrdTpCd")));
    EXPECT_EQ(dialog->ReasonCd(), QStringLiteral("04"));
    for (int reason : {3, 1, 4})
        EXPECT_TRUE(dialog->fnReasonButton(reason)->ResName().endsWith(QStringLiteral("_OFF"))) << reason;
}

TEST_F(OrderCancelReasonTest, HeaderShowsOrderTimeOrTheFinishTimeInTheAccent)
{
    std::unique_ptr<TfrmOrderCancelReason> waiting = fnDialog({"01", "01", "20"});
    EXPECT_EQ(waiting->findChild<QLabel*>(QStringLiteral("lblTimeTitle"))->text(), QStringLiteral("주문시간"));
    EXPECT_EQ(waiting->findChild<QLabel*>(QStringLiteral("lblTime"))->text(), QStringLiteral("2026.12.13 11:45"));
    std::unique_ptr<TfrmOrderCancelReason> finished = fnDialog({"01", "01", "40"});
    auto* title = finished->findChild<QLabel*>(QStringLiteral("lblTimeTitle"));
    auto* time = finished->findChild<QLabel*>(QStringLiteral("lblTime"));
    EXPECT_EQ(title->text(), QStringLiteral("완료시간"));
    EXPECT_EQ(time->text(), QStringLiteral("2026.12.13 12:30"));
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(0xFB, 0x52, 0x1C));
    EXPECT_EQ(time->palette().color(QPalette::WindowText), QColor(0xFB, 0x52, 0x1C));
    EXPECT_EQ(finished->findChild<QLabel*>(QStringLiteral("lblOrderNo"))->text(), QStringLiteral("B26121300100"));
}

TEST_F(OrderCancelReasonTest, MenuReplyFillsTheGridOnlyWhenItSaysOk)
{
    std::unique_ptr<TfrmOrderCancelReason> dialog = fnDialog({"02", "01", "20"});
    prAnswerMenu(*dialog, fnMenuReply(cTwoRows, "0000", "FAIL"));
    EXPECT_EQ(dialog->fnSoldOutGrid()->rowCount(), 0);
    prAnswerMenu(*dialog, fnMenuReply(cTwoRows));
    EXPECT_EQ(dialog->fnSoldOutGrid()->rowCount(), 2);
    prAnswerMenu(*dialog, QStringLiteral("not json"));
    EXPECT_EQ(dialog->fnSoldOutGrid()->rowCount(), 2);
    // A row without its id ends the list; the rows before it stay.
    prAnswerMenu(*dialog, fnMenuReply(QStringLiteral(R"({"optn_yn":"0","menu_nm":"김밥","menu_id":"9"},{"optn_yn":"0","menu_nm":"라면"})")));
    ASSERT_EQ(dialog->fnSoldOutGrid()->rowCount(), 1);
    EXPECT_EQ(dialog->fnSoldOutGrid()->item(0, 1)->text(), QStringLiteral("김밥"));
}

TEST_F(OrderCancelReasonTest, DecliningTheConfirmationDoesNothing)
{
    std::unique_ptr<TfrmOrderCancelReason> dialog = fnDialog({"02", "01", "20"});
    dialog->show();
    prMouseClick(dialog->fnReasonButton(3));
    prAnswerMenu(*dialog, fnMenuReply(cTwoRows));
    dialog->prToggleSoldOutRow(0);
    FConfirm = false;
    dialog->btnOKClick();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), 0);
    EXPECT_TRUE(FSent.empty());
    EXPECT_EQ(FConfirmTexts.first,
              QStringLiteral("주문취소를 진행하면 철회할 수 없습니다.\r\n취소하려는 주문이 맞는지 다시 확인해주세요."));
    EXPECT_EQ(FConfirmTexts.second, QStringLiteral("[B26121300100] 주문취소를 진행하겠습니까?"));
}

TEST_F(OrderCancelReasonTest, SoldOutWithNothingTickedSendsNothingAndEndsWithOk)
{
    std::unique_ptr<TfrmOrderCancelReason> dialog = fnDialog({"02", "01", "20"});
    dialog->show();
    prMouseClick(dialog->fnReasonButton(3));
    prAnswerMenu(*dialog, fnMenuReply(cTwoRows));
    dialog->btnOKClick();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(FSent.empty());
    EXPECT_EQ(dialog->ReasonCd(), QStringLiteral("03"));
}

TEST_F(OrderCancelReasonTest, TickedRowsEachSendTheirUpdateAndFailuresShowEscaped)
{
    std::unique_ptr<TfrmOrderCancelReason> dialog = fnDialog({"02", "01", "20"});
    dialog->show();
    prMouseClick(dialog->fnReasonButton(3));
    prAnswerMenu(*dialog, fnMenuReply(cTwoRows));
    prMouseClick(dialog->fnSoldOutGrid()->viewport());  // a click elsewhere ticks nothing
    dialog->prToggleSoldOutRow(0);
    dialog->prToggleSoldOutRow(1);
    FReplies = {QStringLiteral(R"({"dma_error":{"result":"SUCCESS","resultCode":"000","resultMsg":""}})"),
                QStringLiteral(R"({"dma_error":{"result":"SUCCESS","resultCode":"001","resultMsg":""}})")};
    dialog->btnOKClick();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(FSent.size(), 2u);
    EXPECT_EQ(FSent[0].first, QStringLiteral("https://svc.example:443/o2o/shop/me/requestChgMenuSoldOutUpdate"));
    EXPECT_EQ(FSent[0].second,
              QStringLiteral(R"({"dma_req":{"patsto_no":"1001","menu_id":"501","sldot_yn":1,"fin_chg_id":"1234567890"}})"));
    EXPECT_EQ(FSent[1].first, QStringLiteral("https://svc.example:443/o2o/shop/me/requestChgSoldOutOptUpdate"));
    EXPECT_EQ(FSent[1].second,
              QStringLiteral(R"({"dma_req":{"patsto_no":"1001","optn_id":"7001","hide_yn":0,"sldot_yn":1,"fin_chg_id":"1234567890"}})"));
    // Only the option failed; its name is kept as written, not as markup,
    // for the popup that shows it once the dialog has closed.
    const QString message = dialog->SoldOutFailures();
    EXPECT_EQ(message, fnSoldOutFailureHtml({true, QStringLiteral("<b>치즈</b> 추가"), QStringLiteral("7001"), true}));
    EXPECT_TRUE(message.contains(QStringLiteral("(옵션)&nbsp;&lt;b&gt;치즈&lt;/b&gt; 추가")));
    EXPECT_FALSE(message.contains(QStringLiteral("떡볶이")));
    EXPECT_TRUE(fnSaveScreenshot(dialog.get(), QStringLiteral("order_cancel_reason_sold_out_failed")));
}

// Each way a sold-out update fails counts as failed.
TEST_F(OrderCancelReasonTest, SoldOutUpdateFailsUnlessSuccessWith000)
{
    const TSoldOutLine line{false, QStringLiteral("떡볶이"), QStringLiteral("501"), true};
    struct TCase
    {
        const char* Name;
        bool Sent;
        const char* Reply;
        bool Expected;
    };
    const TCase cases[] = {
        {"success", true, R"({"dma_error":{"result":"SUCCESS","resultCode":"000"}})", true},
        {"success with another code", true, R"({"dma_error":{"result":"SUCCESS","resultCode":"900"}})", false},
        {"failure with 000", true, R"({"dma_error":{"result":"FAIL","resultCode":"000"}})", false},
        {"no dma_error", true, R"({"head":{"resultCode":"0000"}})", false},
        {"not json", true, "<html>", false},
        {"transport failure", false, "", false},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Name);
        const TSoldOutSender send = [&row](const QString&, const QString&, QString& AReply) {
            AReply = QString::fromUtf8(row.Reply);
            return row.Sent;
        };
        EXPECT_EQ(SetSoldOutMenu(line, QStringLiteral("1001"), QStringLiteral("1234567890"), send), row.Expected);
    }
}

// The reply of a request whose dialog has closed finds no receiver: it is
// dropped, its text freed (the sanitizer build reports a leak otherwise).
TEST_F(OrderCancelReasonTest, MenuReplyAfterTheDialogClosedIsDropped)
{
    THandle target = cNoHandle;
    {
        std::unique_ptr<TfrmOrderCancelReason> dialog = fnDialog({"02", "01", "20"});
        prSettle();
        ASSERT_EQ(FPosted.size(), 1u);
        target = FPosted[0]->Target;
    }
    EXPECT_FALSE(fnIsReceiverAlive(target));
    EXPECT_FALSE(fnPostMessage(target, WM_RESPONSEORDERMENU, 0, 0, fnMakePayload(fnMenuReply(cTwoRows))));
    QCoreApplication::processEvents();
}

} // namespace
