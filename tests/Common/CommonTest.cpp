#include <gtest/gtest.h>

#include <optional>

#include <time.h>

#include <QBuffer>
#include <QtEndian>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "tests/support/ClockFake.h"
#include "tests/support/TestSupport.h"

TEST(Common, TextHelpers)
{
    EXPECT_EQ(fnPadRight(QStringLiteral("[ERROR]"), 12), QStringLiteral("[ERROR]     "));
    EXPECT_EQ(fnPadRight(QStringLiteral("12345678901234567890"), 12), QStringLiteral("123456789012"));
    EXPECT_EQ(fnPadRight(QStringLiteral("abc"), 0), QString());
    EXPECT_EQ(fnPadRight(QStringLiteral("abc"), -1), QString());
    EXPECT_EQ(fnRepeatString(3, QStringLiteral("-=")), QStringLiteral("-=-=-="));
    EXPECT_EQ(fnRepeatString(0, QStringLiteral("-")), QString());
    EXPECT_EQ(fnCapitalize(QStringLiteral("DEV")), QStringLiteral("Dev"));
    EXPECT_EQ(fnCapitalize(QString()), QString());
}

TEST(Common, IsNumber)
{
    struct TCase { const char* text; bool expected; };
    for (const auto& c : {TCase{"007", true}, TCase{"", false}, TCase{"1 ", false}, TCase{"-1", false},
                          TCase{"+1", false}, TCase{"1.5", false}, TCase{"1234567890", true}})
        EXPECT_EQ(fnIsNumber(QString::fromLatin1(c.text)), c.expected) << '"' << c.text << '"';
    EXPECT_FALSE(fnIsNumber(QStringLiteral("１２")));  // full-width digits are not 0 to 9
}

TEST(Common, StrToDateTime14)
{
    EXPECT_EQ(fnStrToDateTime14(QStringLiteral("20261213235958")),
              QDateTime(QDate(2026, 12, 13), QTime(23, 59, 58)));
    for (const char* bad : {"20260230120000", "20261213246000", "2026121312000", "2026121312000x", ""})
        EXPECT_FALSE(fnStrToDateTime14(QString::fromLatin1(bad)).has_value()) << bad;
}

namespace {

struct TTzReread
{
    ~TTzReread() { tzset(); }
};

// The process's local time zone while it lives.
class TScopedTimeZone
{
public:
    explicit TScopedTimeZone(const QByteArray& zone)
        : FEnv("TZ", zone)
    {
        tzset();
    }

private:
    TTzReread FReread;  // destroyed after FEnv, so the C library rereads the old zone
    TScopedEnv FEnv;
};

} // namespace

TEST(Common, StrToDateTime14InADaylightSavingGap)
{
    // Central European rules spelled out, so no zone database is needed:
    // on 29 March 2026 the clocks jump from 02:00 to 03:00.
    const TScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    ASSERT_EQ(QDateTime(QDate(2026, 3, 29), QTime(1, 59, 59)).addSecs(1).time(), QTime(3, 0));

    struct TCase { const char* text; std::optional<QTime> expected; };
    for (const TCase& c : {TCase{"20260329015959", QTime(1, 59, 59)}, TCase{"20260329020000", std::nullopt},
                           TCase{"20260329023000", std::nullopt}, TCase{"20260329025959", std::nullopt},
                           TCase{"20260329030000", QTime(3, 0)}, TCase{"20261025023000", QTime(2, 30)}}) {
        const std::optional<QDateTime> value = fnStrToDateTime14(QString::fromLatin1(c.text));
        ASSERT_EQ(value.has_value(), c.expected.has_value()) << c.text;
        if (value) {
            EXPECT_TRUE(value->isValid()) << c.text;
            EXPECT_EQ(value->time(), *c.expected) << c.text;
        }
    }
}

TEST(Common, DisplayTexts)
{
    EXPECT_EQ(fnFormatDateText(QStringLiteral("202612131405")), QStringLiteral("2026.12.13 14:05"));
    EXPECT_EQ(fnFormatDateText(QStringLiteral("20261213")), QStringLiteral("2026.12.13 :"));
    EXPECT_EQ(fnFormatHourMinText(QStringLiteral("09:30")), QStringLiteral("09시 30분"));
    EXPECT_EQ(fnFormatHourMinText(QStringLiteral("0930")), QStringLiteral("09시 30분"));
    EXPECT_EQ(fnFormatHourMinText(QStringLiteral("  ")), QString());
}

