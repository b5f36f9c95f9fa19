/*
 * Tests the automatic-login state machine on top of the shared login fixture. The fixture supplies
 * a hand-moved clock, a resolver fake whose answers each test sets, and a login sequence over the
 * simulator. Each test arms the machine, moves the clock by the timer's own interval and calls the
 * tick itself. It then checks what the fake view shows, which requests reached the simulator and
 * what the log holds. Both login fields are typed before every test, so arming succeeds unless a
 * test empties a field or sets a blocking flag.
 */
#include <gtest/gtest.h>

#include "Agent/Server/uAutoLogin.h"
#include "LoginFixture.h"
#include "tests/support/ClockFake.h"

namespace {

// The automatic login over the simulator, on a clock that moves by hand and
// a resolver whose answers the test gives; the timer is never waited for:
// each test reads its interval and ticks the machine itself.
class AutoLoginTest : public TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        // Set after the base SetUp, so automatic login is on for every test here. The
        // blocking-flag test switches it per row.
        gAutoLogin = true;
        FView.prType(bfBizNo, QStringLiteral("1234567890"), QStringLiteral("123456"));
    }

    // Moves the clock by the armed interval and ticks.
    void prTickAfterInterval()
    {
        // Ticking with no timer armed would test a state the machine never reaches, so the helper
        // fails the test there instead.
        ASSERT_TRUE(FMachine.fnTimer().isActive());
        FClock.prAdvance(FMachine.fnTimer().interval());
        FMachine.prTick();
    }

    // Members are built in declaration order. The sequence needs the view and the fixture's
    // context, and the machine needs the view, the sequence and the resolver, so this order must
    // be kept. The clock starts at a fixed time; only the intervals it is moved by matter.
    TFakeClock FClock{QDateTime(QDate(2024, 1, 5), QTime(9, 0))};
    THostResolverFake FResolver;
    TLoginSequence FSequence{FView, fnContext()};
    TAutoLogin FMachine{FView, FSequence, FResolver};
};

} // namespace

TEST_F(AutoLoginTest, ArmsOnlyWithBothFieldsAndNotForARelogin)
{
    // With both fields filled, the first tick is due after cFirstTickMs.
    FMachine.prArm();
    EXPECT_TRUE(FMachine.fnWaiting());
    EXPECT_EQ(FMachine.fnTimer().interval(), TAutoLogin::cFirstTickMs);

    FMachine.prStop();
    // A password of spaces counts as empty, so arming does nothing.
    FView.FField[lfPass] = QStringLiteral("  ");
    FMachine.prArm();
    EXPECT_FALSE(FMachine.fnWaiting());

    FView.FField[lfPass] = QStringLiteral("123456");
    // With both fields filled again, the relogin run mode still keeps the machine from arming and
    // leaves the timer off.
    gRunModeRelogin = true;
    FMachine.prArm();
    EXPECT_FALSE(FMachine.fnWaiting());
    EXPECT_FALSE(FMachine.fnTimer().isActive());
}

TEST_F(AutoLoginTest, OfflineWaitsFiveSecondsAtATimeAndGivesUpAfterAMinute)
{
    // With the network fake offline, each tick shows the waiting text and re-arms for cWaitMs
    // instead of logging in.
    FLink.FLink.FNetwork.prSetOnline(false);
    FMachine.prArm();
    prTickAfterInterval();
    int waits = 1;
    EXPECT_EQ(FView.FLoginErrorText, QStringLiteral("인터넷 연결을 기다리고 있습니다."));
    EXPECT_TRUE(FView.FLoginErrorVisible);
    // Ticks until the machine disarms itself. The ASSERT caps the loop, so a machine that never
    // gives up fails the test instead of hanging it.
    while (FMachine.fnTimer().isActive()) {
        EXPECT_EQ(FMachine.fnTimer().interval(), TAutoLogin::cWaitMs);
        prTickAfterInterval();
        ++waits;
        ASSERT_LT(waits, 20);
    }
    // 1 s to the first tick, then 5 s steps until 60 s have passed.
    EXPECT_EQ(waits, 13);
    EXPECT_FALSE(FMachine.fnWaiting());
    EXPECT_EQ(FView.FLoginErrorText, QStringLiteral("인터넷 연결 확인 후 로그인해 주세요."));
    EXPECT_TRUE(FView.FLoginErrorVisible);
    // Giving up shows only the inline error. No popup opens, and no check-login request was ever
    // sent.
    EXPECT_TRUE(FView.FPopups.isEmpty());
    EXPECT_TRUE(fnRequests(cCheckLoginPath).isEmpty());
    EXPECT_TRUE(fnLog().contains(QStringLiteral("자동로그인: 인터넷 연결 대기시간 초과")));
}

