#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "Agent/Common/uGlobalList.h"
#include "Agent/Order/uOrderListReader.h"
#include "Agent/Order/uOrderStore.h"
#include "OrderTestSupport.h"
#include "tools/simulator/uSimOrderBook.h"

namespace {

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

    TOrderStore store(nullptr, nullptr, 3600 * 1000);
    store.SetOrderList(orders);
    const QList<TOrderType> all{otDelv, otPack, otShop};
    EXPECT_EQ(store.GetReceptWaitOrderList(all).size(), 6u);
    EXPECT_EQ(store.GetReservationOrderList(true, all).size(), 1u);
    EXPECT_EQ(store.GetProgressOrderList(true, all).size(), 14u);
    gGlobalList.reset();
}

} // namespace
