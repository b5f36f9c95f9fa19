#include <gtest/gtest.h>

#include <QJsonObject>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Shop/uBizStatusRestart.h"
#include "Agent/Shop/uPrepareTimeRules.h"
#include "tests/Server/SimulatorFixture.h"

namespace {

const QString cSettingsPath = QStringLiteral("/o2o/shop/lo/requestOrderPrepareTimeSettings");

// The saves of the preparation-time dialogs and the notification-time
// screen against the simulator's preparation-time record.
class PrepareTimeSave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FLink.fnStart(QString(), error)) << error.toStdString();
        gBizRegNo.prSet(QStringLiteral("12345678900000"));
        gRpsntPatstoNo.prSet(QStringLiteral("P0001"));
        gHttpReadTimeout = 30000;
        gGlobalList = std::make_unique<TGlobalList>();
        gGlobalList->SetCookDeliveryTime(TCookDeliveryTime{QStringLiteral("NORMAL"), 20, 15, 30, 30});
        gGlobalList->SetCookTime(TCookTime{QStringLiteral("NORMAL"), 20, 30});
        gGlobalList->SetAutoSwitchTime(30);
    }
    void TearDown() override
    {
        gGlobalList.reset();
        gBizRegNo.prSet(QString());
        gRpsntPatstoNo.prSet(QString());
    }
    QJsonObject fnLastBody() const
    {
        const QList<TSimRequest> requests = FLink.FSimulator.fnRequests(cSettingsPath);
        return requests.isEmpty() ? QJsonObject()
                                  : requests.last().FJson.object().value(QStringLiteral("dataBody")).toObject();
    }

    TSimulatorLink FLink;
};

TEST_F(PrepareTimeSave, NothingChangedSendsNothing)
{
    TCookTime same = gGlobalList->CookTime();
    same.WorkIntensity = QStringLiteral("Normal");
    EXPECT_TRUE(fnSavePrepareTimes(std::nullopt, same));
    EXPECT_TRUE(fnSavePrepareTimes(gGlobalList->CookDeliveryTime(), gGlobalList->CookTime()));
    EXPECT_TRUE(FLink.FSimulator.fnRequests(cSettingsPath).isEmpty());
}

TEST_F(PrepareTimeSave, ABusyChoiceIsSentWithTheStoresOtherRecordAndStored)
{
    const TCookTime edited{QStringLiteral("BUSY"), 20, 35};
    ASSERT_TRUE(fnSavePrepareTimes(std::nullopt, edited));
    const QJsonObject body = fnLastBody();
    EXPECT_EQ(body.value(QStringLiteral("set_pckg_work_stat_cd")).toString(), QStringLiteral("01"));
    EXPECT_EQ(body.value(QStringLiteral("busy_pckg_cook_cmpt_expt_tm")).toString(), QStringLiteral("35"));
    EXPECT_EQ(body.value(QStringLiteral("set_delv_work_stat_cd")).toString(), QStringLiteral("00"));
    EXPECT_EQ(body.value(QStringLiteral("rsrv_cook_swit_tm")).toString(), QStringLiteral("30"));
    EXPECT_EQ(gGlobalList->CookTime().WorkIntensity, QStringLiteral("BUSY"));
    EXPECT_EQ(gGlobalList->CookTime().BusyCookTime, 35);
    EXPECT_EQ(gGlobalList->CookDeliveryTime().WorkIntensity, QStringLiteral("NORMAL"));
}

TEST_F(PrepareTimeSave, BothRecordsOfTheScreenAreSentTogether)
{
    ASSERT_TRUE(fnSavePrepareTimes(TCookDeliveryTime{QStringLiteral("NORMAL"), 40, 20, 30, 30},
                                   TCookTime{QStringLiteral("NORMAL"), 25, 30}));
    ASSERT_EQ(FLink.FSimulator.fnRequests(cSettingsPath).size(), 1);
    const QJsonObject body = fnLastBody();
    EXPECT_EQ(body.value(QStringLiteral("normal_cook_cmpt_expt_tm")).toString(), QStringLiteral("40"));
    EXPECT_EQ(body.value(QStringLiteral("normal_pckg_cook_cmpt_expt_tm")).toString(), QStringLiteral("25"));
    EXPECT_EQ(gGlobalList->CookDeliveryTime().NormalCookTime, 40);
    EXPECT_EQ(gGlobalList->CookTime().NormalCookTime, 25);
}

TEST_F(PrepareTimeSave, ARefusedSaveLeavesTheStore)
{
    for (const TSimReply& refusal : {TSimReply::fnResultCode(QStringLiteral("9999"), QStringLiteral("NO")),
                                     TSimReply::fnHttpError(500)}) {
        FLink.FSimulator.prScript(cSettingsPath, refusal);
        EXPECT_FALSE(fnSavePrepareTimes(TCookDeliveryTime{QStringLiteral("BUSY"), 20, 15, 30, 30}, std::nullopt));
        EXPECT_EQ(gGlobalList->CookDeliveryTime().WorkIntensity, QStringLiteral("NORMAL"));
    }
}

TEST_F(PrepareTimeSave, WithoutAStoreNothingIsSent)
{
    gGlobalList.reset();
    EXPECT_FALSE(fnSavePrepareTimes(std::nullopt, TCookTime{QStringLiteral("BUSY"), 20, 30}));
    EXPECT_TRUE(FLink.FSimulator.fnRequests(cSettingsPath).isEmpty());
}

// Another device's save through the control port: the next load brings it,
// or, with a JSON null, leaves the store as it is.
TEST_F(PrepareTimeSave, AnotherDevicesSaveReachesTheNextLoad)
{
    const auto load = [] {
        QString reply;
        EXPECT_TRUE(fnServiceJsonSend()(gUrlRequestOrderPrepareTimeInfo.fnGet(), fnOrderPrepareTimeInfoRequest(), reply));
        return fnReadOrderPrepareTimeInfo(QStringLiteral("test"), reply);
    };
    ASSERT_TRUE(FLink.fnControl("POST", "/prepare", R"({"values":{"normal_cook_cmpt_expt_tm":"25"}})").contains("\"ok\":true"));
    EXPECT_EQ(load(), pioLoaded);
    EXPECT_EQ(gGlobalList->CookDeliveryTime().NormalCookTime, 25);

    ASSERT_TRUE(FLink.fnControl("POST", "/prepare", R"({"values":{"normal_cook_cmpt_expt_tm":"40","rsrv_cook_swit_tm":null}})")
                    .contains("\"ok\":true"));
    EXPECT_EQ(load(), pioLoaded);
    EXPECT_EQ(gGlobalList->CookDeliveryTime().NormalCookTime, 25) << "a null value keeps the store";
}

} // namespace
