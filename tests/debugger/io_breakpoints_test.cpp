// I/O breakpoints: the run loop stops after the instruction that read or wrote a
// memory-mapped device address in the watched range.
#include "debugger_fixture.h"

namespace kelvane::testing {
namespace {

using IoBreakpoints = tDebugFixture;

// Each case puts its code at 8000h, watches First to Last inclusive and runs it. A hit must stop
// with PC just past the accessing instruction and B still 0. A miss must keep looping until the
// third hand-over pauses memory.
TEST_F(IoBreakpoints, StopAfterTheAccessingInstructionForReadsWritesAndRanges) {
    struct tCase {
        const char* Name;
        std::vector<uint8_t> Code; // at 8000h, followed by INC B / JR $-1
        uint16_t First, Last;
        bool Hit;
        bool Write;
        uint16_t Address;
        uint16_t StopPc;
    };
    const std::vector<tCase> cases{
        {"read of the controller's status", {0x00, 0x3A, 0xEC, 0x37}, 0x37EC, 0x37EC, true, false, 0x37EC, 0x8004},
        {"write of its data register", {0x32, 0xEF, 0x37}, 0x37EC, 0x37EF, true, true, 0x37EF, 0x8003},
        {"the whole block, the interrupt latch", {0x3A, 0xE0, 0x37}, 0x37E0, 0x37EF, true, false, 0x37E0, 0x8003},
        {"a range's last address", {0x21, 0xEF, 0x37, 0x7E}, 0x37E0, 0x37EF, true, false, 0x37EF, 0x8004},
        {"just past the range", {0x3A, 0xF0, 0x37}, 0x37E0, 0x37EF, false, false, 0, 0},
        {"just before the range", {0x32, 0xDF, 0x37}, 0x37E0, 0x37EF, false, false, 0, 0},
        {"a keyboard row", {0x3A, 0x40, 0x38}, 0x3800, 0x38FF, true, false, 0x3840, 0x8003},
        {"video memory written", {0x21, 0x00, 0x3C, 0x36, 0x41}, 0x3C00, 0x3FFF, true, true, 0x3C00, 0x8005},
        {"RAM is no device", {0x3A, 0x00, 0x90, 0x32, 0x00, 0x90}, 0x9000, 0x9000, false, false, 0, 0},
        {"ROM reads are no device", {0x3A, 0x00, 0x10}, 0x1000, 0x1000, false, false, 0, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<uint8_t> code = c.Code;
        // The appended INC B / JR pair loops on itself, so B counts rounds. A hit stops before the
        // first INC B, while a run without one passes it many times.
        code.insert(code.end(), {0x04, 0x18, 0xFD});
        for (size_t i = 0; i < code.size(); ++i) Memory.Ram[0x8000 + i] = code[i];
        Memory.SetPaused(false);
        Cpu.PC = 0x8000;
        // B starts at 0 in every case so that the checks on it see only this run's rounds.
        Cpu.B() = 0;
        Memory.IoWatch = {c.First, c.Last};
        // HandOvers is reset so the count the callback receives restarts for each case. Pausing on
        // 3 keeps a miss from running forever.
        Host.HandOvers = 0;
        Host.OnHandOver = [this](int n) {
            if (n == 3) Memory.SetPaused(true); // a run without a hit ends here
        };
        const tStopReport report = RunUntilStop(Cpu, Debugger.BreakFlags);
        EXPECT_EQ(report.IoStop, c.Hit);
        EXPECT_EQ(Memory.IoHit.Hit, c.Hit);
        if (!c.Hit) {
            EXPECT_GT(Cpu.B(), 10) << "the loop ran on";
            continue;
        }
        EXPECT_EQ(Memory.IoHit.Write, c.Write);
        EXPECT_EQ(Memory.IoHit.Address, c.Address);
        // In the first case the NOP at 8000h runs first and the three-byte read fills 8001h-8003h,
        // so the stop is at 8004h.
        EXPECT_EQ(Cpu.PC, c.StopPc) << "stopped right after the access";
        EXPECT_EQ(Cpu.B(), 0);
        EXPECT_TRUE(Memory.Paused());
    }
}

// A run that starts on the reading instruction still executes it, and the second Go goes once
// round the loop to the same read. The user breakpoint at 8000h then stops the third run before
// the read, so no I/O stop is reported.
TEST_F(IoBreakpoints, TheFirstInstructionRunsAndItsAccessCountsAndAGoLeavesTheStop) {
    // loop: LD A,(37ECh) / INC B / JR loop
    Poke(0x8000, {0x3A, 0xEC, 0x37, 0x04, 0x18, 0xFA});
    Cpu.PC = 0x8000;
    Memory.IoWatch = {0x37EC, 0x37EC};
    Memory.SetPaused(false);
    RunUntilStop(Cpu, Debugger.BreakFlags);
    EXPECT_EQ(Cpu.PC, 0x8003) << "the first instruction ran and its access stopped the run";
    EXPECT_EQ(Cpu.B(), 0);

    // Unpausing is what lets the next run leave the I/O stop.
    Memory.SetPaused(false);
    const tStopReport again = RunUntilStop(Cpu, Debugger.BreakFlags);
    EXPECT_TRUE(again.IoStop);
    EXPECT_EQ(Cpu.PC, 0x8003) << "one round of the loop later";
    EXPECT_EQ(Cpu.B(), 1);

    // An address breakpoint on the accessing instruction stops first, before it runs.
    Debugger.BreakFlags.Set(0x8000, BreakUser);
    Memory.SetPaused(false);
    const tStopReport atBreak = RunUntilStop(Cpu, Debugger.BreakFlags);
    EXPECT_EQ(Cpu.PC, 0x8000);
    EXPECT_FALSE(atBreak.IoStop);
    EXPECT_EQ(atBreak.Hit, BreakUser);
}

// No IoWatch is assigned here, so the fixture's own setting applies. Both accesses repeat on every
// round, and the run ends only at the third hand-over.
TEST_F(IoBreakpoints, WithoutAWatchDeviceAccessesNeverStop) {
    Poke(0x8000, {0x3A, 0xEC, 0x37, 0x32, 0xE0, 0x37, 0x04, 0x18, 0xF7});
    Cpu.PC = 0x8000;
    Memory.SetPaused(false);
    Host.HandOvers = 0;
    Host.OnHandOver = [this](int n) {
        if (n == 3) Memory.SetPaused(true);
    };
    const tStopReport report = RunUntilStop(Cpu, Debugger.BreakFlags);
    EXPECT_FALSE(report.IoStop);
    EXPECT_GT(Cpu.B(), 10);
}

} // namespace
} // namespace kelvane::testing
