// The DD CB / FD CB group: rotates, shifts and bit operations on (IX+d) or
// (IY+d), including the forms that copy the result into a register. Entered
// with PC on the operation byte, the displacement one byte before it.
#include "z80/table_fill.h"
#include "z80/z80_inline.h"

namespace kelvane {

template <int X> uint16_t tZ80::IndexCBAddress() {
    --PC;
    return IndexedAddress<X>(Read(PC));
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
    BitFlags(Read(address), Read(static_cast<uint16_t>(PC + 1)));
    PC = static_cast<uint16_t>(PC + 2);
}

// The register receives the byte read back after the write, so ROM, video
// and keyboard addresses show what the memory map made of the write.
template <int X, bool Set, int R> void tZ80::OpResSetMemIndex() {
    const uint16_t address = IndexCBAddress<X>();
    const uint8_t op = Read(static_cast<uint16_t>(PC + 1));
    Write(address, z80bits::ResSet<Set>(Read(address), op));
    if constexpr (R != 6) Reg8<R>() = Read(address);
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
        ForEachIndex<128>([&](auto i) {
            constexpr bool set = i >= 64;
            constexpr int r = i & 7;
            t[0x80 + i] = &tZ80::OpResSetMemIndex<X, set, r>;
        });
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
