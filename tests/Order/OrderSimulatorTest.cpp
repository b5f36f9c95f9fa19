/*
 * Tests the agent's order acceptance and order-detail requests against the service simulator
 * behind TSimulatorLink, and the simulator's control port. SetUp starts the link on the fixtures
 * and gives each test a fresh global list with the shop-meal flag off. Tests book orders with
 * fnBookOrder or over the control port and script replies per path or per order. They then call
 * the agent functions and check both the TOrder they change and what the simulator recorded: the
 * request bodies via fnLastBody, and the book's own order state. The fake clock's time, 2024-01-05
 * 12:34:56, is the acceptance stamp the accept test expects.
 */
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderAccept.h"
#include "Agent/Order/uOrderDetail.h"
#include "Agent/Server/uSendJSon.h"
#include "tests/Server/SimulatorFixture.h"
#include "tests/support/ClockFake.h"
#include "tools/simulator/uSimOrderBook.h"

namespace {

// The accept request of every order except own-fleet delivery goes here; own fleet uses
// cFleetAcceptPath.
const QString cAcceptPath = QStringLiteral("/o2o/shop/pu/requestOrderAccept");
const QString cFleetAcceptPath = QStringLiteral("/o2o/shop/pu/requestPokaDelvOrderAccept");

// The order's service values the simulator needs to know it.
QJsonObject fnBookOrder(const QString& ordNo, const QString& ordTpCd, const QString& delvTpCd)
{
    // Only baseInfo is booked, with progress "10", the state an order keeps when its acceptance is
    // refused.
    return QJsonObject{{QStringLiteral("baseInfo"), QJsonObject{{QStringLiteral("patsto_no"), QStringLiteral("P0001")},
                                                                {QStringLiteral("ord_no"), ordNo},
                                                                {QStringLiteral("ord_tp_cd"), ordTpCd},
                                                                {QStringLiteral("delv_tp_cd"), delvTpCd},
                                                                {QStringLiteral("ord_prog_stat_cd"), QStringLiteral("10")}}}};
}

class OrderSimulatorTest : public ::testing::Test
{
protected:
    // A fresh global list each test, so cook and delivery times set by one test do not reach
    // another.
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FLink.fnStart(QStringLiteral(QX_SOURCE_DIR "/tools/simulator/fixtures"), error))
            << error.toStdString();
        gGlobalList = std::make_unique<TGlobalList>();
        gShopMealSpclStoYN = false;
    }
    void TearDown() override
    {
        gGlobalList.reset();
        gShopMealSpclStoYN = false;
    }

    // The simulator's order book, for booking orders and reading their state after a request.
    TSimOrderBook& fnBook() { return FLink.FSimulator.fnOrderBook(); }

    // The body of the last request on the path, as the service received it.
    QJsonObject fnLastBody(const QString& path) const
    {
        // An empty list gives an empty object, so the checks then fail on empty values.
        const QList<TSimRequest> requests = FLink.FSimulator.fnRequests(path);
        return requests.isEmpty() ? QJsonObject()
                                  : requests.last().FJson.object().value(QStringLiteral("dataBody")).toObject();
    }

    TSimulatorLink FLink;
    // Fixed at 2024-01-05 12:34:56, the stamp the accept cases expect as FAcptDt + FAcptTm.
    TFakeClock FClock{QDateTime(QDate(2024, 1, 5), QTime(12, 34, 56))};
};

// One row of the accept table: how the order is set up, what the request to FPath must carry, and
// how the order must look afterwards.
struct TAcceptCase
{
    const char* FName;
    QString FOrdTpCd;
    QString FDelvTpCd;
    std::function<void(TOrder&)> FPrepare;  // settings and order beyond type
    QString FScriptedCode;                  // empty: the book's own "0000"
    // The path where the accept request must be found.
    QString FPath;
    // The minutes expected in cook_cmpt_expt_tm and delv_cmpt_expt_tm of the sent body.
    QString FCook;
    QString FDelivery;
    // The result code fnAcceptOrder must return, scripted or the book's own.
    QString FResultCode;
    QString FProgress;      // the order's progress afterwards
    QString FDelvProgress;  // its delivery progress afterwards
};

} // namespace

