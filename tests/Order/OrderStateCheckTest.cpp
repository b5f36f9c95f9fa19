/*
 * Tests TOrderStateCheckThread::fnCheck as a pure step. Each call takes the order's input, the
 * card left by the previous pass, the current time and the shop settings. It returns a pass
 * holding the new card, the window message to send, whether the timer goes on, rider alerts, a
 * pickup-over notice and log lines. fnRun repeats the step every 3 seconds and feeds each card
 * into the next pass, as the thread does. Suites cover progress labels and minutes, totals taken
 * from settings, the three rider-not-called windows, reservations, the shop's own fleet, and
 * moments that are missing.
 */
#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Order/uOrderStateCheckThread.h"
#include "OrderTestSupport.h"

namespace {

QDateTime fnAt(int AHour, int AMinute, int ASecond = 0)
{
    // Every moment falls on the same fixed day, so cases differ only by clock time and the minute
    // arithmetic never crosses midnight.
    return QDateTime(QDate(2024, 1, 5), QTime(AHour, AMinute, ASecond));
}

// A shop-delivery order accepted at 12:00, cooked by 12:20, delivered by
// 12:40, waiting for an agency call.
TOrderStateInput fnDeliveryOrder()
{
    TOrderStateInput input;
    input.OrdNo = QStringLiteral("S1");
    input.OrdId = QStringLiteral("ID-S1");
    input.OrdTpCd = QStringLiteral("01");
    input.OrdProgStatCd = QStringLiteral("20");
    input.DelvProgStatCd = QStringLiteral("00");
    input.AcptTime = fnAt(12, 0);
    input.CookCmptExptTime = fnAt(12, 20);
    input.DelvCmptExptTime = fnAt(12, 40);
    // olProgress routes fnCheck to the progress-card branch; StateCheck below shows that another
    // location ends the thread.
    input.OrderLocation = olProgress;
    return input;
}

// Alerts on with the offsets 0, 3 and 10 and one agency this program calls.
TOrderStateSettings fnSettings()
{
    // Leaving NonCallableAgentCount at its default gives one callable agency; the no-agency and
    // non-callable rows change exactly these two counts.
    TOrderStateSettings settings;
    settings.DeliveryAgentCount = 1;
    return settings;
}

// Passes every 3 s from the first moment to the last, each on the card the
// one before left, as the thread runs them.
struct TRun
{
    // The card as the last pass left it, so it can start a later fnRun.
    TOrderCardValues Card;
    // One entry per rider alert, stamped with its pass time; a pass reporting two alerts would
    // push the same time twice.
    std::vector<QDateTime> AlertTimes;
    // The log lines of all passes, in pass order.
    std::vector<TOrderLogLine> LogLines;
};

TRun fnRun(const TOrderStateInput& AInput, const TOrderStateSettings& ASettings, const QDateTime& AFrom,
           const QDateTime& ATo, TOrderCardValues ACard = {})
{
    TRun run;
    run.Card = ACard;
    // The bound is inclusive, so AFrom equal to ATo gives exactly one pass; at 3-second steps a
    // one-minute window gets about twenty passes.
    for (QDateTime now = AFrom; now <= ATo; now = now.addSecs(3)) {
        // Feeding run.Card back in is what stops an alert from repeating: the sound flags one pass
        // sets are seen by the next.
        const TOrderStatePass pass = TOrderStateCheckThread::fnCheck(AInput, run.Card, now, ASettings);
        run.Card = pass.Card;
        for (int i = 0; i < pass.RiderAlerts; ++i)
            run.AlertTimes.push_back(now);
        run.LogLines.insert(run.LogLines.end(), pass.LogLines.begin(), pass.LogLines.end());
    }
    return run;
}

// Counts lines that contain AText, not occurrences, so a line holding it twice counts once.
int fnCount(const std::vector<TOrderLogLine>& ALines, const QString& AText)
{
    int count = 0;
    for (const TOrderLogLine& line : ALines)
        count += line.Text.contains(AText) ? 1 : 0;
    return count;
}

// Cards in progress -------------------------------------------------------------

struct TLabelCase
{
    const char* Name;
    // Rewrites the type and status codes of the base delivery order; built by fnCodes.
    std::function<void(TOrderStateInput&)> Change;
    QDateTime Now;
    // Expected minutes left until delivery completion at 12:40, e.g. 30 at 12:10 and 10 at 12:30.
    int32_t ProgMin;
    QString State;
};

void PrintTo(const TLabelCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.Name;
}

class ProgressCardTest : public ::testing::TestWithParam<TLabelCase>
{
};

TEST_P(ProgressCardTest, MinutesAndLabel)
{
    const TLabelCase& row = GetParam();
    TOrderStateInput input = fnDeliveryOrder();
    row.Change(input);
    // Every row starts from an empty card, so every row both changes the card and logs exactly one
    // remaining-time line.
    const TOrderStatePass pass = TOrderStateCheckThread::fnCheck(input, {}, row.Now, fnSettings());
    EXPECT_EQ(pass.Card.ProgMin, row.ProgMin);
    EXPECT_EQ(pass.Card.State, row.State);
    EXPECT_EQ(pass.CardMessage, WM_PROGRESSVIEWCHANGE);
    EXPECT_TRUE(pass.GoOn) << "an order of the shop's own delivery keeps its timer";
    // ASSERT guards the checks below, which take that line to be the pass's first.
    ASSERT_EQ(fnCount(pass.LogLines, QStringLiteral("남은 시간")), 1);
    EXPECT_EQ(pass.LogLines.front().Level, llNone);
    EXPECT_EQ(pass.LogLines.front().Text, QStringLiteral("주문번호 : S1 (ID-S1), 남은 시간 : %1 (min), 상태 : %2")
                                              .arg(row.ProgMin)
                                              .arg(row.State));
}

// The returned closure copies the three pointers; rows pass string literals, so they stay valid
// for the whole suite.
const auto fnCodes = [](const char* AType, const char* AProgress, const char* ADelivery) {
    return [=](TOrderStateInput& AInput) {
        AInput.OrdTpCd = QLatin1String(AType);
        AInput.OrdProgStatCd = QLatin1String(AProgress);
        AInput.DelvProgStatCd = QLatin1String(ADelivery);
    };
};

// Codes read as type, order progress, delivery progress. While cooking (20), the delivery code
// picks the label. Once cooked (30), a waiting or cancelled call shows call-waiting. Packaging
// (02) never takes rider labels and shows pickup-request once cooked. At 12:40:00 the card still
// shows 0 minutes with its label; from 12:40:01 every order shows the over label.
INSTANTIATE_TEST_SUITE_P(
    Labels, ProgressCardTest,
    ::testing::Values(
        TLabelCase{"not called at 12:10 cooks for 30 more", fnCodes("01", "20", "00"), fnAt(12, 10), 30, QStringLiteral("조리중")},
        TLabelCase{"calling", fnCodes("01", "20", "01"), fnAt(12, 10), 30, QStringLiteral("호출중")},
        TLabelCase{"rider assigned", fnCodes("01", "20", "02"), fnAt(12, 10), 30, QStringLiteral("배차완료")},
        TLabelCase{"call cancelled still cooks", fnCodes("01", "20", "30"), fnAt(12, 10), 30, QStringLiteral("조리중")},
        TLabelCase{"packaging with a rider code cooks", fnCodes("02", "20", "02"), fnAt(12, 10), 30, QStringLiteral("조리중")},
        TLabelCase{"cooked, on its way", fnCodes("01", "30", "10"), fnAt(12, 30), 10, QStringLiteral("배달중")},
        TLabelCase{"cooked, delivery code 19 is on its way", fnCodes("01", "30", "19"), fnAt(12, 30), 10, QStringLiteral("배달중")},
        TLabelCase{"cooked, waiting for a call", fnCodes("01", "30", "00"), fnAt(12, 30), 10, QStringLiteral("호출대기")},
        TLabelCase{"cooked, call cancelled", fnCodes("01", "30", "30"), fnAt(12, 30), 10, QStringLiteral("호출대기")},
        TLabelCase{"cooked, calling", fnCodes("01", "30", "01"), fnAt(12, 30), 10, QStringLiteral("호출중")},
        TLabelCase{"cooked, rider assigned", fnCodes("01", "30", "02"), fnAt(12, 30), 10, QStringLiteral("배차완료")},
        TLabelCase{"packaging picked up 30/10", fnCodes("02", "30", "10"), fnAt(12, 30), 10, QStringLiteral("픽업요청")},
        TLabelCase{"the last second counts down", fnCodes("01", "20", "00"), fnAt(12, 40), 0, QStringLiteral("조리중")},
        TLabelCase{"one second over", fnCodes("01", "20", "00"), fnAt(12, 40, 1), 0, QStringLiteral("시간초과")},
        TLabelCase{"over whatever the codes", fnCodes("02", "30", "10"), fnAt(13, 0), 0, QStringLiteral("시간초과")}),
    fnRowName<TLabelCase>);

TEST(ProgressCardRules, CodesWithoutALabelKeepTheCardsAndOnlyTheMinutesMove)
{
    TOrderStateInput input = fnDeliveryOrder();
    // Delivery 10 during cooking (20) yields no label here, so the card's incoming label survives
    // while its minutes are recomputed, 31 becoming 30.
    input.DelvProgStatCd = QStringLiteral("10");
    TOrderCardValues card;
    card.State = QStringLiteral("조리중");
    card.ProgMin = 31;
    const TOrderStatePass pass = TOrderStateCheckThread::fnCheck(input, card, fnAt(12, 10), fnSettings());
    EXPECT_EQ(pass.Card.State, QStringLiteral("조리중"));
    EXPECT_EQ(pass.Card.ProgMin, 30);
}

TEST(ProgressCardRules, TheCardIsWrittenOnlyWhenTheMinutesOrTheLabelChange)
{
    const TOrderStateInput input = fnDeliveryOrder();
    const TOrderStatePass first = TOrderStateCheckThread::fnCheck(input, {}, fnAt(12, 10), fnSettings());
    // At 12:10:45 the minutes are still 30 and the label is unchanged, so the pass sends nothing
    // and logs nothing.
    const TOrderStatePass same = TOrderStateCheckThread::fnCheck(input, first.Card, fnAt(12, 10, 45), fnSettings());
    EXPECT_EQ(same.CardMessage, 0);
    EXPECT_TRUE(same.LogLines.empty());
    // At 12:11 the minutes drop to 29, and the message and card come back.
    const TOrderStatePass next = TOrderStateCheckThread::fnCheck(input, first.Card, fnAt(12, 11), fnSettings());
    EXPECT_EQ(next.CardMessage, WM_PROGRESSVIEWCHANGE);
    EXPECT_EQ(next.Card.ProgMin, 29);
}

struct TTotalCase
{
    const char* Name;
    const char* OrdTpCd;
    const char* WorkIntensity;
    // Expected total in minutes, read at the acceptance moment.
    int32_t ProgMin;
};

void PrintTo(const TTotalCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.Name;
}

class SettingsTotalTest : public ::testing::TestWithParam<TTotalCase>
{
};

// Expected completion equal to the acceptance: the shop's current times.
TEST_P(SettingsTotalTest, TotalMinutesComeFromThePreparationTimes)
{
    const TTotalCase& row = GetParam();
    TOrderStateInput input = fnDeliveryOrder();
    input.OrdTpCd = QLatin1String(row.OrdTpCd);
    input.DelvCmptExptTime = input.AcptTime;
    TOrderStateSettings settings = fnSettings();
    // Shop-delivery rows expect a pair summed: 21 + 14 = 35 for NORMAL and 32 + 28 = 60 for BUSY;
    // the lower-case row shows the intensity matches regardless of case.
    settings.CookDeliveryTime = {QLatin1String(row.WorkIntensity), 21, 14, 32, 28};
    // Packaging and shop-meal rows take a single value: 17 for NORMAL, 26 for BUSY.
    settings.CookTime = {QLatin1String(row.WorkIntensity), 17, 26};
    // Called directly at AcptTime, so nothing has elapsed and ProgMin is the whole total.
    const TOrderStatePass pass = TOrderStateCheckThread::CheckProgressOrder(input, {}, input.AcptTime, settings);
    EXPECT_EQ(pass.Card.ProgMin, row.ProgMin);
}

INSTANTIATE_TEST_SUITE_P(Totals, SettingsTotalTest,
                         ::testing::Values(TTotalCase{"shop delivery normal", "01", "NORMAL", 35},
                                           TTotalCase{"shop delivery normal in lower case", "01", "normal", 35},
                                           TTotalCase{"shop delivery busy", "01", "BUSY", 60},
                                           TTotalCase{"packaging normal", "02", "NORMAL", 17},
                                           TTotalCase{"shop meal busy", "04", "BUSY", 26}),
    fnRowName<TTotalCase>);

// Rider-not-called alerts ---------------------------------------------------------

struct TAlertCase
{
    const char* Name;
    std::function<void(TOrderStateSettings&)> Change;
    QDateTime From;
    // The pass times that must sound, in order; each lies in a one-minute window starting at
    // cooking completion 12:20 plus an offset.
    std::vector<QDateTime> Alerts;
    int Disabled;  // lines ending " 비활성화"
};

void PrintTo(const TAlertCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.Name;
}

class RiderAlertTest : public ::testing::TestWithParam<TAlertCase>
{
};

TEST_P(RiderAlertTest, EachWindowSoundsAtMostOnce)
{
    const TAlertCase& row = GetParam();
    TOrderStateSettings settings = fnSettings();
    row.Change(settings);
    // Every run ends at 12:35, past the last window (12:30:00 to 12:30:59), which is why all three
    // flags must be set.
    const TRun run = fnRun(fnDeliveryOrder(), settings, row.From, fnAt(12, 35));
    EXPECT_EQ(run.AlertTimes, row.Alerts);
    EXPECT_EQ(fnCount(run.LogLines, QStringLiteral(" 비활성화")), row.Disabled);
    // Switched-off lines also carry the alert phrase, so its count is the alerts sounded plus the
    // switched-off ones.
    EXPECT_EQ(fnCount(run.LogLines, QStringLiteral("미호출 알림음 재생")), int(row.Alerts.size()) + row.Disabled);
    EXPECT_TRUE(run.Card.RiderNotCall1SoundYN && run.Card.RiderNotCall2SoundYN && run.Card.RiderNotCall3SoundYN)
        << "every window has passed";
}

// From 12:19:01, the first pass inside 12:20:00–12:20:59 is 12:20:01. Starting at 12:20:59 shifts
// the 3-second grid, so the later windows fire at 12:23:02 and 12:30:02. Starting at 12:21:00
// misses the first window, and no late sound makes up for it.
INSTANTIATE_TEST_SUITE_P(
    Windows, RiderAlertTest,
    ::testing::Values(
        TAlertCase{"offsets 0 3 10", [](TOrderStateSettings&) {}, fnAt(12, 19, 1),
                   {fnAt(12, 20, 1), fnAt(12, 23, 1), fnAt(12, 30, 1)}, 0},
        TAlertCase{"first pass at the window's last second", [](TOrderStateSettings&) {}, fnAt(12, 20, 59),
                   {fnAt(12, 20, 59), fnAt(12, 23, 2), fnAt(12, 30, 2)}, 0},
        TAlertCase{"first pass a second after the window", [](TOrderStateSettings&) {}, fnAt(12, 21, 0),
                   {fnAt(12, 23, 0), fnAt(12, 30, 0)}, 0},
        TAlertCase{"started at 12:25 sounds only the third", [](TOrderStateSettings&) {}, fnAt(12, 25), {fnAt(12, 30)}, 0},
        TAlertCase{"offsets from the settings", [](TOrderStateSettings& s) {
                       // Offsets 1, 2 and 5 move the windows to 12:21, 12:22 and 12:25.
                       s.SoundOption.RiderNotCallPlayback1 = 1;
                       s.SoundOption.RiderNotCallPlayback2 = 2;
                       s.SoundOption.RiderNotCallPlayback3 = 5;
                   }, fnAt(12, 19, 1), {fnAt(12, 21, 1), fnAt(12, 22, 1), fnAt(12, 25, 1)}, 0},
        TAlertCase{"only agencies it may not call", [](TOrderStateSettings& s) { s.NonCallableAgentCount = 1; },
                   fnAt(12, 19, 1), {}, 0},
        TAlertCase{"no agency", [](TOrderStateSettings& s) { s.DeliveryAgentCount = 0; }, fnAt(12, 19, 1), {}, 0},
        TAlertCase{"two agencies, one callable", [](TOrderStateSettings& s) {
                       // One callable agency out of two is enough for all three windows to sound.
                       s.DeliveryAgentCount = 2;
                       s.NonCallableAgentCount = 1;
                   }, fnAt(12, 19, 1), {fnAt(12, 20, 1), fnAt(12, 23, 1), fnAt(12, 30, 1)}, 0},
        TAlertCase{"alerts switched off log each once", [](TOrderStateSettings& s) { s.SoundOption.RiderNotCallYN = false; },
                   fnAt(12, 19, 1), {}, 3}),
    fnRowName<TAlertCase>);

TEST(RiderAlertRules, WithoutACallableAgencyTheFlagStaysUnsetUntilTheWindowHasPassed)
{
    TOrderStateSettings settings = fnSettings();
    settings.NonCallableAgentCount = 1;
    // Every pass stays inside the first window, up to 12:20:58; nothing sounds and the flag stays
    // unset.
    const TRun inWindow = fnRun(fnDeliveryOrder(), settings, fnAt(12, 19, 1), fnAt(12, 20, 58));
    EXPECT_FALSE(inWindow.Card.RiderNotCall1SoundYN);
    // A single pass at 12:21:01, after the first window but before the second at 12:23, sets only
    // the first flag.
    const TRun after = fnRun(fnDeliveryOrder(), settings, fnAt(12, 21, 1), fnAt(12, 21, 1), inWindow.Card);
    EXPECT_TRUE(after.Card.RiderNotCall1SoundYN);
    EXPECT_FALSE(after.Card.RiderNotCall2SoundYN);
}

TEST(RiderAlertRules, TheLineNamesTheOrderTheMinutesAndTheLabel)
{
    // One pass at 12:23:30 falls in the second window (offset 3), so the line reports 3 minutes
    // elapsed since 12:20.
    const TRun run = fnRun(fnDeliveryOrder(), fnSettings(), fnAt(12, 23, 30), fnAt(12, 23, 30));
    const QString second = QStringLiteral("주문번호 : S1 (ID-S1), 경과 시간 : 3 (min), 상태 : 조리중 ⇒주문접수 후 조리시간 도달 3분 경과 배달 대행사 미호출 알림음 재생");
    ASSERT_EQ(run.AlertTimes.size(), 1u);
    // The card is empty, so its remaining-time line comes first and the alert's line second.
    ASSERT_EQ(run.LogLines.size(), 2u) << "the card's line and the alert's";
    EXPECT_EQ(run.LogLines[1].Text, second);
    EXPECT_EQ(run.LogLines[1].Level, llNotice);
}

struct TNoAlertCase
{
    const char* Name;
    std::function<void(TOrderStateInput&, TOrderStateSettings&)> Change;
};

void PrintTo(const TNoAlertCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.Name;
}

class NoRiderAlertTest : public ::testing::TestWithParam<TNoAlertCase>
{
};

TEST_P(NoRiderAlertTest, FlagsSetWithoutSound)
{
    TOrderStateInput input = fnDeliveryOrder();
    TOrderStateSettings settings = fnSettings();
    GetParam().Change(input, settings);
    // One pass at 12:20:01 must set all three flags together without sound, even though the second
    // and third windows are still ahead.
    const TRun run = fnRun(input, settings, fnAt(12, 20, 1), fnAt(12, 20, 1));
    EXPECT_TRUE(run.AlertTimes.empty());
    EXPECT_TRUE(run.Card.RiderNotCall1SoundYN && run.Card.RiderNotCall2SoundYN && run.Card.RiderNotCall3SoundYN);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, NoRiderAlertTest,
    ::testing::Values(
        TNoAlertCase{"packaging", [](TOrderStateInput& i, TOrderStateSettings&) { i.OrdTpCd = QStringLiteral("02"); }},
        TNoAlertCase{"robot delivery", [](TOrderStateInput& i, TOrderStateSettings&) { i.RbtDelvYN = true; }},
        TNoAlertCase{"agency already calling", [](TOrderStateInput& i, TOrderStateSettings&) {
                         i.DelvProgStatCd = QStringLiteral("01");
                     }},
        TNoAlertCase{"cooking completion unreadable", [](TOrderStateInput& i, TOrderStateSettings&) {
                         i.CookCmptExptTime = QDateTime();
                     }}),
    fnRowName<TNoAlertCase>);

TEST(RiderAlertRules, ARobotFlagReadsFalseWhileTheRobotAgencyIsRegistered)
{
    TOrderStateInput input = fnDeliveryOrder();
    input.RbtDelvYN = true;
    TOrderStateSettings settings = fnSettings();
    // With HasAgent10001 set, the robot order sounds in the first window like an ordinary
    // delivery.
    settings.HasAgent10001 = true;
    EXPECT_EQ(fnRun(input, settings, fnAt(12, 20, 1), fnAt(12, 20, 1)).AlertTimes.size(), 1u);
}

// Reservations and the shop's own fleet ------------------------------------------------

TEST(ReservationCard, WaitsWithItsMinutesThenEndsOnceOverShown)
{
    TOrderStateInput input;
    input.OrdNo = QStringLiteral("R1");
    input.OrderLocation = olReservation;
    input.RsrvYN = true;
    input.IntegratedTime = fnAt(13, 0);

    // At 12:58:30, 90 seconds remain until 13:00, shown as 1 minute with the waiting label and the
    // reservation view's message.
    const TOrderStatePass waiting = TOrderStateCheckThread::fnCheck(input, {}, fnAt(12, 58, 30), fnSettings());
    EXPECT_EQ(waiting.Card.State, QStringLiteral("대기중"));
    EXPECT_EQ(waiting.Card.ProgMin, 1);
    EXPECT_EQ(waiting.Card.ProgSec, 90);
    EXPECT_EQ(waiting.CardMessage, WM_RESERVATIONVIEWCHANGE);
    EXPECT_TRUE(waiting.GoOn);

    // Two seconds past the time, the card zeroes both counters, still sends its message, and the
    // thread stops.
    const TOrderStatePass over = TOrderStateCheckThread::fnCheck(input, waiting.Card, fnAt(13, 0, 2), fnSettings());
    EXPECT_EQ(over.Card.State, QStringLiteral("시간초과"));
    EXPECT_EQ(over.Card.ProgMin, 0);
    EXPECT_EQ(over.Card.ProgSec, 0);
    EXPECT_EQ(over.CardMessage, WM_RESERVATIONVIEWCHANGE);
    EXPECT_FALSE(over.GoOn);
}

TEST(ReservationCard, AReservationBeingCookedCountsDownWithItsOwnLabels)
{
    TOrderStateInput input;
    input.OrdNo = QStringLiteral("R2");
    input.OrderLocation = olProgress;
    input.RsrvYN = true;
    input.OrdTpCd = QStringLiteral("02");
    input.OrdProgStatCd = QStringLiteral("20");
    input.IntegratedTime = fnAt(13, 0);
    // A reservation in the progress location counts down to IntegratedTime: 10 minutes from 12:50
    // to 13:00, under the progress view's message.
    const TOrderStatePass cooking = TOrderStateCheckThread::fnCheck(input, {}, fnAt(12, 50), fnSettings());
    EXPECT_EQ(cooking.Card.State, QStringLiteral("조리중"));
    EXPECT_EQ(cooking.Card.ProgMin, 10);
    EXPECT_EQ(cooking.CardMessage, WM_PROGRESSVIEWCHANGE);
    // Once cooked (30), the packaging reservation shows pickup-request, and at 13:00 its timer
    // ends.
    input.OrdProgStatCd = QStringLiteral("30");
    EXPECT_EQ(TOrderStateCheckThread::fnCheck(input, cooking.Card, fnAt(12, 50), fnSettings()).Card.State,
              QStringLiteral("픽업요청"));
    EXPECT_FALSE(TOrderStateCheckThread::fnCheck(input, cooking.Card, fnAt(13, 0), fnSettings()).GoOn);
}

TOrderStateInput fnOwnFleetOrder()
{
    TOrderStateInput input = fnDeliveryOrder();
    input.OwnerDelvYN = true;
    // The two minute strings add to 10 minutes, the 600 seconds noted below.
    input.CookCmptExptTm = QStringLiteral("7");
    input.CookCmptAddExptTm = QStringLiteral("3");  // S = 600
    input.OrdProgStatCd = QStringLiteral("22");
    input.DelvProgStatCd = QStringLiteral("02");
    input.DelvPickupExptTime = fnAt(12, 30);
    return input;
}

TEST(OwnFleetCard, RiderPastItsTimeAndPickupPassedShowsOverOnceAndEnds)
{
    TOrderStateInput input = fnOwnFleetOrder();
    input.RiderAllotTime = fnAt(12, 20);
    // Rider allotted at 12:20 plus 600 seconds ends at 12:30, and pickup at 12:30 has also passed
    // by 12:31:40, so the card shows over with zeroed counters and ends.
    const TOrderStatePass pass = TOrderStateCheckThread::fnCheck(input, {}, fnAt(12, 31, 40), fnSettings());
    EXPECT_EQ(pass.Card.State, QStringLiteral("시간초과"));
    EXPECT_EQ(pass.Card.ProgMin, 0);
    EXPECT_EQ(pass.Card.ProgSec, 0);
    EXPECT_TRUE(pass.Card.IsOverPickUpExptTime);
    EXPECT_TRUE(pass.PickupTimeOverChanged);
    EXPECT_FALSE(pass.GoOn);
    EXPECT_FALSE(pass.Card.RiderNotCall1SoundYN) << "no rider alerts for the own fleet";
}

TEST(OwnFleetCard, CountsDownFromTheRiderAndTellsTheCardWhenPickupTimeIsCrossed)
{
    TOrderStateInput input = fnOwnFleetOrder();
    input.RiderAllotTime = fnAt(12, 25);
    // From 12:25 plus 600 seconds the end is 12:35; at 12:26:40 that leaves 500 seconds, shown as
    // 9 minutes.
    const TOrderStatePass cooking = TOrderStateCheckThread::fnCheck(input, {}, fnAt(12, 26, 40), fnSettings());
    EXPECT_EQ(cooking.Card.State, QStringLiteral("조리중"));
    EXPECT_EQ(cooking.Card.ProgMin, 9);
    EXPECT_EQ(cooking.Card.ProgSec, 500);
    EXPECT_FALSE(cooking.PickupTimeOverChanged);
    EXPECT_TRUE(cooking.GoOn);
    // Reaching the pickup time exactly, at 12:30, already counts as crossed.
    const TOrderStatePass crossed = TOrderStateCheckThread::fnCheck(input, cooking.Card, fnAt(12, 30), fnSettings());
    EXPECT_TRUE(crossed.PickupTimeOverChanged);
    EXPECT_TRUE(crossed.GoOn) << "still cooking";
    // Passing the crossed card back in is what stops a second notice.
    const TOrderStatePass again = TOrderStateCheckThread::fnCheck(input, crossed.Card, fnAt(12, 30, 3), fnSettings());
    EXPECT_FALSE(again.PickupTimeOverChanged) << "told once";
}

TEST(OwnFleetCard, WaitingToCookShowsItsMinutesAndOtherStatesEndTheTimer)
{
    TOrderStateInput input = fnOwnFleetOrder();
    input.OrdProgStatCd = QStringLiteral("20");
    // Progress 20 with an empty delivery code is waiting to cook; with no rider time set it shows
    // the full 600 seconds (10 minutes) at 12:05.
    input.DelvProgStatCd = QString();
    const TOrderStatePass waiting = TOrderStateCheckThread::fnCheck(input, {}, fnAt(12, 5), fnSettings());
    EXPECT_EQ(waiting.Card.State, QStringLiteral("조리대기"));
    EXPECT_EQ(waiting.Card.ProgMin, 10);
    EXPECT_EQ(waiting.Card.ProgSec, 600);
    EXPECT_TRUE(waiting.GoOn);

    input.OrdProgStatCd = QStringLiteral("30");
    input.DelvProgStatCd = QStringLiteral("10");
    // Codes 30/10 match no own-fleet case: the pass logs the idle line, sends no card message and
    // ends the timer.
    const TOrderStatePass other = TOrderStateCheckThread::fnCheck(input, waiting.Card, fnAt(12, 5), fnSettings());
    EXPECT_FALSE(other.GoOn);
    EXPECT_EQ(fnCount(other.LogLines, QStringLiteral("TOrderStateCheckThread is not doing anything.")), 1);
    EXPECT_EQ(other.CardMessage, 0);
}

TEST(StateCheck, AnyOtherLocationEndsTheThread)
{
    TOrderStateInput input = fnDeliveryOrder();
    // Only the location changes; the codes still describe a live delivery, yet the thread stops.
    input.OrderLocation = olFinish;
    EXPECT_FALSE(TOrderStateCheckThread::fnCheck(input, {}, fnAt(12, 10), fnSettings()).GoOn);
}

// Missing moments count from the earliest date-time, never from now ---------------------

TEST(MissingMoments, ProgressWithoutAnAcceptanceTimeIsOverAndItsAlertWindowsMissed)
{
    TOrderStateInput input = fnDeliveryOrder();
    input.AcptTime = QDateTime();
    input.CookCmptExptTime = QDateTime();
    input.DelvCmptExptTime = QDateTime();
    // Every moment is invalid and counts from the earliest date-time, so a pass at 12:00 is long
    // over: over label, 0 minutes, and all three windows marked passed without sound.
    const TRun run = fnRun(input, fnSettings(), fnAt(12, 0), fnAt(12, 0));
    EXPECT_EQ(run.Card.State, QStringLiteral("시간초과"));
    EXPECT_EQ(run.Card.ProgMin, 0);
    EXPECT_TRUE(run.AlertTimes.empty());
    EXPECT_TRUE(run.Card.RiderNotCall1SoundYN && run.Card.RiderNotCall2SoundYN && run.Card.RiderNotCall3SoundYN);
}

TEST(MissingMoments, OwnFleetWithoutItsTimesIsPastPickupAndOver)
{
    TOrderStateInput input = fnOwnFleetOrder();
    // Missing rider and pickup times count from the earliest date-time, so pickup is already
    // passed and the card ends over.
    input.RiderAllotTime = QDateTime();
    input.DelvPickupExptTime = QDateTime();
    const TOrderStatePass pass = TOrderStateCheckThread::fnCheck(input, {}, fnAt(12, 0), fnSettings());
    EXPECT_EQ(pass.Card.State, QStringLiteral("시간초과"));
    EXPECT_TRUE(pass.Card.IsOverPickUpExptTime);
    EXPECT_FALSE(pass.GoOn);
}

TEST(MissingMoments, AReservationWithoutItsTimeIsOverAndEnds)
{
    TOrderStateInput input;
    input.OrderLocation = olReservation;
    input.RsrvYN = true;
    // A bare reservation with no IntegratedTime is over on its very first pass.
    const TOrderStatePass pass = TOrderStateCheckThread::fnCheck(input, {}, fnAt(12, 0), fnSettings());
    EXPECT_EQ(pass.Card.State, QStringLiteral("시간초과"));
    EXPECT_FALSE(pass.GoOn);
}

} // namespace
