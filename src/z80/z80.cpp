#include "z80/z80.h"

#include <chrono>

namespace kelvane {

tZ80::tZ80(tMemory& memory, tRunControl& control, tHost& host, tCassettePort& cassette)
    : Memory(memory), Control(control), Host(host), Cassette(cassette) {
    Memory.ResetRequest = false;
    Memory.YieldRequest = false;
    for (tOpTable* table : {&OpsMain, &OpsDD, &OpsFD, &OpsED, &OpsCB, &OpsDDCB, &OpsFDCB})
        table->fill(&tZ80::OpDefault);
    FillMainTables();
    FillCBTables();
    FillEDTables();
    FillIndexTables();
    FillIndexCBTables();
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    for (size_t op = 0; op < OpsMain.size(); ++op) MainEntries[op] = EntryOf(OpsMain[op]);
#endif
    SeedRandom();
}

void tZ80::OpDefault() { ++PC; }

// LD A,R has no refresh counter behind it: it draws from a small xorshift
// generator seeded from the clock at every Run.
void tZ80::SeedRandom() {
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    RandomState = static_cast<uint32_t>(now) ^ static_cast<uint32_t>(now >> 32);
    if (RandomState == 0) RandomState = 0x9E3779B9u;
}

uint8_t tZ80::RandomByte() {
    uint32_t x = RandomState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    RandomState = x;
    return static_cast<uint8_t>(x >> 24);
}

} // namespace kelvane
