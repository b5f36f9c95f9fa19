#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>

#include "Agent/Print/uSlipBlocks.h"
#include "Platform/Codepage949.h"
#include "tools/roadrig/uRoadRig.h"
#include "tools/escpos/uEscPosText.h"

namespace {

const QString cDetailPath = QStringLiteral("/o2o/shop/pu/requestOrderDetail");
const QString cAcceptPath = QStringLiteral("/o2o/shop/pu/requestOrderAccept");
const QString cListPath = QStringLiteral("/o2o/shop/pu/requestOrderList");
const QString cReferenceOrder = QStringLiteral("R000000001");
const QString cAgency = QStringLiteral("10002");

QJsonObject fnFixtureOrder(const QString& ordNo)
{
    QFile file(QStringLiteral(QX_SOURCE_DIR "/tools/simulator/fixtures/reference-orders.json"));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    for (const QJsonValue& order : QJsonDocument::fromJson(file.readAll()).array())
        if (order.toObject().value(QStringLiteral("baseInfo")).toObject().value(QStringLiteral("ord_no")).toString() == ordNo)
            return order.toObject();
    return QJsonObject();
}

// The reference order of the slips' golden pages as it arrives: new,
// waiting for the shop. Every time in it is the service's, fixed.
QJsonObject fnWaitingReferenceOrder()
{
    QJsonObject order = fnFixtureOrder(cReferenceOrder);
    QJsonObject baseInfo = order.value(QStringLiteral("baseInfo")).toObject();
    baseInfo.insert(QStringLiteral("ord_prog_stat_cd"), QStringLiteral("10"));
    baseInfo.insert(QStringLiteral("acpt_dt"), QString());
    baseInfo.insert(QStringLiteral("acpt_tm"), QString());
    order.insert(QStringLiteral("baseInfo"), baseInfo);
    return order;
}

QByteArray fnGolden(const char* name)
{
    QFile file(QStringLiteral(QX_SOURCE_DIR "/tests/Print/golden/") + QLatin1String(name) + QStringLiteral(".hex"));
    QByteArray bytes;
    return file.open(QIODevice::ReadOnly) && fnHexToBytes(file.readAll(), bytes) ? bytes : QByteArray();
}

// The golden page with its page-end stamp (laid out at 2024-03-05 18:45:30)
// moved to some minute from `from` to `to`, equal to the page byte for byte.
bool fnIsGoldenPrintedBetween(const QByteArray& page, const QByteArray& golden, const QDateTime& from, const QDateTime& to)
{
    const QByteArray goldenStamp = fnToCp949Printable(fnSlipStamp(QDateTime(QDate(2024, 3, 5), QTime(18, 45, 30))));
    if (golden.count(goldenStamp) != 1)
        return false;
    for (QDateTime minute = from.addSecs(-from.time().second()); minute <= to; minute = minute.addSecs(60)) {
        QByteArray expected = golden;
        if (expected.replace(goldenStamp, fnToCp949Printable(fnSlipStamp(minute))) == page)
            return true;
    }
    return false;
}

// A rig of its own for each scenario: broker, simulator, capture printer,
// and the agent started by the scenario.
class EndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fnBrokerAvailable())
            GTEST_SKIP() << "RabbitMQ is not installed";
        QString error;
        ASSERT_TRUE(FRig.fnStartServices(error)) << error.toStdString();
    }

    void prStartAgent(const TAgentSetup& setup = TAgentSetup())
    {
        QString error;
        ASSERT_TRUE(FRig.fnStartAgent(setup, error)) << error.toStdString();
    }

    void prBroker(const char* action)
    {
        QString error;
        ASSERT_TRUE(FRig.fnBroker().fnRun(QLatin1String(action), error))
            << error.toStdString() << FRig.fnBroker().fnDiagnosis().toStdString();
    }

    QString fnState(const QString& ordNo) const { return FRig.fnSight({ordNo}).value(ordNo).FState; }

    // New orders made by the simulator one after another and pushed as far
    // as the broker takes them; their numbers.
    QStringList fnStream(int count, const QString& prefix)
    {
        const std::optional<QJsonDocument> answer = FRig.fnControl().fnCall(
            "POST", QStringLiteral("/orders/stream"),
            {{QStringLiteral("device"), FRig.fnDevice()},
             {QStringLiteral("count"), count},
             {QStringLiteral("intervalMs"), 200},
             {QStringLiteral("kinds"), QJsonArray{QStringLiteral("delivery"), QStringLiteral("packaging")}},
             {QStringLiteral("prefix"), prefix}});
        QStringList numbers;
        for (const QJsonValue& number : answer ? answer->object().value(QStringLiteral("orders")).toArray() : QJsonArray())
            numbers.append(number.toString());
        return numbers;
    }

    // Every order accepted at the service and its slip printed.
    bool fnAllAcceptedAndPrinted(const QStringList& ordNos) const
    {
        const QMap<QString, TOrderSight> sight = FRig.fnSight(ordNos);
        return std::all_of(sight.cbegin(), sight.cend(),
                           [](const TOrderSight& order) { return order.FState == QLatin1String("20") && !order.FSlips.isEmpty(); });
    }

    // Each order accepted once (a delivery order with the agency) and each
    // of its slips printed once.
    void prExpectEachOnce(const QStringList& ordNos) const
    {
        const QMap<QString, TOrderSight> sight = FRig.fnSight(ordNos);
        for (const QString& ordNo : ordNos) {
            SCOPED_TRACE(ordNo.toStdString());
            // The agency takes delivery orders only.
            const QString agency = sight.value(ordNo).FType == QLatin1String("01") ? cAgency : QString();
            EXPECT_EQ(QJsonDocument(sight.value(ordNo).FAccepts).toJson(QJsonDocument::Compact).toStdString(),
                      QJsonDocument(QJsonArray{agency}).toJson(QJsonDocument::Compact).toStdString());
            QStringList slips = sight.value(ordNo).FSlips;
            EXPECT_FALSE(slips.isEmpty());
            EXPECT_EQ(slips.removeDuplicates(), 0) << slips.join(u'\n').toStdString();
        }
        if (::testing::Test::HasFailure())
            ADD_FAILURE() << fnDiagnosis();
    }

    // Subscriptions of the push channel that the broker has confirmed so far,
    // as the agent's frame log shows their receipts. The agent logs its
    // subscription as it sends it, and a message published before the broker
    // has bound the new queue reaches nobody.
    int fnSubscriptions() const
    {
        return FRig.fnLogCount(QStringLiteral("receipt-id:subscribe-"));
    }

    // The agent connected again and read the whole list after it: whatever
    // a reconnection prints twice is printed by then.
    bool fnResubscribed(int subscriptionsBefore) const
    {
        return fnSubscriptions() > subscriptionsBefore;
    }

    // The agent asked the service for the order's detail.
    bool fnDetailAsked(const QString& ordNo) const
    {
        for (const QJsonValue& request : FRig.fnControl().fnRequests(cDetailPath))
            if (request.toObject().value(QStringLiteral("body")).toObject().value(QStringLiteral("dataBody")).toObject().value(QStringLiteral("ord_no")).toString()
                == ordNo)
                return true;
        return false;
    }

    std::string fnDiagnosis() const
    {
        return (FRig.fnLog() + FRig.fnPagesText() + FRig.fnBroker().fnDiagnosis()).toStdString();
    }

    TRoadRig FRig;
};

} // namespace

