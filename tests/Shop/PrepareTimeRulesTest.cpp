/*
 * Checks the preparation-time rules: the minute steppers' bounds and the pause choice that stops
 * and reopens an order's shop. It also checks reading a shop-status list reply into the record a
 * dialog keeps, the equality used to spot edits, and loading notification times into the global
 * settings store. Pause tests pin the time with TFakeClock. Status and load tests point gAppDir at
 * a temporary directory and free the log in TearDown. Load tests also build gGlobalList with demo
 * values first and reset it afterwards.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include <QJsonDocument>
#include <QJsonObject>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Shop/uPrepareTimeRules.h"
#include "tests/Shop/BizStatusTestSupport.h"
#include "tests/support/ClockFake.h"
#include "tests/support/TestSupport.h"

namespace {

// One press of a minute stepper: the value the label shows, the button, the
// field's limit and the other minute of its intensity.
struct TStepCase
{
    const char* FName;
    int8_t FValue;
    bool FPlus;
    TMinuteLimit FLimit;
    int8_t FOther;
    int8_t FExpected;
};

void PrintTo(const TStepCase& step, std::ostream* out)
{
    *out << step.FName;
}

class MinuteStepper : public ::testing::TestWithParam<TStepCase>
{
};

TEST_P(MinuteStepper, StepsFromTheLabelsValue)
{
    const TStepCase& step = GetParam();
    // The starting value is read back from its label text through fnLabelMinutes, the way the
    // stepper reads what is on screen.
    const int8_t shown = fnLabelMinutes(QString::number(step.FValue));
    EXPECT_EQ(fnStepMinutes(shown, step.FPlus, step.FLimit, step.FOther), step.FExpected);
}

// Steps are 5 minutes with a floor of 5: 10 minus gives 5, 7 minus clamps to 5 and 7 plus gives
// 12. Single-field caps are 30 for normal cook and 60 for busy cook and auto switch, and a value
// above its cap drops to it (45 plus gives 30). Sum limits count FOther: with 20 already used, 35
// plus reaches 40 (sum 60) but 40 plus is refused. The busy sum reaches 90 (55 plus with 30) and
// then refuses.
INSTANTIATE_TEST_SUITE_P(
    PrepareTime, MinuteStepper,
    ::testing::Values(TStepCase{"NormalCookPlusStaysAt30", 30, true, cNormalCookLimit, 0, 30},
                      TStepCase{"NormalCookPlusReaches30", 25, true, cNormalCookLimit, 0, 30},
                      TStepCase{"BusyCookPlusStaysAt60", 60, true, cBusyCookLimit, 0, 60},
                      TStepCase{"PushedAboveTheCapFallsToIt", 45, true, cNormalCookLimit, 0, 30},
                      TStepCase{"MinusStaysAt5", 5, false, cNormalCookLimit, 0, 5},
                      TStepCase{"MinusFrom10Gives5", 10, false, cBusyCookLimit, 0, 5},
                      TStepCase{"PushedOddMinusGives5", 7, false, cAutoSwitchLimit, 0, 5},
                      TStepCase{"PushedOddPlusGives12", 7, true, cAutoSwitchLimit, 0, 12},
                      TStepCase{"AutoSwitchPlusStaysAt60", 60, true, cAutoSwitchLimit, 0, 60},
                      TStepCase{"SumFullRefusesCookPlus", 40, true, cNormalSumLimit, 20, 40},
                      TStepCase{"SumFullRefusesDeliveryPlus", 20, true, cNormalSumLimit, 40, 20},
                      TStepCase{"SumRoomTakesCookPlus", 35, true, cNormalSumLimit, 20, 40},
                      TStepCase{"BusySumReaches90", 55, true, cBusySumLimit, 30, 60},
                      TStepCase{"BusySumFullRefuses", 60, true, cBusySumLimit, 30, 60},
                      TStepCase{"SumMinusStaysAt5", 5, false, cBusySumLimit, 30, 5}),
    [](const ::testing::TestParamInfo<TStepCase>& info) { return std::string(info.param.FName); });

// The pause of an order's shop at a server time, and its lift.
struct TPauseCase
{
    const char* FName;
    QTime FNow;
    int8_t FPauseTime;
    QDateTime FExpected;
};

void PrintTo(const TPauseCase& pause, std::ostream* out)
{
    *out << pause.FName;
}

// One fixed day so the expected stop times are whole timestamps.
const QDate cDay(2026, 12, 14);

class PauseChoice : public ::testing::TestWithParam<TPauseCase>
{
protected:
    // Delivery offered and open, packaging fixed at "9", eat-in not offered.
    static TShopSaleInfo fnOpenShop()
    {
        TShopSaleInfo shop = fnShop(QStringLiteral("P0001"), QStringLiteral("01"), QStringLiteral("00"), QString());
        // Set to "1" so the pause test can see that a channel not offered keeps its flag instead
        // of being cleared.
        shop.StoOrdPosbYn = QStringLiteral("1");
        return shop;
    }
};

TEST_P(PauseChoice, PausesTheOpenShopUntilTheNextCheckTimeAndLiftsIt)
{
    const TPauseCase& pause = GetParam();
    // The fake clock puts "now" at the case's time on cDay, which is the base the stop time is
    // counted from.
    TFakeClock clock(QDateTime(cDay, pause.FNow));
    TShopSaleInfo shop = fnOpenShop();
    const std::optional<QDateTime> stopTime = fnApplyPauseChoice(shop, pause.FPauseTime);
    ASSERT_TRUE(stopTime.has_value());
    EXPECT_EQ(*stopTime, pause.FExpected);
    // Pausing an open shop sets status "03" and stop reason "01", stores the stop time as a
    // yyyyMMddHHmmss stamp and closes delivery.
    EXPECT_EQ(shop.PatstoBizStatCd, QStringLiteral("03"));
    EXPECT_EQ(shop.PatstoBizStopRsnCd, QStringLiteral("01"));
    EXPECT_EQ(shop.PatstoBizStopTime, pause.FExpected.toString(QStringLiteral("yyyyMMddHHmmss")));
    EXPECT_EQ(shop.DelvOrdPosbYn, QStringLiteral("0"));
    EXPECT_EQ(shop.PckgOrdPosbYn, QStringLiteral("9")) << "a fixed channel keeps its flag";
    EXPECT_EQ(shop.StoOrdPosbYn, QStringLiteral("1")) << "a channel not offered keeps its flag";

    // The same choice on the paused shop lifts the pause. It returns nullopt, restores status
    // "01", clears the reason and stamp, and reopens delivery.
    EXPECT_FALSE(fnApplyPauseChoice(shop, pause.FPauseTime).has_value());
    EXPECT_EQ(shop.PatstoBizStatCd, QStringLiteral("01"));
    EXPECT_EQ(shop.PatstoBizStopRsnCd, QString());
    EXPECT_EQ(shop.PatstoBizStopTime, QString());
    EXPECT_EQ(shop.DelvOrdPosbYn, QStringLiteral("1"));
    EXPECT_EQ(shop.PckgOrdPosbYn, QStringLiteral("9"));
    EXPECT_EQ(shop.StoOrdPosbYn, QStringLiteral("1"));
}

// In each case the stop time is now plus the chosen minutes, rounded up to a ten-minute mark.
// 12:03:20 plus 10 is 12:13:20, giving 12:20; 12:55:10 plus 30 gives 13:30; 12:51 plus 60 is
// 13:51, giving 14:00.
INSTANTIATE_TEST_SUITE_P(
    PrepareTime, PauseChoice,
    ::testing::Values(TPauseCase{"TenMinutesAt120320", QTime(12, 3, 20), 10, QDateTime(cDay, QTime(12, 20))},
                      TPauseCase{"ThirtyMinutesAt125510", QTime(12, 55, 10), 30, QDateTime(cDay, QTime(13, 30))},
                      TPauseCase{"SixtyMinutesAt125100CarriesTheHour", QTime(12, 51, 0), 60,
                                 QDateTime(cDay, QTime(14, 0))}),
    [](const ::testing::TestParamInfo<TPauseCase>& info) { return std::string(info.param.FName); });

TEST(PrepareTime, PauseLeavesAForcedStopAsItIs)
{
    // Status "05" with reason "07" is neither open nor paused, so the choice neither stops nor
    // lifts it.
    TShopSaleInfo shop = fnShop(QStringLiteral("P0001"), QStringLiteral("05"), QStringLiteral("07"), QString());
    const TShopSaleInfo before = shop;
    EXPECT_FALSE(fnApplyPauseChoice(shop, 10).has_value());
    EXPECT_EQ(shop.PatstoBizStatCd, before.PatstoBizStatCd);
    EXPECT_EQ(shop.PatstoBizStopRsnCd, before.PatstoBizStopRsnCd);
    EXPECT_EQ(shop.DelvOrdPosbYn, before.DelvOrdPosbYn);
}

// A status reply read into the record a dialog keeps for the order's shop.
struct TStatusCase
{
    const char* FName;
    std::optional<TShopSaleInfo> FBefore;
    QString FReply;
    bool FRead;
    bool FPausable;
    // What the record holds after: status, disable flag, delivery flag.
    std::optional<QStringList> FAfter;
};

void PrintTo(const TStatusCase& status, std::ostream* out)
{
    *out << status.FName;
}

class PrepareBizStatus : public ::testing::TestWithParam<TStatusCase>
{
protected:
    // Each test gets its own directory as the application directory.
    void SetUp() override { gAppDir.prSet(FDir.fnPath()); }
    void TearDown() override
    {
        prFreeLog();
        gAppDir.prSet(QString());
    }
    TTestDir FDir;
};

// An open status "01" gets stop reason "00"; any other status gets "01".
TShopSaleInfo fnOrderShop(const QString& stat, const QString& stopTime = QString())
{
    return fnShop(QStringLiteral("P0001"), stat, stat == QLatin1String("01") ? QStringLiteral("00") : QStringLiteral("01"),
                  stopTime);
}

// The status is open, but the exposure-stop flag and reason name make the reader mark it disabled
// and not pausable.
TShopSaleInfo fnHiddenShop()
{
    TShopSaleInfo shop = fnOrderShop(QStringLiteral("01"));
    shop.PatstoExpsStopYn = QStringLiteral("1");
    shop.PatstoExpsStopRsnNm = QStringLiteral("심사중");
    return shop;
}

// Same status as an open shop; only the delivery flag differs.
TShopSaleInfo fnChannelOnlyChange()
{
    TShopSaleInfo shop = fnOrderShop(QStringLiteral("01"));
    shop.DelvOrdPosbYn = QStringLiteral("0");
    return shop;
}

TEST_P(PrepareBizStatus, TakesTheOrdersShopOnlyWhenItsStatusChanged)
{
    const TStatusCase& status = GetParam();
    // A copy, because the reader may create or replace the record it is given.
    std::optional<TShopSaleInfo> shop = status.FBefore;
    const TPrepareBizStatus read =
        fnReadPrepareBizStatus(QStringLiteral("uPackShopCookTime.SetBizStatList"), status.FReply, QStringLiteral("P0001"), shop);
    EXPECT_EQ(read.FRead, status.FRead);
    EXPECT_EQ(read.FPausable, status.FPausable);
    // The record must exist afterwards exactly when the case expects one.
    ASSERT_EQ(shop.has_value(), status.FAfter.has_value());
    if (shop) {
        EXPECT_EQ(QStringList({shop->PatstoBizStatCd, shop->DisableYn, shop->DelvOrdPosbYn}), *status.FAfter);
    }
}

// A list without the order's shop is read but gives no record and no pause. A status change
// replaces the record (open to "03"), while a channel-only change does not. A refused result code
// "900" is still read but keeps the old record. A non-JSON reply or a reply without a body is not
// read.
INSTANTIATE_TEST_SUITE_P(
    PrepareTime, PrepareBizStatus,
    ::testing::Values(
        TStatusCase{"OrdersShopMissing", std::nullopt, fnListReply({fnShop(QStringLiteral("P0002"), QStringLiteral("01"), QStringLiteral("00"), QString())}),
                    true, false, std::nullopt},
        TStatusCase{"OpenShop", std::nullopt, fnListReply({fnOrderShop(QStringLiteral("01"))}), true, true,
                    QStringList{QStringLiteral("01"), QStringLiteral("0"), QStringLiteral("1")}},
        TStatusCase{"PausedShop", fnOrderShop(QStringLiteral("01")),
                    fnListReply({fnOrderShop(QStringLiteral("03"), QStringLiteral("20261214153000"))}), true, true,
                    QStringList{QStringLiteral("03"), QStringLiteral("0"), QStringLiteral("0")}},
        TStatusCase{"HiddenShopCountsAsDisabled", std::nullopt, fnListReply({fnHiddenShop()}), true, false,
                    QStringList{QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("1")}},
        TStatusCase{"ChannelOnlyChangeNotTaken", fnOrderShop(QStringLiteral("01")), fnListReply({fnChannelOnlyChange()}),
                    true, true, QStringList{QStringLiteral("01"), QStringLiteral("0"), QStringLiteral("1")}},
        TStatusCase{"RefusedReplyKeepsTheRecord", fnOrderShop(QStringLiteral("01")),
                    fnListReply({fnOrderShop(QStringLiteral("03"))}, QStringLiteral("900")), true, true,
                    QStringList{QStringLiteral("01"), QStringLiteral("0"), QStringLiteral("1")}},
        TStatusCase{"NotJson", fnOrderShop(QStringLiteral("01")), QStringLiteral("<html>"), false, false,
                    QStringList{QStringLiteral("01"), QStringLiteral("0"), QStringLiteral("1")}},
        TStatusCase{"NoBody", std::nullopt,
                    QStringLiteral(R"({"head":{"result":"","resultCode":"000","resultMsg":"OK"}})"), false, false,
                    std::nullopt}),
    [](const ::testing::TestParamInfo<TStatusCase>& info) { return std::string(info.param.FName); });

// Setting the edited intensity to "normal" still compares equal to the default-built record, so
// intensity is compared without case. A busy minute of 35 or an intensity of "BUSY" counts as a
// change.
TEST(PrepareTime, SameTimesCompareIntensitiesWithoutCase)
{
    TCookTime stored;
    TCookTime edited = stored;
    edited.WorkIntensity = QStringLiteral("normal");
    EXPECT_TRUE(fnSamePrepareTime(edited, stored));
    edited.BusyCookTime = 35;
    EXPECT_FALSE(fnSamePrepareTime(edited, stored));
    TCookDeliveryTime delivery;
    TCookDeliveryTime changed = delivery;
    changed.BusyDeliveryTime = 35;
    EXPECT_FALSE(fnSamePrepareTime(changed, delivery));
    changed = delivery;
    changed.WorkIntensity = QStringLiteral("BUSY");
    EXPECT_FALSE(fnSamePrepareTime(changed, delivery));
}

// The notification-time screen's load against a settings store holding the
// simulator's demo values.
struct TInfoCase
{
    const char* FName;
    QString FReply;
    TPrepareTimeInfoOutcome FOutcome;
    bool FStoreChanged;
};

void PrintTo(const TInfoCase& info, std::ostream* out)
{
    *out << info.FName;
}

// The base body matches what SetUp puts in the store, so an unchanged reply leaves the store as it
// was. The entries in changes override or add keys, and result picks the head's result word.
QString fnInfoReply(const QJsonObject& changes, const QString& result = QStringLiteral("SUCCESS"))
{
    QJsonObject body{{QStringLiteral("set_delv_work_stat_cd"), QStringLiteral("00")},
                     {QStringLiteral("normal_cook_cmpt_expt_tm"), QStringLiteral("20")},
                     {QStringLiteral("normal_delv_cmpt_expt_tm"), QStringLiteral("15")},
                     {QStringLiteral("busy_cook_cmpt_expt_tm"), QStringLiteral("30")},
                     {QStringLiteral("busy_delv_cmpt_expt_tm"), QStringLiteral("30")},
                     {QStringLiteral("set_pckg_work_stat_cd"), QStringLiteral("00")},
                     {QStringLiteral("normal_pckg_cook_cmpt_expt_tm"), QStringLiteral("20")},
                     {QStringLiteral("busy_pckg_cook_cmpt_expt_tm"), QStringLiteral("30")},
                     {QStringLiteral("rsrv_cook_swit_tm"), QStringLiteral("30")}};
    // QJsonObject::insert replaces an existing key, so a change wins over the base value.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        body.insert(it.key(), it.value());
    const QJsonObject reply{{QStringLiteral("head"), QJsonObject{{QStringLiteral("result"), result},
                                                                 {QStringLiteral("resultCode"), QStringLiteral("0000")},
                                                                 {QStringLiteral("resultMsg"), QString()}}},
                            {QStringLiteral("body"), body}};
    return QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

class OrderPrepareTimeInfo : public ::testing::TestWithParam<TInfoCase>
{
protected:
    void SetUp() override
    {
        gAppDir.prSet(FDir.fnPath());
        // A fresh store per test, so one case's writes cannot leak into the next.
        gGlobalList = std::make_unique<TGlobalList>();
        // The store as the demo starts: the service's values.
        gGlobalList->SetCookDeliveryTime(TCookDeliveryTime{QStringLiteral("NORMAL"), 20, 15, 30, 30});
        gGlobalList->SetCookTime(TCookTime{QStringLiteral("NORMAL"), 20, 30});
        gGlobalList->SetAutoSwitchTime(30);
    }
    void TearDown() override
    {
        gGlobalList.reset();
        prFreeLog();
        gAppDir.prSet(QString());
    }
    TTestDir FDir;
};

TEST_P(OrderPrepareTimeInfo, StoresOnlyADifferentWholeReply)
{
    const TInfoCase& info = GetParam();
    EXPECT_EQ(fnReadOrderPrepareTimeInfo(QStringLiteral("uCookNDeliTimeSettingVer2.SetOrderPrepareTimeInfo"), info.FReply),
              info.FOutcome);
    const TCookDeliveryTime delivery = gGlobalList->CookDeliveryTime();
    // The store counts as changed if normal cook minutes, switch minutes or delivery intensity
    // differ from the demo values, the fields the cases alter.
    EXPECT_EQ(delivery.NormalCookTime != 20 || gGlobalList->AutoSwitchTime() != 30
                  || delivery.WorkIntensity != QLatin1String("NORMAL"),
              info.FStoreChanged);
}

// An equal reply loads without storing, and new values are stored. A null switch minute still
// loads but stores nothing, even with cook 25. A null busy packaging minute, a minute of 200, a
// "FAIL" result or text that is not JSON is refused. An empty value loads but skips the store.
INSTANTIATE_TEST_SUITE_P(
    PrepareTime, OrderPrepareTimeInfo,
    ::testing::Values(
        TInfoCase{"EqualValuesTurnEditingOn", fnInfoReply({}), pioLoaded, false},
        TInfoCase{"NewValuesAreStored",
                  fnInfoReply({{QStringLiteral("set_delv_work_stat_cd"), QStringLiteral("01")},
                               {QStringLiteral("normal_cook_cmpt_expt_tm"), QStringLiteral("25")},
                               {QStringLiteral("rsrv_cook_swit_tm"), QStringLiteral("40")}}),
                  pioLoaded, true},
        TInfoCase{"SwitchMinutesNullLeavesTheStore",
                  fnInfoReply({{QStringLiteral("normal_cook_cmpt_expt_tm"), QStringLiteral("25")},
                               {QStringLiteral("rsrv_cook_swit_tm"), QJsonValue::Null}}),
                  pioLoaded, false},
        TInfoCase{"BusyPackagingNullFailsTheNumbers",
                  fnInfoReply({{QStringLiteral("busy_pckg_cook_cmpt_expt_tm"), QJsonValue::Null}}), pioRefused, false},
        TInfoCase{"MinuteOf200IsNoMinute",
                  fnInfoReply({{QStringLiteral("normal_cook_cmpt_expt_tm"), QStringLiteral("200")},
                               {QStringLiteral("rsrv_cook_swit_tm"), QStringLiteral("40")}}),
                  pioRefused, false},
        TInfoCase{"EmptyValueSkipsTheStore",
                  fnInfoReply({{QStringLiteral("normal_cook_cmpt_expt_tm"), QString()},
                               {QStringLiteral("rsrv_cook_swit_tm"), QStringLiteral("40")}}),
                  pioLoaded, false},
        TInfoCase{"RefusedReply", fnInfoReply({{QStringLiteral("rsrv_cook_swit_tm"), QStringLiteral("40")}},
                                              QStringLiteral("FAIL")),
                  pioRefused, false},
        TInfoCase{"NotJson", QStringLiteral("not json"), pioRefused, false}),
    [](const ::testing::TestParamInfo<TInfoCase>& info) { return std::string(info.param.FName); });

TEST(PrepareTime, LoadRequestNamesTheBusiness)
{
    // A fourteen-digit number whose last four digits differ from the first ten, so the two request
    // fields can be told apart.
    gBizRegNo.prSet(QStringLiteral("12345678900001"));
    // The request carries an empty serviceCode and QXVType "1". The body splits the number into
    // its first ten digits and its last four as sotid.
    EXPECT_EQ(fnOrderPrepareTimeInfoRequest(),
              QStringLiteral(R"({"dataHeader":{"serviceCode":"","QXVType":"1"},"dataBody":{"biz_reg_no":"1234567890","sotid":"0001"}})"));
    // Cleared so later tests start without a business number.
    gBizRegNo.prSet(QString());
}

} // namespace
