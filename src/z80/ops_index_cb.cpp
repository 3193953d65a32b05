// The DD CB / FD CB group: rotates, shifts and bit operations on (IX+d) or
// (IY+d), including the forms that copy the result into a register. Entered
// with PC on the operation byte, the displacement one byte before it.
#include "z80/table_fill.h"
#include "z80/z80_inline.h"

namespace kelvane {

template <int X> uint16_t tZ80::IndexCBAddress() {
    --PC;
    return static_cast<uint16_t>(Index<X>() + static_cast<int8_t>(Read(PC)));
}

template <int X, int Op, int R> void tZ80::OpShiftMemIndex() {
    const uint16_t address = IndexCBAddress<X>();
    const uint8_t result = Shift<Op>(Read(address));
    Write(address, result);
    if constexpr (R != 6) Reg8<R>() = result; // the computed value, whatever memory kept
    PC = static_cast<uint16_t>(PC + 2);
}

template <int X> void tZ80::OpBitMemIndex() {
    const uint16_t address = IndexCBAddress<X>();
    const uint8_t op = Read(static_cast<uint16_t>(PC + 1));
    const uint8_t mask = static_cast<uint8_t>(1u << ((op >> 3) & 7));
    F() = static_cast<uint8_t>((F() & 0x85) | FlagH | ((Read(address) & mask) == 0 ? FlagZ : 0));
    PC = static_cast<uint16_t>(PC + 2);
}

template <int X, bool Set> void tZ80::OpResSetMemIndex() {
    const uint16_t address = IndexCBAddress<X>();
    const uint8_t op = Read(static_cast<uint16_t>(PC + 1));
    const uint8_t bit = static_cast<uint8_t>(1u << ((op >> 3) & 7));
    const uint8_t value = Read(address);
    Write(address, static_cast<uint8_t>(Set ? value | bit : value & ~bit));
    PC = static_cast<uint16_t>(PC + 2);
}

// The register receives the byte read back after the write, so ROM, video
// and keyboard addresses show what the memory map made of the write.
template <int X, bool Set> void tZ80::OpResSetMemIndexCopy() {
    const uint16_t address = IndexCBAddress<X>();
    const uint8_t op = Read(static_cast<uint16_t>(PC + 1));
    const uint8_t bit = static_cast<uint8_t>(1u << ((op >> 3) & 7));
    const uint8_t value = Read(address);
    Write(address, static_cast<uint8_t>(Set ? value | bit : value & ~bit));
    RegByCode(op & 7) = Read(address);
    PC = static_cast<uint16_t>(PC + 2);
}

void tZ80::FillIndexCBTables() {
    auto fill = [this](auto x, tOpTable& t) {
        constexpr int X = x;
        ForEachIndex<64>([&](auto i) {
            constexpr int op = (i >> 3) & 7;
            constexpr int r = i & 7;
            t[i] = &tZ80::OpShiftMemIndex<X, op, r>;
        });
        for (int op = 0x80; op < 0x100; ++op) {
            const bool set = op >= 0xC0;
            if ((op & 7) == 6)
                t[op] = set ? &tZ80::OpResSetMemIndex<X, true> : &tZ80::OpResSetMemIndex<X, false>;
            else
                t[op] = set ? &tZ80::OpResSetMemIndexCopy<X, true> : &tZ80::OpResSetMemIndexCopy<X, false>;
        }
        for (int b = 0; b < 8; ++b) t[0x46 + 8 * b] = &tZ80::OpBitMemIndex<X>;
    };
    fill(std::integral_constant<int, 0>{}, OpsDDCB);
    fill(std::integral_constant<int, 1>{}, OpsFDCB);

    for (int op = 0; op < 0x100; ++op) {
        const bool bitGroup = op >= 0x40 && op < 0x80;
        if (!bitGroup) CyclesIndexCB[op].Base = 23;
        else if ((op & 7) == 6) CyclesIndexCB[op].Base = 20;
    }
}

} // namespace kelvane
