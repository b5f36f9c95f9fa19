/*
 * Drives the order store together with the shared state pacer and a test clock, and watches what
 * each order's state check produces: minutes and state text in its card values, messages posted to
 * its card window, rider-not-called sounds and log lines. The fixture files accepted shop
 * deliveries through SetOrderModify, then moves the clock with prAdvance and polls with
 * fnWaitUntil, since the checks run on the pacer's worker and not on the test's thread. The
 * store's accept and finish calls start and stop an order's check, and the last two tests race
 * merges against running checks and count agency reads per beat.
 */
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Order/uDeliveryAgentSource.h"
#include "Agent/Order/uOrderStatePacer.h"
#include "Agent/Order/uOrderStore.h"
#include "OrderTestSupport.h"

namespace {

using namespace std::chrono_literals;

// The store's orders with their state threads running every few
// milliseconds on the test's clock (2024-01-05 12:00:00), one agency this
// program calls and the rider alerts on.
class OrderStateThreadTest : public ::testing::Test
{
protected:
    // The agency list is installed before the store exists, so it is in place before any order's
    // check can start.
    void SetUp() override
    {
        gGlobalList = std::make_unique<TGlobalList>();
        gGlobalList->SetDeliveryAgentList({TDeliveryAgent{QStringLiteral("AG1"), QStringLiteral("바로배달"),
                                                          QStringLiteral("01"), QStringLiteral("Y")}});
        // No receipt recorder is passed; only sounds, card windows and the log are observed here.
        FStore = std::make_unique<TOrderStore>(&FSounds, nullptr, 2);
    }

    void TearDown() override
    {
        // The store goes first, which ends its orders' checks while the agency list is still
        // there.
        FStore.reset();
        gGlobalList.reset();
    }

    // A shop delivery accepted at 11:40 with 20 minutes to cook and 40 to
    // deliver, no agency called yet, filed in progress with its card.
    void prAccepted(const QString& AOrdNo, const QString& ACode = QStringLiteral("20"), THandle ACard = cNoHandle)
    {
        // With the default code "20" and acceptance at 11:40, cooking is due at 12:00 and delivery
        // at 12:20, so at the clock's start the card shows 20 minutes left; a caller passing "10"
        // files an order still waiting, which gets no check.
        auto order = fnMakeOrder(AOrdNo, QStringLiteral("01"), ACode);
        order->FDelvTpCd = QStringLiteral("01");
        order->FDelvProgStatCd = QStringLiteral("00");
        order->FAcptDt = QStringLiteral("20240105");
        order->FAcptTm = QStringLiteral("114000");
        order->FCookCmptExptTm = QStringLiteral("20");
        order->FDelvCmptExptTm = QStringLiteral("40");
        order->FTargetHandle = ACard;
        // A failed ASSERT here only leaves this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(FStore->SetOrderModify(order));
    }

    // Each call reads a fresh copy from the store, so repeated polls see what the check thread
    // wrote since the last one.
    TOrderCardValues fnCard(const QString& AOrdNo) { return FStore->GetOrder(AOrdNo)->CardValues(); }
    bool fnShows(const QString& AOrdNo, int32_t AProgMin, const QString& AState)
    {
        const TOrderCardValues card = fnCard(AOrdNo);
        // Both must match at once; the minutes alone could also fit an order in another state.
        return card.ProgMin == AProgMin && card.State == AState;
    }
    // Only the rider-not-called sound is counted; the store's other sounds do not move this
    // number.
    int fnAlerts() { return FSounds.fnPlayCount(QString(), stRiderNotCall); }

