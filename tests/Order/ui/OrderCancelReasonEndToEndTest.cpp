#include <gtest/gtest.h>

#include <ostream>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTableWidget>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Common/uTypeDef.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/ui/uOrderCancelReason.h"
#include "Agent/Order/ui/uOrderCancelReasonRules.h"
#include "Agent/Server/uRequestHttpThread.h"
#include "tests/Server/SimulatorFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"
#include "tools/simulator/uSimOrderBook.h"

namespace {

const QString cMenuPath = QStringLiteral("/o2o/shop/pu/requestOrderMenuDetail");

// The simulator over HTTPS, the request thread running and the first
// delivery order of its fixtures.
class OrderCancelReasonEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FLink.fnStart(QStringLiteral(QX_SOURCE_DIR "/tools/simulator/fixtures"), error)) << error.toStdString();
        gGlobalList = std::make_unique<TGlobalList>();
        gHttpReadTimeout = 30000;
        gBizRegNo.prSet(QStringLiteral("1234567890"));
        FThread.prStart();
        FOrder.FPatstoNo = QStringLiteral("P0001");
        FOrder.FOrdNo = QStringLiteral("O240105001");
        FOrder.FOrdId = QStringLiteral("24010512345");
        FOrder.FOrdTpCd = QStringLiteral("01");
        FOrder.SetOrdProgStatCd(QStringLiteral("20"));
        FServices.ShowOKCancelPopUp = [](QWidget*, const QString&, const QString&) { return true; };
    }
    void TearDown() override
    {
        FThread.prStop();
        gGlobalList.reset();
    }

    TSimulatorLink FLink;
    TRequestHttpThread FThread{0};
    TOrder FOrder;
    TOrderCancelReasonServices FServices = fnDefaultOrderCancelReasonServices();
    QWidget FOwner;
};

TEST_F(OrderCancelReasonEndToEnd, MenusComeThroughTheRequestThreadAndTickedOnesAreMarkedSoldOut)
{
    TfrmOrderCancelReason dialog(&FOwner, FServices);
    dialog.SetOrder(FOrder);
    dialog.show();
    prMouseClick(dialog.fnReasonButton(3));
    ASSERT_TRUE(fnWaitUntil([&] { return dialog.fnSoldOutGrid()->rowCount() == 3; }, std::chrono::seconds(60)));
    EXPECT_EQ(dialog.fnSoldOutGrid()->item(1, 1)->text(), QStringLiteral("공기밥 추가"));
    dialog.prToggleSoldOutRow(0);
    dialog.prToggleSoldOutRow(1);
    dialog.btnOKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(FLink.FSimulator.fnOrderBook().fnSoldOuts(),
              (QList<QPair<QString, QString>>{{QStringLiteral("menu"), QStringLiteral("M100")},
                                              {QStringLiteral("option"), dialog.fnSoldOutGrid()->item(1, 4)->text()}}));
    EXPECT_TRUE(dialog.SoldOutFailures().isEmpty());
}

// The reply to a dialog that closed while its request travelled is dropped
// by the message layer and its text freed (the sanitizer build reports a
// leak otherwise); the thread serves the next request as before.
TEST_F(OrderCancelReasonEndToEnd, ReplyAfterTheDialogClosedIsDropped)
{
    FLink.FSimulator.prScript(cMenuPath, TSimReply::fnDelayed(TSimReply::fnResultCode(QStringLiteral("0000"),
                                                                                       QStringLiteral("OK")),
                                                              500));
    {
        TfrmOrderCancelReason dialog(&FOwner, FServices);
        dialog.SetOrder(FOrder);
        ASSERT_TRUE(fnWaitUntil([&] { return !FLink.FSimulator.fnRequests(cMenuPath).isEmpty(); },
                                std::chrono::seconds(60)));
    }
    TMessageSink sink;
    auto record = std::make_unique<TRequestHttp>();
    record->RequestStr = fnOrderMenuRequest(FOrder.FPatstoNo, FOrder.FOrdNo);
    record->Url = gUrlRequestOrderMenuDetail.fnGet();
    record->Msg = WM_RESPONSEORDERMENU;
    record->Target = sink.fnHandle();
    prPostRequestHttp(record);
    ASSERT_FALSE(record);
    ASSERT_TRUE(fnWaitUntil([&] { return sink.fnTakeMessages().contains(WM_RESPONSEORDERMENU); },
                            std::chrono::seconds(60)));
    EXPECT_EQ(FLink.FSimulator.fnRequests(cMenuPath).size(), 2);
}

// Shop numbers and ids are the service's texts: each reaches the simulator
// as the very JSON string the dialog holds, whatever it looks like.
struct TIdCase
{
    const char* FName;
    const char* FId;
};

void PrintTo(const TIdCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

// A value as it stood in the request: "0001234" with its quotes, 1234 without.
std::string fnJsonOf(const QJsonValue& AValue)
{
    const QString text = QString::fromUtf8(QJsonDocument(QJsonArray{AValue}).toJson(QJsonDocument::Compact));
    return text.mid(1, text.size() - 2).toStdString();
}

class OrderCancelReasonIds : public OrderCancelReasonEndToEnd, public ::testing::WithParamInterface<TIdCase>
{
};

TEST_P(OrderCancelReasonIds, GoOutAsTheTextsTheyAre)
{
    const QString id = QString::fromLatin1(GetParam().FId);
    for (const bool option : {false, true}) {
        SCOPED_TRACE(option ? "option" : "menu");
        const QString path = option ? QStringLiteral("/o2o/shop/me/requestChgSoldOutOptUpdate")
                                    : QStringLiteral("/o2o/shop/me/requestChgMenuSoldOutUpdate");
        // The id stands for the shop number too.
        EXPECT_TRUE(SetSoldOutMenu({option, QStringLiteral("떡볶이"), id, true}, id, QStringLiteral("1234567890"),
                                   FServices.SendJSonObject));
        const QList<TSimRequest> sent = FLink.FSimulator.fnRequests(path);
        ASSERT_EQ(sent.size(), 1);
        const QJsonObject body = sent.last().FJson.object().value(QStringLiteral("dma_req")).toObject();
        const std::string quoted = '"' + id.toStdString() + '"';
        EXPECT_EQ(fnJsonOf(body.value(QStringLiteral("patsto_no"))), quoted);
        EXPECT_EQ(fnJsonOf(body.value(option ? QStringLiteral("optn_id") : QStringLiteral("menu_id"))), quoted);
        EXPECT_TRUE(body.value(QStringLiteral("sldot_yn")).isDouble());
    }
}

INSTANTIATE_TEST_SUITE_P(SoldOut, OrderCancelReasonIds,
                         ::testing::Values(TIdCase{"LeadingZeros", "0001234"}, TIdCase{"BeyondDoublePrecision", "12345678901234567"},
                                           TIdCase{"Exponent", "1e3"}, TIdCase{"Letters", "P0001"}, TIdCase{"PlainDigits", "42"}),
                         [](const auto& AInfo) { return std::string(AInfo.param.FName); });

} // namespace
