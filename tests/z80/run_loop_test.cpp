// The execution loop: batch sizes, the steering flags set by a scripted host
// during hand-overs, and HALT waiting for an event.
#include <algorithm>

#include "z80_fixture.h"

namespace kelvane {
namespace {

// Memory is all NOPs, so PC advances by one per instruction and the PC seen
// at each hand-over counts the instructions of the batches.
struct tLoop : tMachine {
    std::vector<uint16_t> PcAtHandOver;

    tLoop() {
        Cpu.PC = 0x8000;
        Host.OnHandOver = [this](int n) {
            PcAtHandOver.push_back(Cpu.PC);
            if (n <= static_cast<int>(Steps.size())) Steps[n - 1]();
            if (n >= QuitAfter) Control.QuitRequested = true;
        };
    }
    std::vector<std::function<void()>> Steps; // run by hand-over 1, 2, ...
    int QuitAfter = 4;

    std::vector<int> BatchSizes() const {
        std::vector<int> sizes;
        for (size_t i = 1; i < PcAtHandOver.size(); ++i)
            sizes.push_back(static_cast<uint16_t>(PcAtHandOver[i] - PcAtHandOver[i - 1]));
        return sizes;
    }
};

TEST(RunLoop, BatchSizesFollowTheDelayCount) {
    struct tCase {
        int32_t DelayCount;
        int Batch;
    };
    for (const tCase c : {tCase{0, 51}, tCase{1, 26}, tCase{49, 2}, tCase{60, 2}}) {
        SCOPED_TRACE(c.DelayCount);
        tLoop loop;
        loop.Control.DelayCount = c.DelayCount;
        loop.Cpu.Run();
        ASSERT_EQ(loop.PcAtHandOver.size(), 4u);
        EXPECT_EQ(loop.PcAtHandOver[0], 0x8000 + 2 + c.Batch) << "two single steps, then a batch";
        EXPECT_EQ(loop.BatchSizes(), std::vector<int>(3, c.Batch));
        EXPECT_EQ(loop.Cpu.PC, loop.PcAtHandOver.back()) << "nothing runs after the quit";
        EXPECT_EQ(loop.Control.CycleCount, 4 * (loop.Cpu.PC - 0x8000));
    }
}

TEST(RunLoop, QuitAndDebuggerReturnRightAfterTheHandOver) {
    for (bool debugger : {false, true}) {
        SCOPED_TRACE(debugger);
        tLoop loop;
        loop.QuitAfter = 1000;
        loop.Steps = {[] {}, [&] {
                          if (debugger) loop.Control.DebuggerActive = true;
                          else loop.Control.QuitRequested = true;
                      }};
        loop.Cpu.Run();
        ASSERT_EQ(loop.PcAtHandOver.size(), 2u);
        EXPECT_EQ(loop.Cpu.PC, loop.PcAtHandOver[1]);
    }
}

TEST(RunLoop, ANewRunAfterTheDebuggerContinuesAtPc) {
    tLoop loop;
    loop.QuitAfter = 1000;
    loop.Steps = {[&] { loop.Control.DebuggerActive = true; }};
    loop.Cpu.Run();
    EXPECT_EQ(loop.Cpu.PC, 0x8000 + 53);
    loop.Control.DebuggerActive = false;
    loop.Steps = {};
    loop.QuitAfter = 2;
    loop.Cpu.Run();
    EXPECT_EQ(loop.PcAtHandOver[1], 0x8000 + 53 + 53);
}

// A program load or the debugger switch starts Run again inside a hand-over;
// a quit then unwinds every level without executing anything more.
TEST(RunLoop, NestedRunsAllReturnOnQuit) {
    tLoop loop;
    loop.QuitAfter = 1000;
    int depth = 0;
    int maxDepth = 0;
    loop.Steps = {[&] {
                      ++depth;
                      maxDepth = std::max(maxDepth, depth);
                      loop.Cpu.Run(); // the nested loop's hand-overs are 2, 3, ...
                      --depth;
                  },
                  [] {}, [&] { loop.Control.QuitRequested = true; }};
    loop.Cpu.Run();
    EXPECT_EQ(maxDepth, 1);
    EXPECT_EQ(depth, 0);
    ASSERT_EQ(loop.PcAtHandOver.size(), 3u);
    EXPECT_EQ(loop.Cpu.PC, loop.PcAtHandOver[2]) << "no level executes after the quit";
}

TEST(RunLoop, YieldRequestedDuringAHandOverShortensNoBatch) {
    tLoop loop;
    loop.Steps = {[&] { loop.Memory.YieldRequest = true; }, [&] { loop.Memory.YieldRequest = true; }};
    loop.Cpu.Run();
    EXPECT_EQ(loop.BatchSizes(), std::vector<int>(3, 51));
    EXPECT_FALSE(loop.Memory.YieldRequest);
}

TEST(RunLoop, ResetRestartsAtZeroKeepingRegistersAndMemory) {
    tLoop loop;
    tZ80& cpu = loop.Cpu;
    cpu.AF = 0x1234;
    cpu.BC = 0x5678;
    cpu.HL = 0x9ABC;
    cpu.SP = 0xDEF0;
    cpu.IX = 0x1111;
    loop.Memory.Ram[0x9000] = 0x42;
    loop.Steps = {[] {}, [&] {
                      loop.Memory.ResetRequest = true;
                      loop.Memory.YieldRequest = true;
                  }};
    loop.QuitAfter = 3;
    cpu.Run();
    ASSERT_EQ(loop.PcAtHandOver.size(), 3u);
    EXPECT_EQ(loop.PcAtHandOver[2], 0x0000 + 1 + 51) << "0000h runs as a single step, then a batch";
    EXPECT_EQ(cpu.AF, 0x1234);
    EXPECT_EQ(cpu.BC, 0x5678);
    EXPECT_EQ(cpu.HL, 0x9ABC);
    EXPECT_EQ(cpu.SP, 0xDEF0);
    EXPECT_EQ(cpu.IX, 0x1111);
    EXPECT_EQ(loop.Memory.Ram[0x9000], 0x42);
    EXPECT_FALSE(loop.Memory.ResetRequest);
}

TEST(RunLoop, ResetAndRunStartsAtZero) {
    tLoop loop;
    loop.QuitAfter = 1;
    loop.Cpu.ResetAndRun();
    EXPECT_EQ(loop.PcAtHandOver[0], 0x0000 + 2 + 51);
}

TEST(RunLoop, NoYieldSuppressesTheHandOver) {
    tLoop loop;
    loop.QuitAfter = 1000;
    // The first hand-over sets NoYield and leaves it set: the batches go on
    // without hand-overs until a HALT three batches later, whose wait quits.
    loop.Steps = {[&] { loop.Memory.NoYield = true; }};
    loop.Memory.Ram[0x8000 + 53 + 51 * 3] = 0x76; // HALT three batches later
    loop.Host.OnWaitForEvent = [&](int) { loop.Control.QuitRequested = true; };
    loop.Cpu.Run();
    EXPECT_EQ(loop.Host.HandOvers, 1);
    EXPECT_EQ(loop.Host.Waits, 1);
    EXPECT_EQ(loop.Cpu.PC, 0x8000 + 53 + 51 * 3 + 1);
}

TEST(RunLoop, HaltEndsTheBatchAndWaitsInsteadOfExecuting) {
    tLoop loop;
    loop.Memory.Ram[0x8000 + 10] = 0x76;
    int waits = 0;
    loop.Host.OnWaitForEvent = [&](int n) {
        waits = n;
        EXPECT_TRUE(loop.Cpu.Halted);
        EXPECT_EQ(loop.Cpu.PC, 0x800B) << "nothing executes while halted";
        if (n == 5) loop.Control.QuitRequested = true;
    };
    loop.Cpu.Run();
    EXPECT_EQ(waits, 5);
    EXPECT_EQ(loop.Host.HandOvers, 0) << "the HALT batch ends without a hand-over";
    EXPECT_EQ(loop.Cpu.PC, 0x800B);
    EXPECT_EQ(loop.Control.CycleCount, 11 * 4);
}

TEST(RunLoop, PowerButtonWakesAHaltedProcessor) {
    tLoop loop;
    loop.Memory.Ram[0x8000 + 10] = 0x76;
    loop.QuitAfter = 1;
    loop.Host.OnWaitForEvent = [&](int n) {
        if (n == 3) {
            loop.Memory.ResetRequest = true;
            loop.Memory.YieldRequest = true;
        }
    };
    loop.Cpu.Run();
    EXPECT_EQ(loop.Host.Waits, 3);
    EXPECT_FALSE(loop.Cpu.Halted);
    EXPECT_FALSE(loop.Memory.NoYield);
    ASSERT_EQ(loop.PcAtHandOver.size(), 1u);
    EXPECT_EQ(loop.PcAtHandOver[0], 0x0000 + 1 + 51) << "reset step, then a full batch";
}

// The debugger clears Halted itself before it executes; the NoYield that the
// HALT left behind must not keep the next run from handing over.
TEST(RunLoop, DebuggerSwitchLeavesAHaltedLoopAndANewRunResumes) {
    for (bool debuggerClearsHalted : {false, true}) {
        SCOPED_TRACE(debuggerClearsHalted);
        tLoop loop;
        loop.Memory.Ram[0x8000 + 10] = 0x76;
        loop.Memory.Ram[0x8100] = 0x76; // ends a second run that never hands over
        loop.QuitAfter = 1;
        loop.Host.OnWaitForEvent = [&](int) { loop.Control.DebuggerActive = true; };
        loop.Cpu.Run();
        EXPECT_TRUE(loop.Cpu.Halted);
        EXPECT_EQ(loop.Cpu.PC, 0x800B);
        loop.Control.DebuggerActive = false;
        if (debuggerClearsHalted) loop.Cpu.Halted = false;
        loop.Cpu.Run();
        EXPECT_FALSE(loop.Cpu.Halted);
        EXPECT_FALSE(loop.Memory.NoYield);
        ASSERT_EQ(loop.PcAtHandOver.size(), 1u) << "hand-overs work again after the new run";
        EXPECT_EQ(loop.PcAtHandOver[0], 0x800B + 2 + 51);
    }
}

// The first instruction of a run executes before any flag is tested.
TEST(RunLoop, ARunEnteredWithAStopFlagExecutesOneInstruction) {
    for (bool debugger : {false, true}) {
        SCOPED_TRACE(debugger);
        tLoop loop;
        loop.Control.QuitRequested = !debugger;
        loop.Control.DebuggerActive = debugger;
        loop.Cpu.Run();
        EXPECT_EQ(loop.Cpu.PC, 0x8001);
        EXPECT_EQ(loop.Host.HandOvers, 0);
        EXPECT_EQ(loop.Control.CycleCount, 4);
    }
}

} // namespace
} // namespace kelvane