TEST_F(AutoLoginTest, UnresolvedHostWaitsLikeNoNetwork)
{
    // An unresolved host counts like no network: the same waiting text and interval, with the host
    // and the resolver's error in the log.
    FResolver.FResolves = false;
    FMachine.prArm();
    prTickAfterInterval();
    EXPECT_EQ(FResolver.FHosts, QStringList{QStringLiteral("localhost")});
    EXPECT_EQ(FView.FLoginErrorText, QStringLiteral("인터넷 연결을 기다리고 있습니다."));
    EXPECT_EQ(FMachine.fnTimer().interval(), TAutoLogin::cWaitMs);
    EXPECT_TRUE(fnLog().contains(QStringLiteral("자동로그인: 로그인 서버 이름 확인 대기 (localhost, host not found)")));

    // Once the name resolves, the next tick logs in and the view accepts.
    FResolver.FResolves = true;
    prTickAfterInterval();
    EXPECT_EQ(FView.FAccepted, 1);
}

TEST_F(AutoLoginTest, ThreeQuietFailuresThenOneThatShowsItsError)
{
    // Every check-login request gets a reset connection, which counts as a temporary failure.
    FLink.FSimulator.prSetStanding(cCheckLoginPath, TSimReply::fnReset());
    FMachine.prArm();
    // Each of the first cQuietAttempts failures shows only a retry counter in the inline text and
    // re-arms for cWaitMs. The view is not left busy between attempts.
    for (int retry = 1; retry <= TAutoLogin::cQuietAttempts; ++retry) {
        prTickAfterInterval();
        EXPECT_TRUE(FView.FPopups.isEmpty()) << retry;
        EXPECT_EQ(FMachine.fnRetryCount(), retry);
        EXPECT_EQ(FView.FLoginErrorText, QStringLiteral("자동 로그인을 다시 시도합니다. (%1/3)").arg(retry));
        EXPECT_EQ(FMachine.fnTimer().interval(), TAutoLogin::cWaitMs);
        EXPECT_FALSE(FView.FBusy);
    }
    // The attempt after the quiet ones reports its failure as a popup and disarms. That makes 4
    // requests in all: three quiet failures and the one shown.
    prTickAfterInterval();
    EXPECT_EQ(fnPopupTexts(), QStringLiteral("로그인에 실패했습니다./다시 로그인을 시도해 주세요."));
    EXPECT_FALSE(FMachine.fnWaiting());
    EXPECT_FALSE(FMachine.fnTimer().isActive());
    // After the shown failure the sequence is no longer in its quiet mode.
    EXPECT_FALSE(FSequence.fnQuietLoginFailure());
    EXPECT_EQ(fnRequests(cCheckLoginPath).size(), 4);
    EXPECT_EQ(FView.FAccepted, 0);
    EXPECT_TRUE(fnLog().contains(QStringLiteral("자동로그인: 일시 실패, 5초 후 재시도 (3/3)")));
}

