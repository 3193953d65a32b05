#pragma once
// Run flags and loop settings shared by the execution loops, the console and the
// debugger. One instance per machine, owned by whoever owns the machine.
#include <cstdint>

namespace kelvane {

struct tRunControl {
    bool QuitRequested = false;  // the program is closing: every loop returns
    bool DebuggerActive = false; // the debugger owns execution: the console's loop returns
    bool SaverMode = false;
    bool PreviewMode = false;
    int32_t BatchSize = 50;      // work budget of one batch (instructions + delay calls)
    int32_t DelayCount = 0;      // Delay calls after each instruction of a batch
    int32_t CycleCount = 0;      // emulated clock cycles; read and cleared by the speed regulator
};

} // namespace kelvane