TEST_F(EndToEnd, APushedOrderIsAcceptedOnceWithTheAgencyAndPrintedOnceAsTheGolden)
{
    ASSERT_NO_FATAL_FAILURE(prStartAgent());
    const QDateTime before = QDateTime::currentDateTime();
    QString error;
    ASSERT_TRUE(FRig.fnPushOrder(fnWaitingReferenceOrder(), error)) << error.toStdString();
    ASSERT_TRUE(fnRoadWait([&] { return fnAllAcceptedAndPrinted({cReferenceOrder}); }, cRoadDeadline)) << fnDiagnosis();
    const QDateTime after = QDateTime::currentDateTime();

    EXPECT_TRUE(fnDetailAsked(cReferenceOrder));
    // The acceptance notice the service pushed back was merged into the order.
    EXPECT_TRUE(fnRoadWait([&] { return FRig.fnLogCount(QStringLiteral("OTSIFFMT0005Process")) > 0; }, cRoadDeadline))
        << fnDiagnosis();
    prExpectEachOnce({cReferenceOrder});
    const QList<TCapturedPage> pages = FRig.fnPagesOf(cReferenceOrder);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(fnIsGoldenPrintedBetween(pages.first().FBytes, fnGolden("customer_delivery"), before, after))
        << pages.first().FText.toStdString();
}

