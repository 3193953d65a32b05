#pragma once
// The debugger's execution loop: the console loop's batches with a stop test
// before every instruction (pause, debugger switched off, quit, and a per-address
// table of breakpoints and markers). Plain logic, shared by the debugger window
// and the headless runner.
#include <array>
#include <cstdint>
#include <memory>

#include "z80/z80.h"

namespace kelvane {

// Stop reasons of one address, one bit each.
inline constexpr uint32_t BreakUser = 1;      // user breakpoint: stays until toggled off
inline constexpr uint32_t BreakCursor = 2;    // run-to-cursor marker: cleared by its stop
inline constexpr uint32_t BreakStepOver = 4;  // step-over marker: cleared by its stop

using tBreakFlagTable = std::array<uint32_t, 0x10000>;

// One entry per address, so the run loop tests a breakpoint with one indexed read.
class tBreakFlags {
public:
    tBreakFlags() : Table(std::make_unique<tBreakFlagTable>()) { Table->fill(0); }
    uint32_t operator[](uint16_t address) const { return (*Table)[address]; }
    void Set(uint16_t address, uint32_t bits) { (*Table)[address] |= bits; }
    void Clear(uint16_t address, uint32_t bits) { (*Table)[address] &= ~bits; }
    const uint32_t* Data() const { return Table->data(); }

private:
    std::unique_ptr<tBreakFlagTable> Table;
};

// Why RunUntilStop returned.
enum class tRunEnd {
    Stopped, // paused: by a breakpoint or marker, by Pause, or after a single step
    Hidden,  // the debugger was switched off (the console loop runs on)
    Quit,    // the program is closing: nothing is to be refreshed
};

struct tStopReport {
    tRunEnd End = tRunEnd::Stopped;
    uint32_t Hit = 0; // the stop bits found at PC (markers are cleared, BreakUser kept)
    bool IoStop = false; // an I/O watch hit (tMemory::IoHit says which access)
    bool SteppedOver() const { return (Hit & BreakStepOver) != 0; }
};

// Runs from PC until the stop test holds: QuitRequested, DebuggerActive clear,
// Paused, a non-zero flag entry at PC, or a hit of a memory write watch (left
// in WatchHits for the caller, without a hand-over and without Paused). The
// first instruction runs whatever its flags say, so a run leaves the breakpoint it stands on; with Paused set
// it is a single step. An access in the memory's I/O watch stops the run after the
// instruction that made it (the first instruction included: its access is real),
// Paused set, the access left in IoHit. Every hand-over of a batch lets the window system run
// commands. A halted processor waits for events instead of executing. On a
// stop at flagged PC the markers found there are cleared and Paused is set.
tStopReport RunUntilStop(tZ80& cpu, tBreakFlags& flags);

// The address after the instruction at pc when "Step over" runs over it (CALL,
// CALL cc, RST, LDIR); zero bits when it is traced instead.
struct tStepOver {
    bool Over = false;
    uint16_t Next = 0;
};
tStepOver StepOverTarget(const tMemory& memory, uint16_t pc);

} // namespace kelvane
