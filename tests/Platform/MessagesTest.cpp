/*
 * Exercises the message layer: posting to a receiver by handle or object, who owns a payload,
 * dropping queued copies, and sending that waits for an answer across threads. A QObject gets a
 * THandle by holding a TMessageReceiver bound to itself; fnPostMessage queues a TMessageEvent that
 * Qt delivers to the object's event(), and the tests drive that delivery with sendPostedEvents.
 * The tracked payload counts its live copies, so each test can show that a payload is freed once
 * handled, dropped or refused. The sending tests cover a handled message, a gone receiver, a
 * receiver that dies mid-wait, an abort flag and a send from the receiver's own thread.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <atomic>
#include <thread>

#include <QCoreApplication>
#include <QObject>

#include "Platform/Messages.h"
#include "tests/support/TestSupport.h"

namespace {

// A message number above WM_USER that the test receivers below handle.
constexpr int cTestMsg = WM_USER + 900;

// Counts how many payloads of this kind are alive.
struct TTrackedPayload
{
    // A plain int is enough here, since these payloads are made and freed on the test's thread
    // only.
    static inline int FAlive = 0;
    int FValue;
    explicit TTrackedPayload(int value) : FValue(value) { ++FAlive; }
    TTrackedPayload(TTrackedPayload&& other) noexcept : FValue(other.FValue) { ++FAlive; }
    ~TTrackedPayload() { --FAlive; }
};

class TRecordingReceiver : public QObject
{
public:
    // Gives this object the handle that messages can be posted or sent to.
    TMessageReceiver FReceiver{this};
    QList<int> FValues;
    int FCoalescedCalls = 0;

    bool event(QEvent* event) override
    {
        if (event->type() != cTestMsg)
            return QObject::event(event);
        auto* message = static_cast<TMessageEvent*>(event);
        // A WParam of 1 marks a refresh; the first one handled removes every copy still queued, so
        // a burst is handled once.
        if (message->fnWParam() == 1) {  // a refresh: drop queued copies first
            prRemovePostedMessages(this, cTestMsg);
            ++FCoalescedCalls;
        }
        // A message may carry no payload, in which case nothing is recorded.
        if (auto* payload = message->fnPayload<TTrackedPayload>())
            FValues.append(payload->FValue);
        return true;
    }
};

} // namespace

TEST(Messages, PostedPayloadReachesTheReceiverAndIsFreedAfterwards)
{
    TRecordingReceiver receiver;
    // Posting by handle succeeds while the receiver lives, and the queued event now owns the
    // payload.
    ASSERT_TRUE(fnPostMessage(receiver.FReceiver.fnHandle(), cTestMsg, 0, 0,
                              fnMakePayload(TTrackedPayload(7))));
    EXPECT_EQ(TTrackedPayload::FAlive, 1);
    // Delivers the queued event to the receiver at once, without an event loop.
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(receiver.FValues, QList<int>{7});
    EXPECT_EQ(TTrackedPayload::FAlive, 0);
}

TEST(Messages, MessageToAGoneReceiverIsDroppedAndItsPayloadFreed)
{
    THandle handle = cNoHandle;
    {
        TRecordingReceiver receiver;
        handle = receiver.FReceiver.fnHandle();
        // Queued while alive: freed with the receiver.
        fnPostMessage(handle, cTestMsg, 0, 0, fnMakePayload(TTrackedPayload(1)));
        EXPECT_TRUE(fnIsReceiverAlive(handle));
    }
    // Destroying the receiver also freed the payload still queued for it.
    EXPECT_EQ(TTrackedPayload::FAlive, 0);
    EXPECT_FALSE(fnIsReceiverAlive(handle));
    // Posting to a gone handle fails, and the payload passed in is freed rather than kept.
    EXPECT_FALSE(fnPostMessage(handle, cTestMsg, 0, 0, fnMakePayload(TTrackedPayload(2))));
    EXPECT_EQ(TTrackedPayload::FAlive, 0);
}

TEST(Messages, CoalescedMessageIsHandledOnce)
{
    TRecordingReceiver receiver;
    for (int i = 0; i < 5; ++i)
        fnPostMessage(&receiver, cTestMsg, 1, 0, fnMakePayload(TTrackedPayload(i)));
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(receiver.FCoalescedCalls, 1);
    // The first copy, value 0, removed the other four before it was recorded, and their payloads
    // were freed with them.
    EXPECT_EQ(receiver.FValues, QList<int>{0});
    EXPECT_EQ(TTrackedPayload::FAlive, 0);
}

// A new receiver built after an old one is gone gets a different handle, and never the empty one.
TEST(Messages, HandlesAreNeverReused)
{
    THandle first = cNoHandle;
    {
        TRecordingReceiver receiver;
        first = receiver.FReceiver.fnHandle();
    }
    TRecordingReceiver next;
    EXPECT_NE(next.FReceiver.fnHandle(), first);
    EXPECT_NE(next.FReceiver.fnHandle(), cNoHandle);
}

namespace {

// A refresh handler that drops one further queued copy of its message, as
// the main window's refresh handlers do.
class TOneCopyReceiver : public QObject
{
public:
    TMessageReceiver FReceiver{this};
    int FRefreshes = 0;
    QList<int> FOthers;

    bool event(QEvent* event) override
    {
        if (event->type() == cTestMsg) {
            // Drops only the next queued copy of this message, so each handled copy takes one
            // further copy with it.
            fnRemoveOnePostedMessage(this, cTestMsg);
            ++FRefreshes;
            return true;
        }
        if (event->type() == cTestMsg + 1) {
            FOthers.append(static_cast<int>(static_cast<TMessageEvent*>(event)->fnWParam()));
            return true;
        }
        return QObject::event(event);
    }
};

// A table row prints as its name, so a failing row says which it is.
template <class TRow>
    requires requires(const TRow& row) { row.FName; }
void PrintTo(const TRow& row, std::ostream* out)
{
    *out << row.FName;
}

struct TOneCopyCase
{
    const char* FName;
    int FQueued;
    int FRefreshes;
};

class MessagesOneCopy : public ::testing::TestWithParam<TOneCopyCase>
{
};

} // namespace

TEST_P(MessagesOneCopy, EachHandledCopyDropsOneFurtherCopy)
{
    TOneCopyReceiver receiver;
    // Queues the copies with no payload.
    for (int i = 0; i < GetParam().FQueued; ++i)
        fnPostMessage(&receiver, cTestMsg);
    // Copies that go back into the queue wait for the next delivery pass.
    for (int pass = 0; pass < GetParam().FQueued; ++pass)
        QCoreApplication::sendPostedEvents(&receiver);
    // Each handled copy drops the one after it, so n copies are handled about half the time
    // rounded up: of five, the first, third and fifth run and the second and fourth are dropped.
    EXPECT_EQ(receiver.FRefreshes, GetParam().FRefreshes);
}

// Rows from one to five copies, expecting 1, 1, 2, 2 and 3 handled.
INSTANTIATE_TEST_SUITE_P(Queue, MessagesOneCopy,
                         ::testing::Values(TOneCopyCase{"one", 1, 1}, TOneCopyCase{"two", 2, 1},
                                           TOneCopyCase{"three", 3, 2}, TOneCopyCase{"four", 4, 2},
                                           TOneCopyCase{"five", 5, 3}),
                         [](const auto& info) { return std::string(info.param.FName); });

// The first copy removes the second, which lies behind another message; the other message kind
// keeps its order 1, 2, 3 around the removal.
TEST(Messages, OneCopyRemovalLeavesOtherMessagesAndTheirOrder)
{
    TOneCopyReceiver receiver;
    fnPostMessage(&receiver, cTestMsg + 1, 1);
    fnPostMessage(&receiver, cTestMsg);
    fnPostMessage(&receiver, cTestMsg + 1, 2);
    fnPostMessage(&receiver, cTestMsg);
    fnPostMessage(&receiver, cTestMsg + 1, 3);
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(receiver.FRefreshes, 1);
    EXPECT_EQ(receiver.FOthers, (QList<int>{1, 2, 3}));
}

namespace {

// Answers a sent message on its own thread with twice its WParam.
class TAnsweringReceiver : public QObject
{
public:
    TMessageReceiver FReceiver{this};
    int FHandled = 0;

    bool event(QEvent* event) override
    {
        if (event->type() != cTestMsg)
            return QObject::event(event);
        auto* message = static_cast<TMessageEvent*>(event);
        // The answer is twice WParam, so a sent 21 comes back as 42.
        message->prSetResult(message->fnWParam() * 2);
        ++FHandled;
        return true;
    }
};

} // namespace

TEST(Messages, SentMessageReturnsTheHandlersAnswerOnceHandled)
{
    TAnsweringReceiver receiver;
    std::atomic<bool> done = false;
    std::atomic<bool> answered = false;
    qintptr result = 0;
    // The receiver lives on this thread, so the send from the other thread is answered only while
    // this thread waits in fnWaitUntil.
    std::thread sender([&] {
        answered = fnSendMessage(receiver.FReceiver.fnHandle(), cTestMsg, 21, 0, nullptr, nullptr, &result);
        done = true;
    });
    EXPECT_TRUE(fnWaitUntil([&] { return done.load(); }));
    sender.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(receiver.FHandled, 1);
}

TEST(Messages, SentMessageReturnsAtOnceWhenTheReceiverIsGone)
{
    THandle handle = cNoHandle;
    {
        TAnsweringReceiver receiver;
        handle = receiver.FReceiver.fnHandle();
    }
    // Sending to a gone handle fails at once instead of waiting.
    EXPECT_FALSE(fnSendMessage(handle, cTestMsg, 1));
}

TEST(Messages, SentMessageEndsWhenTheReceiverGoesBeforeHandlingIt)
{
    // Held by pointer so it can be destroyed while the sender still waits.
    auto receiver = std::make_unique<TAnsweringReceiver>();
    const THandle handle = receiver->FReceiver.fnHandle();
    std::atomic<bool> done = false;
    // Starts true so that only the send's own result can make it false.
    std::atomic<bool> answered = true;
    std::thread sender([&] {
        answered = fnSendMessage(handle, cTestMsg, 1);
        done = true;
    });
    // The receiver dies without handling the message, as a main window does
    // at shut-down: queued or not yet posted, the sender ends.
    receiver.reset();
    sender.join();
    EXPECT_TRUE(done);
    EXPECT_FALSE(answered);
}

TEST(Messages, SentMessageEndsWhenItsAbortFlagIsSet)
{
    TAnsweringReceiver receiver;
    std::atomic<bool> abort = false;
    std::atomic<bool> answered = true;
    // The receiver's thread does not run its queue while it joins the
    // sender: the abort flag alone must end the wait.
    std::thread sender([&] { answered = fnSendMessage(receiver.FReceiver.fnHandle(), cTestMsg, 1, 0, nullptr, &abort); });
    // May be set before or after the send starts waiting; either way the send must end without an
    // answer.
    abort = true;
    sender.join();
    EXPECT_FALSE(answered);
    // The message was never handled, since this thread never ran its queue.
    EXPECT_EQ(receiver.FHandled, 0);
}

TEST(Messages, SentMessageOnTheReceiversThreadIsHandledAtOnce)
{
    TAnsweringReceiver receiver;
    qintptr result = 0;
    // From the receiver's own thread the message is handled in the call itself, so the answer is
    // already there: 5 doubled is 10.
    EXPECT_TRUE(fnSendMessage(receiver.FReceiver.fnHandle(), cTestMsg, 5, 0, nullptr, nullptr, &result));
    EXPECT_EQ(result, 10);
}
