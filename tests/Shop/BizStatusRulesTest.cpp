#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Server/uServiceApi.h"
#include "Agent/Server/uServiceReply.h"
#include "Agent/Shop/uBizStatus.h"
#include "Agent/Shop/uBizStatusRestart.h"
#include "Agent/Shop/uBizStatusSettingModel.h"
#include "tests/Shop/BizStatusTestSupport.h"

namespace {

// Pause-until lists -----------------------------------------------------------------

struct TPauseCase
{
    const char* FName;
    QDateTime FNow;
    QString FFirst;
    QString FLast;
};

void PrintTo(const TPauseCase& row, std::ostream* out)
{
    *out << row.FName;
}

class PauseTimeList : public ::testing::TestWithParam<TPauseCase>
{
};

TEST_P(PauseTimeList, RoundsUpAfterAMinute)
{
    const TPauseCase& row = GetParam();
    const QList<QDateTime> times = fnPauseTimeList(row.FNow);
    ASSERT_EQ(times.size(), 10);
    EXPECT_EQ(fnPauseTimeText(times.first()), row.FFirst);
    EXPECT_EQ(fnPauseTimeText(times.last()), row.FLast);
    for (int i = 1; i < times.size(); ++i)
        EXPECT_EQ(times[i - 1].secsTo(times[i]), 1800);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, PauseTimeList,
    ::testing::Values(
        TPauseCase{"At101959", QDateTime(QDate(2026, 12, 14), QTime(10, 19, 59)), QStringLiteral("20261214103000"),
                   QStringLiteral("20261214150000")},
        TPauseCase{"At102000", QDateTime(QDate(2026, 12, 14), QTime(10, 20, 0)), QStringLiteral("20261214110000"),
                   QStringLiteral("20261214153000")},
        TPauseCase{"At104959", QDateTime(QDate(2026, 12, 14), QTime(10, 49, 59)), QStringLiteral("20261214110000"),
                   QStringLiteral("20261214153000")},
        TPauseCase{"At105000", QDateTime(QDate(2026, 12, 14), QTime(10, 50, 0)), QStringLiteral("20261214113000"),
                   QStringLiteral("20261214160000")},
        TPauseCase{"At2340NextDay", QDateTime(QDate(2026, 12, 14), QTime(23, 40, 0)), QStringLiteral("20261215000000"),
                   QStringLiteral("20261215043000")}),
    [](const ::testing::TestParamInfo<TPauseCase>& info) { return std::string(info.param.FName); });

TEST(PauseTimeChoice, APassedTimeIsNoLongerOffered)
{
    const QDateTime shown(QDate(2026, 12, 14), QTime(10, 19, 59));
    const QString first = fnPauseTimeText(fnPauseTimeList(shown).first());
    EXPECT_TRUE(fnPauseTimeOffered(first, shown));
    EXPECT_FALSE(fnPauseTimeOffered(first, shown.addSecs(1))) << "10:30 is gone once 10:20 is reached";
    EXPECT_TRUE(fnPauseTimeOffered(QStringLiteral("20261214110000"), shown.addSecs(1)));
}

QString fnField(const QJsonArray& list, int index, const char* key)
{
    return list.at(index).toObject().value(QLatin1String(key)).toString();
}

class BizStatusSender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prFreeLog();
        gBizIdMac.prSet(QStringLiteral("12345678900000dev-1"));
        gBizRegNo.prSet(QStringLiteral("12345678900000"));
        gRpsntPatstoNo.prSet(QStringLiteral("P0001"));
        gBizStatusCode = 0;
    }
    void TearDown() override
    {
        gBizIdMac.prSet(QString());
        gBizRegNo.prSet(QString());
        gRpsntPatstoNo.prSet(QString());
        gBizStatusCode = 0;
        prFreeLog();
    }
};

