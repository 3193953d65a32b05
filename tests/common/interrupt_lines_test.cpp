// The interrupt lines' contract as the devices rely on it: the line is the OR of
// its sources, raising anything wakes the run loop, the clock survives the
// counter being cleared, and the deadline keeps the earliest ask.
#include <gtest/gtest.h>

#include "common/interrupt_lines.h"

namespace kelvane {
namespace {

struct tLinesFixture : ::testing::Test {
    bool StopWord = false;
    int32_t Counter = 0;
    tInterruptLines Lines{StopWord, Counter};
};

TEST_F(tLinesFixture, LineIsTheOrOfItsSourcesAndRaisingWakesTheLoop) {
    Lines.Raise(IntClock);
    EXPECT_TRUE(StopWord);
    Lines.Raise(IntController);
    Lines.Lower(IntClock);
    EXPECT_TRUE(Lines.IntRaised());
    Lines.Lower(IntController);
    EXPECT_FALSE(Lines.IntRaised());
    StopWord = false;
    Lines.RaiseNmi();
    EXPECT_TRUE(StopWord);
    EXPECT_TRUE(Lines.NmiPending);
}

TEST_F(tLinesFixture, ClockRunsOnAcrossClearsOfTheCounter) {
    Counter = 1000;
    EXPECT_EQ(Lines.Now(), 1000u);
    Lines.Rebase(0);
    Counter = 0;
    EXPECT_EQ(Lines.Now(), 1000u);
    Counter += 500;
    EXPECT_EQ(Lines.Now(), 1500u);
    Counter = INT32_MAX; // the counter wraps when nobody clears it
    Lines.Sync();
    Counter = static_cast<int32_t>(static_cast<uint32_t>(Counter) + 10u);
    EXPECT_EQ(Lines.Now(), 1000u + static_cast<uint64_t>(INT32_MAX) + 10u);
}

TEST_F(tLinesFixture, DeadlineKeepsTheEarliestAskAndIsClearedBeforeService) {
    int calls = 0;
    Lines.SetService([](void* context) { ++*static_cast<int*>(context); }, &calls);
    Lines.ScheduleAt(44350);
    EXPECT_TRUE(StopWord);
    StopWord = false;
    Lines.ScheduleAt(50000);
    EXPECT_FALSE(StopWord);
    EXPECT_EQ(Lines.NextEventAt(), 44350u);
    Counter = 44349;
    EXPECT_FALSE(Lines.EventDue());
    EXPECT_EQ(Lines.CyclesToEvent(), 1);
    Counter = 44350;
    EXPECT_TRUE(Lines.EventDue());
    Lines.ServiceDevices();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Lines.NextEventAt(), tInterruptLines::NoEvent);
}

} // namespace
} // namespace kelvane