TEST_F(EndToEnd, WithoutAutomaticAcceptanceAPushedOrderIsStoredAndAnnouncedOnly)
{
    ASSERT_NO_FATAL_FAILURE(prStartAgent(TAgentSetup{false, cAgency}));
    QString error;
    ASSERT_TRUE(FRig.fnPushOrder(fnWaitingReferenceOrder(), error)) << error.toStdString();
    const QString announced = QStringLiteral("사운드 재생을 시도합니다. (주문번호 : %1").arg(cReferenceOrder);
    ASSERT_TRUE(fnRoadWait([&] { return FRig.fnLogCount(announced) > 0; }, cRoadDeadline)) << fnDiagnosis();
    EXPECT_TRUE(fnDetailAsked(cReferenceOrder));

    // Acceptance would follow the detail within seconds; none comes.
    EXPECT_FALSE(fnRoadWait([&] { return !FRig.fnControl().fnRequests(cAcceptPath).isEmpty(); }, std::chrono::seconds(15)));
    EXPECT_EQ(fnState(cReferenceOrder), QStringLiteral("10"));
    EXPECT_TRUE(FRig.fnPages().isEmpty()) << fnDiagnosis();
}

TEST_F(EndToEnd, OrdersMadeWhileTheBrokerIsDownArriveByPollingAndPrintOnce)
{
    ASSERT_NO_FATAL_FAILURE(prStartAgent());
    const int subscriptions = fnSubscriptions();
    ASSERT_NO_FATAL_FAILURE(prBroker("stop"));
    const QStringList orders = fnStream(3, QStringLiteral("D"));
    ASSERT_EQ(orders.size(), 3);
    ASSERT_TRUE(fnRoadWait([&] { return fnAllAcceptedAndPrinted(orders); }, std::chrono::seconds(150))) << fnDiagnosis();
    EXPECT_GT(FRig.fnLogCount(QStringLiteral("OTS 폴링 모드로 전환합니다.")), 0) << fnDiagnosis();

    ASSERT_NO_FATAL_FAILURE(prBroker("start"));
    ASSERT_TRUE(fnRoadWait([&] { return fnResubscribed(subscriptions); }, std::chrono::seconds(150))) << fnDiagnosis();
    prExpectEachOnce(orders);
}

TEST_F(EndToEnd, AcrossBrokerRestartsNoOrderIsMissingOrPrintedTwice)
{
    ASSERT_NO_FATAL_FAILURE(prStartAgent());
    QStringList orders = fnStream(2, QStringLiteral("B0"));
    for (const char* prefix : {"B1", "B2", "B3"}) {
        const int subscriptions = fnSubscriptions();
        ASSERT_NO_FATAL_FAILURE(prBroker("bounce"));
        // Pushed while the agent is still away or just back.
        orders += fnStream(2, QLatin1String(prefix));
        ASSERT_TRUE(fnRoadWait([&] { return fnResubscribed(subscriptions); }, cRoadDeadline)) << fnDiagnosis();
    }
    const int subscriptions = fnSubscriptions();
    ASSERT_NO_FATAL_FAILURE(prBroker("stop"));
    orders += fnStream(2, QStringLiteral("B4"));
    ASSERT_NO_FATAL_FAILURE(prBroker("start"));
    orders += fnStream(2, QStringLiteral("B5"));
    ASSERT_EQ(orders.size(), 12);
    ASSERT_TRUE(fnRoadWait([&] { return fnResubscribed(subscriptions); }, std::chrono::seconds(150))) << fnDiagnosis();
    ASSERT_TRUE(fnRoadWait([&] { return fnAllAcceptedAndPrinted(orders); }, std::chrono::seconds(150))) << fnDiagnosis();
    prExpectEachOnce(orders);
}