TEST_F(AutoLoginTest, RetryStartsWithEmptyNoticeAndOperatingLists)
{
    // Only the next request gets a reset. The retry then meets the simulator's normal reply and is
    // accepted.
    FLink.FSimulator.prScript(cCheckLoginPath, TSimReply::fnReset());
    FMachine.prArm();
    prTickAfterInterval();
    // Three stale notices are planted between the failed attempt and the retried one. The retry
    // must replace them, not add to them.
    gNoticeList.prSet(QList<TNoticeData>(3));
    prTickAfterInterval();
    EXPECT_EQ(FView.FAccepted, 1);
    // The simulator's one notice and one operating time, not added to the old ones.
    EXPECT_EQ(gNoticeList.fnGet().size(), 1);
    EXPECT_EQ(gOperateTimeList.fnGet().size(), 1);
}

TEST_F(AutoLoginTest, RefusalIsNotRetried)
{
    // A wrong password is refused by the server, and the machine treats a refusal as final: no
    // retry and no further wait.
    FView.FField[lfPass] = QStringLiteral("000000");
    FMachine.prArm();
    prTickAfterInterval();
    EXPECT_FALSE(FMachine.fnWaiting());
    EXPECT_EQ(FMachine.fnRetryCount(), 0);
    // A refusal is shown even from a quiet attempt.
    ASSERT_EQ(FView.FPopups.size(), 1);
    EXPECT_TRUE(FView.FLoginErrorVisible);
}

TEST_F(AutoLoginTest, StopsWhenTheWindowCannotTakeIt)
{
    struct TRow
    {
        const char* FName;
        std::function<void(TLoginViewFake&)> FBlock;
    };
    // Each row blocks the login after arming but before the tick. The view is busy or hidden,
    // automatic login is switched off, or an update restart is pending.
    const std::vector<TRow> rows = {
        {"Busy", [](TLoginViewFake& view) { view.FBusy = true; }},
        {"Hidden", [](TLoginViewFake& view) { view.FShowing = false; }},
        {"SwitchedOff", [](TLoginViewFake&) { gAutoLogin = false; }},
        {"UpdatePending", [](TLoginViewFake&) { gUpdateRestartPending = true; }},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.FName);
        // Each row starts from a fresh view and fresh flags, so one row's block does not carry
        // into the next; the machine itself is reused and re-armed by prArm.
        FView = TLoginViewFake();
        FView.prType(bfBizNo, QStringLiteral("1234567890"), QStringLiteral("123456"));
        gAutoLogin = true;
        gUpdateRestartPending = false;
        FMachine.prArm();
        row.FBlock(FView);
        prTickAfterInterval();
        EXPECT_FALSE(FMachine.fnWaiting());
        EXPECT_FALSE(FMachine.fnTimer().isActive());
        EXPECT_FALSE(FView.FLoginErrorVisible);
    }
    // No row may have sent a check-login request.
    EXPECT_TRUE(fnRequests(cCheckLoginPath).isEmpty());
}

TEST_F(AutoLoginTest, LookupAnsweredAfterAStopIsDropped)
{
    // The resolver holds its answer until prAnswer, so the stop falls between the question and the
    // answer; the late positive answer must not start a login.
    FResolver.FAnswerAtOnce = false;
    FMachine.prArm();
    prTickAfterInterval();
    ASSERT_EQ(FResolver.FPending.size(), 1);
    FMachine.prStop();
    FResolver.prAnswer(true);
    EXPECT_TRUE(fnRequests(cCheckLoginPath).isEmpty());
    EXPECT_EQ(FView.FAccepted, 0);
}

TEST(LoginHostNameTest, CutsSchemePathAndPort)
{
    // Surrounding spaces, scheme, port and path are all cut. A bare scheme or an empty text gives
    // an empty host.
    EXPECT_EQ(fnLoginHostName(QStringLiteral(" https://api.pokani.example:8443/o2o ")), QStringLiteral("api.pokani.example"));
    EXPECT_EQ(fnLoginHostName(QStringLiteral("api.pokani.example/x")), QStringLiteral("api.pokani.example"));
    EXPECT_EQ(fnLoginHostName(QStringLiteral("https://")), QString());
    EXPECT_EQ(fnLoginHostName(QString()), QString());
}
