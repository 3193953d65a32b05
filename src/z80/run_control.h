#pragma once
// Run flags and loop settings shared by the execution loops, the console and the
// debugger. One instance per machine, owned by whoever owns the machine.
//
// The stop word. A batch must end after any instruction that raises
// YieldRequest or DebuggerActive, and it must follow BatchSize and DelayCount
// as they stand after each instruction. Testing all of that after every
// instruction costs more than most instructions do. Outside a hand-over only
// an instruction can change them, and only the instructions that leave the
// processor: HALT (raises YieldRequest) and IN/OUT (the cassette port may call
// the host, whose file dialogs run window events that set any flag). Those
// handlers raise StopWord. A batch therefore tests the flags once at its
// start, then only StopWord and its own count; once StopWord is up it tests
// everything after every instruction, as before. A loop of its own (the
// debugger's) clears StopWord before its batch and tests it the same way.
#include <algorithm>
#include <cstdint>

#include "common/interrupt_lines.h"

namespace kelvane {

struct tRunControl {
    bool QuitRequested = false;  // the program is closing: every loop returns
    bool DebuggerActive = false; // the debugger owns execution: the console's loop returns
    bool SaverMode = false;
    bool PreviewMode = false;
    bool StopWord = false;       // an instruction may have changed a flag or setting (see above)
    int32_t BatchSize = 50;      // work budget of one batch (instructions + delay calls)
    int32_t DelayCount = 0;      // Delay calls after each instruction of a batch
    int32_t CycleCount = 0;      // emulated clock cycles; read and cleared by the speed regulator
    // The interrupt lines and the monotonic clock (common/interrupt_lines.h).
    tInterruptLines Interrupts{StopWord, CycleCount};

    // Reads and clears CycleCount; the monotonic clock goes on.
    int32_t TakeCycles() {
        const int32_t cycles = CycleCount;
        Interrupts.Rebase(0);
        CycleCount = 0;
        return cycles;
    }
};

// Work one counted instruction of a batch costs: itself and its Delay calls.
constexpr int64_t WorkPerInstruction(int32_t delayCount) { return 1 + int64_t{std::max(delayCount, 0)}; }

// Instructions a batch executes after its first, when no flag ends it early:
// each counts against BatchSize with its delay calls, and the last may go
// over. With BatchSize 50 a batch is thus 51 instructions with DelayCount 0,
// 26 with 1, and 2 with 49 or more.
constexpr int64_t CountedInstructions(int32_t batchSize, int32_t delayCount) {
    if (batchSize <= 0) return 0;
    const int64_t per = WorkPerInstruction(delayCount);
    return (batchSize + per - 1) / per;
}

} // namespace kelvane