TEST_F(EndToEnd, AnOrderWhoseDetailFailsElevenTimesIsRecoveredByTheFullList)
{
    ASSERT_NO_FATAL_FAILURE(prStartAgent());
    for (int failure = 0; failure < 11; ++failure)
        ASSERT_TRUE(FRig.fnControl().fnCall("POST", QStringLiteral("/script"),
                                            {{QStringLiteral("path"), cDetailPath}, {QStringLiteral("kind"), QStringLiteral("httpError")}}));
    const QStringList orders = fnStream(1, QStringLiteral("F"));
    ASSERT_EQ(orders.size(), 1);
    ASSERT_TRUE(fnRoadWait([&] { return fnAllAcceptedAndPrinted(orders); }, std::chrono::seconds(150))) << fnDiagnosis();
    EXPECT_GT(FRig.fnLogCount(QStringLiteral("주문상세정보 요청에 실패했습니다.")), 0) << fnDiagnosis();
    prExpectEachOnce(orders);
}

// The service's acceptance notice of an order accepted on arrival is lost
// when the broker is down at the moment of the acceptance, and the lists of
// the outage fail: the slips are printed all the same, once, and a late
// notice prints nothing more.
TEST_F(EndToEnd, AnOrderAcceptedOnArrivalWhoseNoticeTheOutageLostPrintsOnce)
{
    ASSERT_NO_FATAL_FAILURE(prStartAgent());
    const auto control = [&](const QString& command, const QJsonObject& body) {
        return FRig.fnControl().fnCall("POST", command, body).has_value();
    };
    // The details wait, and the acceptance with them, until the broker is down.
    ASSERT_TRUE(control(QStringLiteral("/hold"), {{QStringLiteral("path"), cDetailPath}}));
    ASSERT_TRUE(control(QStringLiteral("/script"), {{QStringLiteral("path"), cListPath},
                                                    {QStringLiteral("kind"), QStringLiteral("httpError")},
                                                    {QStringLiteral("standing"), true}}));
    const int subscriptions = fnSubscriptions();
    const QStringList orders = fnStream(1, QStringLiteral("N"));
    ASSERT_EQ(orders.size(), 1);
    const QString ordNo = orders.first();
    ASSERT_TRUE(fnRoadWait([&] { return fnDetailAsked(ordNo); })) << fnDiagnosis();
    ASSERT_NO_FATAL_FAILURE(prBroker("stop"));
    ASSERT_TRUE(FRig.fnSight({ordNo}).value(ordNo).FAccepts.isEmpty())
        << "the premise failed: the order was accepted before the broker was down\n" << fnDiagnosis();
    ASSERT_TRUE(control(QStringLiteral("/release"), {{QStringLiteral("path"), cDetailPath}}));
    ASSERT_TRUE(fnRoadWait([&] { return !FRig.fnSight({ordNo}).value(ordNo).FAccepts.isEmpty(); })) << fnDiagnosis();
    ASSERT_TRUE(fnRoadWait([&] { return FRig.fnLogCount(QStringLiteral("자동주문접수 처리를 성공했습니다. (%1)").arg(ordNo)) > 0; }))
        << fnDiagnosis();

    ASSERT_TRUE(FRig.fnControl().fnCall("POST", QStringLiteral("/clear")).has_value());
    ASSERT_NO_FATAL_FAILURE(prBroker("start"));
    ASSERT_TRUE(fnRoadWait([&] { return fnResubscribed(subscriptions); }, std::chrono::seconds(150))) << fnDiagnosis();
    ASSERT_TRUE(fnRoadWait([&] { return fnAllAcceptedAndPrinted(orders); })) << fnDiagnosis();
    EXPECT_EQ(FRig.fnLogCount(QStringLiteral("OTSIFFMT0005Process")), 0) << "the outage took the notice";

    const std::optional<QJsonDocument> order = FRig.fnControl().fnCall("GET", QStringLiteral("/orders/") + ordNo);
    ASSERT_TRUE(order.has_value());
    const QJsonObject baseInfo = order->object().value(QStringLiteral("baseInfo")).toObject();
    QJsonObject notice{{QStringLiteral("acpt_chan_div_cd"), QStringLiteral("03")}, {QStringLiteral("cncl_yn"), QStringLiteral("0")}};
    for (const char* key : {"patsto_no", "ord_dt", "ord_tp_cd", "ord_no", "cook_cmpt_expt_tm", "delv_cmpt_expt_tm", "delv_agnt_cd"})
        notice.insert(QLatin1String(key), baseInfo.value(QLatin1String(key)).toString());
    const QJsonObject late{{QStringLiteral("dataHeader"), QJsonObject{{QStringLiteral("serviceCode"), QStringLiteral("OTSIFFMT0005")}}},
                           {QStringLiteral("dataBody"), notice}};
    ASSERT_TRUE(FRig.fnControl()
                    .fnCall("POST", QStringLiteral("/publish"),
                            {{QStringLiteral("device"), FRig.fnDevice()},
                             {QStringLiteral("body"), QString::fromUtf8(QJsonDocument(late).toJson(QJsonDocument::Compact))}})
                    .has_value());
    ASSERT_TRUE(fnRoadWait([&] { return FRig.fnLogCount(QStringLiteral("알림에 의한 주문 메시지 대기열 처리가 성공했습니다.")) > 1; }))
        << fnDiagnosis();
    ASSERT_TRUE(fnRoadWait([&] { return FRig.fnLogCount(QStringLiteral("OTSIFFMT0005Process")) > 0; })) << fnDiagnosis();
    // Whatever the late notice would print is on the capture printer by then.
    EXPECT_FALSE(fnRoadWait(
        [&] {
            QStringList slips = FRig.fnSight({ordNo}).value(ordNo).FSlips;
            return slips.removeDuplicates() > 0;
        },
        std::chrono::seconds(10)));
    prExpectEachOnce(orders);
}