TEST_F(OrderSimulatorTest, AcceptOrderSendsMinutesAndMarksTheOrder)
{
    // Two rows differ only in the scripted code: with agency AG1, 0000 leaves delivery progress
    // "01" and 9986 leaves "00"; a refused packaging order (9100) stays at "10".
    const std::vector<TAcceptCase> cases = {
        {"packaging busy sends 30 twice", QStringLiteral("02"), QString(),
         [](TOrder&) { gGlobalList->SetCookTime({QStringLiteral("BUSY"), 20, 30}); }, QString(), cAcceptPath,
         QStringLiteral("30"), QStringLiteral("30"), QStringLiteral("0000"), QStringLiteral("20"), QStringLiteral("00")},
        {"shop delivery normal in any case", QStringLiteral("01"), QStringLiteral("01"),
         [](TOrder&) { gGlobalList->SetCookDeliveryTime({QStringLiteral("normal"), 20, 15, 30, 30}); }, QString(),
         cAcceptPath, QStringLiteral("20"), QStringLiteral("35"), QStringLiteral("0000"), QStringLiteral("20"),
         QStringLiteral("00")},
        {"shop meal of a shop-meal store cooks 60", QStringLiteral("04"), QString(),
         [](TOrder&) { gShopMealSpclStoYN = true; }, QString(), cAcceptPath, QStringLiteral("60"),
         QStringLiteral("20"), QStringLiteral("0000"), QStringLiteral("20"), QStringLiteral("00")},
        {"own fleet on its own path by CookTime", QStringLiteral("01"), QStringLiteral("02"), [](TOrder&) {},
         QString(), cFleetAcceptPath, QStringLiteral("20"), QStringLiteral("20"), QStringLiteral("0000"),
         QStringLiteral("20"), QStringLiteral("00")},
        {"0000 with an agency calls a rider", QStringLiteral("01"), QStringLiteral("01"),
         [](TOrder& o) { o.FDelvAgentCd = QStringLiteral("AG1"); }, QString(), cAcceptPath, QStringLiteral("20"),
         QStringLiteral("35"), QStringLiteral("0000"), QStringLiteral("20"), QStringLiteral("01")},
        {"9986 with an agency is accepted without a call", QStringLiteral("01"), QStringLiteral("01"),
         [](TOrder& o) { o.FDelvAgentCd = QStringLiteral("AG1"); }, QStringLiteral("9986"), cAcceptPath,
         QStringLiteral("20"), QStringLiteral("35"), QStringLiteral("9986"), QStringLiteral("20"),
         QStringLiteral("00")},
        {"refused keeps the order new", QStringLiteral("02"), QString(), [](TOrder&) {}, QStringLiteral("9100"),
         cAcceptPath, QStringLiteral("20"), QStringLiteral("20"), QStringLiteral("9100"), QStringLiteral("10"),
         QString()},
    };
    int number = 0;
    for (const TAcceptCase& row : cases) {
        SCOPED_TRACE(row.FName);
        // Settings are reset per row, so one row's cook times or shop-meal flag cannot reach the
        // next.
        gGlobalList = std::make_unique<TGlobalList>();
        gShopMealSpclStoYN = false;
        // Numbers A1, A2, … keep rows apart in the book, and let the ord_no check prove that the
        // last request on the path came from this row.
        const QString ordNo = QStringLiteral("A%1").arg(++number);
        QString error;
        ASSERT_TRUE(fnBook().fnAddOrder(fnBookOrder(ordNo, row.FOrdTpCd, row.FDelvTpCd), error));
        // A scripted code answers this order's next acceptance; without one the book answers 0000.
        if (!row.FScriptedCode.isEmpty())
            fnBook().prScriptResult(ordNo, QStringLiteral("accept"), TSimReply::fnResultCode(row.FScriptedCode));
        TOrder order;
        order.FPatstoNo = QStringLiteral("P0001");
        order.FOrdNo = ordNo;
        order.FOrdDt = QStringLiteral("20240105");
        order.FOrdTpCd = row.FOrdTpCd;
        order.FDelvTpCd = row.FDelvTpCd;
        order.SetOrdProgStatCd(QStringLiteral("10"));
        row.FPrepare(order);

        const TApiResult result = fnAcceptOrder(order);
        EXPECT_EQ(result.FCode, row.FResultCode);
        const QJsonObject sent = fnLastBody(row.FPath);
        EXPECT_EQ(sent.value(QStringLiteral("ord_no")).toString(), ordNo) << "sent on " << row.FPath.toStdString();
        EXPECT_EQ(sent.value(QStringLiteral("cook_cmpt_expt_tm")).toString(), row.FCook);
        EXPECT_EQ(sent.value(QStringLiteral("delv_cmpt_expt_tm")).toString(), row.FDelivery);
        // toInt(-1) gives -1 unless the value is a JSON number, so a string "30" fails here.
        EXPECT_EQ(sent.value(QStringLiteral("rsrv_cook_swit_tm")).toInt(-1), 30) << "a JSON number";
        EXPECT_EQ(order.OrgOrdProgStatCd(), row.FProgress);
        EXPECT_EQ(order.FDelvProgStatCd, row.FDelvProgress);
        // Only an accepted order ("20") gets a delivery id "D" + order number, the sent delivery
        // minutes and an acceptance stamp; the book must then agree.
        if (row.FProgress == QLatin1String("20")) {
            EXPECT_EQ(order.FDeliveryId, QStringLiteral("D") + ordNo);
            EXPECT_EQ(order.FDelvCmptExptTm, row.FDelivery);
            EXPECT_EQ(order.FAcptDt + order.FAcptTm, QStringLiteral("20240105123456")) << "the server clock";
            const QJsonObject booked = fnBook().fnOrder(ordNo)->value(QStringLiteral("baseInfo")).toObject();
            EXPECT_EQ(booked.value(QStringLiteral("ord_prog_stat_cd")).toString(), QStringLiteral("20"));
            // The order's later details agree with the acceptance: a rider
            // called, or none.
            EXPECT_EQ(booked.value(QStringLiteral("delv_prog_stat_cd")).toString(), row.FDelvProgress);
            // The book keeps the agency only when a rider was called (delivery progress "01");
            // otherwise it is empty.
            EXPECT_EQ(booked.value(QStringLiteral("delv_agnt_cd")).toString(),
                      row.FDelvProgress == QLatin1String("01") ? order.FDelvAgentCd : QString());
        } else {
            // A refused order gets no acceptance date.
            EXPECT_TRUE(order.FAcptDt.isEmpty());
        }
    }
}

