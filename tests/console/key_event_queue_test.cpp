// Key events that come faster than the machine can see them wait, in order,
// until it has run long enough; events at a person's pace go straight through.
#include <gtest/gtest.h>

#include "console/key_event_queue.h"
#include "key_matrix_fixture.h"

namespace kelvane {
namespace {

using test::Key;
namespace scan = test::scan;

constexpr int64_t Hold = tKeyEventQueue::HoldCycles;
constexpr int64_t Gap = tKeyEventQueue::GapCycles;

class KeyEventQueue : public test::tKeyMatrixTest {
protected:
    KeyEventQueue() : Queue(Mapping) {}

    tKeyEventQueue Queue;
};

TEST_F(KeyEventQueue, AReleaseInTheSameHandOverAsItsPressWaitsForTheMachine) {
    Queue.KeyDown(Key(scan::A, 'a'), 1000);
    Queue.KeyUp(Key(scan::A, 'a'), 1000);
    EXPECT_EQ(Row(0x01), 0x02) << "the machine has not run yet: A stays down";
    Queue.Deliver(1000 + Hold - 1);
    EXPECT_EQ(Row(0x01), 0x02);
    Queue.Deliver(1000 + Hold);
    EXPECT_EQ(Row(0x01), 0x00);
    EXPECT_EQ(Keyboard.KeysDown, 0);
    EXPECT_EQ(Queue.Pending(), 0u);
    EXPECT_FALSE(NoYield);
}

TEST_F(KeyEventQueue, EventsAtAPersonsPaceGoStraightThrough) {
    int64_t now = 5000;
    for (int i = 0; i < 3; ++i) {
        Queue.KeyDown(Key(scan::L, 'l'), now);
        EXPECT_EQ(Row(0x02), 0x10) << i;
        now += Hold;
        Queue.KeyUp(Key(scan::L, 'l'), now);
        EXPECT_EQ(Row(0x02), 0x00) << i;
        now += Gap;
        EXPECT_EQ(Queue.Pending(), 0u);
    }
}

TEST_F(KeyEventQueue, FastTypingReachesTheMachineKeyByKeyInOrder) {
    // "LA" then "L" again, all in one hand-over: each key is held on its own, and
    // the second L comes only after the machine saw L released.
    for (uint32_t scanCode : {scan::L, scan::A, scan::L}) {
        Queue.KeyDown(Key(scanCode, scanCode == scan::A ? 'a' : 'l'), 0);
        Queue.KeyUp(Key(scanCode, scanCode == scan::A ? 'a' : 'l'), 0);
    }
    struct tSeen {
        int64_t At;
        uint8_t Row01, Row02;
    };
    const tSeen expected[] = {
        {0, 0x00, 0x10},                      // L
        {Hold, 0x00, 0x00},                   // L released
        {Hold + Gap, 0x02, 0x00},             // A
        {2 * Hold + Gap, 0x00, 0x00},         // A released
        {2 * Hold + 2 * Gap - 1, 0x00, 0x00}, // still released
        {2 * Hold + 2 * Gap, 0x00, 0x10},     // L again
        {3 * Hold + 2 * Gap, 0x00, 0x00},
    };
    for (const tSeen& seen : expected) {
        Queue.Deliver(seen.At);
        EXPECT_EQ(Row(0x01), seen.Row01) << "at " << seen.At;
        EXPECT_EQ(Row(0x02), seen.Row02) << "at " << seen.At;
    }
    EXPECT_EQ(Queue.Pending(), 0u);
    EXPECT_EQ(Keyboard.KeysDown, 0);
}

TEST_F(KeyEventQueue, TheHostShiftStaysDownUntilTheShiftedKeyWasSeen) {
    // "!" typed quickly: Shift, 1, Shift released first, then 1, all at once.
    Queue.KeyDown(Key(scan::ShiftL), 0);
    Queue.KeyDown(Key(scan::One, '!'), 0);
    Queue.KeyUp(Key(scan::ShiftL), 0);
    Queue.KeyUp(Key(scan::One, '1'), 0);
    EXPECT_EQ(Row(0x10), 0x02);
    EXPECT_EQ(Row(0x80), 0x01);
    Queue.Deliver(Hold);
    EXPECT_EQ(Row(0x10), 0x00);
    EXPECT_EQ(Row(0x80), 0x00);
    EXPECT_EQ(Keyboard.KeysDown, 0);
}

TEST_F(KeyEventQueue, AutoRepeatIsDroppedAndAFloodDoesNotGrowWithoutEnd) {
    tHostKeyEvent repeat = Key(scan::A, 'a');
    repeat.AutoRepeat = true;
    Queue.KeyDown(Key(scan::A, 'a'), 0);
    for (int i = 0; i < 10; ++i) {
        repeat.TimeMs = 500 + 30 * i; // repeats begin after the host's delay
        Queue.KeyUp(repeat, 0);
        Queue.KeyDown(repeat, 0);
    }
    EXPECT_EQ(Queue.Pending(), 0u);
    EXPECT_EQ(Row(0x01), 0x02);
    for (size_t i = 0; i < 2 * tKeyEventQueue::MaxPending; ++i) Queue.KeyUp(Key(scan::A, 'a'), 0);
    EXPECT_EQ(Queue.Pending(), tKeyEventQueue::MaxPending);
}

TEST(CycleTotal, CountsOnAcrossTheRegulatorsClearing) {
    tCycleTotal total;
    EXPECT_EQ(total.Read(100), 100);
    EXPECT_EQ(total.Read(250), 250);
    EXPECT_EQ(total.Read(0), 250);  // cleared
    EXPECT_EQ(total.Read(40), 290); // counting again
    EXPECT_EQ(total.Read(10), 300); // cleared and 10 more since
}

} // namespace
} // namespace kelvane