TEST_F(BizStatusSender, ChangeBodyKeepsTheKeyOrder)
{
    const TJson request = fnBizStatChangeRequest({fnShop(QStringLiteral("P0001"), QStringLiteral("03"), QStringLiteral("01"),
                                                         QStringLiteral("20261214113000"))},
                                                 QStringLiteral("dev"));
    EXPECT_EQ(fnJsonToText(request),
              QStringLiteral(R"({"dataHeader":{"QXVType":"1","bizid_MacAddress":"12345678900000dev-1","req_bizid":"dev",)"
                             R"("serviceCode":"OTSIFFMT1001"},"dataBody":{"bizStat_list":[{"patsto_no":"P0001",)"
                             R"("patsto_biz_stat_cd":"03","patsto_biz_stop_rsn_cd":"01","delv_ord_posb_yn":"0",)"
                             R"("pckg_ord_posb_yn":"9","sto_ord_posb_yn":"0","patsto_biz_stop_time":"20261214113000"}]}})"));
    EXPECT_EQ(fnJsonToText(fnBizStatListRequest()),
              QStringLiteral(R"({"dataHeader":{"QXVType":"1","serviceCode":""},"dataBody":{"biz_reg_no":"1234567890","sotid":"0000"}})"));
}

// The restart of the stop popups ----------------------------------------------------

TEST_F(BizStatusSender, RestartReopensTheStoppedShopAndKeepsTheOpenOne)
{
    TRecordingSender sender;
    TShopSaleInfo forced = fnShop(QStringLiteral("P0003"), QStringLiteral("03"), QStringLiteral("07"), QString());
    forced.DisableYn = QStringLiteral("1");
    sender.FReplies = {fnListReply({fnShop(QStringLiteral("P0001"), QStringLiteral("01"), QStringLiteral("00"), QString()),
                                    fnShop(QStringLiteral("P0002"), QStringLiteral("03"), QStringLiteral("01"), QString()),
                                    forced}),
                       cSaved};
    TBizStatusRestart restart(QStringLiteral("uTempStopReasonStart"), sender.fnSend());
    ASSERT_TRUE(restart.GetBizStatList());
    ASSERT_TRUE(restart.SetBizStatList());
    ASSERT_EQ(sender.FRequests.size(), 2);
    const QJsonArray list = sender.fnChangeList(1);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(sender.FRequests[1].value(QStringLiteral("dataHeader")).toObject().value(QStringLiteral("req_bizid")).toString(),
              QString())
        << "every device checks again, this one too";
    EXPECT_EQ(fnField(list, 0, "patsto_biz_stat_cd"), QStringLiteral("01"));
    EXPECT_EQ(fnField(list, 0, "patsto_biz_stop_rsn_cd"), QStringLiteral("00")) << "an open shop goes unchanged";
    EXPECT_EQ(fnField(list, 1, "patsto_biz_stat_cd"), QStringLiteral("01"));
    EXPECT_EQ(fnField(list, 1, "delv_ord_posb_yn"), QStringLiteral("1"));
    EXPECT_EQ(fnField(list, 1, "pckg_ord_posb_yn"), QStringLiteral("9")) << "a fixed channel stays fixed";
    EXPECT_EQ(fnField(list, 1, "sto_ord_posb_yn"), QStringLiteral("0")) << "a channel not offered is not switched";
    EXPECT_EQ(fnField(list, 1, "patsto_biz_stop_rsn_cd"), QString());
    EXPECT_EQ(fnField(list, 1, "patsto_biz_stop_time"), QString());
    EXPECT_EQ(fnField(list, 2, "patsto_biz_stat_cd"), QStringLiteral("03")) << "a forced stop is not this program's to lift";
    EXPECT_EQ(fnField(list, 2, "patsto_biz_stop_rsn_cd"), QStringLiteral("07"));
}

TEST_F(BizStatusSender, RestartSendsNothingWithoutAShopToReopen)
{
    TRecordingSender sender;
    sender.FReplies = {fnListReply({fnShop(QStringLiteral("P0001"), QStringLiteral("01"), QStringLiteral("00"), QString())},
                                   QStringLiteral("999")),
                       cSaved};
    TBizStatusRestart restart(QStringLiteral("uTempStopReasonAutoCancel"), sender.fnSend());
    EXPECT_FALSE(restart.GetBizStatList()) << "a refused list is a failure";
    EXPECT_FALSE(restart.SetBizStatList()) << "an empty change would mark the business open for nothing";
    EXPECT_EQ(sender.FRequests.size(), 1);

    sender.FReplies = {fnListReply({fnShop(QStringLiteral("P0001"), QStringLiteral("01"), QStringLiteral("00"), QString())})};
    ASSERT_TRUE(restart.GetBizStatList());
    EXPECT_FALSE(restart.SetBizStatList());
    EXPECT_EQ(sender.FRequests.size(), 2);
}

