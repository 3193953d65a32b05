/*
 * Builds the processor against its shared memory, run control, host and cassette port, and fills
 * its dispatch and cycle tables for the current mode. SetMode refills them and resets the
 * interrupt state, and PowerOn applies NextMode only when it differs from the current mode. The
 * tables are filled in a fixed order that ends with the plain entry copies, which must follow
 * every handler change.
 */
#include "z80/z80.h"

#include <chrono>
#include <cstring>
#include <utility>

namespace kelvane {

tZ80::tZ80(tMemory& memory, tRunControl& control, tHost& host, tCassettePort& cassette)
    : Memory(memory), Control(control), Host(host), Cassette(cassette) {
    Memory.ResetRequest = false;
    Memory.YieldRequest = false;
    FillTables();
    SeedRandom();
}

void tZ80::FillTables() {
    for (tOpTable* table : {&OpsMain, &OpsDD, &OpsFD, &OpsED, &OpsCB, &OpsDDCB, &OpsFDCB})
        table->fill(&tZ80::OpDefault);
    for (tCycleTable* table : {&CyclesMain, &CyclesIndex, &CyclesED, &CyclesCB, &CyclesIndexCB})
        table->fill(tCycleEntry{});
    FillMainTables();
    FillCBTables();
    FillEDTables();
    FillIndexTables();
    FillIndexCBTables();
    // Runs after the common fills, so its entries stand wherever both write the same slot.
    if (CpuMode == tCpuMode::Complete) FillCompleteTables();
    FillEntries();
}

void tZ80::SetMode(tCpuMode mode) {
    CpuMode = NextMode = mode;
    FillTables();
    ResetInterruptState();
    SetR(0);
    WZ = 0;
}

bool tZ80::PowerOn() {
    PC = 0x0000;
    Halted = false;
    // Taken before SetMode, which makes the two modes equal.
    const bool changed = NextMode != CpuMode;
    if (changed) SetMode(NextMode);
    else if (CpuMode == tCpuMode::Complete) ResetInterruptState();
    if (OnPowerOn.Function) OnPowerOn.Function(OnPowerOn.Context);
    return changed;
}

void tZ80::ResetInterruptState() {
    IFF = IFF2 = 0;
    IM = 0;
    IntBlocked = false;
    HaltLoop = false;
    Control.Interrupts.Reset();
}

void tZ80::FillEntries() {
#if KELVANE_Z80_PLAIN_ENTRIES
    struct tRawHandler {
        uintptr_t Function;
        std::ptrdiff_t Adjustment;
    };
    static_assert(sizeof(tRawHandler) == sizeof(tOpHandler));
    const std::pair<const tOpTable*, tEntryTable*> tables[] = {
        {&OpsMain, &EntriesMain}, {&OpsDD, &EntriesDD},     {&OpsFD, &EntriesFD},    {&OpsED, &EntriesED},
        {&OpsCB, &EntriesCB},     {&OpsDDCB, &EntriesDDCB}, {&OpsFDCB, &EntriesFDCB}};
    for (const auto& [handlers, entries] : tables)
        for (size_t op = 0; op < handlers->size(); ++op) {
            tRawHandler raw;
            std::memcpy(&raw, &(*handlers)[op], sizeof raw);
            (*entries)[op] = reinterpret_cast<tEntry>(raw.Function);
        }
#endif
}

void tZ80::OpDefault() { ++PC; }

// LD A,R has no refresh counter behind it: it draws from a small xorshift
// generator seeded from the clock at every Run.
void tZ80::SeedRandom() {
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    RandomState = static_cast<uint32_t>(now) ^ static_cast<uint32_t>(now >> 32);
    // Xorshift never leaves a zero state, so a zero seed is replaced by a fixed nonzero one.
    if (RandomState == 0) RandomState = 0x9E3779B9u;
}

uint8_t tZ80::RandomByte() {
    // Three shift-xor steps advance the state; the byte returned is its top eight bits.
    uint32_t x = RandomState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    RandomState = x;
    return static_cast<uint8_t>(x >> 24);
}

} // namespace kelvane
