#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Agent/Common/uGlobal.h"
#include "Agent/Shop/uBizStatusRestart.h"
#include "Agent/Shop/uBizStatusSettingModel.h"
#include "tests/Server/SimulatorFixture.h"
#include "tools/simulator/uSimBizStatusBook.h"

namespace {

// The simulator's shop book as the status views and its control port see it.
class BizStatusSimulator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FLink.fnStart(QString(), error)) << error.toStdString();
        gBizRegNo.prSet(QStringLiteral("12345678900000"));
        gBizIdMac.prSet(QStringLiteral("12345678900000dev-1"));
        gRpsntPatstoNo.prSet(QStringLiteral("P0001"));
        gHttpReadTimeout = 30000;
    }
    void TearDown() override
    {
        gBizRegNo.prSet(QString());
        gBizIdMac.prSet(QString());
        gRpsntPatstoNo.prSet(QString());
        gBizStatusCode = 0;
    }

    TSimulatorLink FLink;
};

TEST_F(BizStatusSimulator, TheDemoShopsLoadOpenWithTheirOddOnes)
{
    TBizStatusSettingModel screen([] { return std::optional<QString>(); });
    QString reply;
    ASSERT_TRUE(fnServiceJsonSend()(gUrlRequestQryBizStatListPca.fnGet(), TBizStatusSettingModel::fnLoadRequest(), reply));
    ASSERT_EQ(screen.DoLoadData(reply), TBizStatusSettingModel::loLoaded);
    const TShopSaleInfoList& shops = screen.fnRows();
    ASSERT_EQ(shops.size(), 4);
    EXPECT_EQ(gBizStatusCode.load(), 0) << "the demo starts open";
    EXPECT_EQ(shops[1].PckgOrdPosbYn, QStringLiteral("9"));
    EXPECT_EQ(shops[1].StoSvcYn, QStringLiteral("0"));
    EXPECT_EQ(shops[2].DisableYn, QStringLiteral("1")) << "hidden, so not switched";
    EXPECT_FALSE(shops[2].PatstoExpsStopRsnNm.isEmpty());
    EXPECT_EQ(shops[3].PatstoBizStopRsnCd, QStringLiteral("07"));
}

TEST_F(BizStatusSimulator, TheControlPortStopsAShopAndTheRestartReopensIt)
{
    const QByteArray answer = FLink.fnControl(
        "POST", "/bizstatus", R"({"patsto_no":"P0001","stat":"03","reason":"01","stopTime":"20261214113000"})");
    ASSERT_TRUE(answer.contains("\"ok\":true")) << answer.toStdString();
    EXPECT_TRUE(FLink.fnControl("POST", "/bizstatus", R"({"patsto_no":"P9999","stat":"03"})").contains("400"));
    const QJsonObject stopped = FLink.FSimulator.fnBizStatusBook().fnShops().at(0).toObject();
    EXPECT_EQ(stopped.value(QStringLiteral("patsto_biz_stop_time")).toString(), QStringLiteral("20261214113000"));
    EXPECT_EQ(stopped.value(QStringLiteral("delv_ord_posb_yn")).toString(), QStringLiteral("0"));

    TBizStatusRestart restart(QStringLiteral("uTempStopReasonStart"));
    ASSERT_TRUE(restart.GetBizStatList());
    ASSERT_TRUE(restart.SetBizStatList());
    const QJsonObject reopened = FLink.FSimulator.fnBizStatusBook().fnShops().at(0).toObject();
    EXPECT_EQ(reopened.value(QStringLiteral("patsto_biz_stat_cd")).toString(), QStringLiteral("01"));
    EXPECT_EQ(reopened.value(QStringLiteral("delv_ord_posb_yn")).toString(), QStringLiteral("1"));
    EXPECT_EQ(FLink.FSimulator.fnBizStatusBook().fnShops().at(3).toObject().value(QStringLiteral("patsto_biz_stat_cd")).toString(),
              QStringLiteral("03"))
        << "the forced stop stays";
}

TEST_F(BizStatusSimulator, AChangeWithoutItsHeaderIsRefused)
{
    QString reply;
    ASSERT_TRUE(fnServiceJsonSend()(gUrlRequestChgBizStatListPca.fnGet(),
                                    QStringLiteral(R"({"dataHeader":{"QXVType":"1","serviceCode":"OTSIFFMT1001"},)"
                                                   R"("dataBody":{"bizStat_list":[{"patsto_no":"P0001"}]}})"),
                                    reply));
    EXPECT_TRUE(reply.contains(QStringLiteral("\"resultCode\":\"900\""))) << reply.toStdString();
}

} // namespace
