// The CB group: rotates and shifts of a register or (HL), BIT, RES and SET.
#include "z80/table_fill.h"
#include "z80/z80_inline.h"

namespace kelvane {

template <int Op, int R> void tZ80::OpShiftR() {
    uint8_t& r = Reg8<R>();
    r = Shift<Op>(r);
    ++PC;
}

template <int Op> void tZ80::OpShiftMemHL() {
    Write(HL, Shift<Op>(Read(HL)));
    ++PC;
}

// BIT, RES and SET decode the bit number and the operand from the opcode.
void tZ80::OpBit() {
    const uint8_t op = Read(PC);
    const int r = op & 7;
    const uint8_t value = r == 6 ? Read(HL) : RegByCode(r);
    const uint8_t mask = static_cast<uint8_t>(1u << ((op >> 3) & 7));
    F() = static_cast<uint8_t>((F() & 0x85) | FlagH | ((value & mask) == 0 ? FlagZ : 0));
    ++PC;
}

void tZ80::OpRes() {
    const uint8_t op = Read(PC);
    const int r = op & 7;
    const uint8_t mask = static_cast<uint8_t>(~(1u << ((op >> 3) & 7)));
    if (r == 6) Write(HL, static_cast<uint8_t>(Read(HL) & mask));
    else RegByCode(r) &= mask;
    ++PC;
}

void tZ80::OpSet() {
    const uint8_t op = Read(PC);
    const int r = op & 7;
    const uint8_t mask = static_cast<uint8_t>(1u << ((op >> 3) & 7));
    if (r == 6) Write(HL, static_cast<uint8_t>(Read(HL) | mask));
    else RegByCode(r) |= mask;
    ++PC;
}

void tZ80::FillCBTables() {
    ForEachIndex<64>([&](auto i) {
        constexpr int op = (i >> 3) & 7;
        constexpr int r = i & 7;
        if constexpr (r == 6) OpsCB[i] = &tZ80::OpShiftMemHL<op>;
        else OpsCB[i] = &tZ80::OpShiftR<op, r>;
    });
    for (int op = 0x00; op < 0x100; ++op) {
        const bool memory = (op & 7) == 6;
        if (op >= 0x40) OpsCB[op] = op < 0x80 ? &tZ80::OpBit : op < 0xC0 ? &tZ80::OpRes : &tZ80::OpSet;
        const bool bit = op >= 0x40 && op < 0x80;
        CyclesCB[op].Base = !memory ? 8 : bit ? 12 : 15;
    }
}

} // namespace kelvane