TEST_F(BizStatusSender, RestartFailsOnARefusedOrFailedChange)
{
    TRecordingSender sender;
    const QString list = fnListReply({fnShop(QStringLiteral("P0001"), QStringLiteral("03"), QStringLiteral("01"), QString())});
    TBizStatusRestart restart(QStringLiteral("uTempStopReasonStart"), sender.fnSend());
    for (const QString& answer : {cRefused, QString(), QStringLiteral("not json"), QStringLiteral("{}")}) {
        sender.FReplies = {list, answer};
        ASSERT_TRUE(restart.GetBizStatList());
        EXPECT_FALSE(restart.SetBizStatList()) << answer.toStdString();
    }
}

// The status screen's rules ---------------------------------------------------------

class BizStatusScreenRules : public BizStatusSender
{
protected:
    void SetUp() override
    {
        BizStatusSender::SetUp();
        TShopSaleInfo open = fnShop(QStringLiteral("P0001"), QStringLiteral("01"), QStringLiteral("00"), QString());
        TShopSaleInfo paused = fnShop(QStringLiteral("P0002"), QStringLiteral("03"), QStringLiteral("01"), QString());
        TShopSaleInfo hidden = fnShop(QStringLiteral("P0003"), QStringLiteral("01"), QStringLiteral("00"), QString());
        hidden.PatstoExpsStopYn = QStringLiteral("1");
        hidden.PatstoExpsStopRsnNm = QStringLiteral("<b>심사중</b>");
        FShops = {open, paused, hidden};
        FSender.FReplies = {fnListReply(FShops)};
        FModel = std::make_unique<TBizStatusSettingModel>(
            [this]() {
                ++FAsked;
                return FAnswer;
            },
            FSender.fnSend());
        FModel->SetChangeOpenStatus([this] { ++FRepaints; });
    }
    void prLoad()
    {
        QString reply;
        FSender.fnSend()(QString(), TBizStatusSettingModel::fnLoadRequest(), reply);
        ASSERT_EQ(FModel->DoLoadData(reply), TBizStatusSettingModel::loLoaded);
        FSender.FRequests.clear();
        FSender.FReplies = {cSaved};
    }

    TShopSaleInfoList FShops;
    TRecordingSender FSender;
    std::unique_ptr<TBizStatusSettingModel> FModel;
    std::optional<QString> FAnswer;
    int FAsked = 0;
    int FRepaints = 0;
};

TEST_F(BizStatusScreenRules, LoadHidesAndDisablesAndSetsTheLamp)
{
    gBizStatusCode = 7;
    prLoad();
    EXPECT_EQ(FModel->fnRows()[2].DisableYn, QStringLiteral("1")) << "a hidden shop may not be switched";
    EXPECT_EQ(gBizStatusCode.load(), 0);
    EXPECT_EQ(FRepaints, 1);
    EXPECT_EQ(FModel->fnBizOpenPause(), QStringLiteral("01"));
}

TEST_F(BizStatusScreenRules, RefusedLoadKeepsTheLampUntilRowsExist)
{
    gBizStatusCode = 7;
    const QString refused = fnListReply(FShops, QStringLiteral("999"));
    EXPECT_EQ(FModel->DoLoadData(refused), TBizStatusSettingModel::loRefused);
    EXPECT_EQ(gBizStatusCode.load(), 7) << "no rows say nothing of the shops";
    prLoad();
    gBizStatusCode = 7;
    EXPECT_EQ(FModel->DoLoadData(refused), TBizStatusSettingModel::loRefused);
    EXPECT_EQ(gBizStatusCode.load(), 0) << "the rows of the earlier load stand";
    EXPECT_EQ(FModel->DoLoadData(QStringLiteral("<html>")), TBizStatusSettingModel::loUnreadable);
}

