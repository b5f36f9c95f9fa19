/*
 * Checks TNearbyDeliveryRules, the state behind a screen that limits delivery distance. A JSON
 * query reply is fed in through SetDeliveryDistanceInfo. Clicks (Img_UsedClick, Img_UnusedClick,
 * prChoose*) then edit a copy of the stored limit, and View() is read back to see which distance,
 * reason and period choices are shown, enabled and chosen, and whether saving is offered. Save
 * tests pass a sender lambda that records the URL and request JSON and hands back a canned answer.
 * Text helpers for the confirmation and result lines, and the owner-site link, are checked with
 * fixed inputs. Every rules object is reset with prResetChoices before a reply is fed in.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QJsonDocument>
#include <QJsonObject>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Shop/uNearbyDeliveryRules.h"

namespace {

// Shop number; the save test expects it unchanged as patsto_no.
const QString cShop = QStringLiteral("P0001");
// Fourteen-digit business number; the save request is expected to carry only its first ten digits
// ("1234567890").
const QString cBizRegNo = QStringLiteral("12345678900000");

// Compact serialisation gives the single-line reply text the rules parse.
QString fnText(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The result is "SUCCESS" only for code "0000", so any other code (e.g. "9001") makes a refused
// head that still carries the same resultMsg, which save returns as its message.
QJsonObject fnHead(const char* code = "0000")
{
    return QJsonObject{{QStringLiteral("result"), QLatin1String(code) == QLatin1String("0000") ? QStringLiteral("SUCCESS") : QStringLiteral("FAIL")},
        {QStringLiteral("resultCode"), QLatin1String(code)}, {QStringLiteral("resultMsg"), QStringLiteral("처리 결과")}};
}

// A query answer: no limit, or one of the reason, radius and minutes.
QString fnQueryReply(int maximum, const char* reason = nullptr, int metres = 0, int minutes = 0)
{
    // lmt_set_yn is "Y" exactly when a reason is passed. max_delv_dist is always present and
    // bounds the distance choices: 1000 shows one, 3000 and 4000 show five, 5000 shows six.
    QJsonObject body{{QStringLiteral("lmt_set_yn"), reason ? QStringLiteral("Y") : QStringLiteral("N")}, {QStringLiteral("max_delv_dist"), maximum}};
    if (reason) {
        body.insert(QStringLiteral("delv_dist_chg_rsn_cd"), QLatin1String(reason));
        body.insert(QStringLiteral("delv_dist_lmt"), metres);
        body.insert(QStringLiteral("lmt_set_minute"), minutes);
        // Fixed stamps in yyyyMMddHHmmss, 13:05 to 17:05, which the first test expects back as its
        // result line.
        body.insert(QStringLiteral("delv_dist_chg_dttm"), QStringLiteral("20261214130500"));
        body.insert(QStringLiteral("delv_dist_end_dttm"), QStringLiteral("20261214170500"));
    }
    return fnText(QJsonObject{{QStringLiteral("head"), fnHead()}, {QStringLiteral("body"), body}});
}

// Shown, enabled and chosen of each choice of a group, as "SEC" letters
// (lower case when off, "-" when hidden).
template <size_t N>
QString fnStates(const std::array<TNearbyChoice, N>& choices)
{
    QStringList states;
    for (const TNearbyChoice& choice : choices)
        states.append(!choice.FShown ? QStringLiteral("-")
                                     : QString(choice.FEnabled ? u'E' : u'e') + QString(choice.FChosen ? u'C' : u'c'));
    return states.join(QLatin1Char(' '));
}

// A stored limit of 3000 m at a 3000 maximum selects the fifth distance but disables it, while the
// four smaller ones stay enabled. Reason "01" is the first reason and 120 minutes the third
// period. Save is off because nothing differs from what is stored.
TEST(NearbyDelivery, MaximumThreeThousandOffersBelowItAndShowsAnInForceThreeDisabled)
{
    TNearbyDeliveryRules rules;
    rules.prResetChoices();
    ASSERT_TRUE(rules.SetDeliveryDistanceInfo(fnQueryReply(3000, "01", 3000, 120)));
    const TNearbyView& view = rules.View();
    EXPECT_EQ(fnStates(view.FDistances), QStringLiteral("Ec Ec Ec Ec eC - -"));
    EXPECT_EQ(fnStates(view.FReasons), QStringLiteral("EC Ec"));
    EXPECT_EQ(fnStates(view.FPeriods), QStringLiteral("Ec Ec EC Ec Ec Ec Ec"));
    // The used switch is on because the reply had lmt_set_yn "Y".
    EXPECT_TRUE(view.FUsed.FChosen);
    EXPECT_TRUE(view.FSettingShown);
    EXPECT_TRUE(view.FResultShown);
    // Built from the reply's change and end stamps, in twelve-hour form with a morning or
    // afternoon prefix.
    EXPECT_EQ(view.FResult, QStringLiteral("오후 1:05 ~ 오후 5:05 까지 설정 되었습니다."));
    EXPECT_FALSE(view.FSaveEnabled);
}

// At a 1000 m maximum only the first distance exists. After switching on, every choice stays
// disabled, so no new limit can be saved, but one already in force can still be switched off.
TEST(NearbyDelivery, MaximumOneThousandCanOnlyLiftALimit)
{
    TNearbyDeliveryRules rules;
    rules.prResetChoices();
    ASSERT_TRUE(rules.SetDeliveryDistanceInfo(fnQueryReply(1000)));
    EXPECT_TRUE(rules.View().FUnused.FChosen);
    EXPECT_FALSE(rules.View().FSettingShown);
    rules.Img_UsedClick();
    EXPECT_EQ(fnStates(rules.View().FDistances), QStringLiteral("ec - - - - - -"));
    EXPECT_EQ(fnStates(rules.View().FReasons), QStringLiteral("ec ec"));
    EXPECT_EQ(fnStates(rules.View().FPeriods), QStringLiteral("ec ec ec ec ec ec ec"));
    EXPECT_FALSE(rules.View().FSaveEnabled);
    rules.prChooseDistance(0);
    EXPECT_FALSE(rules.View().FSaveEnabled);

    // A limit in force at such a shop can be switched off and saved.
    TNearbyDeliveryRules limited;
    limited.prResetChoices();
    ASSERT_TRUE(limited.SetDeliveryDistanceInfo(fnQueryReply(1000, "04", 1000, 60)));
    // Stored reason "04" is the second reason, chosen but disabled.
    EXPECT_EQ(fnStates(limited.View().FReasons), QStringLiteral("ec eC"));
    limited.Img_UnusedClick();
    EXPECT_TRUE(limited.View().FSaveEnabled);
    EXPECT_FALSE(limited.View().FSettingShown);
    // Switching off edits the copy that DelvDistInfo returns, clearing LmtSetYN before any save.
    EXPECT_FALSE(limited.DelvDistInfo()->LmtSetYN);
}

TEST(NearbyDelivery, SwitchingOnProposesBadWeatherOneKilometreHalfAnHour)
{
    TNearbyDeliveryRules rules;
    rules.prResetChoices();
    ASSERT_TRUE(rules.SetDeliveryDistanceInfo(fnQueryReply(5000)));
    // With no stored limit, switching on proposes reason "04" (second), the first distance (1000
    // m) and the first period (30 minutes). Save is offered because this differs from the stored
    // "no limit".
    rules.Img_UsedClick();
    const TNearbyView& view = rules.View();
    EXPECT_EQ(fnStates(view.FReasons), QStringLiteral("Ec EC"));
    // At 5000 m six distances are shown and the seventh stays hidden.
    EXPECT_EQ(fnStates(view.FDistances), QStringLiteral("EC Ec Ec Ec Ec Ec -"));
    EXPECT_EQ(fnStates(view.FPeriods), QStringLiteral("EC Ec Ec Ec Ec Ec Ec"));
    EXPECT_FALSE(view.FResultShown);
    EXPECT_TRUE(view.FSaveEnabled);
    const TDelvDistInfo& edited = *rules.DelvDistInfo();
    EXPECT_EQ(edited.DelvDistChgRsnCd, QStringLiteral("04"));
    EXPECT_EQ(edited.DelvDistLmt, 1000);
    EXPECT_EQ(edited.LmtSetMinute, 30);
}

// Stored values are reason "04", 2000 m and 180 minutes. Save stays offered while any of the three
// differs and turns off once reason 1, distance 2 and period 3 match them again.
TEST(NearbyDelivery, ChoosingTheStoredValuesAgainDisablesSave)
{
    TNearbyDeliveryRules rules;
    rules.prResetChoices();
    ASSERT_TRUE(rules.SetDeliveryDistanceInfo(fnQueryReply(4000, "04", 2000, 180)));
    rules.prChooseReason(0);
    EXPECT_TRUE(rules.View().FSaveEnabled);
    rules.prChooseDistance(1);
    rules.prChoosePeriod(6);
    EXPECT_TRUE(rules.View().FSaveEnabled);
    rules.prChooseReason(1);
    rules.prChooseDistance(2);
    EXPECT_TRUE(rules.View().FSaveEnabled);
    rules.prChoosePeriod(3);
    EXPECT_FALSE(rules.View().FSaveEnabled);
    // Off and on again brings back the stored limit.
    rules.Img_UnusedClick();
    EXPECT_TRUE(rules.View().FSaveEnabled);
    rules.Img_UsedClick();
    EXPECT_FALSE(rules.View().FSaveEnabled);
    EXPECT_EQ(fnStates(rules.View().FDistances), QStringLiteral("Ec Ec EC Ec Ec - -"));
}

// One row of the text table: a name for the test suffix, the produced text and the expected UTF-8
// text.
struct TTextCase
{
    const char* FName;
    QString FText;
    const char* FExpected;
};

// Lets gtest print a row by its name.
void PrintTo(const TTextCase& row, std::ostream* out)
{
    *out << row.FName;
}

class NearbyTexts : public ::testing::TestWithParam<TTextCase>
{
};

// The texts are computed when the value list is built, so the body only compares them.
TEST_P(NearbyTexts, ReadAsTheConfirmationAndResultLineWriteThem)
{
    EXPECT_EQ(GetParam().FText, QString::fromUtf8(GetParam().FExpected));
}

// Minutes become hours when whole (240 and 60) and minutes otherwise (30). Metres become
// kilometres with one decimal, so 1000 keeps ".0". 00:07 is shown as 12:07 with the morning prefix
// and 12:00 with the afternoon one. The lambda names each case by FName.
INSTANTIATE_TEST_SUITE_P(NearbyDelivery, NearbyTexts,
    ::testing::Values(TTextCase{"FourHours", fnNearbyTimeLine(240), "시간설정 : 4시간"},
        TTextCase{"ThirtyMinutes", fnNearbyTimeLine(30), "시간설정 : 30분"}, TTextCase{"OneHour", fnNearbyTimeLine(60), "시간설정 : 1시간"},
        TTextCase{"OneAndAHalfKilometres", fnNearbyDistanceLine(1500), "거리설정 : 1.5Km"},
        TTextCase{"OneKilometre", fnNearbyDistanceLine(1000), "거리설정 : 1.0Km"},
        TTextCase{"Reason", fnNearbyReasonLine(fnNearbyReasonText(QStringLiteral("01"))), "변경사유 : 주문폭주"},
        TTextCase{"OtherReasonIsBadWeather", fnNearbyReasonText(QStringLiteral("04")), "기상악화"},
        TTextCase{"Midnight", fnAmPmTime(QDateTime(QDate(2026, 12, 14), QTime(0, 7))), "오전 12:07"},
        TTextCase{"BeforeNoon", fnAmPmTime(QDateTime(QDate(2026, 12, 14), QTime(11, 59))), "오전 11:59"},
        TTextCase{"Noon", fnAmPmTime(QDateTime(QDate(2026, 12, 14), QTime(12, 0))), "오후 12:00"},
        TTextCase{"ResultLine", fnNearbyResultLine(QStringLiteral("20261214093000"), QStringLiteral("20261214213000")),
            "오전 9:30 ~ 오후 9:30 까지 설정 되었습니다."}),
    [](const auto& info) { return std::string(info.param.FName); });

// The link is the base with the token appended, then a fixed link parameter and patstono. The shop
// number is percent-encoded, so "1&link=x y" becomes "1%26link%3Dx%20y" and cannot add parameters.
// An empty base and token leave only the suffix.
TEST(NearbyDelivery, OwnerSiteLinkCarriesTheShopAsAQueryValue)
{
    EXPECT_EQ(fnNearbyOwnerSiteUrl(QStringLiteral("https://boss.example/auto?token="), QStringLiteral("T0K"), QStringLiteral("1001")),
        QStringLiteral("https://boss.example/auto?token=T0K&link=QX0101-04-nearOrd&patstono=1001"));
    EXPECT_EQ(fnNearbyOwnerSiteUrl(QString(), QString(), QStringLiteral("1&link=x y")),
        QStringLiteral("&link=QX0101-04-nearOrd&patstono=1%26link%3Dx%20y"));
}

class NearbySave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The global domain and port are set before prBuildServicePaths builds the service paths;
        // the save test checks only the URL's ending.
        gDomainUrl.prSet(QStringLiteral("https://localhost"));
        gDomainPort.prSet(QStringLiteral("1"));
        prBuildServicePaths();
        FRules.prResetChoices();
    }

    TNearbyDeliveryRules::TSendRequest fnSender(bool sent, const QString& reply)
    {
        // The send callback records the URL and the request parsed as JSON into the fixture,
        // writes reply into answer and returns sent as the transport result.
        return [this, sent, reply](const QString& url, const QString& request, QString& answer) {
            FUrl = url;
            // A request that is not JSON would parse to an empty object here, so the body checks
            // would fail rather than crash.
            FRequest = QJsonDocument::fromJson(request.toUtf8()).object();
            answer = reply;
            return sent;
        };
    }

    TNearbyDeliveryRules FRules;
    QString FUrl;
    QJsonObject FRequest;
};

TEST_F(NearbySave, LimitSentAndTheAnswersTimesShown)
{
    ASSERT_TRUE(FRules.SetDeliveryDistanceInfo(fnQueryReply(3000)));
    FRules.Img_UsedClick();
    FRules.prChooseDistance(1);
    FRules.prChoosePeriod(4);
    const QString answer = fnText({{QStringLiteral("head"), fnHead()},
        {QStringLiteral("body"), QJsonObject{{QStringLiteral("delv_dist_chg_dttm"), QStringLiteral("20261214140000")},
                                     {QStringLiteral("delv_dist_end_dttm"), QStringLiteral("20261214180000")}}}});
    QString message;
    ASSERT_TRUE(FRules.SaveDeliveryDistanceInfo(cShop, cBizRegNo, fnSender(true, answer), message));
    EXPECT_EQ(message, QStringLiteral("처리 결과"));
    // The save goes to this path under the built service paths.
    EXPECT_TRUE(FUrl.endsWith(QLatin1String("o2o/shop/pu/requestDeliveryDistanceChangeForPca")));
    const QJsonObject header = FRequest.value(QStringLiteral("dataHeader")).toObject();
    // The default "-" separates a missing serviceCode from the empty string the request must
    // carry.
    EXPECT_EQ(header.value(QStringLiteral("serviceCode")).toString(QStringLiteral("-")), QString());
    EXPECT_EQ(header.value(QStringLiteral("QXVType")).toString(), QStringLiteral("1"));
    const QJsonObject body = FRequest.value(QStringLiteral("dataBody")).toObject();
    // Every value is sent as a string. Distance index 1 gives 1500 and period index 4 gives 240,
    // and reason "04" is the one proposed by switching on.
    EXPECT_EQ(body, (QJsonObject{{QStringLiteral("lmt_use_yn"), QStringLiteral("Y")}, {QStringLiteral("biz_reg_no"), QStringLiteral("1234567890")},
                        {QStringLiteral("patsto_no"), cShop}, {QStringLiteral("delv_dist_lmt"), QStringLiteral("1500")},
                        {QStringLiteral("chg_rsn_cd"), QStringLiteral("04")}, {QStringLiteral("delv_dist_lmt_mm"), QStringLiteral("240")},
                        {QStringLiteral("chg_by"), QStringLiteral("PCA")}}));
    // After a successful save the result line is taken from the answer's stamps, 14:00 to 18:00.
    EXPECT_EQ(FRules.View().FResult, QStringLiteral("오후 2:00 ~ 오후 6:00 까지 설정 되었습니다."));
    const TNearbyConfirmation confirmation = FRules.fnConfirmation();
    // Screen type 1 confirms a limit that was set; the distance comes back as a double in metres.
    EXPECT_EQ(confirmation.FScreenType, 1);
    EXPECT_EQ(confirmation.FReason, QStringLiteral("기상악화"));
    EXPECT_EQ(confirmation.FDistance, 1500.0);
    EXPECT_EQ(confirmation.FTime, 240);
}

// Lifting sends lmt_use_yn "N" with zero distance, reason "00" and zero minutes, and the
// confirmation switches to screen type 2.
TEST_F(NearbySave, LiftedLimitSendsZerosAndConfirmsTheSecondKind)
{
    ASSERT_TRUE(FRules.SetDeliveryDistanceInfo(fnQueryReply(3000, "01", 2000, 60)));
    FRules.Img_UnusedClick();
    QString message;
    ASSERT_TRUE(FRules.SaveDeliveryDistanceInfo(cShop, cBizRegNo,
        fnSender(true, fnText({{QStringLiteral("head"), fnHead()}, {QStringLiteral("body"), QJsonObject()}})), message));
    const QJsonObject body = FRequest.value(QStringLiteral("dataBody")).toObject();
    EXPECT_EQ(body.value(QStringLiteral("lmt_use_yn")).toString(), QStringLiteral("N"));
    EXPECT_EQ(body.value(QStringLiteral("delv_dist_lmt")).toString(), QStringLiteral("0"));
    EXPECT_EQ(body.value(QStringLiteral("chg_rsn_cd")).toString(), QStringLiteral("00"));
    EXPECT_EQ(body.value(QStringLiteral("delv_dist_lmt_mm")).toString(), QStringLiteral("0"));
    EXPECT_EQ(FRules.fnConfirmation().FScreenType, 2);
}

TEST_F(NearbySave, RefusedAndFailedChanges)
{
    ASSERT_TRUE(FRules.SetDeliveryDistanceInfo(fnQueryReply(3000)));
    FRules.Img_UsedClick();
    QString message;
    EXPECT_FALSE(FRules.SaveDeliveryDistanceInfo(cShop, cBizRegNo,
        fnSender(true, fnText({{QStringLiteral("head"), fnHead("9001")}, {QStringLiteral("body"), QJsonObject()}})), message));
    // A refused head still fails the save but passes its resultMsg out.
    EXPECT_EQ(message, QStringLiteral("처리 결과"));
    EXPECT_FALSE(FRules.SaveDeliveryDistanceInfo(cShop, cBizRegNo, fnSender(false, QString()), message));
    // The earlier refusal had set message; it is empty after a send that returns false, so save
    // does not leave the old text there.
    EXPECT_TRUE(message.isEmpty());
    EXPECT_FALSE(FRules.SaveDeliveryDistanceInfo(cShop, cBizRegNo, fnSender(true, QStringLiteral("<html>")), message));
}

// A reply that is not JSON, one with a refused head and one whose body lacks max_delv_dist all
// fail. No DelvDistInfo is kept, both switches stay disabled and clicking changes nothing.
TEST(NearbyDelivery, FailedQueryLeavesTheScreenResetAndDisabled)
{
    TNearbyDeliveryRules rules;
    rules.prResetChoices();
    EXPECT_FALSE(rules.SetDeliveryDistanceInfo(QStringLiteral("<html>")));
    EXPECT_FALSE(rules.SetDeliveryDistanceInfo(fnText({{QStringLiteral("head"), fnHead("9999")}, {QStringLiteral("body"), QJsonObject()}})));
    EXPECT_FALSE(rules.SetDeliveryDistanceInfo(fnText({{QStringLiteral("head"), fnHead()},
        {QStringLiteral("body"), QJsonObject{{QStringLiteral("lmt_set_yn"), QStringLiteral("N")}}}})));
    EXPECT_FALSE(rules.DelvDistInfo().has_value());
    EXPECT_FALSE(rules.View().FUsed.FEnabled);
    EXPECT_FALSE(rules.View().FUnused.FEnabled);
    rules.Img_UsedClick();
    EXPECT_FALSE(rules.View().FUsed.FChosen);
    EXPECT_FALSE(rules.View().FSaveEnabled);
}

} // namespace
