#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Server/uSendJSon.h"
#include "Agent/Shop/uDeliAgencyLogisRules.h"
#include "Agent/Shop/uDeliAgencyRules.h"
#include "Agent/Shop/uSelectDeliveryRules.h"
#include "tests/Server/SimulatorFixture.h"
#include "tools/simulator/uSimDeliAgencyBook.h"

namespace {

// The agency screens' exchanges with the simulator's agency book over
// loopback HTTPS, driven as the screens drive them.
class DeliAgencySimulator : public testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FLink.fnStart(QString(), error)) << error.toStdString();
        gBizRegNo.prSet(QStringLiteral("12345678900000"));
        gRpsntPatstoNo.prSet(QStringLiteral("P0001"));
    }
    void TearDown() override
    {
        gBizRegNo.prSet(QString());
        gRpsntPatstoNo.prSet(QString());
    }

    QList<TSetDeliAgent> fnList()
    {
        QString reply;
        EXPECT_TRUE(fnSendJSonObject(gUrlRequestDeliveryCompanyList.fnGet(), fnDeliAgencyListRequest(QStringLiteral("P0001")), reply));
        QList<TSetDeliAgent> rows;
        EXPECT_EQ(fnReadDeliAgencyList(reply, rows), dloSuccess);
        return rows;
    }

    static const TSetDeliAgent* fnRow(const QList<TSetDeliAgent>& rows, const QString& code)
    {
        for (const TSetDeliAgent& row : rows)
            if (row.DeliveryCode == code)
                return &row;
        return nullptr;
    }

    TDeliAgencySend FSend = [](const QString& url, const QString& request, QString& reply) {
        return fnSendJSonObject(url, request, reply);
    };
    TSimulatorLink FLink;
};

TEST_F(DeliAgencySimulator, BookFillsTheSlotsAndLinksDirectlyOrByApplication)
{
    QList<TSetDeliAgent> rows = fnList();
    const TDeliAgencySlots slots = fnTakeSlots(rows);
    ASSERT_TRUE(slots[0] && slots[1]);
    EXPECT_EQ(slots[0]->DeliveryCode, QStringLiteral("10002"));
    EXPECT_EQ(slots[1]->DeliveryCode, QStringLiteral("10003"));
    EXPECT_EQ(slots[1]->DelvAgntMapRsltMsg, QStringLiteral("연동|승인완료"));
    EXPECT_EQ(slots[1]->DelvChanDivCd, QStringLiteral("02"));
    FLink.FSimulator.fnDeliAgencyBook().fnTakePushes();

    // A direct link links at once and owes the device the linked list.
    QString message;
    const TSetDeliAgent direct = fnShownAgent(*fnRow(rows, QStringLiteral("10004")));
    ASSERT_TRUE(SetStatusDeliAgency(FSend, direct, QStringLiteral("add"), message));
    rows = fnList();
    EXPECT_EQ(fnRow(rows, QStringLiteral("10004"))->MapStatCd, QStringLiteral("2"));
    const QList<QByteArray> pushes = FLink.FSimulator.fnDeliAgencyBook().fnTakePushes();
    ASSERT_EQ(pushes.size(), 1);
    const QJsonObject notice = QJsonDocument::fromJson(pushes[0]).object();
    EXPECT_EQ(notice.value(QStringLiteral("dataHeader")).toObject().value(QStringLiteral("serviceCode")).toString(),
              QStringLiteral("OTSIFFMT0099"));
    const QJsonObject body = notice.value(QStringLiteral("dataBody")).toObject();
    EXPECT_EQ(body.value(QStringLiteral("list_size")).toString(), QStringLiteral("3"));
    EXPECT_EQ(body.value(QStringLiteral("delv_brnd_nm1")).toString(), QStringLiteral("%uBC88%uAC1C+%uBC30%uB2EC"));

    // An application waits for the service; linking it again is refused.
    const TSetDeliAgent applied = fnShownAgent(*fnRow(rows, QStringLiteral("94001")));
    ASSERT_TRUE(SetStatusDeliAgency(FSend, applied, QStringLiteral("add"), message));
    EXPECT_EQ(fnRow(fnList(), QStringLiteral("94001"))->MapStatCd, QStringLiteral("1"));
    EXPECT_TRUE(FLink.FSimulator.fnDeliAgencyBook().fnTakePushes().isEmpty());
    EXPECT_FALSE(SetStatusDeliAgency(FSend, applied, QStringLiteral("add"), message));
    EXPECT_EQ(message, QStringLiteral("연동 상태를 변경할 수 없는 배달대행사입니다."));
    EXPECT_TRUE(FLink.FSimulator.fnDeliAgencyBook().fnComplete(QStringLiteral("94001")));
    EXPECT_EQ(fnRow(fnList(), QStringLiteral("94001"))->MapStatCd, QStringLiteral("2"));
    EXPECT_EQ(FLink.FSimulator.fnDeliAgencyBook().fnTakePushes().size(), 1);
    EXPECT_EQ(FLink.FSimulator.fnDeliAgencyBook().fnList04().size(), 4);
}

TEST_F(DeliAgencySimulator, ShopSearchOutageAndPickupAnswers)
{
    const QList<TSetDeliAgent> rows = fnList();
    const TSetDeliAgent agent = fnShownAgent(*fnRow(rows, QStringLiteral("10003")));
    QList<TMappingShop> shops;
    EXPECT_FALSE(RequestDeliAgentShopList(FSend, &agent, QStringLiteral("WRONG12"), shops));
    ASSERT_TRUE(RequestDeliAgentShopList(FSend, &agent, QStringLiteral("DN12345"), shops));
    ASSERT_EQ(shops.size(), 2);
    EXPECT_EQ(shops[1].AutoCode, QStringLiteral("DN12345-2"));

    QList<TDeliveryAgent> agents{TDeliveryAgent{QStringLiteral("10002"), QStringLiteral("바로배달"), QStringLiteral("01"), QString()},
                                 TDeliveryAgent{QStringLiteral("10006"), QStringLiteral("신청배달"), QStringLiteral("01"), QString()}};
    QString reply;
    ASSERT_TRUE(fnSendJSonObject(gUrlRequestDelvAgntOprStatCfrm.fnGet(), fnOutageRequest(QStringLiteral("P0001")), reply));
    ASSERT_TRUE(fnApplyOutageAnswer(reply, agents));
    EXPECT_EQ(fnOutageText(agents), QStringLiteral("신청배달 장애로 호출이 불가능합니다."));

    const auto pickup = [](const char* agentCd) {
        QString answer;
        EXPECT_TRUE(fnSendJSonObject(gUrlRequestDeliveryOrderFee.fnGet(),
                                     fnPickupTimeRequest(QStringLiteral("P0001"), QStringLiteral("20261214"), QStringLiteral("O1"),
                                                         QLatin1String(agentCd), QStringLiteral("01")),
                                     answer));
        return SetTimeList(answer, false, 1, QString());
    };
    const TTimeListDecision times = pickup("10002");
    EXPECT_EQ(times.FKind, TTimeListDecision::tkTimes);
    EXPECT_EQ(times.FPickList.size(), 10);
    EXPECT_EQ(pickup("10005").FKind, TTimeListDecision::tkNoRider);
    EXPECT_EQ(pickup("10003").FNotice[0], QStringLiteral("선택된 배달대행사에 배달 가능 기사가 없습니다."));
    EXPECT_EQ(pickup("10008").FMessage, QStringLiteral("배달대행사 응답 9000"));
}

} // namespace