// A reservation for 18:30:00 gets a switch time 30 minutes earlier, 180000, the same 30 the accept
// body carries as rsrv_cook_swit_tm.
TEST_F(OrderSimulatorTest, AcceptedReservationGetsItsSwitchTime)
{
    QString error;
    ASSERT_TRUE(fnBook().fnAddOrder(fnBookOrder(QStringLiteral("R1"), QStringLiteral("02"), QString()), error));
    TOrder order;
    order.FPatstoNo = QStringLiteral("P0001");
    order.FOrdNo = QStringLiteral("R1");
    order.FOrdTpCd = QStringLiteral("02");
    order.FRsrvYN = true;
    order.FRsrvDt = QStringLiteral("20240105");
    order.FRsrvTm = QStringLiteral("183000");
    EXPECT_EQ(fnAcceptOrder(order).FCode, QStringLiteral("0000"));
    EXPECT_EQ(order.FRsrvCookSwitTm, QStringLiteral("180000"));
}

// fnReset scripts the accept to get no answer: no code comes back, and neither the order nor the
// book leaves "10".
TEST_F(OrderSimulatorTest, AcceptOrderWithoutAnAnswerLeavesNoCode)
{
    QString error;
    ASSERT_TRUE(fnBook().fnAddOrder(fnBookOrder(QStringLiteral("F1"), QStringLiteral("02"), QString()), error));
    fnBook().prScriptResult(QStringLiteral("F1"), QStringLiteral("accept"), TSimReply::fnReset());
    TOrder order;
    order.FPatstoNo = QStringLiteral("P0001");
    order.FOrdNo = QStringLiteral("F1");
    order.FOrdTpCd = QStringLiteral("02");
    order.SetOrdProgStatCd(QStringLiteral("10"));
    const TApiResult result = fnAcceptOrder(order);
    EXPECT_TRUE(result.FCode.isEmpty());
    EXPECT_EQ(order.OrgOrdProgStatCd(), QStringLiteral("10"));
    EXPECT_EQ(fnBook().fnOrder(QStringLiteral("F1"))->value(QStringLiteral("baseInfo")).toObject()
                  .value(QStringLiteral("ord_prog_stat_cd")).toString(),
              QStringLiteral("10"));
}

