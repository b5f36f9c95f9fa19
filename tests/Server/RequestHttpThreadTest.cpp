#include <gtest/gtest.h>

#include "Agent/Common/uMessages.h"
#include "Agent/Server/uRequestHttpThread.h"
#include "tests/support/ClockFake.h"
#include "tests/support/HttpFake.h"
#include "ServerTestSupport.h"

namespace {

constexpr int WM_TESTREPLYA = WM_USER + 900;
constexpr int WM_TESTREPLYB = WM_USER + 901;

std::unique_ptr<TRequestHttp> fnRecord(const QString& path, int msg, THandle target)
{
    auto record = std::make_unique<TRequestHttp>();
    record->Url = QStringLiteral("https://localhost:1/") + path;
    record->RequestStr = QStringLiteral("{}");
    record->Msg = msg;
    record->Target = target;
    return record;
}

class RequestHttpThreadTest : public ::testing::Test
{
protected:
    TServerLinkFixture FLink;
    THttpFake FHttp;
    TMessageSink FScreen;
};

} // namespace

TEST_F(RequestHttpThreadTest, RepliesAndFailuresReachTheScreenInPostingOrder)
{
    FHttp.prQueue(THttpFake::fnReply("first"));
    FHttp.prQueue(THttpFake::fnFailure(ekConnect, QStringLiteral("refused")));
    FHttp.prQueue(THttpFake::fnReply("TERROR"));
    FHttp.prQueue(THttpFake::fnReply("fourth"));
    TRequestHttpThread thread(1);
    thread.prStart();
    const int messages[] = {WM_TESTREPLYA, WM_TESTREPLYB, WM_TESTREPLYA, WM_TESTREPLYB};
    for (int i = 0; i < 4; ++i) {
        auto record = fnRecord(QString::number(i), messages[i], FScreen.fnHandle());
        prPostRequestHttp(record);
        EXPECT_EQ(record, nullptr);
    }
    ASSERT_TRUE(fnWaitUntil([&] { return FScreen.FMessages.size() == 4; }));

    const auto& got = FScreen.FMessages;
    EXPECT_EQ(got[0].FMsg, WM_TESTREPLYA);
    EXPECT_EQ(got[0].FText, QStringLiteral("first"));
    EXPECT_EQ(got[1].FMsg, WM_RESPONSEERROR);
    EXPECT_EQ(got[1].FLParam, WM_TESTREPLYB);
    EXPECT_EQ(got[2].FMsg, WM_RESPONSEERROR);
    EXPECT_EQ(got[2].FLParam, WM_TESTREPLYA);
    EXPECT_EQ(got[3].FMsg, WM_TESTREPLYB);
    EXPECT_EQ(got[3].FText, QStringLiteral("fourth"));
    const QList<THttpRequest> sent = FHttp.fnRequests();
    ASSERT_EQ(sent.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(sent[i].FUrl.endsWith(QString::number(i)));
    // The session's end also reached the main window.
    EXPECT_TRUE(FLink.FMainWindow.fnTakeMessages().contains(WM_SESSIONEXPIRED));
}

TEST_F(RequestHttpThreadTest, ReplyForAClosedWindowIsDropped)
{
    auto closing = std::make_unique<TMessageSink>();
    const THandle closedHandle = closing->fnHandle();
    closing.reset();
    TRequestHttpThread thread(1);
    thread.prStart();
    auto record = fnRecord(QStringLiteral("gone"), WM_TESTREPLYA, closedHandle);
    prPostRequestHttp(record);
    auto marker = fnRecord(QStringLiteral("marker"), WM_TESTREPLYB, FScreen.fnHandle());
    prPostRequestHttp(marker);
    ASSERT_TRUE(fnWaitUntil([&] { return FScreen.FMessages.size() == 1; }));
    EXPECT_EQ(FHttp.fnRequests().size(), 2);
    EXPECT_EQ(FScreen.FMessages[0].FMsg, WM_TESTREPLYB);
}

TEST_F(RequestHttpThreadTest, WithoutRunningThreadTheRecordStaysWithTheCaller)
{
    auto record = fnRecord(QStringLiteral("x"), WM_TESTREPLYA, FScreen.fnHandle());
    prPostRequestHttp(record);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Url, QStringLiteral("https://localhost:1/x"));
    {
        TRequestHttpThread thread;
        thread.prStart();
        thread.prStop();
        prPostRequestHttp(record);
        EXPECT_NE(record, nullptr);
    }
    prPostRequestHttp(record);
    EXPECT_NE(record, nullptr);
    EXPECT_TRUE(FHttp.fnRequests().isEmpty());
}

TEST_F(RequestHttpThreadTest, StopCutsThePauseShortAndFreesQueuedRecords)
{
    // A pause far longer than any test: only the stop's wake can end it.
    TRequestHttpThread thread(TEvent::cInfinite - 1);
    thread.prStart();
    for (int i = 0; i < 3; ++i) {
        auto record = fnRecord(QString::number(i), WM_TESTREPLYA, FScreen.fnHandle());
        prPostRequestHttp(record);
    }
    ASSERT_TRUE(fnWaitUntil([&] { return FScreen.FMessages.size() == 1; }));
    thread.prStop();
    EXPECT_EQ(FHttp.fnRequests().size(), 1);
}

TEST_F(RequestHttpThreadTest, EveryHandledMessageIsFollowedByThePauseOnTheProcessClock)
{
    TFakeClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0)), 5000);
    TRequestHttpThread thread;
    thread.prStart();
    auto first = fnRecord(QStringLiteral("first"), WM_TESTREPLYA, FScreen.fnHandle());
    prPostRequestHttp(first);
    // A message of the range that is neither request nor quit: taken from
    // the queue, then paused after like a request.
    ASSERT_TRUE(fnPostMessage(thread.fnHandle(), WM_THREADREQUEST + 1));
    auto second = fnRecord(QStringLiteral("second"), WM_TESTREPLYB, FScreen.fnHandle());
    prPostRequestHttp(second);
    ASSERT_TRUE(fnWaitUntil([&] { return FHttp.fnRequests().size() == 1; }));

    // The clock moves 20 ms at a time, each step once the thread has seen
    // the one before.
    for (int step = 0; step < 100 && FHttp.fnRequests().size() < 2; ++step) {
        clock.prAdvance(20);
        const uint64_t reads = clock.fnTickReads();
        ASSERT_TRUE(fnWaitUntil([&] { return clock.fnTickReads() > reads; }));
    }
    const QList<uint32_t> ticks = FHttp.fnRequestTicks();
    ASSERT_EQ(ticks.size(), 2);
    EXPECT_GE(fnTicksBetween(ticks[0], ticks[1]), 2 * TRequestHttpThread::cPauseBetweenRequestsMs);
    ASSERT_TRUE(fnWaitUntil([&] { return FScreen.FMessages.size() == 2; }));
    EXPECT_EQ(FScreen.FMessages[1].FMsg, WM_TESTREPLYB);
}
