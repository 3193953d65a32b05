// The debugger's execution loop. Same three levels as Run (single steps, batches,
// hand-overs), with the pause flag and the per-address stop flags in every test.
#include "z80/debug_run.h"

namespace kelvane {
namespace {

bool StopTest(const tZ80& cpu, const tBreakFlags& flags) {
    const tRunControl& control = cpu.Control;
    return control.QuitRequested || !control.DebuggerActive || cpu.Memory.Paused() || flags[cpu.PC] != 0;
}

// The power button also works while the debugger holds the machine: a request
// left pending from a pause is carried out, not dropped, and wakes a halt.
void ApplyReset(tZ80& cpu) {
    cpu.PC = 0x0000;
    cpu.Memory.ResetRequest = false;
    cpu.Halted = false;
    cpu.Memory.NoYield = false;
}

} // namespace

tStopReport RunUntilStop(tZ80& cpu, tBreakFlags& flags) {
    tMemory& memory = cpu.Memory;
    tRunControl& control = cpu.Control;
    const uint32_t* table = flags.Data();

    // As in Run: an earlier HALT left NoYield set, and a run that never hands
    // over would freeze the window.
    memory.NoYield = false;
    cpu.Halted = false;
    if (memory.ResetRequest) ApplyReset(cpu);
    cpu.StepInstruction();

    while (!StopTest(cpu, flags)) {
        if (cpu.Halted) {
            // A halted processor sleeps until an event changes a flag.
            cpu.Host.WaitForEvent();
            memory.YieldRequest = false;
        } else {
            cpu.StepInstruction();
        }
        while (!memory.ResetRequest && !cpu.Halted && !StopTest(cpu, flags)) {
            control.StopWord = false;
            cpu.StepInstruction();
            // Pause, the switch and quit are set only by commands, which run in
            // the hand-overs or under an instruction that raised the stop word
            // (run_control.h): until it rises, the one indexed read of the stop
            // flags is all there is to test; after it, every flag is tested.
            const int32_t delays = control.DelayCount;
            int64_t n = CountedInstructions(control.BatchSize, delays);
            for (; n > 0 && !control.StopWord && table[cpu.PC] == 0; --n) {
                cpu.StepInstruction();
                for (int32_t i = 0; i < delays; ++i) cpu.Delay();
            }
            for (; n > 0 && !memory.YieldRequest && !StopTest(cpu, flags); --n) {
                cpu.StepInstruction();
                for (int32_t i = 0; i < delays; ++i) cpu.Delay();
            }
            if (!memory.NoYield) cpu.Host.HandOver();
            memory.YieldRequest = false;
        }
        if (memory.ResetRequest) ApplyReset(cpu);
    }

    tStopReport report;
    if (control.QuitRequested) {
        report.End = tRunEnd::Quit;
        return report;
    }
    report.End = control.DebuggerActive ? tRunEnd::Stopped : tRunEnd::Hidden;
    // Each reason is handled on its own: an address may carry several.
    report.Hit = flags[cpu.PC];
    if (report.Hit != 0) {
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
