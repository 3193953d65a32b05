// The debugger's execution loop. Same three levels as Run (single steps, batches,
// hand-overs), with the pause flag and the per-address stop flags in every test.
#include "z80/debug_run.h"

namespace kelvane {
namespace {

bool StopTest(const tZ80& cpu, const tBreakFlags& flags) {
    const tRunControl& control = cpu.Control;
    return control.QuitRequested || !control.DebuggerActive || cpu.Memory.Paused() || flags[cpu.PC] != 0 ||
           cpu.Memory.WatchHits != 0 || cpu.Memory.IoHit.Hit;
}

// The power button also works while the debugger holds the machine: a request
// left pending from a pause is carried out, not dropped, and wakes a halt.
// Returns whether the power-on changed the processor's mode.
bool ApplyReset(tZ80& cpu) {
    cpu.Memory.ResetRequest = false;
    cpu.Memory.NoYield = false;
    return cpu.PowerOn();
}

// One instruction at a boundary: the complete mode's boundary checks
// (interrupts, device deadline) or the as-specified plain step.
template <bool Complete> void StepAt(tZ80& cpu) {
    if constexpr (Complete) cpu.StepChecked();
    else cpu.StepInstruction();
}

// The loop of one mode; returns false when a power-on changed the mode (the
// caller goes on in the other mode's loop, without a first step).
template <bool Complete> bool RunInMode(tZ80& cpu, tBreakFlags& flags, bool firstStep) {
    tMemory& memory = cpu.Memory;
    tRunControl& control = cpu.Control;
    const uint32_t* table = flags.Data();

    if (firstStep) StepAt<Complete>(cpu);

    while (!StopTest(cpu, flags)) {
        if (cpu.Halted) {
            // A halted processor sleeps until an event changes a flag.
            cpu.Host.WaitForEvent();
            memory.YieldRequest = false;
        } else {
            StepAt<Complete>(cpu);
        }
        while (!memory.ResetRequest && !cpu.Halted && !StopTest(cpu, flags)) {
            cpu.Control.StopWord = false;
            StepAt<Complete>(cpu);
            // Pause, the switch and quit are set only by commands, which run in
            // the hand-overs or in a device call that reached the host (the stop
            // word): until then the one indexed read of the stop flags and the
            // HALT's yield are all there is to test.
            const int32_t delays = control.DelayCount;
            int64_t n = CountedInstructions(control.BatchSize, delays);
            for (; n > 0 && !control.StopWord && !memory.YieldRequest && table[cpu.PC] == 0; --n) {
                StepAt<Complete>(cpu);
                for (int32_t i = 0; i < delays; ++i) cpu.Delay();
            }
            // After such a call the rest of the batch tests everything before each instruction.
            for (; n > 0 && !memory.YieldRequest && !StopTest(cpu, flags); --n) {
                StepAt<Complete>(cpu);
                for (int32_t i = 0; i < control.DelayCount; ++i) cpu.Delay();
            }
            // A batch ended by a write watch goes back to its caller at once
            // (see tMemory::SetWriteWatches); the caller hands over in its place.
            if (!memory.NoYield && memory.WatchHits == 0 && !memory.IoHit.Hit) cpu.Host.HandOver();
            memory.YieldRequest = false;
        }
        if (memory.ResetRequest && ApplyReset(cpu)) return false;
    }
    return true;
}

} // namespace

tStopReport RunUntilStop(tZ80& cpu, tBreakFlags& flags) {
    tMemory& memory = cpu.Memory;
    const tRunControl& control = cpu.Control;

    // As in Run: an earlier HALT left NoYield set, and a run that never hands
    // over would freeze the window.
    memory.NoYield = false;
    cpu.Halted = false;
    if (memory.ResetRequest) ApplyReset(cpu);
    memory.IoHit = {};
    bool firstStep = true;
    while (!(cpu.Mode() == tCpuMode::Complete ? RunInMode<true>(cpu, flags, firstStep)
                                               : RunInMode<false>(cpu, flags, firstStep)))
        firstStep = false;

    tStopReport report;
    if (control.QuitRequested) {
        report.End = tRunEnd::Quit;
        return report;
    }
    report.End = control.DebuggerActive ? tRunEnd::Stopped : tRunEnd::Hidden;
    // Each reason is handled on its own: an address may carry several.
    report.Hit = flags[cpu.PC];
    report.IoStop = memory.IoHit.Hit;
    if (report.Hit != 0 || report.IoStop) {
        flags.Clear(cpu.PC, BreakCursor | BreakStepOver);
        memory.SetPaused(true);
    }
    return report;
}

tStepOver StepOverTarget(const tMemory& memory, uint16_t pc) {
    const uint8_t op = memory.ReadByte(pc);
    const auto after = [pc](int length) { return tStepOver{true, static_cast<uint16_t>(pc + length)}; };
    if (op == 0xCD || (op & 0xC7) == 0xC4) return after(3); // CALL nn, CALL cc,nn
    if ((op & 0xC7) == 0xC7) return after(1);               // RST p
    if (op == 0xED && memory.ReadByte(static_cast<uint16_t>(pc + 1)) == 0xB0) return after(2); // LDIR
    return {};
}

} // namespace kelvane
