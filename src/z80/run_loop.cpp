// The free-running execution loop: batches of instructions with a hand-over
// to the window system after each batch. One loop per processor mode, chosen
// once per run: the as-specified loop is the same code as before the complete
// mode existed.
#include "z80/z80.h"

namespace kelvane {

void tZ80::ResetAndRun() {
    PC = 0x0000;
    Run();
}

// A power-on that changes the mode leaves one loop for the other.
void tZ80::Run() {
    while (CpuMode == tCpuMode::Complete ? RunLoop<true>() : RunLoop<false>()) {
    }
}

void tZ80::RunBatch() {
    if (CpuMode == tCpuMode::Complete) RunBatchIn<true>();
    else RunBatchIn<false>();
}

void tZ80::Step() {
    if (CpuMode == tCpuMode::Complete) StepChecked();
    else StepInstruction();
}

// Returns true when a power-on changed the mode, false on quit or debugger.
template <bool Complete> bool tZ80::RunLoop() {
    SeedRandom();
    // HALT also stopped the hand-overs; a new run undoes both. NoYield is
    // cleared even when Halted is already clear (the debugger clears Halted
    // itself): a run that started with NoYield set would never hand over.
    Memory.NoYield = false;
    Halted = false;
    Memory.ResetRequest = false;
    StepAtBoundary<Complete>();

    for (;;) {
        // One instruction on its own: after the start, after a reset, and
        // whenever a flag ended the batching below.
        if (Control.QuitRequested || Control.DebuggerActive) return false;
        if (Halted) {
            // A halted processor executes nothing; it sleeps until an event
            // (power button, close, debugger switch) changes a flag.
            Host.WaitForEvent();
            Memory.YieldRequest = false;
        } else {
            StepAtBoundary<Complete>();
        }

        while (!Memory.ResetRequest && !Halted && !Control.QuitRequested &&
               !Control.DebuggerActive) {
            RunBatchIn<Complete>();
            if (!Memory.NoYield) Host.HandOver();
            Memory.YieldRequest = false;
        }

        // The power button also wakes a halted processor.
        if (Memory.ResetRequest) {
            Memory.ResetRequest = false;
            Memory.NoYield = false;
            if (PowerOn()) return true;
        }
    }
}

// One instruction, then instructions while YieldRequest and DebuggerActive are
// clear and the work done is below BatchSize, each followed by DelayCount
// Delay calls. Until an instruction raises the stop word nothing can change
// those, so the batch only counts (run_control.h).
//
// Complete mode: the counting part runs only while no interrupt can be
// accepted and no device is due; it stops at the stop word (a line raised, a
// deadline moved, EI) or when the cycle counter passes the device deadline.
// From there every instruction goes through the boundary checks.
template <bool Complete> void tZ80::RunBatchIn() {
    tInterruptLines& lines = Control.Interrupts;
    if constexpr (Complete) lines.Sync();
    Control.StopWord = false;
    StepAtBoundary<Complete>();
    int64_t work = 0;
    bool quiet = !Control.StopWord && !Memory.YieldRequest && !Control.DebuggerActive;
    if constexpr (Complete)
        quiet = quiet && !IntBlocked && !lines.NmiPending && !(IFF && lines.IntRaised()) && !lines.EventDue();
    if (quiet) {
        const int64_t per = WorkPerInstruction(Control.DelayCount);
        const int64_t counted = CountedInstructions(Control.BatchSize, Control.DelayCount);
        if constexpr (!Complete) {
            work = CountedRun<false, false>(counted, per, 0);
        } else if (lines.NextEventAt() == tInterruptLines::NoEvent) {
            // No device waits for a time: nothing but the stop word to watch.
            work = CountedRun<true, false>(counted, per, 0);
        } else {
            // The deadline as a value of the cycle counter (compared wrapping).
            const int32_t limit = static_cast<int32_t>(static_cast<uint32_t>(Control.CycleCount) +
                                                       static_cast<uint32_t>(lines.CyclesToEvent()));
            work = CountedRun<true, true>(counted, per, limit);
        }
    }
    while (!Memory.YieldRequest && work < Control.BatchSize && !Control.DebuggerActive) {
        StepAtBoundary<Complete>();
        work += 1 + DelayCalls();
    }
}

// The counting part of a batch: up to counted instructions, each with its
// Delay calls; it ends early after the instruction that raised the stop word
// or (Deadline) brought the cycle counter to limit. Returns the work done.
template <bool Complete, bool Deadline> int64_t tZ80::CountedRun(int64_t counted, int64_t per, int32_t limit) {
    const uint8_t* ram = Memory.Ram.data();
    int32_t& cycleCount = Control.CycleCount;
    const bool& stopWord = Control.StopWord;
    int64_t work = 0;
    for (int64_t done = 0; done < counted; ++done) {
        if constexpr (Complete) StepComplete(ram, cycleCount);
        else StepInstruction(ram, cycleCount);
        bool stop = stopWord;
        if constexpr (Deadline)
            stop = stop || static_cast<int32_t>(static_cast<uint32_t>(cycleCount) - static_cast<uint32_t>(limit)) >= 0;
        if (stop) [[unlikely]] {
            work = done * per + 1 + DelayCalls();
            break;
        }
        for (int64_t i = 1; i < per; ++i) Delay();
        work = (done + 1) * per;
    }
    return work;
}

// The Delay calls after an instruction; returns the work they count.
int64_t tZ80::DelayCalls() {
    int64_t calls = 0;
    for (; calls < Control.DelayCount; ++calls) Delay();
    return calls;
}


} // namespace kelvane