TEST(Common, NextCheckTime)
{
    struct TCase { QTime now; int8_t minutes; QDateTime expected; };
    const QDate day(2026, 12, 13);
    const TCase cases[] = {
        {QTime(10, 41, 30), 0, QDateTime(day, QTime(10, 50))},
        {QTime(10, 49, 10), 0, QDateTime(day, QTime(10, 50))},
        {QTime(10, 59, 59), 0, QDateTime(day, QTime(11, 0))},
        {QTime(10, 54, 20), 0, QDateTime(day, QTime(11, 0))},
        {QTime(10, 41, 30), 25, QDateTime(day, QTime(11, 10))},
        {QTime(23, 55, 0), 0, QDateTime(day.addDays(1), QTime(0, 0))},
    };
    for (const auto& c : cases) {
        TFakeClock clock(QDateTime(day, c.now));
        EXPECT_EQ(fnNextCheckTime(c.minutes), c.expected) << c.now.toString().toStdString();
    }
}

TEST(Common, FindRiffChunk)
{
    const auto chunk = [](const char id[4], const QByteArray& data) {
        QByteArray bytes(id, 4);
        char size[4];
        qToLittleEndian<quint32>(data.size(), size);
        return bytes + QByteArray(size, 4) + data;
    };
    QByteArray wave = QByteArrayLiteral("RIFF\0\0\0\0WAVE");
    wave += chunk("fmt ", QByteArray(16, 'f')) + chunk("LIST", QByteArray(6, 'l')) + chunk("data", "abcd");
    QBuffer stream(&wave);
    stream.open(QIODevice::ReadOnly);

    EXPECT_EQ(fnFindRiffChunk("data", stream), 4);
    EXPECT_EQ(stream.read(4), "abcd");
    EXPECT_EQ(fnFindRiffChunk("fmt", stream), 16);  // blanks of an id are trimmed
    EXPECT_EQ(fnFindRiffChunk("cue ", stream), -1);

    QByteArray truncated = wave.left(30);
    QBuffer shortStream(&truncated);
    shortStream.open(QIODevice::ReadOnly);
    EXPECT_EQ(fnFindRiffChunk("data", shortStream), -1);
}

TEST(Common, CompareStrings)
{
    const QStringList list{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("b")};
    EXPECT_EQ(fnCompareStringsAsc(list, 0, 1), 1);
    EXPECT_EQ(fnCompareStringsAsc(list, 1, 0), -1);
    EXPECT_EQ(fnCompareStringsAsc(list, 0, 3), 0);
    EXPECT_EQ(fnCompareStringsAsc(list, 2, 0), -1);  // ordinal: upper case first
    EXPECT_EQ(fnCompareStringsDesc(list, 0, 1), -1);
    EXPECT_EQ(fnCompareStringsDesc(list, 0, 3), 0);
}

namespace {

class TFixedRunningClock final : public TRunningClock
{
public:
    QDateTime FCurrent;
    QDateTime fnCurrent() const override { return FCurrent; }
    void prSetCurrent(const QDateTime& serverTime) override { FCurrent = serverTime; }
};

} // namespace

TEST(CurrentDateTime, LocalTimeUntilTheRunningClockExists)
{
    const QDateTime local(QDate(2026, 12, 13), QTime(9, 0));
    TFakeClock clock(local);
    const QDateTime server(QDate(2026, 12, 13), QTime(9, 5));

    EXPECT_EQ(fnGetCurrentDateTime(), local);
    prSetCurrentDateTime(server);  // no clock yet: ignored
    EXPECT_EQ(fnGetCurrentDateTime(), local);

    TFixedRunningClock running;
    prInstallRunningClock(&running);
    prSetCurrentDateTime(server);
    EXPECT_EQ(fnGetCurrentDateTime(), server);
    prInstallRunningClock(nullptr);
    EXPECT_EQ(fnGetCurrentDateTime(), local);
}

TEST(Global, TextsAreClearedAtProgramEndAndDefaultsHold)
{
    gAccessToken.prSet(QStringLiteral("token"));
    gAppDir.prSet(QStringLiteral("/opt/qx/"));
    prClearGlobalTexts();
    EXPECT_TRUE(gAccessToken.fnGet().isEmpty());
    EXPECT_TRUE(gAppDir.fnGet().isEmpty());
    EXPECT_EQ(gSoundOption.fnGet().Volume, 10);
    EXPECT_EQ(gApplicationMode.load(), amPCA);
    EXPECT_FALSE(gBrowserInfo.fnGet().OtsAutoLoginYN);
}
