#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

#include "Platform/Messages.h"

namespace {

constexpr int cTestMsg = WM_USER + 900;

// Counts how many payloads of this kind are alive.
struct TTrackedPayload
{
    static inline int FAlive = 0;
    int FValue;
    explicit TTrackedPayload(int value) : FValue(value) { ++FAlive; }
    TTrackedPayload(TTrackedPayload&& other) noexcept : FValue(other.FValue) { ++FAlive; }
    ~TTrackedPayload() { --FAlive; }
};

class TRecordingReceiver : public QObject
{
public:
    TMessageReceiver FReceiver{this};
    QList<int> FValues;
    int FCoalescedCalls = 0;

    bool event(QEvent* event) override
    {
        if (event->type() != cTestMsg)
            return QObject::event(event);
        auto* message = static_cast<TMessageEvent*>(event);
        if (message->fnWParam() == 1) {  // a refresh: drop queued copies first
            prRemovePostedMessages(this, cTestMsg);
            ++FCoalescedCalls;
        }
        if (auto* payload = message->fnPayload<TTrackedPayload>())
            FValues.append(payload->FValue);
        return true;
    }
};

} // namespace

TEST(Messages, PostedPayloadReachesTheReceiverAndIsFreedAfterwards)
{
    TRecordingReceiver receiver;
    ASSERT_TRUE(fnPostMessage(receiver.FReceiver.fnHandle(), cTestMsg, 0, 0,
                              fnMakePayload(TTrackedPayload(7))));
    EXPECT_EQ(TTrackedPayload::FAlive, 1);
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
    EXPECT_EQ(TTrackedPayload::FAlive, 0);
    EXPECT_FALSE(fnIsReceiverAlive(handle));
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
    EXPECT_EQ(receiver.FValues, QList<int>{0});
    EXPECT_EQ(TTrackedPayload::FAlive, 0);
}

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
