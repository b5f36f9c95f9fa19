/*
 * Checks that TGlobalSoundOutput passes order alerts to the sound manager published in
 * gSoundManager, and drops them while that pointer is unset. Suspending the play thread keeps the
 * queued job in place so the job count can be read.
 */
#include <gtest/gtest.h>

#include "Agent/Common/uSoundManager.h"
#include "Agent/Order/uOrderSoundOutput.h"
#include "tests/support/ClockFake.h"
#include "tests/support/SoundFake.h"
#include "tests/support/TestSupport.h"

TEST(GlobalSoundOutput, OrderAlertsReachTheProcessManagerAndNothingHappensWithoutOne)
{
    TGlobalSoundOutput output;
    output.PlaySound(QStringLiteral("A"), stDelivery, false);  // no manager yet: dropped
    output.StopSound(QStringLiteral("A"));

    TFakeClock clock(QDateTime(QDate(2026, 12, 13), QTime(9, 0)), 1000);
    auto player = std::make_shared<TFakeSoundPlayer>();
    TSoundManager manager(player, [](const QString&) { return 0.1; }, 50);
    gSoundManager.store(&manager);
    // The thread must be held before queueing; otherwise it could take the job before the count
    // reaches 1.
    ASSERT_TRUE(manager.SuspendPlaySoundThread());
    output.PlaySound(QStringLiteral("A"), stDelivery, false);
    EXPECT_EQ(manager.fnGetSoundJobCount(), 1);
    output.StopSound(QStringLiteral("A"));
    EXPECT_EQ(manager.fnGetSoundJobCount(), 0);
    manager.ResumePlaySoundThread();
    // The manager lives on this stack frame, so the global is cleared before the frame ends.
    gSoundManager.store(nullptr);
}