TEST_F(BizStatusScreenRules, LastChannelOffAsksAndCancelRestores)
{
    prLoad();
    FAnswer = std::nullopt;
    EXPECT_EQ(FModel->prRowChannel(0, bcDelivery, false), TBizStatusSettingModel::coNone);
    EXPECT_EQ(FAsked, 1);
    EXPECT_TRUE(FSender.FRequests.isEmpty()) << "a cancelled pause sends nothing";
    EXPECT_EQ(FModel->fnRows()[0].DelvOrdPosbYn, QStringLiteral("1"));
    EXPECT_EQ(FModel->fnRows()[0].PatstoBizStatCd, QStringLiteral("01"));
}

TEST_F(BizStatusScreenRules, LastChannelOffPausesUntilTheChosenTime)
{
    prLoad();
    FAnswer = QStringLiteral("20261214113000");
    ASSERT_EQ(FModel->prRowChannel(0, bcDelivery, false), TBizStatusSettingModel::coSaved);
    ASSERT_EQ(FSender.FRequests.size(), 1);
    EXPECT_EQ(FSender.FRequests[0].value(QStringLiteral("dataHeader")).toObject().value(QStringLiteral("req_bizid")).toString(),
              QStringLiteral("12345678900000dev-1"))
        << "this device's own echo wakes no check here";
    const QJsonArray list = FSender.fnChangeList(0);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(fnField(list, 0, "patsto_biz_stat_cd"), QStringLiteral("03"));
    EXPECT_EQ(fnField(list, 0, "patsto_biz_stop_rsn_cd"), QStringLiteral("01"));
    EXPECT_EQ(fnField(list, 0, "delv_ord_posb_yn"), QStringLiteral("0"));
    EXPECT_EQ(fnField(list, 0, "patsto_biz_stop_time"), QStringLiteral("20261214113000"));
    EXPECT_EQ(FModel->fnShopInfoList()[0].PatstoBizStatCd, QStringLiteral("03")) << "the saved list follows";
    EXPECT_EQ(gBizStatusCode.load(), 1);
    EXPECT_EQ(FModel->fnBizOpenPause(), QStringLiteral("03"));
    EXPECT_EQ(FModel->fnTopStopText(), QString()) << "one paused until 11:30, one without a time";
}

TEST_F(BizStatusScreenRules, AChannelOnReopensAPausedShop)
{
    prLoad();
    ASSERT_EQ(FModel->prRowChannel(1, bcDelivery, true), TBizStatusSettingModel::coSaved);
    EXPECT_EQ(FAsked, 0);
    const QJsonArray list = FSender.fnChangeList(0);
    EXPECT_EQ(fnField(list, 0, "patsto_no"), QStringLiteral("P0002"));
    EXPECT_EQ(fnField(list, 0, "patsto_biz_stat_cd"), QStringLiteral("01"));
    EXPECT_EQ(fnField(list, 0, "patsto_biz_stop_rsn_cd"), QStringLiteral("00"));
    EXPECT_EQ(fnField(list, 0, "patsto_biz_stop_time"), QString());
    EXPECT_EQ(fnField(list, 0, "delv_ord_posb_yn"), QStringLiteral("1"));
}

TEST_F(BizStatusScreenRules, DisabledRowsAreUntouchedButSentByTheTopSwitch)
{
    prLoad();
    EXPECT_EQ(FModel->prRowSalesOpen(2), TBizStatusSettingModel::coNone);
    EXPECT_EQ(FModel->prRowChannel(2, bcDelivery, false), TBizStatusSettingModel::coNone);
    EXPECT_TRUE(FSender.FRequests.isEmpty());

    FAnswer = QString();
    ASSERT_EQ(FModel->prTopSwitch(false), TBizStatusSettingModel::coSaved);
    const QJsonArray list = FSender.fnChangeList(0);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(fnField(list, 0, "patsto_biz_stat_cd"), QStringLiteral("03"));
    EXPECT_EQ(fnField(list, 0, "delv_ord_posb_yn"), QStringLiteral("0"));
    EXPECT_EQ(fnField(list, 0, "pckg_ord_posb_yn"), QStringLiteral("9"));
    EXPECT_EQ(fnField(list, 1, "patsto_biz_stat_cd"), QStringLiteral("03"));
    EXPECT_EQ(fnField(list, 2, "patsto_biz_stat_cd"), QStringLiteral("01")) << "the hidden shop goes unchanged";
    EXPECT_EQ(fnField(list, 2, "delv_ord_posb_yn"), QStringLiteral("1"));
    EXPECT_EQ(FModel->fnBizOpenPause(), QStringLiteral("03"));
    EXPECT_EQ(FModel->fnTopStopText(), QStringLiteral("계속 중지"));
}

