#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <QJsonDocument>
#include <QJsonObject>

#include "Agent/Shop/uSelectDeliveryRules.h"

namespace {

TDeliveryAgent fnAgent(const QString& code, const QString& brand, const QString& channel)
{
    return TDeliveryAgent{code, brand, channel, QString()};
}

const QList<TDeliveryAgent> cAgents{fnAgent(QStringLiteral("30001"), QStringLiteral("A"), QStringLiteral("01")),
                                    fnAgent(QStringLiteral("30002"), QStringLiteral("B"), QStringLiteral("02")),
                                    fnAgent(QStringLiteral("30003"), QStringLiteral("C"), QStringLiteral("01"))};

TEST(SelectDeliveryOffers, AgencyChoiceNeverReachesPositionTwo)
{
    EXPECT_EQ(fnAgencyChoiceButtons(cAgents), (std::array<bool, 2>{true, false}));
    EXPECT_EQ(fnRiderCallPositions(cAgents, false), (QList<qsizetype>{0, 2}));
    EXPECT_EQ(fnRiderCallPositions(cAgents, true), (QList<qsizetype>{1}));
    // With the first not offered, the walk stops after the first it offers.
    const QList<TDeliveryAgent> robotFirst{cAgents[1], cAgents[0], cAgents[2]};
    EXPECT_EQ(fnRiderCallPositions(robotFirst, false), (QList<qsizetype>{1}));
    EXPECT_EQ(fnAgencyChoiceButtons(robotFirst), (std::array<bool, 2>{false, true}));
}

TEST(SelectDeliveryOffers, Agency10001IsCallableOnAnyChannel)
{
    const TDeliveryAgent robot = fnAgent(QStringLiteral("10001"), QStringLiteral("로봇"), QStringLiteral("02"));
    EXPECT_TRUE(fnIsOffered(robot, false));
    EXPECT_FALSE(fnIsOffered(robot, true));
    EXPECT_EQ(fnRiderCallPositions({robot, cAgents[1]}, false), (QList<qsizetype>{0}));
    EXPECT_EQ(fnFindAgent(cAgents, QStringLiteral("30003")), &cAgents[2]);
    EXPECT_EQ(fnFindAgent(cAgents, QStringLiteral("99999")), nullptr);
    EXPECT_EQ(fnFindAgent(cAgents, QString()), nullptr);
}

// The outage line --------------------------------------------------------------------------

struct TOutageCase
{
    const char* FName;
    QString FReply;
    bool FRead;
    QString FText;
};

void PrintTo(const TOutageCase& value, std::ostream* out)
{
    *out << value.FName;
}

class OutageAnswer : public testing::TestWithParam<TOutageCase>
{
};

TEST_P(OutageAnswer, CountsPositionsZeroAndOne)
{
    QList<TDeliveryAgent> agents = cAgents;
    EXPECT_EQ(fnApplyOutageAnswer(GetParam().FReply, agents), GetParam().FRead);
    if (GetParam().FRead) {
        EXPECT_EQ(fnOutageText(agents), GetParam().FText);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OutageAnswer,
    testing::Values(
        TOutageCase{"RefusedCountsBoth", QStringLiteral(R"({"head":{"resultCode":"9999","resultMsg":"ERR"}})"), true,
                    QStringLiteral("A, B\r\n장애로 호출이 불가능합니다.")},
        TOutageCase{"OnlyTheFirstMentioned",
                    QStringLiteral(R"({"head":{"resultCode":"0000","resultMsg":"OK"},"body":{"delv_agnt_stat_list":[)"
                                   R"({"delv_agnt_cd":"30001","delv_opr_stat_cd":"00"}]}})"),
                    true, QStringLiteral("B 장애로 호출이 불가능합니다.")},
        TOutageCase{"AllOperating",
                    QStringLiteral(R"({"head":{"resultCode":"0000","resultMsg":"OK"},"body":{"delv_agnt_stat_list":[)"
                                   R"({"delv_agnt_cd":"30001","delv_opr_stat_cd":"00"},)"
                                   R"({"delv_agnt_cd":"30002","delv_opr_stat_cd":"00"}]}})"),
                    true, QString()},
        TOutageCase{"NotJson", QStringLiteral("oops"), false, QString()},
        TOutageCase{"NoHead", QStringLiteral(R"({"body":{}})"), false, QString()}),
    [](const testing::TestParamInfo<TOutageCase>& info) { return std::string(info.param.FName); });

TEST(PickupTimeRequest, CarriesTheOrderAndTheAgency)
{
    const QString text = fnPickupTimeRequest(QStringLiteral("P1"), QStringLiteral("20261214"), QStringLiteral("O1"),
                                             QStringLiteral("30001"), QStringLiteral("01"));
    const QJsonObject request = QJsonDocument::fromJson(text.toUtf8()).object();
    EXPECT_EQ(request.value(QStringLiteral("dataHeader")).toObject().value(QStringLiteral("serviceCode")).toString(),
              QStringLiteral("OSDIFFMT0003"));
    const QJsonObject body = request.value(QStringLiteral("dataBody")).toObject();
    EXPECT_EQ(body.value(QStringLiteral("ord_no")).toString(), QStringLiteral("O1"));
    EXPECT_EQ(body.value(QStringLiteral("delv_agnt_cd")).toString(), QStringLiteral("30001"));
    EXPECT_EQ(body.value(QStringLiteral("delv_chan_div_cd")).toString(), QStringLiteral("01"));
}

// SetTimeList ------------------------------------------------------------------------------

struct TTimeCase
{
    const char* FName;
    QString FReply;
    bool FRobot;
    int32_t FSelectIndex;
    TTimeListDecision::TKind FKind;
    QStringList FPickList;
    bool FCallEnabled;
    int32_t FPressed;
    QString FNoticeTitle;
    QString FMessage;
};

void PrintTo(const TTimeCase& value, std::ostream* out)
{
    *out << value.FName;
}

QString fnTimes(const QString& runYn, const QString& pickList)
{
    return QStringLiteral(R"({"head":{"resultCode":"0000","resultMsg":"OK"},"body":{"run_yn":"%1","pick_list":"%2"}})")
        .arg(runYn, pickList);
}

QString fnCode(const QString& code)
{
    return QStringLiteral(R"({"head":{"resultCode":"%1","resultMsg":"사유 %1"},"body":{}})").arg(code);
}

class SetTimeListTest : public testing::TestWithParam<TTimeCase>
{
};

TEST_P(SetTimeListTest, Decides)
{
    const TTimeCase& row = GetParam();
    const TTimeListDecision decision = SetTimeList(row.FReply, row.FRobot, row.FSelectIndex, QStringLiteral("1588-0000"));
    EXPECT_EQ(decision.FKind, row.FKind);
    EXPECT_EQ(decision.FPickList, row.FPickList);
    EXPECT_EQ(decision.FCallEnabled, row.FCallEnabled);
    EXPECT_EQ(decision.FPressed, row.FPressed);
    EXPECT_EQ(decision.FNotice[0], row.FNoticeTitle);
    EXPECT_EQ(decision.FMessage, row.FMessage);
}

const QStringList cEleven = QStringLiteral("5/10/15/20/25/30/35/40/45/50/55").split(QLatin1Char('/'));

INSTANTIATE_TEST_SUITE_P(
    Answers, SetTimeListTest,
    testing::Values(
        TTimeCase{"ElevenTimesKeepTen", fnTimes(QStringLiteral("1"), cEleven.join(QLatin1Char('/'))), false, 1,
                  TTimeListDecision::tkTimes, cEleven.mid(0, 10), true, 1, QString(), QString()},
        TTimeCase{"PressedThirdKeptWithThree", fnTimes(QStringLiteral("1"), QStringLiteral("10/20/30")), false, 3,
                  TTimeListDecision::tkTimes, {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")}, true, 3,
                  QString(), QString()},
        TTimeCase{"PressedThirdFallsToFirstWithTwo", fnTimes(QStringLiteral("1"), QStringLiteral("10/20")), false, 3,
                  TTimeListDecision::tkTimes, {QStringLiteral("10"), QStringLiteral("20")}, true, 1, QString(), QString()},
        TTimeCase{"EmptyListShowsThePanelDisabled", fnTimes(QStringLiteral("1"), QString()), false, 1,
                  TTimeListDecision::tkTimes, {}, false, 1, QString(), QString()},
        TTimeCase{"NoRiderHidesThePanel", fnTimes(QStringLiteral("0"), QStringLiteral("10")), false, 1,
                  TTimeListDecision::tkNoRider, {}, false, 0, QString(), QString()},
        TTimeCase{"RobotTimes", fnTimes(QStringLiteral("1"), QStringLiteral("15")), true, 1, TTimeListDecision::tkTimes,
                  {QStringLiteral("15")}, true, 1, QString(), QString()},
        TTimeCase{"NoRiderCode", fnCode(QStringLiteral("9986")), true, 1, TTimeListDecision::tkNotice, {}, false, 0,
                  QStringLiteral("선택된 배달대행사에 배달 가능 기사가 없습니다."), QString()},
        TTimeCase{"NotThroughTheService", fnCode(QStringLiteral("9991")), false, 1, TTimeListDecision::tkNotice, {}, false,
                  0, QStringLiteral("선택된 배달대행사를 통해 배달을 진행 할 수 없습니다."), QString()},
        TTimeCase{"OutageNormal", fnCode(QStringLiteral("9971")), false, 1, TTimeListDecision::tkNotice, {}, false, 0,
                  QStringLiteral("선택된 배달대행사 장애로 호출이 불가능합니다."), QString()},
        TTimeCase{"OutageRobot", fnCode(QStringLiteral("9971")), true, 1, TTimeListDecision::tkNotice, {}, false, 0,
                  QStringLiteral("현재 로봇 배달대행사 장애로 호출이 불가능합니다."), QString()},
        TTimeCase{"OtherCodeHandsBackTheMessage", fnCode(QStringLiteral("9000")), false, 1, TTimeListDecision::tkKeep, {},
                  false, 0, QString(), QStringLiteral("사유 9000")},
        TTimeCase{"NotJsonKeepsQuiet", QStringLiteral("<html>"), false, 1, TTimeListDecision::tkKeep, {}, false, 0,
                  QString(), QString()}),
    [](const testing::TestParamInfo<TTimeCase>& info) { return std::string(info.param.FName); });

TEST(SetTimeListTest, ServiceCentreLineCarriesThePhone)
{
    const TTimeListDecision decision = SetTimeList(fnCode(QStringLiteral("9991")), false, 1, QStringLiteral("1588-0000"));
    EXPECT_EQ(decision.FNotice[2], QStringLiteral("▣ Pokani 고객센터 : 1588-0000"));
    EXPECT_EQ(decision.FNotice[3], QStringLiteral("▣ 운영시간 : 평일/주말 오전 7시~새벽 1시"));
}

TEST(RiderCallTexts, ByOrderKind)
{
    EXPECT_EQ(fnRiderCallTexts(false).FCallCaption, QStringLiteral("기사 호출"));
    EXPECT_EQ(fnRiderCallTexts(true).FCallCaption, QStringLiteral("픽업 시간\r\n선택 완료"));
    EXPECT_EQ(fnRiderCallTexts(true).FNotice[0], QStringLiteral("현재 모든 로봇이 배달 중으로 배차 가능한 로봇이 없습니다."));
}

TEST(RobotTrays, SettingCappedAtSix)
{
    EXPECT_EQ(fnEnabledTrayCount(8), 6);
    EXPECT_EQ(fnEnabledTrayCount(6), 6);
    EXPECT_EQ(fnEnabledTrayCount(3), 3);
    EXPECT_EQ(fnEnabledTrayCount(0), 0);
    EXPECT_EQ(fnEnabledTrayCount(-1), 0);
}

} // namespace