// A fixture order copied under C77 with ord_id 24010577777 is added over the control port; the
// agent's detail request must then find it.
TEST_F(OrderSimulatorTest, OrderAddedOverTheControlPortIsFetchedByTheAgent)
{
    QJsonObject order = fnBook().fnOrder(QStringLiteral("O240105001")).value();
    QJsonObject baseInfo = order.value(QStringLiteral("baseInfo")).toObject();
    baseInfo.insert(QStringLiteral("ord_no"), QStringLiteral("C77"));
    baseInfo.insert(QStringLiteral("ord_id"), QStringLiteral("24010577777"));
    order.insert(QStringLiteral("baseInfo"), baseInfo);
    const QByteArray reply = FLink.fnControl("POST", "/orders", QJsonDocument(order).toJson(QJsonDocument::Compact));
    ASSERT_TRUE(reply.startsWith("HTTP/1.1 200")) << reply.toStdString();

    TOrder flat;
    flat.FPatstoNo = QStringLiteral("P0001");
    flat.FOrdNo = QStringLiteral("C77");
    ASSERT_TRUE(fnRequestOrderDetailProcess(flat));
    // The service's ord_id 24010577777 comes back as 240105-77777, a dash after the first six
    // digits.
    EXPECT_EQ(flat.FOrdId, QStringLiteral("240105-77777"));
    EXPECT_EQ(flat.FOrdTpNm, QStringLiteral("가게배달"));
    EXPECT_EQ(flat.GetOrderDetailList().size(), 2);
    EXPECT_EQ(flat.GetCouponList().size(), 1);
    // No cook minutes are set in this order, and the detail fills in 20.
    EXPECT_EQ(flat.FCookCmptExptTm, QStringLiteral("20")) << "fallback minutes";
    EXPECT_TRUE(flat.FDetailYN);

    // The grouped request reads the same order into one group of two menus, the second numbered 2,
    // and fills the flat list too.
    TOrder grouped;
    grouped.FPatstoNo = QStringLiteral("P0001");
    grouped.FOrdNo = QStringLiteral("C77");
    ASSERT_TRUE(fnRequestOrderDetailProcessSpclSto(grouped));
    ASSERT_EQ(grouped.GetSpclStoOrderDetailList().size(), 1);
    EXPECT_EQ(grouped.GetSpclStoOrderDetailList()[0].Menus.size(), 2);
    EXPECT_EQ(grouped.GetSpclStoOrderDetailList()[0].Menus[1].MenuSerNo, 2);
    EXPECT_EQ(grouped.GetOrderDetailList().size(), 2);
}

// The second fixture order reads as a flat list of one menu, and its request carries service code
// PU02 in its header.
TEST_F(OrderSimulatorTest, GroupedFixtureReadsFlatAndAnUnknownOrderFails)
{
    TOrder flat;
    flat.FPatstoNo = QStringLiteral("P0001");
    flat.FOrdNo = QStringLiteral("O240105002");
    ASSERT_TRUE(fnRequestOrderDetailProcess(flat));
    ASSERT_EQ(flat.GetOrderDetailList().size(), 1);
    EXPECT_EQ(flat.GetOrderDetailList()[0].MenuNm, QStringLiteral("비빔밥"));
    EXPECT_EQ(FLink.FSimulator.fnRequests(QStringLiteral("/o2o/shop/pu/requestOrderDetail")).last().FJson.object()
                  .value(QStringLiteral("dataHeader")).toObject().value(QStringLiteral("serviceCode")).toString(),
              QStringLiteral("PU02"));

    TOrder unknown;
    unknown.FPatstoNo = QStringLiteral("P0001");
    unknown.FOrdNo = QStringLiteral("NOPE");
    // An order the book does not know makes the detail request fail and leaves FDetailYN unset.
    EXPECT_FALSE(fnRequestOrderDetailProcess(unknown));
    EXPECT_FALSE(unknown.FDetailYN);
}

TEST_F(OrderSimulatorTest, DetailRequestThatFailsLeavesTheOrder)
{
    // Only the next detail request is scripted to fail; no field is filled, so the shop name stays
    // empty.
    FLink.FSimulator.prScript(QStringLiteral("/o2o/shop/pu/requestOrderDetail"), TSimReply::fnHttpError(500));
    TOrder order;
    order.FPatstoNo = QStringLiteral("P0001");
    order.FOrdNo = QStringLiteral("O240105001");
    EXPECT_FALSE(fnRequestOrderDetailProcess(order));
    EXPECT_TRUE(order.FPatstoNm.isEmpty());
}

