// The debugger's run loop and commands: breakpoints, markers, steps, pause,
// halt, reset and the switch, on small programs in RAM.
#include "debugger_fixture.h"
#include "common/strings.h"

namespace kelvane::testing {
namespace {

using RunControl = tDebugFixture;

TEST(BatchArithmetic, CountedInstructionsFollowTheDelayCount) {
    // Plus the batch's first instruction: 51, 26, 2, 2 as the console loop runs them.
    EXPECT_EQ(CountedInstructions(50, 0), 50);
    EXPECT_EQ(CountedInstructions(50, 1), 25);
    EXPECT_EQ(CountedInstructions(50, 49), 1);
    // A delay larger than the count still counts one instruction, but a count of 0 counts none.
    EXPECT_EQ(CountedInstructions(50, 60), 1);
    EXPECT_EQ(CountedInstructions(0, 0), 0);
}

TEST_F(RunControl, BatchesMatchTheConsoleLoop) {
    for (int32_t delay : {0, 1, 49}) {
        SCOPED_TRACE(delay);
        // Each delay changes the batch size. With delay 1, batch = 1 + 25 = 26, so the first
        // hand-over comes at 8000h + 2 + 26 = 801Ch, and each later one 26 further on.
        Machine.Control.DelayCount = delay;
        Cpu.PC = 0x8000;
        std::vector<uint16_t> pcs;
        Host.HandOvers = 0;
        Host.OnHandOver = [&](int n) {
            pcs.push_back(Cpu.PC);
            // Pausing in the third hand-over leaves PC where that hand-over saw it.
            if (n == 3) Debugger.Pause();
        };
        Debugger.Go();
        ASSERT_EQ(pcs.size(), 3u);
        const int64_t batch = 1 + CountedInstructions(50, delay);
        EXPECT_EQ(pcs[0], 0x8000 + 2 + batch);
        EXPECT_EQ(pcs[1] - pcs[0], batch);
        EXPECT_EQ(Cpu.PC, pcs[2]) << "Pause stops right after its hand-over";
    }
}

TEST_F(RunControl, BreakpointStopsBeforeTheInstructionAndStays) {
    // JR FDh jumps back three bytes from 8005h to 8002h, so the loop is INC A then JR.
    Poke(0x8000, {0x3E, 0x01, 0x3C, 0x18, 0xFD}); // LD A,1 / loop: INC A / JR loop
    Cpu.PC = 0x8000;
    // BreakList holds the breakpoint as four hex digits.
    SelectAddress(0x8002);
    Debugger.ToggleBreakpoint();
    EXPECT_EQ(Debugger.BreakList, std::vector<std::string>{"8002"});

    Debugger.Go();
    EXPECT_EQ(Cpu.PC, 0x8002);
    EXPECT_EQ(Cpu.A(), 1) << "INC A at the breakpoint has not run";
    EXPECT_TRUE(Memory.Paused());

    // Go from the breakpoint leaves it and stops there again one round later.
    Debugger.Go();
    EXPECT_EQ(Cpu.PC, 0x8002);
    EXPECT_EQ(Cpu.A(), 2);
    EXPECT_EQ(Debugger.BreakFlags[0x8002], BreakUser);
    EXPECT_TRUE(Debugger.IsBreakpoint("8002"));

    // Trace into on a breakpoint row executes it and stops at the next one.
    Debugger.TraceInto();
    EXPECT_EQ(Cpu.PC, 0x8003);
}

TEST_F(RunControl, RunToCursorMarkerIsClearedByItsStopOnly) {
    Poke(0x8000, {0x3C, 0x18, 0xFD}); // loop: INC A / JR loop
    Cpu.PC = 0x8000;
    SelectAddress(0x8000);
    // The marker sits on the row PC is already at, so the run goes once round the loop, A becoming
    // 1, and stops when PC is back at 8000h. Reaching the marker clears it.
    Debugger.RunToCursor(); // on the PC row: runs until PC comes back
    EXPECT_EQ(Cpu.PC, 0x8000);
    EXPECT_EQ(Cpu.A(), 1);
    EXPECT_EQ(Debugger.BreakFlags[0x8000], 0u);

    // A marker the run never reached stays armed for a later run.
    Poke(0x9000, {0x00});
    SelectAddress(0x9000);
    Host.HandOvers = 0;
    // The run is paused in its second hand-over, before 9000h is ever reached.
    Host.OnHandOver = [&](int n) {
        if (n == 2) Debugger.Pause();
    };
    SelectAddress(0x9000);
    Debugger.RunToCursor();
    EXPECT_EQ(Debugger.BreakFlags[0x9000], BreakCursor);
}

TEST_F(RunControl, StopClearsBothMarkersAndKeepsTheBreakpoint) {
    Poke(0x8000, {0x00, 0x00, 0x00});
    Cpu.PC = 0x8000;
    // One address carries all three marks. The stop clears the cursor and step-over marks but
    // keeps the user breakpoint.
    Debugger.BreakFlags.Set(0x8002, BreakUser | BreakCursor | BreakStepOver);
    Debugger.Go();
    EXPECT_EQ(Cpu.PC, 0x8002);
    EXPECT_EQ(Debugger.BreakFlags[0x8002], BreakUser);
    EXPECT_EQ(View.StepOverFocus, 1) << "the step-over marker was hit too";
}

TEST_F(RunControl, StepOverCallRstAndLdirRunsToTheNextInstruction) {
    struct tCase {
        const char* Name;
        std::vector<uint8_t> Code;
        uint16_t Next;
    };
    // The routine at 0038h / 6000h does INC B and returns.
    const std::vector<tCase> cases{
        {"CALL nn", {0xCD, 0x00, 0x60}, 0x5003},
        {"CALL NZ,nn", {0xC4, 0x00, 0x60}, 0x5003},
        {"RST 38", {0xFF}, 0x5001},
        {"LDIR", {0xED, 0xB0}, 0x5002},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Poke(0x6000, {0x04, 0xC9});
        // Poke writes the test's bytes at 0038h as well, so RST 38 has a routine there.
        Poke(0x0038, {0x04, 0xC9}); // RAM, as far as the test is concerned
        for (size_t i = 0; i < c.Code.size(); ++i) Memory.Ram[0x5000 + i] = c.Code[i];
        Cpu.PC = 0x5000;
        Cpu.SP = 0xF000;
        Cpu.B() = 0;
        // F = 0 makes NZ true, so CALL NZ does call.
        Cpu.F() = 0; // NZ
        Cpu.HL = 0x7000;
        Cpu.DE = 0x7100;
        Cpu.BC = 0x0010; // LDIR moves 16 bytes in 16 steps
        const int focus = View.StepOverFocus;
        // Each case arms a marker at the next instruction and runs until it is reached. The hit
        // clears the marker, bumps StepOverFocus and leaves the machine paused.
        Debugger.StepOver();
        EXPECT_EQ(Cpu.PC, c.Next);
        EXPECT_EQ(Debugger.BreakFlags[c.Next], 0u);
        EXPECT_EQ(View.StepOverFocus, focus + 1);
        EXPECT_TRUE(Memory.Paused());
    }
    // The LDIR case runs last. BC = 0 shows it ran all 16 moves instead of a single step.
    EXPECT_EQ(Cpu.BC, 0x0000) << "the whole block moved";
}

// Each with its condition true, so that tracing into it would land in the routine.
TEST_F(RunControl, StepOverRunsOverEveryConditionalCall) {
    const struct {
        uint8_t Op;
        uint8_t F;
    } cases[] = {
        {0xC4, 0x00}, {0xCC, FlagZ}, {0xD4, 0x00}, {0xDC, FlagC}, // NZ Z NC C
        {0xE4, 0x00}, {0xEC, FlagPV}, {0xF4, 0x00}, {0xFC, FlagS}, // PO PE P M
    };
    Poke(0x6000, {0x04, 0xC9}); // INC B / RET
    for (const auto& c : cases) {
        SCOPED_TRACE(HexByte(c.Op));
        Poke(0x5000, {c.Op, 0x00, 0x60});
        Cpu.PC = 0x5000;
        Cpu.SP = 0xF000;
        Cpu.B() = 0;
        Cpu.F() = c.F;
        Debugger.StepOver();
        EXPECT_EQ(Cpu.PC, 0x5003);
        EXPECT_EQ(Cpu.B(), 1) << "the routine ran";
        EXPECT_EQ(Debugger.BreakFlags[0x5003], 0u);
    }
}

TEST_F(RunControl, StepOverTracesEverythingElse) {
    struct tCase {
        const char* Name;
        std::vector<uint8_t> Code;
        uint16_t Next;
    };
    const std::vector<tCase> cases{
        {"DJNZ", {0x10, 0xFE}, 0x5000}, // B = 5: one step back to itself
        {"LDDR", {0xED, 0xB8}, 0x5000},
        {"JP nn", {0xC3, 0x00, 0x60}, 0x6000},
        {"HALT", {0x76}, 0x5001},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (size_t i = 0; i < c.Code.size(); ++i) Memory.Ram[0x5000 + i] = c.Code[i];
        Cpu.PC = 0x5000;
        // B = 5 keeps DJNZ looping, and BC = 500h keeps LDDR repeating. A traced step of either
        // comes back to 5000h.
        Cpu.BC = 0x0500;
        Debugger.StepOver();
        EXPECT_EQ(Cpu.PC, c.Next);
        EXPECT_EQ(Host.HandOvers, 0) << "a single step hands nothing over";
    }
    // By now HALT is the instruction at 5000h, and stepping over it traces it, since
    // StepOverTarget reports Over false.
    EXPECT_EQ(StepOverTarget(Memory, 0x5000).Over, false);
}

TEST_F(RunControl, StepOverACallThatNeverReturnsRunsUntilPause) {
    Poke(0x5000, {0xCD, 0x00, 0x60});
    Poke(0x6000, {0x18, 0xFE}); // JR to itself
    Cpu.PC = 0x5000;
    Cpu.SP = 0xF000;
    // The routine never returns, so the run is only ended by pausing in the fifth hand-over.
    Host.OnHandOver = [&](int n) {
        if (n == 5) Debugger.Pause();
    };
    Debugger.StepOver();
    EXPECT_EQ(Cpu.PC, 0x6000);
    // A focus count of 0 shows that the step-over marker was never hit.
    EXPECT_EQ(View.StepOverFocus, 0);
    EXPECT_EQ(Debugger.BreakFlags[0x5003], BreakStepOver) << "the marker stays armed";
    EXPECT_EQ(Host.HandOvers, 5);
}

TEST_F(RunControl, BreakpointInsideTheCalledRoutineStopsFirst) {
    Poke(0x5000, {0xCD, 0x00, 0x60});
    Poke(0x6000, {0x00, 0xC9});
    Cpu.PC = 0x5000;
    Cpu.SP = 0xF000;
    // This breakpoint sits on the routine's RET, which the call reaches before returning to 5003h.
    Debugger.BreakFlags.Set(0x6001, BreakUser);
    Debugger.StepOver();
    EXPECT_EQ(Cpu.PC, 0x6001);
    Debugger.Go();
    // The marker armed by the step-over is still at 5003h, so Go stops there and clears it.
    EXPECT_EQ(Cpu.PC, 0x5003) << "the armed marker stops the later run";
    EXPECT_EQ(Debugger.BreakFlags[0x5003], 0u);
}

TEST_F(RunControl, SetNextInstructionChangesOnlyPc) {
    Poke(0x8000, {0x3C, 0x3C, 0x3C});
    Cpu.PC = 0x8000;
    Cpu.AF = 0x1234;
    SelectAddress(0x8002);
    const int32_t cycles = Machine.Control.CycleCount;
    Debugger.SetNextInstruction();
    EXPECT_EQ(Cpu.PC, 0x8002);
    EXPECT_EQ(Cpu.AF, 0x1234);
    // CycleCount and AF are unchanged, so nothing was executed. Only PC moved.
    EXPECT_EQ(Machine.Control.CycleCount, cycles);
    EXPECT_EQ(Debugger.Registers.Texts[RegisterBoxIndex("txtPC")], "8002");
    EXPECT_EQ(Debugger.Listing.SelectedRow, Debugger.Listing.FindRow(0x8002));
}

TEST_F(RunControl, RowCommandsWithoutAnAddressDoNothing) {
    // The cache is empty before the window was ever shown.
    Cpu.PC = 0x8000;
    Debugger.ToggleBreakpoint();
    Debugger.SetNextInstruction();
    Debugger.RunToCursor();
    EXPECT_TRUE(Debugger.BreakList.empty());
    // Entry 0000h is checked too, so that a missing address is not taken as address 0.
    EXPECT_EQ(Debugger.BreakFlags[0x0000], 0u);
    EXPECT_EQ(Cpu.PC, 0x8000);
}

TEST_F(RunControl, RowCommandsBeyondTheCacheExtendItFirst) {
    SelectAddress(0x8000);
    auto& listing = Debugger.Listing;
    // The selected row lies 150 past the cached lines. Toggling the breakpoint has to extend the
    // cache before it can read the row's address text.
    const int row = static_cast<int>(listing.AddrLines.size()) + 150;
    listing.SelectedRow = row;
    Debugger.ToggleBreakpoint();
    ASSERT_GE(static_cast<int>(listing.AddrLines.size()), row);
    // Rows count from 1, so row n is entry n - 1.
    const std::string text = listing.AddrLines[static_cast<size_t>(row - 1)];
    EXPECT_EQ(Debugger.BreakList, std::vector<std::string>{text});
    EXPECT_NE(text, "0000");
}

TEST_F(RunControl, ToggleTwiceRestoresBreakListAndKeepsMarkers) {
    SelectAddress(0x8000);
    Debugger.BreakFlags.Set(0x8000, BreakCursor);
    // The toggle touches only the user bit, so the cursor marker already on the address survives
    // both toggles.
    Debugger.ToggleBreakpoint();
    EXPECT_EQ(Debugger.BreakFlags[0x8000], BreakUser | BreakCursor);
    Debugger.ToggleBreakpoint();
    EXPECT_TRUE(Debugger.BreakList.empty());
    EXPECT_EQ(Debugger.BreakFlags[0x8000], BreakCursor);
}

TEST_F(RunControl, BreakListStaysSorted) {
    // Added out of order. The texts are four uppercase hex digits, so sorting them as strings
    // matches address order.
    for (int a : {0x9000, 0x8000, 0x8800}) {
        SelectAddress(static_cast<uint16_t>(a));
        Debugger.ToggleBreakpoint();
    }
    EXPECT_EQ(Debugger.BreakList, (std::vector<std::string>{"8000", "8800", "9000"}));
}

TEST_F(RunControl, PauseDuringARunStopsAfterItsHandOverWithViewsRefreshed) {
    Cpu.PC = 0x8000;
    uint16_t pcAtPause = 0;
    Host.OnHandOver = [&](int n) {
        if (n != 2) return;
        // During the run, Go is disabled and Pause is enabled.
        EXPECT_FALSE(Debugger.Buttons.Has(tCommand::Go)) << "running: Go is disabled";
        EXPECT_TRUE(Debugger.Buttons.Has(tCommand::Pause));
        Debugger.Pause();
        pcAtPause = Cpu.PC;
    };
    Debugger.Go();
    EXPECT_EQ(Cpu.PC, pcAtPause);
    // After the pause, the buttons are the paused set, and the listing and PC box show where the
    // run stopped.
    EXPECT_EQ(Debugger.Buttons, UpdateButtons(true));
    EXPECT_EQ(Debugger.Listing.SelectedRow, Debugger.Listing.FindRow(Cpu.PC));
    EXPECT_EQ(Debugger.Registers.Texts[RegisterBoxIndex("txtPC")], HexWord(Cpu.PC));
}

TEST_F(RunControl, AHaltedRunWaitsForEventsAndStaysResponsive) {
    Poke(0x8000, {0x76});
    Cpu.PC = 0x8000;
    // A halted run calls the host's wait. Counting three waits until the pause shows it waits
    // rather than spinning.
    Host.OnWaitForEvent = [&](int n) {
        if (n == 3) Debugger.Pause();
    };
    Debugger.Go();
    EXPECT_EQ(Host.Waits, 3) << "waiting, not spinning";
    // After HALT, PC points past it, at 8001h.
    EXPECT_EQ(Cpu.PC, 0x8001);
    EXPECT_TRUE(Cpu.Halted);
}

TEST_F(RunControl, EveryRunClearsNoYieldLeftByAnEarlierHalt) {
    Memory.NoYield = true; // as a HALT under the console loop leaves it
    Cpu.PC = 0x8000;
    Host.OnHandOver = [&](int n) {
        if (n == 1) Debugger.Pause();
    };
    Debugger.Go();
    // The run still reaches its first hand-over, so NoYield set beforehand does not hold it.
    EXPECT_EQ(Host.HandOvers, 1);
}

TEST_F(RunControl, PowerButtonIsHonouredWhilePausedAndWhileRunning) {
    Cpu.PC = 0x8000;
    Memory.ResetRequest = true; // pressed while the debugger held the machine
    // While paused, the pending reset is applied first, so TraceInto runs the instruction at 0000h
    // and stops at 0001h.
    Debugger.TraceInto();
    EXPECT_EQ(Cpu.PC, 0x0001) << "the instruction at 0000h ran";

    Cpu.PC = 0x8000;
    Memory.ResetRequest = true;
    Debugger.Activated();
    // Activated applies the reset without running anything, so PC is 0000h and the request is
    // cleared.
    EXPECT_EQ(Cpu.PC, 0x0000) << "showing the window applies it at once";
    EXPECT_FALSE(Memory.ResetRequest);

    Cpu.PC = 0x8000;
    Host.OnHandOver = [&](int n) {
        if (n == 1) {
            // Requested in the first hand-over of a run. By the pause in the second, PC is below
            // 100h instead of near 8000h.
            Memory.ResetRequest = true;
            Memory.YieldRequest = true;
        }
        if (n == 2) Debugger.Pause();
    };
    Debugger.Go();
    EXPECT_LT(Cpu.PC, 0x100);
}

TEST_F(RunControl, QuitEndsTheRunWithoutRefreshing) {
    Cpu.PC = 0x8000;
    SelectAddress(0x8000);
    const int shows = View.RegisterShows;
    Host.OnHandOver = [&](int) { Machine.Control.QuitRequested = true; };
    Debugger.Go();
    EXPECT_EQ(Debugger.LastRunEnd(), tRunEnd::Quit);
    // The RegisterShows count is unchanged, so the quit skipped refreshing the register views.
    EXPECT_EQ(View.RegisterShows, shows);
}

TEST_F(RunControl, SwitchingOffRunsTheConsoleLoopAndSwitchingOnStopsIt) {
    Cpu.PC = 0x8000;
    Host.OnHandOver = [&](int n) {
        if (n == 2) Debugger.SwitchOn();
    };
    // SwitchOff runs the console loop until SwitchOn in the second hand-over ends it. The machine
    // is then paused under the debugger, with PC more than 100 past 8000h.
    EXPECT_FALSE(Debugger.SwitchOff());
    EXPECT_TRUE(Machine.Control.DebuggerActive);
    EXPECT_TRUE(Memory.Paused());
    EXPECT_GT(Cpu.PC, 0x8000 + 100);
}

TEST_F(RunControl, HidingDuringAGoNestsTheConsoleLoopAndShowingStopsBoth) {
    Cpu.PC = 0x8000;
    int depth = 0;
    Host.OnHandOver = [&](int n) {
        if (n == 2) {
            ++depth;
            // depth is 1 only while the console loop nested in this hand-over is running.
            Debugger.SwitchOff(); // the console's loop runs inside this hand-over
            --depth;
        }
        if (n == 4) {
            EXPECT_EQ(depth, 1);
            // Shown again and Go pressed before the nested loop has returned:
            // no second run starts, the held one goes on.
            Debugger.SwitchOn();
            Debugger.Go();
            EXPECT_EQ(depth, 1);
        }
        if (n == 6) Debugger.Pause();
    };
    Debugger.Go();
    EXPECT_EQ(Host.HandOvers, 6) << "the held debugger run went on after the nested loop returned";
    EXPECT_FALSE(Debugger.Running());
}

TEST(UpdateButtonsTable, EnabledSetsFollowPaused) {
    const tCommandSet paused = UpdateButtons(true), running = UpdateButtons(false);
    struct tRow {
        tCommand Command;
        bool Running, Paused;
    };
    // Each row gives whether the command is enabled while running, then while paused. Toggling a
    // breakpoint, Edit and Hex stay enabled in both states, and Pause is enabled only while
    // running.
    for (const tRow& row : {tRow{tCommand::Go, false, true}, tRow{tCommand::Pause, true, false},
                            tRow{tCommand::StepOver, false, true}, tRow{tCommand::TraceInto, false, true},
                            tRow{tCommand::RunToCursor, false, true}, tRow{tCommand::SetNext, false, true},
                            tRow{tCommand::ToggleBreakpoint, true, true}, tRow{tCommand::Find, false, true},
                            tRow{tCommand::Load, false, true}, tRow{tCommand::Save, false, true},
                            tRow{tCommand::Edit, true, true}, tRow{tCommand::Hex, true, true}}) {
        SCOPED_TRACE(static_cast<int>(row.Command));
        EXPECT_EQ(running.Has(row.Command), row.Running);
        EXPECT_EQ(paused.Has(row.Command), row.Paused);
    }
    // Before any run, only Edit and Hex are enabled.
    EXPECT_EQ(InitialButtons(), tCommandSet{}.Add(tCommand::Edit).Add(tCommand::Hex));
}

} // namespace
} // namespace kelvane::testing
