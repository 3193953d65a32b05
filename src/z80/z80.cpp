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
    SeedRandom();
}

void tZ80::OpDefault() { ++PC; }

// Kept out of line so that the loops' delay calls cost a real call.
[[gnu::noinline]] void tZ80::Delay() { A() = A(); }

uint16_t tZ80::NextWord() {
    const uint8_t low = NextByte();
    const uint8_t high = NextByte();
    return static_cast<uint16_t>(low | (high << 8));
}

uint16_t tZ80::ReadWord(uint16_t address) const {
    const uint8_t low = Read(address);
    const uint8_t high = Read(static_cast<uint16_t>(address + 1));
    return static_cast<uint16_t>(low | (high << 8));
}

void tZ80::WriteWord(uint16_t address, uint16_t value) {
    Write(address, static_cast<uint8_t>(value));
    Write(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
}

void tZ80::Push(uint16_t value) {
    SP = static_cast<uint16_t>(SP - 2);
    WriteWord(SP, value);
}

uint16_t tZ80::Pop() {
    const uint16_t value = ReadWord(SP);
    SP = static_cast<uint16_t>(SP + 2);
    return value;
}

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

uint8_t& tZ80::RegByCode(int r) {
    switch (r) {
    case 0: return B();
    case 1: return C();
    case 2: return D();
    case 3: return E();
    case 4: return H();
    case 5: return L();
    default: return A();
    }
}

} // namespace kelvane