TEST_F(BizStatusScreenRules, CommonStopTextNeedsOneTime)
{
    prLoad();
    FAnswer = QStringLiteral("20261214113000");
    ASSERT_EQ(FModel->prTopSwitch(false), TBizStatusSettingModel::coSaved);
    EXPECT_EQ(FModel->fnTopStopText(), QStringLiteral("11시 30분 까지"));
    EXPECT_EQ(fnRowStopTimeText(FModel->fnRows()[0]), QStringLiteral("11시 30분 까지"));
    FAnswer = QStringLiteral("20261214120000");
    ASSERT_EQ(FModel->prRowSalesOpen(1), TBizStatusSettingModel::coSaved) << "reopened";
    ASSERT_EQ(FModel->prRowSalesOpen(1), TBizStatusSettingModel::coSaved) << "paused until 12:00";
    EXPECT_EQ(FModel->fnTopStopText(), QString()) << "11:30 and 12:00 differ";

    TShopSaleInfo noAccept = fnShop(QStringLiteral("P0009"), QStringLiteral("03"), QStringLiteral("11"), QString());
    EXPECT_EQ(fnRowStopTimeText(noAccept), QStringLiteral("주문 미접수"));
}

TEST_F(BizStatusScreenRules, TopSwitchCancelledStillSendsEveryRow)
{
    prLoad();
    FAnswer = std::nullopt;
    ASSERT_EQ(FModel->prTopSwitch(false), TBizStatusSettingModel::coSaved);
    const QJsonArray list = FSender.fnChangeList(0);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(fnField(list, 0, "patsto_biz_stat_cd"), QStringLiteral("01"));
    EXPECT_EQ(FModel->fnBizOpenPause(), QStringLiteral("01"));
}

TEST_F(BizStatusScreenRules, RefusedSavesRestoreAndUnreadableRepliesReload)
{
    prLoad();
    FAnswer = QString();
    for (const auto& [answer, outcome] : std::vector<std::pair<QString, TBizStatusSettingModel::TChangeOutcome>>{
             {cRefused, TBizStatusSettingModel::coRefused},
             {QString(), TBizStatusSettingModel::coRefused},
             {QStringLiteral("not json"), TBizStatusSettingModel::coReload},
             {QStringLiteral(R"({"body":{}})"), TBizStatusSettingModel::coReload}}) {
        FSender.FReplies = {answer};
        EXPECT_EQ(FModel->prRowSalesOpen(0), outcome) << answer.toStdString();
        EXPECT_EQ(FModel->fnRows()[0].PatstoBizStatCd, QStringLiteral("01")) << "the last accepted state stands";
        EXPECT_EQ(FModel->fnBizOpenPause(), QStringLiteral("01"));
        FSender.FReplies = {answer};
        EXPECT_EQ(FModel->prTopSwitch(false), outcome);
        EXPECT_EQ(FModel->fnRows()[1].PatstoBizStatCd, QStringLiteral("03"));
        EXPECT_EQ(FModel->fnRows()[0].PatstoBizStatCd, QStringLiteral("01"));
    }
}

// A reload inside the pause dialog --------------------------------------------------

struct TReloadCase
{
    const char* FName;
    bool FChannel;                 // the last open channel switched off, else the open/paused switch
    std::vector<int> FReloaded;    // the shops of the reload, by their place in the first list
    QString FSent;                 // the shop whose pause goes out, empty for none
};

void PrintTo(const TReloadCase& row, std::ostream* out)
{
    *out << row.FName;
}

class BizStatusReloadInDialog : public BizStatusScreenRules, public ::testing::WithParamInterface<TReloadCase>
{
};