// The printer is busy with the orders ahead while an order's acceptance slips
// wait their turn, and the customer cancels it while the push channel is
// away: the cancel reaches the agent only through the full list, which queues
// no slips of its own. The waiting job, whose detail shows the cancel, prints
// the cancel slips, once.
TEST_F(EndToEnd, AnOrderCancelledWhileItsSlipsWaitBehindABusyPrinterPrintsOnceWithoutItsPush)
{
    ASSERT_NO_FATAL_FAILURE(prStartAgent());
    const int subscriptions = fnSubscriptions();
    ASSERT_NO_FATAL_FAILURE(prBroker("stop"));
    const QStringList orders = fnStream(7, QStringLiteral("C"));
    ASSERT_EQ(orders.size(), 7);
    // Accepted oldest first once polling brought them: the last one's slips
    // wait behind six orders' slips.
    const QString cancelled = orders.last();
    ASSERT_TRUE(fnRoadWait([&] { return !FRig.fnSight({cancelled}).value(cancelled).FAccepts.isEmpty(); },
                           std::chrono::seconds(150)))
        << fnDiagnosis();
    // The service cancels the order; its notice finds no broker.
    EXPECT_FALSE(FRig.fnControl()
                     .fnCall("POST", QStringLiteral("/notice"),
                             {{QStringLiteral("device"), FRig.fnDevice()},
                              {QStringLiteral("code"), QStringLiteral("OTSIFFMT0003")},
                              {QStringLiteral("ord_no"), cancelled},
                              {QStringLiteral("cncl_yn"), QStringLiteral("1")}})
                     .has_value());
    ASSERT_EQ(fnState(cancelled), QStringLiteral("90"));
    ASSERT_TRUE(FRig.fnPagesOf(cancelled).isEmpty()) << "the printer was not busy: " << fnDiagnosis();

    ASSERT_NO_FATAL_FAILURE(prBroker("start"));
    ASSERT_TRUE(fnRoadWait([&] { return fnResubscribed(subscriptions); }, std::chrono::seconds(150))) << fnDiagnosis();
    ASSERT_TRUE(fnRoadWait([&] { return !FRig.fnPagesOf(cancelled).isEmpty(); }, std::chrono::seconds(150)))
        << fnDiagnosis();
    ASSERT_TRUE(fnRoadWait([&] { return fnAllAcceptedAndPrinted(orders.first(6)); }, std::chrono::seconds(150)))
        << fnDiagnosis();
    prExpectEachOnce(orders);
}
