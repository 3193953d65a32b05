// The DD and FD groups: IX and IY instructions, one set of handlers for both
// index registers (X: 0 IX, 1 IY). Unfilled slots make prefix + opcode a
// two-byte no-op.
#include "z80/table_fill.h"
#include "z80/z80_inline.h"

namespace kelvane {

namespace {

// Returns the high or low byte of a pair by reference, so the IXH, IXL, IYH and IYL handlers read
// and write that half in place.
template <bool Hi> uint8_t& Half(tRegPair& pair) {
    if constexpr (Hi) return pair.Hi();
    else return pair.Lo();
}

} // namespace

template <int X, int P> void tZ80::OpAddIndexPair() {
    tRegPair& index = Index<X>();
    // Slot 0x29 (p = 2) names HL in the unprefixed set; under DD or FD it names the index register
    // itself, so ADD IX,IX adds IX to itself, while the other codes take their pair from PairSP<P>
    // as ADD HL,rr does.
    const uint16_t other = P == 2 ? index.Word : PairSP<P>();
    index = Add16(index, other);
    ++PC;
}

// Handlers enter with PC on the second opcode byte, where the prefix handler's NextByte left it;
// NextWord and NextByte move it onto the last operand byte, and the closing ++PC steps past the
// instruction.
template <int X> void tZ80::OpLdIndexNN() {
    Index<X>() = NextWord();
    ++PC;
}

template <int X> void tZ80::OpLdMemNNIndex() {
    Operand = NextWord();
    WriteWord(Operand, Index<X>());
    ++PC;
}

template <int X> void tZ80::OpLdIndexMemNN() {
    Operand = NextWord();
    Index<X>() = ReadWord(Operand);
    ++PC;
}

template <int X> void tZ80::OpIncIndex() {
    ++Index<X>();
    ++PC;
}

template <int X> void tZ80::OpDecIndex() {
    --Index<X>();
    ++PC;
}

template <int X, bool Hi> void tZ80::OpIncIndexHalf() {
    uint8_t& half = Half<Hi>(Index<X>());
    half = Inc8(half);
    ++PC;
}

template <int X, bool Hi> void tZ80::OpDecIndexHalf() {
    uint8_t& half = Half<Hi>(Index<X>());
    half = Dec8(half);
    ++PC;
}

template <int X, bool Hi> void tZ80::OpLdIndexHalfN() {
    Half<Hi>(Index<X>()) = NextByte();
    ++PC;
}

template <int X> void tZ80::OpIncMemIndex() {
    // The byte after the opcode is the displacement d; the target is read, changed by Inc8 and
    // written back to the same address.
    const uint16_t address = IndexedAddress<X>(NextByte());
    Write(address, Inc8(Read(address)));
    ++PC;
}

template <int X> void tZ80::OpDecMemIndex() {
    const uint16_t address = IndexedAddress<X>(NextByte());
    Write(address, Dec8(Read(address)));
    ++PC;
}

template <int X> void tZ80::OpLdMemIndexN() {
    // The displacement comes before the immediate (DD 36 d n), so the address must be formed
    // before the second NextByte fetches the value.
    const uint16_t address = IndexedAddress<X>(NextByte());
    Write(address, NextByte());
    ++PC;
}

template <int X, int R> void tZ80::OpLdRMemIndex() {
    // R is a plain register code, so codes 4 and 5 reach the real H and L here, not the index
    // halves: 0x66 is LD H,(IX+d).
    Reg8<R>() = Read(IndexedAddress<X>(NextByte()));
    ++PC;
}

template <int X, int R> void tZ80::OpLdMemIndexR() {
    Write(IndexedAddress<X>(NextByte()), Reg8<R>());
    ++PC;
}

template <int X, int R, bool Hi> void tZ80::OpLdRIndexHalf() {
    Reg8<R>() = Half<Hi>(Index<X>());
    ++PC;
}

template <int X, bool Hi, int R> void tZ80::OpLdIndexHalfR() {
    Half<Hi>(Index<X>()) = Reg8<R>();
    ++PC;
}

template <int X, int Op, bool Hi> void tZ80::OpAluIndexHalf() {
    Alu<Op>(Half<Hi>(Index<X>()));
    ++PC;
}

template <int X, int Op> void tZ80::OpAluMemIndex() {
    Alu<Op>(Read(IndexedAddress<X>(NextByte())));
    ++PC;
}

template <int X> void tZ80::OpPopIndex() {
    Index<X>() = Pop();
    ++PC;
}

template <int X> void tZ80::OpExMemSPIndex() {
    // Operand holds the old stack word while the index register is written over it, then becomes
    // the new index value.
    Operand = ReadWord(SP);
    WriteWord(SP, Index<X>());
    Index<X>() = Operand;
    ++PC;
}

template <int X> void tZ80::OpPushIndex() {
    Push(Index<X>());
    ++PC;
}

// PC takes the index value itself, not a word read through it, and the ++PC is left out because PC
// is replaced.
template <int X> void tZ80::OpJpIndex() { PC = Index<X>(); }

template <int X> void tZ80::OpLdSPIndex() {
    SP = Index<X>();
    ++PC;
}

template <int X> void tZ80::PrefixIndexCB() {
    // Entered with PC on the CB byte; the layout is prefix, CB, d, operation, so adding 2 skips
    // the displacement and lands on the operation byte, which picks both the handler and its base
    // cost.
    PC = static_cast<uint16_t>(PC + 2);
    const uint8_t op = Read(PC);
    Charge(CyclesIndexCB[op].Base);
    if constexpr (X == 0) Dispatch(OpsDDCB, EntriesDDCB, op);
    else Dispatch(OpsFDCB, EntriesFDCB, op);
}

void tZ80::FillIndexTables() {
    // x arrives as an integral_constant so X stays a constant expression inside the templates; the
    // same lambda fills OpsDD with X = 0 and OpsFD with X = 1, giving both tables one layout.
    auto fill = [this](auto x, tOpTable& t) {
        constexpr int X = x;
        ForEachIndex<4>([&](auto i) {
            constexpr int p = i;
            t[0x09 + 16 * p] = &tZ80::OpAddIndexPair<X, p>;
        });
        t[0x21] = &tZ80::OpLdIndexNN<X>;
        t[0x22] = &tZ80::OpLdMemNNIndex<X>;
        t[0x2A] = &tZ80::OpLdIndexMemNN<X>;
        t[0x23] = &tZ80::OpIncIndex<X>;
        t[0x2B] = &tZ80::OpDecIndex<X>;
        t[0x24] = &tZ80::OpIncIndexHalf<X, true>;
        t[0x2C] = &tZ80::OpIncIndexHalf<X, false>;
        t[0x25] = &tZ80::OpDecIndexHalf<X, true>;
        t[0x2D] = &tZ80::OpDecIndexHalf<X, false>;
        t[0x26] = &tZ80::OpLdIndexHalfN<X, true>;
        t[0x2E] = &tZ80::OpLdIndexHalfN<X, false>;
        t[0x34] = &tZ80::OpIncMemIndex<X>;
        t[0x35] = &tZ80::OpDecMemIndex<X>;
        t[0x36] = &tZ80::OpLdMemIndexN<X>;
        // The seven byte registers B C D E H L A (codes 0-5, 7).
        ForEachIndex<8>([&](auto i) {
            constexpr int r = i;
            // Code 6 is skipped: 0x76 stays unfilled, and 0x74 and 0x75 keep LD (IX+d),H and L
            // from the 0x70 + r assignment.
            if constexpr (r != 6) {
                t[0x46 + 8 * r] = &tZ80::OpLdRMemIndex<X, r>;
                t[0x70 + r] = &tZ80::OpLdMemIndexR<X, r>;
                // Codes 4 and 5 are skipped, so 0x64, 0x65, 0x6C and 0x6D are left unfilled by
                // this loop.
                if constexpr (r != 4 && r != 5) {
                    t[0x44 + 8 * r] = &tZ80::OpLdRIndexHalf<X, r, true>;
                    t[0x45 + 8 * r] = &tZ80::OpLdRIndexHalf<X, r, false>;
                    t[0x60 + r] = &tZ80::OpLdIndexHalfR<X, true, r>;
                    t[0x68 + r] = &tZ80::OpLdIndexHalfR<X, false, r>;
                }
            }
        });
        // ALU A with IXH, IXL and (IX+d).
        ForEachIndex<8>([&](auto i) {
            constexpr int op = i;
            t[0x84 + 8 * op] = &tZ80::OpAluIndexHalf<X, op, true>;
            t[0x85 + 8 * op] = &tZ80::OpAluIndexHalf<X, op, false>;
            t[0x86 + 8 * op] = &tZ80::OpAluMemIndex<X, op>;
        });
        t[0xE1] = &tZ80::OpPopIndex<X>;
        t[0xE3] = &tZ80::OpExMemSPIndex<X>;
        t[0xE5] = &tZ80::OpPushIndex<X>;
        t[0xE9] = &tZ80::OpJpIndex<X>;
        t[0xF9] = &tZ80::OpLdSPIndex<X>;
        t[0xCB] = &tZ80::PrefixIndexCB<X>;
    };
    fill(std::integral_constant<int, 0>{}, OpsDD);
    fill(std::integral_constant<int, 1>{}, OpsFD);

    // CyclesIndex is one table for both prefixes, so these costs apply to IX and IY alike.
    tCycleTable& c = CyclesIndex;
    for (int p = 0; p < 4; ++p) c[0x09 + 16 * p].Base = 15;
    c[0x21].Base = 14;
    c[0x22].Base = c[0x2A].Base = 20;
    c[0x23].Base = c[0x2B].Base = 10;
    for (int op : {0x24, 0x25, 0x2C, 0x2D}) c[op].Base = 4;
    c[0x26].Base = c[0x2E].Base = 7;
    c[0x34].Base = c[0x35].Base = 23;
    c[0x36].Base = 19;
    // Only OpsDD is tested, which stands for OpsFD because both are filled by the same lambda;
    // slots left at OpDefault keep their cycle entry.
    for (int op = 0x40; op < 0xC0; ++op) {
        // Every (IX+d) operand costs 19; the register/IXH/IXL forms cost 4.
        if (OpsDD[op] == &tZ80::OpDefault) continue;
        // Low bits 6 mark an (IX+d) source and 0x70-0x77 an (IX+d) destination: 0x7E LD A,(IX+d)
        // costs 19, 0x7C LD A,IXH costs 4, and 0x76, though in range, was already skipped as
        // unfilled.
        const bool memory = (op & 7) == 6 || (op >= 0x70 && op < 0x78);
        c[op].Base = memory ? 19 : 4;
    }
    c[0xE1].Base = 14;
    c[0xE3].Base = 23;
    c[0xE5].Base = 15;
    c[0xE9].Base = 8;
    c[0xF9].Base = 10;
}

} // namespace kelvane