TEST_P(BizStatusReloadInDialog, SendsTheOwnersPauseForTheShopPressed)
{
    const TReloadCase& row = GetParam();
    prLoad();
    TShopSaleInfoList reloaded;
    for (int place : row.FReloaded)
        reloaded.append(FShops[place]);
    // Another device pauses the shop meanwhile with a reason of its own.
    for (TShopSaleInfo& shop : reloaded) {
        if (shop.PatstoNo == QLatin1String("P0001")) {
            shop.PatstoBizStatCd = QStringLiteral("03");
            shop.PatstoBizStopRsnCd = QStringLiteral("11");
            shop.DelvOrdPosbYn = QStringLiteral("0");
        }
    }
    std::unique_ptr<TBizStatusSettingModel> model;
    model = std::make_unique<TBizStatusSettingModel>(
        [&]() -> std::optional<QString> {
            EXPECT_EQ(model->DoLoadData(fnListReply(reloaded)), TBizStatusSettingModel::loLoaded);
            return QStringLiteral("20261214113000");
        },
        FSender.fnSend());
    FSender.FReplies = {fnListReply(FShops)};
    QString reply;
    FSender.fnSend()(QString(), TBizStatusSettingModel::fnLoadRequest(), reply);
    ASSERT_EQ(model->DoLoadData(reply), TBizStatusSettingModel::loLoaded);
    FSender.FRequests.clear();
    FSender.FReplies = {cSaved};

    const TBizStatusSettingModel::TChangeOutcome outcome =
        row.FChannel ? model->prRowChannel(0, bcDelivery, false) : model->prRowSalesOpen(0);
    if (row.FSent.isEmpty()) {
        EXPECT_EQ(outcome, TBizStatusSettingModel::coNone);
        EXPECT_TRUE(FSender.FRequests.isEmpty()) << "the shop is gone";
        return;
    }
    ASSERT_EQ(outcome, TBizStatusSettingModel::coSaved);
    ASSERT_EQ(FSender.FRequests.size(), 1);
    const QJsonArray list = FSender.fnChangeList(0);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(fnField(list, 0, "patsto_no"), row.FSent);
    EXPECT_EQ(fnField(list, 0, "patsto_biz_stat_cd"), QStringLiteral("03"));
    EXPECT_EQ(fnField(list, 0, "patsto_biz_stop_rsn_cd"), QStringLiteral("01"));
    EXPECT_EQ(fnField(list, 0, "patsto_biz_stop_time"), QStringLiteral("20261214113000"));
    EXPECT_EQ(fnField(list, 0, "delv_ord_posb_yn"), QStringLiteral("0"));
    for (const TShopSaleInfo& shop : model->fnShopInfoList()) {
        if (shop.PatstoNo == row.FSent) {
            EXPECT_EQ(shop.PatstoBizStopTime, QStringLiteral("20261214113000")) << "the saved list follows";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BizStatusReloadInDialog,
    ::testing::Values(TReloadCase{"SalesSwitchSameList", false, {0, 1, 2}, QStringLiteral("P0001")},
                      TReloadCase{"SalesSwitchShopMoved", false, {1, 0}, QStringLiteral("P0001")},
                      TReloadCase{"SalesSwitchShopGone", false, {1, 2}, QString()},
                      TReloadCase{"SalesSwitchEmptyList", false, {}, QString()},
                      TReloadCase{"LastChannelSameList", true, {0, 1, 2}, QStringLiteral("P0001")},
                      TReloadCase{"LastChannelShopMoved", true, {2, 1, 0}, QStringLiteral("P0001")},
                      TReloadCase{"LastChannelShopGone", true, {1}, QString()}),
    [](const ::testing::TestParamInfo<TReloadCase>& info) { return std::string(info.param.FName); });

TEST(BizStatusRules, RepresentativeCodeReadsAnOddReasonAsOne)
{
    TShopSaleInfoList list{fnShop(QStringLiteral("P0001"), QStringLiteral("03"), QStringLiteral("x"), QString())};
    EXPECT_EQ(fnRepresentativeCode(list, QStringLiteral("P0001")), 1);
    EXPECT_EQ(fnRepresentativeCode(list, QStringLiteral("P0002")), 0);
    list[0].PatstoBizStopRsnCd = QStringLiteral("11");
    EXPECT_EQ(fnRepresentativeCode(list, QStringLiteral("P0001")), 11);
}

} // namespace
