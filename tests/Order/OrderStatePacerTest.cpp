#include <algorithm>
#include <array>
#include <climits>
#include <atomic>
#include <chrono>

#include <gtest/gtest.h>

#include "Agent/Order/uOrderStatePacer.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t cPauseMs = 20;

// Checks that count their passes; a check may end its passes after a number.
class OrderStatePacerTest : public ::testing::Test
{
protected:
    static constexpr size_t cChecks = 40;

    void prAdd(size_t AIndex, int AEndAfter = 0)
    {
        FPacer.prAdd(&FPasses[AIndex], cPauseMs, [this, AIndex, AEndAfter] {
            const int passes = ++FPasses[AIndex];
            return AEndAfter == 0 || passes < AEndAfter;
        });
    }
    int fnPasses(size_t AIndex) const { return FPasses[AIndex].load(); }
    // Waits until every check from AFirst on passed at least APasses times.
    bool fnAllPassed(int APasses, size_t AFirst = 0, size_t ALast = cChecks - 1)
    {
        return fnWaitUntil([&] {
            for (size_t index = AFirst; index <= ALast; ++index) {
                if (fnPasses(index) < APasses)
                    return false;
            }
            return true;
        });
    }

    std::array<std::atomic<int>, cChecks> FPasses{};
    std::atomic<bool> FRemoved{false};
    // Last: its worker stops before the counters go.
    TOrderStatePacer FPacer;
};

// Forty orders in progress wake the worker once per beat, not forty times.
TEST_F(OrderStatePacerTest, ChecksOfOnePauseShareEachBeat)
{
    for (size_t index = 0; index < cChecks; ++index)
        prAdd(index);
    ASSERT_TRUE(fnAllPassed(2));
    const uint64_t beatsBefore = FPacer.fnBeatCount();
    std::array<int, cChecks> before{};
    for (size_t index = 0; index < cChecks; ++index)
        before[index] = fnPasses(index);
    ASSERT_TRUE(fnAllPassed(*std::max_element(before.begin(), before.end()) + 5));
    int fewest = INT_MAX;
    for (size_t index = 0; index < cChecks; ++index)
        fewest = std::min(fewest, fnPasses(index) - before[index]);
    const uint64_t beats = FPacer.fnBeatCount() - beatsBefore;
    EXPECT_GE(fewest, 5);
    // Each beat ran every check; a beat may fall between the readings at
    // either end.
    EXPECT_LE(beats, static_cast<uint64_t>(fewest + 2));
}

TEST_F(OrderStatePacerTest, RemovedCheckNeverPassesAgain)
{
    prAdd(0);
    prAdd(1);
    ASSERT_TRUE(fnAllPassed(1, 0, 1));
    FPacer.prRemove(&FPasses[0]);
    const int removedAt = fnPasses(0);
    const int otherAt = fnPasses(1);
    ASSERT_TRUE(fnWaitUntil([&] { return fnPasses(1) >= otherAt + 3; }));
    EXPECT_EQ(fnPasses(0), removedAt);
}

// Most checks leave at once, as when a poll finishes many orders: those
// that stay keep passing, those that left never pass again, and a check
// that left may join again.
TEST_F(OrderStatePacerTest, ManyChecksLeavingAtOnceLeaveTheOthersRunning)
{
    for (size_t index = 0; index < cChecks; ++index)
        prAdd(index);
    ASSERT_TRUE(fnAllPassed(1));
    for (size_t index = 0; index < cChecks; ++index) {
        if (index % 4 != 0)
            FPacer.prRemove(&FPasses[index]);
    }
    std::array<int, cChecks> before{};
    for (size_t index = 0; index < cChecks; ++index)
        before[index] = fnPasses(index);
    prAdd(1);
    for (size_t index = 0; index < cChecks; index += 4)
        EXPECT_TRUE(fnWaitUntil([&] { return fnPasses(index) >= before[index] + 3; })) << index;
    EXPECT_TRUE(fnWaitUntil([&] { return fnPasses(1) >= before[1] + 3; }));
    for (size_t index = 2; index < cChecks; ++index) {
        if (index % 4 != 0) {
            EXPECT_EQ(fnPasses(index), before[index]) << index;
        }
    }
    // Adding a key that is there already leaves it as it is.
    prAdd(0, 1);
    const int zeroAt = fnPasses(0);
    EXPECT_TRUE(fnWaitUntil([&] { return fnPasses(0) >= zeroAt + 3; }));
}

TEST_F(OrderStatePacerTest, CheckThatEndsItsPassesStaysQuiet)
{
    prAdd(0, 2);
    prAdd(1);
    ASSERT_TRUE(fnWaitUntil([&] { return fnPasses(0) == 2; }));
    const int otherAt = fnPasses(1);
    ASSERT_TRUE(fnWaitUntil([&] { return fnPasses(1) >= otherAt + 3; }));
    EXPECT_EQ(fnPasses(0), 2);
    // Removing an ended check, and a second time, is harmless.
    FPacer.prRemove(&FPasses[0]);
    FPacer.prRemove(&FPasses[0]);
}

// Checks leaving and joining while a beat runs move the others in the list;
// every other check still passes on each beat.
TEST_F(OrderStatePacerTest, ChecksLeavingAndJoiningDuringABeatMissNoOther)
{
    constexpr size_t cLeaving = 5;
    constexpr size_t cRemover = 10;
    constexpr size_t cLeavingLater = 20;
    constexpr size_t cJoining = cChecks - 1;
    for (size_t index = 0; index < cJoining; ++index) {
        if (index != cRemover) {
            prAdd(index);
            continue;
        }
        // Its second pass removes a check before it and one after it in the
        // list and lets a new one join.
        FPacer.prAdd(&FPasses[index], cPauseMs, [this] {
            if (++FPasses[cRemover] == 2) {
                FPacer.prRemove(&FPasses[cLeaving]);
                FPacer.prRemove(&FPasses[cLeavingLater]);
                prAdd(cJoining);
                FRemoved = true;
            }
            return true;
        });
    }
    ASSERT_TRUE(fnWaitUntil([&] { return FRemoved.load(); }));
    std::array<int, cChecks> before{};
    for (size_t index = 0; index < cChecks; ++index)
        before[index] = fnPasses(index);
    ASSERT_TRUE(fnWaitUntil([&] { return fnPasses(cRemover) >= before[cRemover] + 5; }));
    for (size_t index = 0; index < cChecks; ++index) {
        if (index == cLeaving || index == cLeavingLater)
            EXPECT_EQ(fnPasses(index), before[index]) << index;
        else
            EXPECT_TRUE(fnWaitUntil([&] { return fnPasses(index) >= before[index] + 4; })) << index;
    }
    FPacer.prRemove(&FPasses[cRemover]);
}

} // namespace