namespace {

// Orders injected one after another, as the demo's script does, each get a
// number of their own, however quickly they follow each other.
TEST_F(OrderSimulatorTest, InjectedOrdersEachGetANumberOfTheirOwn)
{
    // Each of the three calls asks for one delivery order; the numbers come from the JSON after
    // the blank line ending the HTTP headers.
    const int booked = fnBook().fnBook().size();
    QStringList numbers;
    for (int i = 0; i < 3; ++i) {
        const QByteArray reply =
            FLink.fnControl("POST", "/orders/stream", R"({"device":"D1","count":1,"kinds":["delivery"]})");
        ASSERT_TRUE(reply.startsWith("HTTP/1.1 200")) << reply.toStdString();
        const QJsonObject answer = QJsonDocument::fromJson(reply.mid(reply.indexOf("\r\n\r\n") + 4)).object();
        for (const QJsonValue& number : answer.value(QStringLiteral("orders")).toArray())
            numbers << number.toString();
    }
    ASSERT_EQ(numbers.size(), 3);
    // Three distinct numbers, three more orders in the book, and each number found there.
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), 3) << numbers.join(u' ').toStdString();
    EXPECT_EQ(fnBook().fnBook().size(), booked + 3);
    for (const QString& number : numbers)
        EXPECT_TRUE(fnBook().fnOrder(number)) << number.toStdString();
}

// The control port scripts the delivery paths by order: a code answers in
// the path's own form (the call with its body), and the next call is
// answered as usual again.
TEST_F(OrderSimulatorTest, TheControlPortScriptsARiderCallByOrder)
{
    QString error;
    ASSERT_TRUE(fnBook().fnAddOrder(fnBookOrder(QStringLiteral("SC1"), QStringLiteral("01"), QStringLiteral("01")), error));
    // The scripted 9986 answers this order's next rider call only, while an unknown action ("pay")
    // is refused with 400.
    ASSERT_TRUE(FLink.fnControl("POST", "/orders/result",
                                R"({"ord_no":"SC1","action":"call","kind":"resultCode","resultCode":"9986","resultMsg":"no rider"})")
                    .startsWith("HTTP/1.1 200"));
    EXPECT_TRUE(FLink.fnControl("POST", "/orders/result", R"({"ord_no":"SC1","action":"pay","kind":"resultCode"})")
                    .startsWith("HTTP/1.1 400"));
    // A rider call in the agent's envelope for SC1, sent twice unchanged.
    const QString call = QStringLiteral(
        R"({"dataHeader":{"QXVType":"1","serviceCode":"OTSIFFMT0006"},"dataBody":{"patsto_no":"P0001","ord_dt":"20240105",)"
        R"("ord_no":"SC1","cook_cmpt_expt_tm":"20","delv_agnt_cd":"30001","pickup_req_tm":"","delv_cmpt_expt_tm":"40"}})");
    QString reply;
    ASSERT_TRUE(fnSendJSonObject(gUrlRequestAgentDeliveryCall.fnGet(), call, reply));
    // The scripted answer keeps the call's own form, with delivery id "D" + order number, and
    // leaves the order at "10" in the book.
    EXPECT_TRUE(reply.contains(QStringLiteral(R"("resultCode":"9986")"))) << reply.toStdString();
    EXPECT_TRUE(reply.contains(QStringLiteral(R"("delivery_id":"DSC1")"))) << reply.toStdString();
    EXPECT_EQ(fnBook().fnOrder(QStringLiteral("SC1"))->value(QStringLiteral("baseInfo")).toObject()
                  .value(QStringLiteral("ord_prog_stat_cd")).toString(),
              QStringLiteral("10"));
    // The second call is answered as usual: 0000, the order accepted ("20") and a rider called
    // ("01").
    ASSERT_TRUE(fnSendJSonObject(gUrlRequestAgentDeliveryCall.fnGet(), call, reply));
    EXPECT_TRUE(reply.contains(QStringLiteral(R"("resultCode":"0000")"))) << reply.toStdString();
    const QJsonObject baseInfo = fnBook().fnOrder(QStringLiteral("SC1"))->value(QStringLiteral("baseInfo")).toObject();
    EXPECT_EQ(baseInfo.value(QStringLiteral("ord_prog_stat_cd")).toString(), QStringLiteral("20"));
    EXPECT_EQ(baseInfo.value(QStringLiteral("delv_prog_stat_cd")).toString(), QStringLiteral("01"));
}

} // namespace
