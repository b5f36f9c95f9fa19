#include <gtest/gtest.h>

#include <ostream>

#include "Agent/Shop/uShopTime.h"

namespace {

enum TBoxKind { bkStart, bkEnd };

struct THourCase
{
    const char* FName;
    TBoxKind FKind;
    int32_t FHour;
    const char* FText;
};

void PrintTo(const THourCase& row, std::ostream* out)
{
    *out << row.FName;
}

class HourTexts : public ::testing::TestWithParam<THourCase>
{
};

TEST_P(HourTexts, TextAndReadingMeetAgain)
{
    const THourCase& row = GetParam();
    const QString text = QString::fromUtf8(row.FText);
    EXPECT_EQ(row.FKind == bkStart ? fnStartHourText(row.FHour) : fnEndHourText(row.FHour), text);
    EXPECT_EQ(row.FKind == bkStart ? fnReadStartHour(text) : fnReadEndHour(text), row.FHour);
}

INSTANTIATE_TEST_SUITE_P(ShopTime, HourTexts,
    ::testing::Values(THourCase{"StartMidnight", bkStart, 0, "밤 12 시"}, THourCase{"StartOne", bkStart, 1, "오전 1 시"},
        THourCase{"StartEleven", bkStart, 11, "오전 11 시"}, THourCase{"StartNoon", bkStart, 12, "낮 12 시"},
        THourCase{"StartOnePm", bkStart, 13, "오후 1 시"}, THourCase{"StartLast", bkStart, 23, "오후 11 시"},
        THourCase{"EndFirst", bkEnd, 1, "오전 1 시"}, THourCase{"EndNoon", bkEnd, 12, "낮 12 시"},
        THourCase{"EndElevenPm", bkEnd, 23, "오후 11 시"}, THourCase{"EndMidnight", bkEnd, 24, "밤 12 시"},
        THourCase{"EndNextDayOne", bkEnd, 25, "오전 1 시 (익일)"}, THourCase{"EndNextDayTwo", bkEnd, 26, "오전 2 시 (익일)"},
        THourCase{"EndNextDayEleven", bkEnd, 35, "오전 11 시 (익일)"}, THourCase{"EndNextDayNoon", bkEnd, 36, "낮 12 시 (익일)"},
        THourCase{"EndNextDayOnePm", bkEnd, 37, "오후 1 시 (익일)"}, THourCase{"EndLast", bkEnd, 47, "오후 11 시 (익일)"}),
    [](const auto& info) { return std::string(info.param.FName); });

TEST(ShopTime, EveryHourAndMinuteReadsBackAsWritten)
{
    for (int32_t hour = 0; hour <= 23; ++hour)
        EXPECT_EQ(fnReadStartHour(fnStartHourText(hour)), hour) << hour;
    for (int32_t hour = 1; hour <= 47; ++hour)
        EXPECT_EQ(fnReadEndHour(fnEndHourText(hour)), hour) << hour;
    for (int32_t minute = 0; minute <= 55; minute += 5)
        EXPECT_EQ(fnReadMinute(fnMinuteText(minute)), minute) << minute;
    EXPECT_EQ(fnReadStartHour(QStringLiteral("12")), 0);
    EXPECT_EQ(fnReadEndHour(QStringLiteral("오후")), 12);
    EXPECT_EQ(fnTextDigits(QStringLiteral("  분 ")), 0);
}

TEST(ShopTime, ListsOfThePicker)
{
    EXPECT_EQ(fnStartHourList().size(), 24);
    EXPECT_EQ(fnMinuteList(), QStringList({QStringLiteral("0 분"), QStringLiteral("5 분"), QStringLiteral("10 분"),
                                  QStringLiteral("15 분"), QStringLiteral("20 분"), QStringLiteral("25 분"),
                                  QStringLiteral("30 분"), QStringLiteral("35 분"), QStringLiteral("40 분"),
                                  QStringLiteral("45 분"), QStringLiteral("50 분"), QStringLiteral("55 분")}));

    const QStringList fromMidnight = fnEndHourList(0);
    ASSERT_EQ(fromMidnight.size(), 23);
    EXPECT_EQ(fromMidnight.first(), QStringLiteral("오전 1 시"));
    EXPECT_EQ(fromMidnight.at(11), QStringLiteral("낮 12 시"));
    EXPECT_EQ(fromMidnight.last(), QStringLiteral("오후 11 시"));

    const QStringList fromOnePm = fnEndHourList(13);
    EXPECT_EQ(fromOnePm.first(), QStringLiteral("오후 2 시"));
    EXPECT_EQ(fromOnePm.last(), QStringLiteral("낮 12 시 (익일)"));

    const QStringList fromElevenPm = fnEndHourList(23);
    EXPECT_EQ(fromElevenPm.first(), QStringLiteral("밤 12 시"));
    EXPECT_EQ(fromElevenPm.last(), QStringLiteral("오후 10 시 (익일)"));
}

struct TRuleCase
{
    const char* FName;
    int32_t FStart;
    int32_t FEnd;
    int32_t FExpected;
};

void PrintTo(const TRuleCase& row, std::ostream* out)
{
    *out << row.FName;
}

class EndHourRule : public ::testing::TestWithParam<TRuleCase>
{
};

TEST_P(EndHourRule, KeepsTheEndWithinADayOfTheStart)
{
    EXPECT_EQ(fnApplyEndHourRule(GetParam().FStart, GetParam().FEnd), GetParam().FExpected);
}

INSTANTIATE_TEST_SUITE_P(ShopTime, EndHourRule,
    ::testing::Values(TRuleCase{"StartPassesTheEnd", 20, 18, 21}, TRuleCase{"EndTooFarAfterAnEarlyStart", 5, 30, 28},
        TRuleCase{"EndEqualToTheStart", 9, 9, 10}, TRuleCase{"EndOneHourAfter", 9, 10, 10},
        TRuleCase{"EndTwentyThreeHoursAfter", 9, 32, 32}, TRuleCase{"EndTwentyFourHoursAfter", 9, 33, 32}),
    [](const auto& info) { return std::string(info.param.FName); });

TEST(ShopTime, PickerSelectionAndPlace)
{
    // A minute the service sent outside the list, such as 7, preselects row 0.
    EXPECT_EQ(fnPickerRow(fnMinuteList(), fnMinuteText(7)), 0);
    EXPECT_EQ(fnPickerRow(fnMinuteList(), fnMinuteText(30)), 6);
    EXPECT_EQ(fnPickerTopRow(20, 24), 18);
    EXPECT_EQ(fnPickerTopRow(5, 24), 0);
    EXPECT_EQ(fnPickerTopRow(6, 24), 6);
    EXPECT_EQ(fnPickerTopRow(17, 24), 17);
    EXPECT_EQ(fnPickerTopRow(11, 12), 6);
    // A box whose list would reach the screen's bottom opens above itself.
    EXPECT_FALSE(fnPickerOpensAbove(300, 34, 206, 666));
    EXPECT_TRUE(fnPickerOpensAbove(430, 34, 206, 666));
}

TEST(ShopTime, WeekdayCodes)
{
    EXPECT_EQ(fnDowDivCd(1), QStringLiteral("1"));
    EXPECT_EQ(fnDowDivCd(6), QStringLiteral("6"));
    EXPECT_EQ(fnDowDivCd(7), QStringLiteral("0"));
    EXPECT_EQ(fnRowOfDowDivCd(QStringLiteral("0")), 7);
    EXPECT_EQ(fnRowOfDowDivCd(QStringLiteral("7")), 7);
    EXPECT_EQ(fnRowOfDowDivCd(QStringLiteral("3")), 3);
    EXPECT_EQ(fnRowOfDowDivCd(QStringLiteral("8")), 0);
    EXPECT_EQ(fnRowOfDowDivCd(QString()), 0);
    EXPECT_EQ(fnSixDigitTime(9, 5), QStringLiteral("090500"));
}

} // namespace
