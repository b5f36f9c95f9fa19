/*
 * Exercises the agent's supervision workers (running clock, network watch, socket test and
 * outgoing heartbeat) under a fake tick clock. Most tests build a TFakeClock at a fixed local
 * start and tick count, move it, then call a worker's single-pass method (prAdvance, prCheck or
 * prStep), so timing rules are checked without waiting. The Worker tests start the real threads to
 * show they run those passes by themselves. Parameterised suites run twice, with ticks starting at
 * 1000 and just below the 32-bit wrap, so intervals must hold across the wrap.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Server/uCalCurrentDateTimeThread.h"
#include "Agent/Server/uHeartBeatOutgoingThread.h"
#include "Agent/Server/uSocketTestThread.h"
#include "tests/support/ClockFake.h"
#include "tests/support/HttpFake.h"
#include "ServerTestSupport.h"

namespace {

// Fixed local start, so expected times are built from it rather than read from the machine clock.
const QDateTime cLocalStart(QDate(2024, 3, 1), QTime(9, 0));
// Ticks that wrap to 0 within the first second of a test.
constexpr uint32_t cNearWrap = 0xFFFFFFFFu - 700;

} // namespace

// Running clock -------------------------------------------------------------------------

TEST(RunningClock, AdvancesByTicksAcrossTheWrapAndTakesTheServerTime)
{
    TFakeClock fake(cLocalStart, cNearWrap);
    const QDateTime serverStart(QDate(2024, 3, 1), QTime(9, 30));
    {
        TCalCurrentDateTimeThread clock(serverStart);
        // 2500 ticks from 700 below the wrap cross it, ending at tick 1799.
        fake.prAdvance(2500);
        EXPECT_EQ(fnGetCurrentDateTime(), serverStart) << "advances only in steps";
        clock.prAdvance();
        // The elapsed 2500 ms is measured across the wrap and added to the server time, not to the
        // local one.
        EXPECT_EQ(fnGetCurrentDateTime(), serverStart.addMSecs(2500));

        const QDateTime loginTime(QDate(2024, 3, 1), QTime(10, 0));
        fake.prAdvance(700);
        // Setting the time replaces the base, so the 700 ms before it are not counted and only the
        // 1000 ms after it are.
        prSetCurrentDateTime(loginTime);
        fake.prAdvance(1000);
        clock.prAdvance();
        EXPECT_EQ(fnGetCurrentDateTime(), loginTime.addMSecs(1000));
    }
    // With the clock object gone, the fake's local time (start plus 4200 ms here) answers.
    EXPECT_EQ(fnGetCurrentDateTime(), fake.fnNow()) << "without the clock the local time answers";
}

TEST(RunningClock, WorkerStepsTheClock)
{
    TFakeClock fake(cLocalStart, cNearWrap);
    TCalCurrentDateTimeThread clock(cLocalStart, 1);
    clock.prStart();
    fake.prAdvance(5000);
    // Polled because the worker steps on its own schedule; it must reach start plus 5000 ms.
    EXPECT_TRUE(fnWaitUntil([&] { return fnGetCurrentDateTime() == cLocalStart.addMSecs(5000); }));
    clock.prStop();
}

// Network watch -------------------------------------------------------------------------

TEST(NetworkWatch, FlagExistsOnlyWithAWatch)
{
    EXPECT_FALSE(fnIsNetworkAlive());
    {
        TNetworkFake network;
        // Constructing the watch alone brings the flag into being, already saying online.
        TCheckNetworkStateThread watch(network);
        EXPECT_TRUE(fnIsNetworkAlive());
    }
    EXPECT_FALSE(fnIsNetworkAlive());
}

TEST(NetworkWatch, CheckAsksTheProbeNowNotTheLastFlag)
{
    // With no watch, the check falls back to fnHasLocalNetwork.
    EXPECT_EQ(fnCheckNetworkAlive(), fnHasLocalNetwork());
    TNetworkFake network;
    TCheckNetworkStateThread watch(network);
    network.prSetOnline(false);
    // The watch has not checked yet: its flag still says online.
    EXPECT_TRUE(fnIsNetworkAlive());
    // The check asks the probe at once, while the flag keeps the last checked state.
    EXPECT_FALSE(fnCheckNetworkAlive());
    network.prSetOnline(true);
    EXPECT_TRUE(fnCheckNetworkAlive());
}

namespace {

class NetworkWatchTest : public ::testing::TestWithParam<uint32_t>
{
protected:
    // Offline checks one second apart for `seconds` seconds, then one online
    // check; the main window's messages in order.
    QList<int> fnOutage(int seconds)
    {
        FLink.FNetwork.prSetOnline(false);
        // Runs seconds + 1 offline checks at 0, 1, …, seconds; for 61 the last offline check is 61
        // s after the first.
        for (int second = 0; second <= seconds; ++second) {
            FLink.FWatch.prCheck();
            EXPECT_FALSE(fnIsNetworkAlive());
            FClock.prAdvance(1000);
        }
        // Net zero: the online check lands one second after the last offline one.
        FClock.prAdvance(-1000);
        FLink.FNetwork.prSetOnline(true);
        FClock.prAdvance(1000);
        FLink.FWatch.prCheck();
        EXPECT_TRUE(fnIsNetworkAlive());
        return FLink.FMainWindow.fnTakeMessages();
    }

    // Built before FLink, members being made in declaration order, so the fake ticks are in place
    // before the link and its watch exist.
    TFakeClock FClock{cLocalStart, GetParam()};
    TServerLinkFixture FLink;
};

QList<int> fnRepeat(int msg, int count)
{
    return QList<int>(count, msg);
}

} // namespace

TEST_P(NetworkWatchTest, OutageOfSixtyOneSecondsPopsUpOnceAndNeedsNoReconnection)
{
    // A single popup at 61 s; against the 59 s case below, the first popup comes between 59 and 61
    // s of outage.
    EXPECT_EQ(fnOutage(61), (QList<int>{WM_NETWORKDISCONNECTED, WM_NETWORKERRORPOPUP, WM_NETWORKCONNECTED}));
}

TEST_P(NetworkWatchTest, OutageOfFiftyNineSecondsNeverPopsUp)
{
    EXPECT_EQ(fnOutage(59), (QList<int>{WM_NETWORKDISCONNECTED, WM_NETWORKCONNECTED}));
}

// 360 s gives six popups, one per full minute at 60, 120, …, 360, plus a reconnection request
// before the online message.
TEST_P(NetworkWatchTest, LongOutagePopsUpEachMinuteAndAsksForReconnection)
{
    QList<int> expected{WM_NETWORKDISCONNECTED};
    expected += fnRepeat(WM_NETWORKERRORPOPUP, 6);
    expected += QList<int>{WM_CONNECTWEBSOCKET, WM_NETWORKCONNECTED};
    EXPECT_EQ(fnOutage(360), expected);

    // The next outage counts its own minutes from its own start.
    EXPECT_EQ(fnOutage(61), (QList<int>{WM_NETWORKDISCONNECTED, WM_NETWORKERRORPOPUP, WM_NETWORKCONNECTED}));
}

TEST_P(NetworkWatchTest, ReconnectionOnlyPastThreeHundredThirtySeconds)
{
    QList<int> atLimit{WM_NETWORKDISCONNECTED};
    atLimit += fnRepeat(WM_NETWORKERRORPOPUP, 5);
    atLimit += QList<int>{WM_NETWORKCONNECTED};
    // 330 s holds five full minutes and asks no reconnection; 331 s does, so the limit is strictly
    // more than 330 s.
    EXPECT_EQ(fnOutage(330), atLimit);

    QList<int> pastLimit{WM_NETWORKDISCONNECTED};
    pastLimit += fnRepeat(WM_NETWORKERRORPOPUP, 5);
    pastLimit += QList<int>{WM_CONNECTWEBSOCKET, WM_NETWORKCONNECTED};
    EXPECT_EQ(fnOutage(331), pastLimit);
}

// The name generator suffixes each case Plain or AcrossTheWrap by its starting ticks.
INSTANTIATE_TEST_SUITE_P(Ticks, NetworkWatchTest, ::testing::Values(1000u, cNearWrap),
                         [](const auto& info) { return info.param == cNearWrap ? "AcrossTheWrap" : "Plain"; });

TEST(NetworkWatch, WorkerChecksOnItsOwn)
{
    TServerLinkFixture link;
    TNetworkFake network;
    TCheckNetworkStateThread watch(network, 1);
    watch.prStart();
    network.prSetOnline(false);
    EXPECT_TRUE(fnWaitUntil([&] { return !watch.fnNetworkAlive(); }));
    network.prSetOnline(true);
    EXPECT_TRUE(fnWaitUntil([&] { return watch.fnNetworkAlive(); }));
    watch.prStop();
}

// Socket test ---------------------------------------------------------------------------

namespace {

// The push channel's side of the socket test, scripted.
struct TEchoList
{
    // Queued echoes, taken oldest first by the pop callback.
    QStringList FEchoes;
    int FStarts = 0;
    int FStops = 0;
    // The target and reason of each start call, in order.
    QList<QPair<THandle, int32_t>> FStartArgs;

    TSocketTestLink fnLink()
    {
        TSocketTestLink link;
        link.FOnPopResponseQueProc = [this](QString& echo) {
            // An empty string stands for no echo waiting.
            echo = FEchoes.isEmpty() ? QString() : FEchoes.takeFirst();
        };
        link.FClearResponseQueProc = [this] { FEchoes.clear(); };
        link.FStartOrderListThreadProc = [this](THandle target, int32_t reason) {
            ++FStarts;
            FStartArgs.append({target, reason});
        };
        link.FStopOrderListThreadProc = [this] { ++FStops; };
        return link;
    }
};

class SocketTestTest : public ::testing::TestWithParam<uint32_t>
{
protected:
    SocketTestTest()
    {
        // With a 10000 ms time-out, a check at 10000 ms does not fire while one at 10002 or 12000
        // ms does, so the limit is strictly past 10000.
        gSocketTestTimeout = 10000;
        gBizIdMac.prSet(QStringLiteral("biz_AA-BB"));
        // "0000" is the reply the thread treats as success; the failing-test case overrides it
        // with "9999".
        FHttp.prSetDefault(THttpFake::fnReply("0000"));
        FThread.prSetSocketTestUrl(QStringLiteral("https://localhost:1/o2o/shop/lo/requestSocketTest"));
    }

    // Moves the clock, then runs one pass.
    void prStepAfter(int64_t ms)
    {
        FClock.prAdvance(ms);
        FThread.prStep();
    }

    TFakeClock FClock{cLocalStart, GetParam()};
    TServerLinkFixture FLink;
    THttpFake FHttp;
    TEchoList FEchoes;
    // Declared after FEchoes, whose this the link's callbacks capture, so that object already
    // exists when the thread takes the link.
    TSocketTestThread FThread{FEchoes.fnLink()};
};

} // namespace

TEST_P(SocketTestTest, FirstTestLeavesAtOnceAndAMissingEchoStartsPolling)
{
    gSocketTestFailCount = 7;
    {
        TSocketTestThread fresh(FEchoes.fnLink());
        // The constructor resets the shared failure count left by earlier code.
        EXPECT_EQ(gSocketTestFailCount.load(), 0) << "a new thread starts counting afresh";
    }
    FEchoes.FEchoes = {QStringLiteral("stale")};
    // The first pass sends at once, without waiting an interval.
    FThread.prStep();
    ASSERT_EQ(FHttp.fnRequests().size(), 1);
    EXPECT_TRUE(FEchoes.FEchoes.isEmpty()) << "old echoes are dropped before a test";
    const THttpRequest request = FHttp.fnRequests().first();
    EXPECT_EQ(request.FBody, QByteArray(R"({"dataHeader":{"ServiceCode":"OTSIFFMT9099","bizid_MacAddress":)"
                                        R"("biz_AA-BB","QXVType":"1"},"dataBody":{"Seq":"1"}})"));

    prStepAfter(10000);
    EXPECT_EQ(FEchoes.FStarts, 0) << "the time-out has not yet passed";
    prStepAfter(2000);
    EXPECT_EQ(FEchoes.FStarts, 1);
    // The start names the main window's handle with reason 1.
    EXPECT_EQ(FEchoes.FStartArgs.first(), (QPair<THandle, int32_t>{FLink.FMainWindow.fnHandle(), 1}));
    EXPECT_EQ(gSocketTestFailCount.load(), 1);
    prStepAfter(2000);
    EXPECT_EQ(FEchoes.FStarts, 1) << "one check per test";
}

TEST_P(SocketTestTest, LateEchoBeforeTheCheckCountsAndTheOldestIsTaken)
{
    FThread.prStep();
    prStepAfter(10000);
    // The echo arrives after the send but before the check, and still counts.
    FEchoes.FEchoes = {QStringLiteral(R"({"dataBody":{"Seq":"1"}})"), QStringLiteral("second")};
    prStepAfter(2000);
    EXPECT_EQ(FEchoes.FStops, 1);
    EXPECT_EQ(FEchoes.FStarts, 0);
    EXPECT_EQ(gSocketTestFailCount.load(), 0);
    // Only the oldest echo, which carries Seq 1, is taken; the rest stays queued.
    EXPECT_EQ(FEchoes.FEchoes, QStringList{QStringLiteral("second")});
}

TEST_P(SocketTestTest, TestsRepeatEveryThreeMinutesWithRisingSequence)
{
    FThread.prStep();
    // 179998 + 2 = 180000 ms, three minutes exactly: the second test leaves at the mark and not a
    // tick before.
    prStepAfter(179998);
    EXPECT_EQ(FHttp.fnRequests().size(), 1);
    prStepAfter(2);
    ASSERT_EQ(FHttp.fnRequests().size(), 2);
    EXPECT_TRUE(FHttp.fnRequests().last().FBody.contains(R"("Seq":"2")"));
}

TEST_P(SocketTestTest, FailedTestStartsPollingWithoutCountingAMiss)
{
    FHttp.prSetDefault(THttpFake::fnReply("9999"));
    FThread.prStep();
    // A failed send starts polling at the check but does not count as a missed echo.
    prStepAfter(10002);
    EXPECT_EQ(FEchoes.FStarts, 1);
    EXPECT_EQ(gSocketTestFailCount.load(), 0);
}

TEST_P(SocketTestTest, EchoThatIsNotJsonChangesNothing)
{
    FThread.prStep();
    FEchoes.FEchoes = {QStringLiteral("{broken")};
    prStepAfter(10002);
    EXPECT_EQ(FEchoes.FStarts, 0);
    // An unparseable echo neither stops nor starts polling.
    EXPECT_EQ(FEchoes.FStops, 0);
}

INSTANTIATE_TEST_SUITE_P(Ticks, SocketTestTest, ::testing::Values(1000u, cNearWrap),
                         [](const auto& info) { return info.param == cNearWrap ? "AcrossTheWrap" : "Plain"; });

// Outgoing heartbeat ----------------------------------------------------------------------

TEST(HeartBeatOutgoing, SendsAtStartAndThenEveryHalfInterval)
{
    for (const uint32_t startTicks : {1000u, cNearWrap}) {
        SCOPED_TRACE(startTicks);
        TFakeClock fake(cLocalStart, startTicks);
        THeartBeatOutgoingThread thread;
        int sent = 0;
        // The outgoing interval is half the given one: 350000 / 2 = 175000 ms.
        thread.prSetHeartBeat(350000, [&] { ++sent; });
        EXPECT_EQ(thread.fnOutgoing(), 175000);
        thread.prStep();
        EXPECT_EQ(sent, 1);
        fake.prAdvance(174999);
        thread.prStep();
        EXPECT_EQ(sent, 1);
        // Exactly 175000 ms after the first send the second one goes.
        fake.prAdvance(1);
        thread.prStep();
        EXPECT_EQ(sent, 2);
    }
}

TEST(HeartBeatOutgoing, NoIntervalNoHeartbeat)
{
    THeartBeatOutgoingThread thread;
    int sent = 0;
    // Integer halving gives 1 / 2 = 0, and a zero interval sends nothing.
    thread.prSetHeartBeat(1, [&] { ++sent; });
    EXPECT_EQ(thread.fnOutgoing(), 0);
    thread.prStep();
    EXPECT_EQ(sent, 0);
}

TEST(HeartBeatOutgoing, WorkerSendsTheFirstAtOnce)
{
    THeartBeatOutgoingThread thread;
    std::atomic<int> sent = 0;
    thread.prStartHeartBeat(350000, [&] { ++sent; });
    // The first heartbeat goes without waiting an interval.
    EXPECT_TRUE(fnWaitUntil([&] { return sent == 1; }));
    thread.prStopHeartBeat();
}
