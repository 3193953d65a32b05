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

template <int R> void tZ80::OpBit() {
    if constexpr (R == 6) BitFlags(Read(HL), Read(PC));
    else BitFlags(Reg8<R>(), Read(PC));
    ++PC;
}

template <bool Set, int R> void tZ80::OpResSet() {
    const uint8_t op = Read(PC);
    if constexpr (R == 6) {
        Write(HL, z80bits::ResSet<Set>(Read(HL), op));
    } else {
        uint8_t& r = Reg8<R>();
        r = z80bits::ResSet<Set>(r, op);
    }
    ++PC;
}

void tZ80::FillCBTables() {
    ForEachIndex<64>([&](auto i) {
        constexpr int op = (i >> 3) & 7;
        constexpr int r = i & 7;
        if constexpr (r == 6) OpsCB[i] = &tZ80::OpShiftMemHL<op>;
        else OpsCB[i] = &tZ80::OpShiftR<op, r>;
    });
    // BIT, RES and SET: the operand is a template argument, the bit number is
    // decoded from the opcode.
    ForEachIndex<8>([&](auto i) {
        constexpr int r = i;
        for (int b = 0; b < 8; ++b) {
            OpsCB[0x40 + 8 * b + r] = &tZ80::OpBit<r>;
            OpsCB[0x80 + 8 * b + r] = &tZ80::OpResSet<false, r>;
            OpsCB[0xC0 + 8 * b + r] = &tZ80::OpResSet<true, r>;
        }
    });
    for (int op = 0x00; op < 0x100; ++op) {
        const bool memory = (op & 7) == 6;
        const bool bit = op >= 0x40 && op < 0x80;
        CyclesCB[op].Base = !memory ? 8 : bit ? 12 : 15;
    }
}

} // namespace kelvane
