#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Agent/Common/uGlobalList.h"
#include "Agent/Order/uOrderListReader.h"
#include "Agent/Order/uOrderStore.h"
#include "OrderTestSupport.h"
#include "tools/simulator/uSimOrderBook.h"

namespace {

TSimRequest fnRequest(const char* APath, const QJsonObject& AJson)
{
    TSimRequest request;
    request.FMethod = QStringLiteral("POST");
    request.FPath = QString::fromLatin1(APath);
    request.FJson = QJsonDocument(AJson);
    return request;
}

QJsonObject fnEnvelope(const char* ACode, const QJsonObject& ABody)
{
    return {{QStringLiteral("dataHeader"),
             QJsonObject{{QStringLiteral("QXVType"), QStringLiteral("1")}, {QStringLiteral("serviceCode"), QLatin1String(ACode)}}},
            {QStringLiteral("dataBody"), ABody}};
}

QJsonObject fnReplyJson(const std::optional<TSimReply>& AReply)
{
    return AReply ? QJsonDocument::fromJson(AReply->FBody).object() : QJsonObject();
}

// The simulator's order set of the in-progress screens reads as the day's
// list and files into every list of the store.
TEST(SimOrderSetTest, InProgressSetIsReadAsTheDaysListIntoEveryLocation)
{
    TOrderEnvironment env;
    gGlobalList = std::make_unique<TGlobalList>();
    TSimOrderBook book;
    QString error;
    ASSERT_TRUE(book.fnLoadFixtures(QStringLiteral(QX_SOURCE_DIR "/tools/simulator/fixtures"), error))
        << error.toStdString();
    EXPECT_FALSE(book.fnAddOrderSet(QStringLiteral("unknown"), error));
    ASSERT_TRUE(book.fnAddOrderSet(QStringLiteral("inProgress"), error)) << error.toStdString();

    TSimRequest request;
    request.FMethod = QStringLiteral("POST");
    request.FPath = QStringLiteral("/o2o/shop/pu/requestOrderList");
    const QJsonObject header{{QStringLiteral("QXVType"), QStringLiteral("1")},
                             {QStringLiteral("serviceCode"), QStringLiteral("PU01")}};
    QJsonObject body;
    for (const char* key : {"biz_reg_no", "device_uuid", "hc_tp_cd", "device_tp_cd"})
        body.insert(QLatin1String(key), QStringLiteral("1"));
    body.insert(QStringLiteral("ord_tp_cd"), QStringLiteral("00"));
    body.insert(QStringLiteral("ord_dt"), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd")));
    request.FJson = QJsonDocument(QJsonObject{{QStringLiteral("dataHeader"), header}, {QStringLiteral("dataBody"), body}});
    const std::optional<TSimReply> reply = book.fnAnswer(request);
    ASSERT_TRUE(reply);

    TOrderDictionary orders;
    ASSERT_TRUE(fnReadOrderList(QStringLiteral("SimOrderSetTest"), QString::fromUtf8(reply->FBody), orders));
    int set = 0;
    for (const auto& [ordNo, order] : orders)
        set += ordNo.startsWith(QLatin1String("PS")) ? 1 : 0;
    EXPECT_EQ(set, 21);
    ASSERT_TRUE(orders.count(QStringLiteral("PS02")));
    EXPECT_TRUE(orders.at(QStringLiteral("PS02"))->FTestOrderYN);
    EXPECT_TRUE(orders.at(QStringLiteral("PS11"))->OwnerDelvYN());
    // Copies of the delivery model: only delivery orders keep its fee.
    const TOrder& delivery = *orders.at(QStringLiteral("PS01"));
    const TOrder& packaging = *orders.at(QStringLiteral("PS17"));
    EXPECT_EQ(delivery.FDelvFee, 3000.0);
    EXPECT_EQ(packaging.FDelvFee, 0.0);
    EXPECT_EQ(packaging.FTotSetlAmt, delivery.FTotSetlAmt - delivery.FDelvFee);

    TOrderStore store(nullptr, nullptr, 3600 * 1000);
    store.SetOrderList(orders);
    const QList<TOrderType> all{otDelv, otPack, otShop};
    EXPECT_EQ(store.GetReceptWaitOrderList(all).size(), 6u);
    EXPECT_EQ(store.GetReservationOrderList(true, all).size(), 1u);
    EXPECT_EQ(store.GetProgressOrderList(true, all).size(), 14u);
    gGlobalList.reset();
}

// The finished set: today's finished and cancelled orders with their
// times and reasons, filed as the finished tab lists them.
TEST(SimOrderSetTest, FinishedSetIsReadWithItsFinishAndCancelTimes)
{
    TOrderEnvironment env;
    gGlobalList = std::make_unique<TGlobalList>();
    TSimOrderBook book;
    QString error;
    ASSERT_TRUE(book.fnLoadFixtures(QStringLiteral(QX_SOURCE_DIR "/tools/simulator/fixtures"), error))
        << error.toStdString();
    ASSERT_TRUE(book.fnAddOrderSet(QStringLiteral("finished"), error)) << error.toStdString();
    QJsonObject body;
    for (const char* key : {"biz_reg_no", "device_uuid", "hc_tp_cd", "device_tp_cd"})
        body.insert(QLatin1String(key), QStringLiteral("1"));
    body.insert(QStringLiteral("ord_tp_cd"), QStringLiteral("00"));
    body.insert(QStringLiteral("ord_dt"), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd")));
    const std::optional<TSimReply> reply = book.fnAnswer(fnRequest("/o2o/shop/pu/requestOrderList", fnEnvelope("PU01", body)));
    ASSERT_TRUE(reply);

    TOrderDictionary orders;
    ASSERT_TRUE(fnReadOrderList(QStringLiteral("SimOrderSetTest"), QString::fromUtf8(reply->FBody), orders));
    ASSERT_TRUE(orders.count(QStringLiteral("PF01")) && orders.count(QStringLiteral("PF04")));
    EXPECT_EQ(orders.at(QStringLiteral("PF01"))->OrdProgStatCd(), QStringLiteral("40"));
    EXPECT_EQ(orders.at(QStringLiteral("PF01"))->FCmptDttm.size(), 14);
    EXPECT_EQ(orders.at(QStringLiteral("PF04"))->OrdProgStatCd(), QStringLiteral("90"));
    EXPECT_EQ(orders.at(QStringLiteral("PF04"))->FCnclDttm.size(), 14);
    EXPECT_EQ(orders.at(QStringLiteral("PF04"))->FOrdCnclRsn, QStringLiteral("고객님 요청으로 주문이 취소되었어요."));
    EXPECT_TRUE(orders.at(QStringLiteral("PF06"))->OwnerDelvYN());
    EXPECT_TRUE(orders.at(QStringLiteral("PF07"))->FTestOrderYN);

    TOrderStore store(nullptr, nullptr, 3600 * 1000);
    store.SetOrderList(orders);
    EXPECT_EQ(store.GetFinishOrderList(true, {otDelv, otPack, otShop}).size(), 7u);
    gGlobalList.reset();
}

// The cancel dialog's menu list, and the sold-out updates in the "dma_error"
// dialect, recorded when well formed.
TEST(SimOrderSetTest, OrderMenusAndSoldOutUpdates)
{
    TSimOrderBook book;
    QString error;
    ASSERT_TRUE(book.fnLoadFixtures(QStringLiteral(QX_SOURCE_DIR "/tools/simulator/fixtures"), error))
        << error.toStdString();
    const QJsonObject menus = fnReplyJson(book.fnAnswer(
        fnRequest("/o2o/shop/pu/requestOrderMenuDetail",
                  fnEnvelope("PU02", {{QStringLiteral("patsto_no"), QStringLiteral("P0001")},
                                      {QStringLiteral("ord_no"), QStringLiteral("O240105001")}}))));
    EXPECT_EQ(menus.value(QStringLiteral("head")).toObject().value(QStringLiteral("resultCode")).toString(), QStringLiteral("0000"));
    EXPECT_EQ(menus.value(QStringLiteral("head")).toObject().value(QStringLiteral("resultMsg")).toString(), QStringLiteral("OK"));
    const QJsonArray list = menus.value(QStringLiteral("body")).toObject().value(QStringLiteral("menuList")).toArray();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].toObject(), (QJsonObject{{QStringLiteral("optn_yn"), QStringLiteral("0")},
                                               {QStringLiteral("menu_nm"), QStringLiteral("김치찌개")},
                                               {QStringLiteral("menu_id"), QStringLiteral("M100")}}));
    EXPECT_EQ(list[1].toObject().value(QStringLiteral("optn_yn")).toString(), QStringLiteral("1"));
    EXPECT_EQ(list[1].toObject().value(QStringLiteral("menu_nm")).toString(), QStringLiteral("공기밥 추가"));
    EXPECT_EQ(list[2].toObject().value(QStringLiteral("menu_id")).toString(), QStringLiteral("M200"));

    const auto update = [&book](const char* APath, const QJsonObject& ARequest) {
        return fnReplyJson(book.fnAnswer(fnRequest(APath, {{QStringLiteral("dma_req"), ARequest}})))
            .value(QStringLiteral("dma_error")).toObject().value(QStringLiteral("resultCode")).toString();
    };
    const QJsonObject menu{{QStringLiteral("patsto_no"), QStringLiteral("1001")}, {QStringLiteral("menu_id"), QStringLiteral("501")},
                           {QStringLiteral("sldot_yn"), 1}, {QStringLiteral("fin_chg_id"), QStringLiteral("1234567890")}};
    const QJsonObject option{{QStringLiteral("patsto_no"), QStringLiteral("1001")}, {QStringLiteral("optn_id"), QStringLiteral("7001")},
                             {QStringLiteral("hide_yn"), 0}, {QStringLiteral("sldot_yn"), 1},
                             {QStringLiteral("fin_chg_id"), QStringLiteral("1234567890")}};
    EXPECT_EQ(update("/o2o/shop/me/requestChgMenuSoldOutUpdate", menu), QStringLiteral("000"));
    EXPECT_EQ(update("/o2o/shop/me/requestChgSoldOutOptUpdate", option), QStringLiteral("000"));
    EXPECT_EQ(update("/o2o/shop/me/requestChgSoldOutOptUpdate", menu), QStringLiteral("900"));
    // Ids are texts; one sent as a number is refused and not recorded.
    QJsonObject numbered = menu;
    numbered.insert(QStringLiteral("menu_id"), 501);
    EXPECT_EQ(update("/o2o/shop/me/requestChgMenuSoldOutUpdate", numbered), QStringLiteral("900"));
    EXPECT_EQ(book.fnSoldOuts(), (QList<QPair<QString, QString>>{{QStringLiteral("menu"), QStringLiteral("501")},
                                                                   {QStringLiteral("option"), QStringLiteral("7001")}}));
}

} // namespace
