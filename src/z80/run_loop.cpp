// The free-running execution loop: batches of instructions with a hand-over
// to the window system after each batch.
#include "z80/z80.h"

namespace kelvane {

void tZ80::ResetAndRun() {
    PC = 0x0000;
    Run();
}

void tZ80::Run() {
    SeedRandom();
    // HALT also stopped the hand-overs; a new run undoes both. NoYield is
    // cleared even when Halted is already clear (the debugger clears Halted
    // itself): a run that started with NoYield set would never hand over.
    Memory.NoYield = false;
    Halted = false;
    Memory.ResetRequest = false;
    StepInstruction();

    for (;;) {
        // One instruction on its own: after the start, after a reset, and
        // whenever a flag ended the batching below.
        if (Control.QuitRequested || Control.DebuggerActive) return;
        if (Halted) {
            // A halted processor executes nothing; it sleeps until an event
            // (power button, close, debugger switch) changes a flag.
            Host.WaitForEvent();
            Memory.YieldRequest = false;
        } else {
            StepInstruction();
        }

        while (!Memory.ResetRequest && !Halted && !Control.QuitRequested &&
               !Control.DebuggerActive) {
            RunBatch();
            if (!Memory.NoYield) Host.HandOver();
            Memory.YieldRequest = false;
        }

        // The power button also wakes a halted processor.
        if (Memory.ResetRequest) {
            PC = 0x0000;
            Memory.ResetRequest = false;
            Halted = false;
            Memory.NoYield = false;
        }
    }
}

// One instruction, then instructions while YieldRequest and DebuggerActive are
// clear and the work done is below BatchSize, each followed by DelayCount
// Delay calls. Until an instruction raises the stop word nothing can change
// those, so the batch only counts (run_control.h).
void tZ80::RunBatch() {
    Control.StopWord = false;
    StepInstruction();
    int64_t work = 0;
    if (!Control.StopWord && !Memory.YieldRequest && !Control.DebuggerActive) {
        const int64_t per = WorkPerInstruction(Control.DelayCount);
        const int64_t counted = CountedInstructions(Control.BatchSize, Control.DelayCount);
        const uint8_t* ram = Memory.Ram.data();
        int32_t& cycleCount = Control.CycleCount;
        const bool& stopWord = Control.StopWord;
        for (int64_t done = 0; done < counted; ++done) {
            StepInstruction(ram, cycleCount);
            if (stopWord) [[unlikely]] {
                work = done * per + 1 + DelayCalls();
                break;
            }
            for (int64_t i = 1; i < per; ++i) Delay();
            work = (done + 1) * per;
        }
    }
    while (!Memory.YieldRequest && work < Control.BatchSize && !Control.DebuggerActive) {
        StepInstruction();
        work += 1 + DelayCalls();
    }
}

// The Delay calls after an instruction; returns the work they count.
int64_t tZ80::DelayCalls() {
    int64_t calls = 0;
    for (; calls < Control.DelayCount; ++calls) Delay();
    return calls;
}

} // namespace kelvane