    // Declared first, so the environment is built before the store and torn down after it.
    TOrderEnvironment FEnv;
    TRecordingSounds FSounds;
    std::unique_ptr<TOrderStore> FStore;
};

TEST_F(OrderStateThreadTest, TheCardCountsItsMinutesAndEachAlertSoundsOnceInItsWindow)
{
    TRecordingWindow card;
    ASSERT_NO_FATAL_FAILURE(prAccepted(QStringLiteral("T1"), QStringLiteral("20"), card.fnHandle()));
    ASSERT_TRUE(fnWaitUntil([&] { return fnShows(QStringLiteral("T1"), 20, QStringLiteral("조리중")); }));
    ASSERT_TRUE(fnWaitUntil([&] { return card.fnCount(WM_PROGRESSVIEWCHANGE, QStringLiteral("T1")) >= 1; }));
    ASSERT_TRUE(fnWaitUntil([&] { return fnAlerts() == 1; })) << "cooking is due at 12:00";

    // From 12:00 to 12:01: 19 minutes remain to the 12:20 delivery.
    FEnv.FClock.prAdvance(60 * 1000);
    ASSERT_TRUE(fnWaitUntil([&] { return fnShows(QStringLiteral("T1"), 19, QStringLiteral("조리중")); }));
    // Now 12:03, three minutes past cooking due with no agency called yet, which opens the second
    // alert window.
    FEnv.FClock.prAdvance(2 * 60 * 1000);
    ASSERT_TRUE(fnWaitUntil([&] { return fnAlerts() == 2; })) << "three minutes on";
    // The whole 200 ms spans many check passes, and none of them adds a sound.
    EXPECT_FALSE(fnWaitUntil([&] { return fnAlerts() > 2; }, 200ms)) << "once in its window";
    EXPECT_TRUE(fnCard(QStringLiteral("T1")).RiderNotCall2SoundYN);
    EXPECT_FALSE(fnCard(QStringLiteral("T1")).RiderNotCall3SoundYN);

    // Jumping to 12:43 overshoots the 12:20 due time; the minutes left stop at 0 rather than going
    // negative.
    FEnv.FClock.prAdvance(40 * 60 * 1000);
    ASSERT_TRUE(fnWaitUntil([&] { return fnShows(QStringLiteral("T1"), 0, QStringLiteral("시간초과")); }));
    EXPECT_EQ(fnAlerts(), 2) << "the third window passed while no pass fell into it";
    EXPECT_GE(FEnv.fnLogCount(QStringLiteral("주문번호 : T1 (ID-T1), 남은 시간 : 0 (min), 상태 : 시간초과")), 1);
}

TEST_F(OrderStateThreadTest, ALocationChangeStopsTheThreadAndClearsTheCardAndAcceptanceStartsOne)
{
    ASSERT_NO_FATAL_FAILURE(prAccepted(QStringLiteral("L1"), QStringLiteral("10")));
    // Holding false for the whole 100 ms shows that no check ever filled the card of an order at
    // "10".
    EXPECT_FALSE(fnWaitUntil([&] { return !fnCard(QStringLiteral("L1")).State.isEmpty(); }, 100ms))
        << "a waiting order has no timer";

    auto accepted = FStore->GetOrder(QStringLiteral("L1"));
    accepted->SetOrdProgStatCd(QStringLiteral("20"));
    // Accepting moves the order into progress, and its check now fills the card from 20 minutes.
    ASSERT_TRUE(FStore->SetOrderStateByAccept(*accepted));
    ASSERT_TRUE(fnWaitUntil([&] { return fnShows(QStringLiteral("L1"), 20, QStringLiteral("조리중")); }));

    auto finished = FStore->GetOrder(QStringLiteral("L1"));
    finished->SetOrdProgStatCd(QStringLiteral("40"));
    ASSERT_TRUE(FStore->SetOrderStateByFinish(*finished));
    // Checked without waiting: finishing clears the card within the call itself, not on a later
    // beat.
    EXPECT_TRUE(fnCard(QStringLiteral("L1")).State.isEmpty());
    FEnv.FClock.prAdvance(60 * 1000);
    EXPECT_FALSE(fnWaitUntil([&] { return !fnCard(QStringLiteral("L1")).State.isEmpty(); }, 100ms))
        << "the finished order's thread is gone";
}

TEST_F(OrderStateThreadTest, AClosedCardDropsItsMessagesAndTheTimerGoesOn)
{
    auto card = std::make_unique<TRecordingWindow>();
    ASSERT_NO_FATAL_FAILURE(prAccepted(QStringLiteral("C1"), QStringLiteral("20"), card->fnHandle()));
    // Exactly one message before the window goes, so nothing sent after it can be mistaken for the
    // first.
    ASSERT_TRUE(fnWaitUntil([&] { return card->fnCount(WM_PROGRESSVIEWCHANGE, QStringLiteral("C1")) == 1; }));

    // Destroying the window leaves the order with a handle to nothing; its check still runs and
    // keeps updating the values.
    card.reset();
    FEnv.FClock.prAdvance(60 * 1000);
    ASSERT_TRUE(fnWaitUntil([&] { return fnShows(QStringLiteral("C1"), 19, QStringLiteral("조리중")); }));

    TRecordingWindow reopened;
    // The new handle takes effect without restarting the check; the next minute's change reaches
    // it.
    FStore->SetOrderTarget(QStringLiteral("C1"), reopened.fnHandle());
    FEnv.FClock.prAdvance(60 * 1000);
    ASSERT_TRUE(fnWaitUntil([&] { return reopened.fnCount(WM_PROGRESSVIEWCHANGE, QStringLiteral("C1")) == 1; }));
}

TEST_F(OrderStateThreadTest, AnOwnFleetOrderPastPickupTellsItsCardOnceAndItsThreadEnds)
{
    TRecordingWindow card;
    auto order = fnMakeOrder(QStringLiteral("F1"), QStringLiteral("01"), QStringLiteral("22"));
    order->FDelvTpCd = QStringLiteral("02");
    order->FDelvProgStatCd = QStringLiteral("02");
    order->FCookCmptExptTm = QStringLiteral("10");
    order->FRiderAllotDt = QStringLiteral("20240105");
    order->FRiderAllotTm = QStringLiteral("114820");  // 700 s ago
    order->FDelvPickupExptDt = QStringLiteral("20240105");
    // Pickup was expected at 11:59:00, a minute before the clock's 12:00, so the first pass
    // already finds it late.
    order->FDelvPickupExptTm = QStringLiteral("115900");
    order->FTargetHandle = card.fnHandle();
    ASSERT_TRUE(FStore->SetOrderModify(order));
    ASSERT_TRUE(fnWaitUntil([&] { return card.fnCount(WM_PICKUPTIMEOVER, QStringLiteral("F1")) == 1; }));
    EXPECT_TRUE(fnCard(QStringLiteral("F1")).IsOverPickUpExptTime);
    EXPECT_EQ(fnCard(QStringLiteral("F1")).State, QStringLiteral("시간초과"));
    // A change of the order would be seen by a running thread.
    auto later = FStore->GetOrder(QStringLiteral("F1"));
    later->FDelvPickupExptTm = QStringLiteral("130000");
    ASSERT_TRUE(FStore->SetOrderModify(later));
    // Even with pickup now in the future, the count stays at one.
    EXPECT_FALSE(fnWaitUntil([&] { return card.fnCount(WM_PICKUPTIMEOVER) > 1; }, 100ms));
}

// Run under the sanitizers: the store merges while every order's thread
// reads its snapshot and writes its card.
TEST_F(OrderStateThreadTest, MergesWhileCardThreadsRun)
{
    // Twelve orders over 60 rounds: each one is modified and given cook time five times.
    constexpr int cOrders = 12;
    for (int i = 0; i < cOrders; ++i)
        ASSERT_NO_FATAL_FAILURE(prAccepted(QStringLiteral("M%1").arg(i)));
    std::atomic<bool> done = false;
    // Reads copies and their card values on a thread of its own while the main thread merges and
    // the checks write the same orders.
    std::thread reader([&] {
        while (!done) {
            for (const auto& [number, copy] : FStore->GetProgressOrderList(true, {otDelv}))
                (void)copy->CardValues();
        }
    });
    // Each round gives the order the next of these in turn: round 0 "00", round 1 "01", round 2
    // "02", round 3 "00" again.
    const QStringList delivery{QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02")};
    for (int round = 0; round < 60; ++round) {
        const QString ordNo = QStringLiteral("M%1").arg(round % cOrders);
        auto order = FStore->GetOrder(ordNo);
        order->FDelvProgStatCd = delivery[round % delivery.size()];
        order->FCookCmptAddExptTm = QString::number(round % 5);
        // The result is ignored; whether the merge is taken does not matter, only that it runs
        // against the readers.
        FStore->SetOrderModify(order);
        auto cook = FStore->GetOrder(ordNo);
        cook->FCookCmptAddExptTm = QString::number(round);
        FStore->AddOrderCookTime(*cook);
        // One second per round moves every check's reading of the clock while the merges go on.
        FEnv.FClock.prAdvance(1000);
        // Rounds 19, 39 and 59 feed the store's own orders back to it as a full list.
        if (round % 20 == 19) {
            TOrderDictionary list;
            // The copies are moved into the dictionary the store takes its orders from.
            for (auto& [number, copy] : FStore->GetOrderList())
                list[number] = std::move(copy);
            FStore->SetOrderList(list);
        }
    }
    done = true;
    reader.join();
    // After every merge each order still has a state on its card, so none lost its check.
    for (int i = 0; i < cOrders; ++i)
        EXPECT_FALSE(fnCard(QStringLiteral("M%1").arg(i)).State.isEmpty());
}

// The orders checked on one beat share one reading of the settings and of
// the agencies: twenty orders in progress read them once per beat, not
// twenty times.
TEST_F(OrderStateThreadTest, TheChecksOfOneBeatReadTheAgenciesOnce)
{
    std::atomic<int> reads{0};
    // Every read of the agency list goes through this counting source.
    prSetDeliveryAgentSource([&reads] {
        ++reads;
        return gGlobalList->DeliveryAgentList();
    });
    // Beats are counted on the shared pacer that runs the store's checks.
    TOrderStatePacer& pacer = TOrderStatePacer::fnShared();
    const uint64_t beatsBefore = pacer.fnBeatCount();
    for (int index = 1; index <= 20; ++index)
        ASSERT_NO_FATAL_FAILURE(prAccepted(QStringLiteral("T%1").arg(index)));
    // Ten beats with twenty orders: one read per check would make about 200 reads.
    ASSERT_TRUE(fnWaitUntil([&] { return pacer.fnBeatCount() >= beatsBefore + 10; }));
    // Every check ends, and its pass with it, before the counts are taken.
    FStore.reset();
    const uint64_t beats = pacer.fnBeatCount() - beatsBefore;
    // Restores the default source, so no later read counts into this test's local variable after
    // it is gone.
    prSetDeliveryAgentSource(nullptr);
    EXPECT_GT(reads.load(), 0);
    // At most one read per beat, although each beat ran up to twenty checks.
    EXPECT_LE(static_cast<uint64_t>(reads.load()), beats);
}

} // namespace
