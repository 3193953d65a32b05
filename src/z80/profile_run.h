#pragma once
// The profiler's execution loop: Run's batches and hand-overs, with the cycles of
// every instruction charged to the address it was fetched from. Slower than Run
// (one table update per instruction), so it is used only while a profile is asked for.
#include <array>
#include <cstdint>
#include <memory>

#include "z80/z80.h"

namespace kelvane {

// Emulated cycles spent at each instruction address.
class tCycleProfile {
public:
    tCycleProfile() : Table(std::make_unique<std::array<uint64_t, 0x10000>>()) { Table->fill(0); }
    void Add(uint16_t address, uint32_t cycles) { (*Table)[address] += cycles; }
    uint64_t operator[](uint16_t address) const { return (*Table)[address]; }

private:
    std::unique_ptr<std::array<uint64_t, 0x10000>> Table;
};

// Runs from PC until QuitRequested, as Run does (a halted processor waits for
// events; the power button restarts at 0000h), adding each instruction's cycles
// to the profile.
void RunProfiled(tZ80& cpu, tCycleProfile& profile);

} // namespace kelvane
