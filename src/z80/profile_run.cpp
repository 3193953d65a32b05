/*
 * Steps the processor one instruction at a time until QuitRequested, charging each instruction's
 * cycles to the address PC held before it; batches of at least one instruction alternate with host
 * hand-overs, a halted processor waits for events, and ResetRequest restarts at 0000h.
 */
#include "z80/profile_run.h"

#include <algorithm>

namespace kelvane {

void RunProfiled(tZ80& cpu, tCycleProfile& profile) {
    tMemory& memory = cpu.Memory;
    tRunControl& control = cpu.Control;
    memory.NoYield = false;
    cpu.Halted = false;
    memory.ResetRequest = false;
    while (!control.QuitRequested) {
        if (cpu.Halted) {
            cpu.Host.WaitForEvent();
            memory.YieldRequest = false;
        }
        const uint8_t* ram = memory.Ram.data();
        for (int32_t n = std::max<int32_t>(control.BatchSize, 1); n > 0 && !cpu.Halted && !memory.YieldRequest;
             --n) {
            const uint16_t address = cpu.PC;
            const int32_t before = control.CycleCount;
            cpu.StepInstruction(ram, control.CycleCount);
            // Unsigned subtraction keeps the delta right across a wrap: 7FFFFFFEh plus 4 cycles
            // wraps negative, yet the difference is still 4.
            profile.Add(address, static_cast<uint32_t>(control.CycleCount) - static_cast<uint32_t>(before));
        }
        if (!memory.NoYield) cpu.Host.HandOver();
        memory.YieldRequest = false;
        if (memory.ResetRequest) {
            cpu.PC = 0x0000;
            memory.ResetRequest = false;
            cpu.Halted = false;
            memory.NoYield = false;
        }
    }
}

} // namespace kelvane
