// The unprefixed instructions and the prefix handlers.
#include <array>
#include <utility>

#include "z80/table_fill.h"
#include "z80/z80_inline.h"

namespace kelvane {

namespace {

// Clock cycles of the unprefixed opcodes. Conditional instructions carry the
// extra cycles of the taken case separately.
constexpr std::array<int32_t, 256> MainBase = {
//  x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
     4, 10,  7,  6,  4,  4,  7,  4,  4, 11,  7,  6,  4,  4,  7,  4, // 0x
     8, 10,  7,  6,  4,  4,  7,  4, 12, 11,  7,  6,  4,  4,  7,  4, // 1x
     7, 10, 16,  6,  4,  4,  7,  4,  7, 11, 16,  6,  4,  4,  7,  4, // 2x
     7, 10, 13,  6, 11, 11, 10,  4,  7, 11, 13,  6,  4,  4,  7,  4, // 3x
     3,  3,  3,  3,  3,  3,  7,  3,  3,  3,  3,  3,  3,  3,  7,  3, // 4x
     3,  3,  3,  3,  3,  3,  7,  3,  3,  3,  3,  3,  3,  3,  7,  3, // 5x
     3,  3,  3,  3,  3,  3,  7,  3,  3,  3,  3,  3,  3,  3,  7,  3, // 6x
     7,  7,  7,  7,  7,  7,  4,  7,  3,  3,  3,  3,  3,  3,  7,  3, // 7x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4, // 8x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4, // 9x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4, // Ax
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4, // Bx
     5, 10,  1, 10,  1, 11,  7, 11,  5, 10,  1,  0,  1, 17,  7, 11, // Cx
     5, 10,  1, 11,  1, 11,  7, 11,  5,  4,  1, 11,  1,  0,  7, 11, // Dx
     5, 10,  1, 19,  1, 11,  7, 11,  5,  4,  1,  4,  1,  0,  7, 11, // Ex
     5, 10,  1,  0,  1, 11,  7, 11,  5,  6,  1,  0,  1,  0,  7, 11, // Fx
};

// Cycles added on top of an opcode's base cost when its condition holds; FillMainTables copies
// them into CyclesMain[].Extra and only the taken paths call ChargeMainExtra.
struct tExtraCycles {
    uint8_t Opcode;
    int32_t Extra;
};

// The taken path adds Extra to Base: JR NZ costs 7 from MainBase, or 12 when it jumps; DJNZ 8 or
// 13; CALL NZ 1 or 17. Unconditional JR, JP and CALL carry their whole cost in MainBase.
constexpr tExtraCycles MainExtra[] = {
    {0x10, 5}, {0x20, 5}, {0x28, 5}, {0x30, 5}, {0x38, 5},       // DJNZ, JR cc
    {0xC0, 6}, {0xC8, 6}, {0xD0, 6}, {0xD8, 6},                  // RET cc
    {0xE0, 6}, {0xE8, 6}, {0xF0, 6}, {0xF8, 6},
    {0xC2, 9}, {0xCA, 9}, {0xD2, 9}, {0xDA, 9},                  // JP cc
    {0xE2, 9}, {0xEA, 9}, {0xF2, 9}, {0xFA, 9},
    {0xC4, 16}, {0xCC, 16}, {0xD4, 16}, {0xDC, 16},              // CALL cc
    {0xE4, 16}, {0xEC, 16}, {0xF4, 16}, {0xFC, 16},
};

// One row of the DAA correction table: the first row matching C, the high
// nibble, H and the low nibble gives the correction and the carry after it.
struct tDaaRow {
    bool Carry;
    // Inclusive bounds on the high nibble of A, tested with >= and <= in OpDaa.
    uint8_t HiMin, HiMax;
    bool Half;
    uint8_t LoMin, LoMax;
    // Passed to Add8, so in the subtract table 0xFA, 0xA0 and 0x9A act as -0x06, -0x60 and -0x66
    // modulo 256.
    uint8_t Add;
    bool CarryAfter;
};

// Rows are tried in order and the first match wins. After an ADD with C and H clear, A = 0x1C has
// high nibble 1 and low nibble 0xC, fails the first row and matches the second, which adds 0x06 to
// give 0x22 with carry clear.
constexpr tDaaRow DaaAfterAdd[] = {
    {false, 0x0, 0x9, false, 0x0, 0x9, 0x00, false},
    {false, 0x0, 0x8, false, 0xA, 0xF, 0x06, false},
    {false, 0x0, 0x9, true, 0x0, 0x3, 0x06, false},
    {false, 0xA, 0xF, false, 0x0, 0x9, 0x60, true},
    {false, 0x9, 0xF, false, 0xA, 0xF, 0x66, true},
    {false, 0xA, 0xF, true, 0x0, 0x3, 0x66, true},
    {true, 0x0, 0x2, false, 0x0, 0x9, 0x60, true},
    {true, 0x0, 0x2, false, 0xA, 0xF, 0x66, true},
    {true, 0x0, 0x3, true, 0x0, 0x3, 0x66, true},
};

// Used when N is set. After a SUB with H set and C clear, A = 0x0F matches the second row: 0x0F +
// 0xFA wraps to 0x09, carry clear.
constexpr tDaaRow DaaAfterSubtract[] = {
    {false, 0x0, 0x9, false, 0x0, 0x9, 0x00, false},
    {false, 0x0, 0x8, true, 0x6, 0xF, 0xFA, false},
    {true, 0x7, 0xF, false, 0x0, 0x9, 0xA0, true},
    {true, 0x6, 0xF, true, 0x6, 0xF, 0x9A, true},
};

} // namespace

// ---- Loads ----

template <int D, int S> void tZ80::OpLdRR() {
    Reg8<D>() = Reg8<S>();
    ++PC;
}

template <int D> void tZ80::OpLdRMemHL() {
    Reg8<D>() = Read(HL);
    ++PC;
}

template <int S> void tZ80::OpLdMemHLR() {
    Write(HL, Reg8<S>());
    ++PC;
}

// Handlers enter with PC on the opcode; NextByte and NextWord move it onto the last operand byte,
// and the closing ++PC steps past the instruction.
template <int D> void tZ80::OpLdRN() {
    Reg8<D>() = NextByte();
    ++PC;
}

void tZ80::OpLdMemHLN() {
    Write(HL, NextByte());
    ++PC;
}

void tZ80::OpLdAMemBC() {
    A() = Read(BC);
    ++PC;
}

void tZ80::OpLdAMemDE() {
    A() = Read(DE);
    ++PC;
}

void tZ80::OpLdMemBCA() {
    Write(BC, A());
    ++PC;
}

void tZ80::OpLdMemDEA() {
    Write(DE, A());
    ++PC;
}

void tZ80::OpLdAMemNN() {
    A() = Read(NextWord());
    ++PC;
}

void tZ80::OpLdMemNNA() {
    Write(NextWord(), A());
    ++PC;
}

template <int P> void tZ80::OpLdPairNN() {
    PairSP<P>() = NextWord();
    ++PC;
}

void tZ80::OpLdHLMemNN() {
    Operand = NextWord();
    HL = ReadWord(Operand);
    ++PC;
}

void tZ80::OpLdMemNNHL() {
    Operand = NextWord();
    WriteWord(Operand, HL);
    ++PC;
}

void tZ80::OpLdSPHL() {
    SP = HL;
    ++PC;
}

// ---- 8-bit arithmetic ----

template <int Op, int S> void tZ80::OpAluR() {
    Alu<Op>(Reg8<S>());
    ++PC;
}

template <int Op> void tZ80::OpAluMemHL() {
    Alu<Op>(Read(HL));
    ++PC;
}

template <int Op> void tZ80::OpAluN() {
    Alu<Op>(NextByte());
    ++PC;
}

template <int R> void tZ80::OpIncR() {
    uint8_t& r = Reg8<R>();
    r = Inc8(r);
    ++PC;
}

template <int R> void tZ80::OpDecR() {
    uint8_t& r = Reg8<R>();
    r = Dec8(r);
    ++PC;
}

void tZ80::OpIncMemHL() {
    Write(HL, Inc8(Read(HL)));
    ++PC;
}

void tZ80::OpDecMemHL() {
    Write(HL, Dec8(Read(HL)));
    ++PC;
}

// ---- 16-bit arithmetic ----

template <int P> void tZ80::OpIncPair() {
    // Wraps modulo 65536 through the cast (0xFFFF + 1 gives 0) and leaves F alone.
    uint16_t& rr = PairSP<P>();
    rr = static_cast<uint16_t>(rr + 1);
    ++PC;
}

template <int P> void tZ80::OpDecPair() {
    uint16_t& rr = PairSP<P>();
    rr = static_cast<uint16_t>(rr - 1);
    ++PC;
}

template <int P> void tZ80::OpAddHLPair() {
    HL = Add16(HL, PairSP<P>());
    ++PC;
}

// ---- Accumulator rotates and flag operations ----

void tZ80::OpRlca() {
    // Mask 0xEC clears bits 4, 1 and 0 of F and keeps the rest; old bit 7 goes both to bit 0 and
    // into C, so A = 0x81 becomes 0x03 with C set.
    const uint8_t a = A();
    A() = static_cast<uint8_t>((a << 1) | (a >> 7));
    F() = static_cast<uint8_t>((F() & 0xEC) | (a >> 7));
    ++PC;
}

void tZ80::OpRrca() {
    const uint8_t a = A();
    A() = static_cast<uint8_t>((a >> 1) | (a << 7));
    F() = static_cast<uint8_t>((F() & 0xEC) | (a & 1));
    ++PC;
}

void tZ80::OpRla() {
    // The old carry enters bit 0 and old bit 7 becomes the new carry: A = 0x80 with C clear gives
    // 0x00 with C set.
    const uint8_t a = A();
    A() = static_cast<uint8_t>((a << 1) | (F() & FlagC));
    F() = static_cast<uint8_t>((F() & 0xEC) | (a >> 7));
    ++PC;
}

void tZ80::OpRra() {
    const uint8_t a = A();
    A() = static_cast<uint8_t>((a >> 1) | ((F() & FlagC) << 7));
    F() = static_cast<uint8_t>((F() & 0xEC) | (a & 1));
    ++PC;
}

// N picks the table, and a row must match C, H and both nibble ranges. Add8's flags stand except C
// and N, which come from the row and the old N. When no row matches, A and F are left as they
// were.
void tZ80::OpDaa() {
    const uint8_t a = A();
    const uint8_t f = F();
    const bool subtract = (f & FlagN) != 0;
    const bool carry = (f & FlagC) != 0;
    const bool half = (f & FlagH) != 0;
    const int hi = a >> 4;
    const int lo = a & 0x0F;
    auto matches = [&](const tDaaRow& row) {
        return row.Carry == carry && row.Half == half && hi >= row.HiMin && hi <= row.HiMax &&
               lo >= row.LoMin && lo <= row.LoMax;
    };
    auto apply = [&](const auto& rows) {
        for (const tDaaRow& row : rows) {
            if (!matches(row)) continue;
            A() = Add8(row.Add);
            F() = static_cast<uint8_t>((F() & ~(FlagC | FlagN)) | (row.CarryAfter ? FlagC : 0) |
                                       (subtract ? FlagN : 0));
            return;
        }
    };
    if (subtract) apply(DaaAfterSubtract);
    else apply(DaaAfterAdd);
    ++PC;
}

// Sets H and N and keeps every other flag.
void tZ80::OpCpl() {
    A() = static_cast<uint8_t>(~A());
    F() = static_cast<uint8_t>(F() | FlagH | FlagN);
    ++PC;
}

void tZ80::OpScf() {
    // 0xC5 keeps bits 7, 6, 2 and 0 and clears bits 5, 4, 3 and 1 before C is set.
    F() = static_cast<uint8_t>((F() & 0xC5) | FlagC);
    ++PC;
}

void tZ80::OpCcf() {
    const uint8_t f = F();
    // The old carry moves into H and C is inverted: with C set the result has H set and C clear;
    // with C clear, C is set and H clear. Bits 5, 3 and 1 are cleared by 0xC4.
    F() = static_cast<uint8_t>((f & 0xC4) | ((f & FlagC) ? FlagH : FlagC));
    ++PC;
}

// ---- Exchanges and the stack ----

void tZ80::OpExAF() {
    std::swap(AF.Word, AF2.Word);
    ++PC;
}

void tZ80::OpExx() {
    std::swap(BC.Word, BC2.Word);
    std::swap(DE.Word, DE2.Word);
    std::swap(HL.Word, HL2.Word);
    ++PC;
}

void tZ80::OpExDEHL() {
    std::swap(DE.Word, HL.Word);
    ++PC;
}

void tZ80::OpExMemSPHL() {
    // Operand holds the stack word until HL has been written over it.
    Operand = ReadWord(SP);
    WriteWord(SP, HL);
    HL = Operand;
    ++PC;
}

// Push and pop take their pair from PairAF<Q>, where the other 16-bit handlers use PairSP<P>.
template <int Q> void tZ80::OpPush() {
    Push(PairAF<Q>());
    ++PC;
}

template <int Q> void tZ80::OpPop() {
    PairAF<Q>() = Pop();
    ++PC;
}

// ---- Jumps, calls and returns ----

void tZ80::OpJp() {
    // No ++PC: PC is replaced by the target. The conditional forms reuse this after charging their
    // extra cycles.
    Operand = NextWord();
    PC = Operand;
}

template <int CC> void tZ80::OpJpCC() {
    if (Condition<CC>()) {
        ChargeMainExtra();
        OpJp();
    } else {
        // Not taken: skip the opcode and its two address bytes.
        PC = static_cast<uint16_t>(PC + 3);
    }
}

void tZ80::OpJpHL() { PC = HL; }

void tZ80::OpJr() {
    // NextByte leaves PC on d, so PC + 1 + d counts from the next instruction: a JR at 0x1000 with
    // d = 0xFE lands back on 0x1000.
    const auto d = static_cast<int8_t>(NextByte());
    PC = static_cast<uint16_t>(PC + 1 + d);
}

template <int CC> void tZ80::OpJrCC() {
    if (Condition<CC>()) {
        ChargeMainExtra();
        OpJr();
    } else {
        PC = static_cast<uint16_t>(PC + 2);
    }
}

void tZ80::OpDjnz() {
    // B is decremented before the test, so B = 0 on entry wraps to 0xFF and the loop runs 256
    // times.
    if (--B() != 0) {
        ChargeMainExtra();
        OpJr();
    } else {
        PC = static_cast<uint16_t>(PC + 2);
    }
}

void tZ80::OpCall() {
    Operand = NextWord();
    // NextWord leaves PC on the high address byte, so PC + 1 is the byte after the three-byte
    // CALL: a CALL at 0x8000 pushes 0x8003.
    Push(static_cast<uint16_t>(PC + 1));
    PC = Operand;
}

template <int CC> void tZ80::OpCallCC() {
    if (Condition<CC>()) {
        ChargeMainExtra();
        OpCall();
    } else {
        PC = static_cast<uint16_t>(PC + 3);
    }
}

void tZ80::OpRet() { PC = Pop(); }

template <int CC> void tZ80::OpRetCC() {
    if (Condition<CC>()) {
        ChargeMainExtra();
        OpRet();
    } else {
        ++PC;
    }
}

template <int P> void tZ80::OpRst() {
    Push(static_cast<uint16_t>(PC + 1));
    // P is the target 8 * r from the table fill, 0x00 to 0x38; PC + 1 is the byte after the
    // one-byte RST.
    PC = P;
}

// ---- Ports, interrupts, HALT ----

// The cassette port may reach the host, and through it any run flag.
void tZ80::OpOut() {
    Control.StopWord = true;
    const uint8_t port = NextByte();
    // Ports other than the two cassette ports are ignored.
    if (port == CassetteMotorPort) Cassette.MotorControl(A());
    else if (port == CassetteDataPort) Cassette.SaveByte(A());
    ++PC;
}

void tZ80::OpIn() {
    Control.StopWord = true;
    const uint8_t port = NextByte();
    // Any port but the cassette data port reads as 0xFF.
    A() = 0xFF;
    if (port == CassetteDataPort) A() = Cassette.LoadByte();
    ++PC;
}

void tZ80::OpDi() {
    IFF = 0;
    ++PC;
}

void tZ80::OpEi() {
    IFF = 1;
    ++PC;
}

// No interrupt can end a HALT; the execution loop waits for a reset instead.
void tZ80::OpHalt() {
    Halted = true;
    Memory.NoYield = true;
    Memory.YieldRequest = true;
    Control.StopWord = true;
    ++PC;
}

// ---- Prefixes ----

void tZ80::PrefixCB() {
    // NextByte leaves PC on the second opcode, which the group handler's ++PC steps past. MainBase
    // holds 0 for CB, DD, ED and FD, so a prefixed instruction's cost comes from its group's Base
    // plus any Extra its handler charges.
    const uint8_t op = NextByte();
    Charge(CyclesCB[op].Base);
    Dispatch(OpsCB, EntriesCB, op);
}

void tZ80::PrefixDD() {
    const uint8_t op = NextByte();
    Charge(CyclesIndex[op].Base);
    Dispatch(OpsDD, EntriesDD, op);
}

void tZ80::PrefixED() {
    const uint8_t op = NextByte();
    Charge(CyclesED[op].Base);
    Dispatch(OpsED, EntriesED, op);
}

void tZ80::PrefixFD() {
    const uint8_t op = NextByte();
    Charge(CyclesIndex[op].Base);
    Dispatch(OpsFD, EntriesFD, op);
}

// ---- Table ----

void tZ80::FillMainTables() {
    // Only the opcodes listed in MainExtra receive an Extra here.
    for (int op = 0; op < 256; ++op) CyclesMain[op].Base = MainBase[op];
    for (const tExtraCycles& entry : MainExtra) CyclesMain[entry.Opcode].Extra = entry.Extra;

    tOpTable& t = OpsMain;
    // 40h-7Fh: LD r,r' with (HL) forms and HALT in the middle.
    ForEachIndex<64>([&](auto i) {
        // Bits 5-3 of i give the destination and bits 2-0 the source, with 6 meaning (HL): 0x7E
        // has d = 7, s = 6 and becomes LD A,(HL), while 0x76 becomes HALT.
        constexpr int d = (i >> 3) & 7;
        constexpr int s = i & 7;
        if constexpr (d == 6 && s == 6) t[0x40 + i] = &tZ80::OpHalt;
        else if constexpr (d == 6) t[0x40 + i] = &tZ80::OpLdMemHLR<s>;
        else if constexpr (s == 6) t[0x40 + i] = &tZ80::OpLdRMemHL<d>;
        else t[0x40 + i] = &tZ80::OpLdRR<d, s>;
    });
    // 80h-BFh: ALU A,s; C6h + 8k: ALU A,n.
    ForEachIndex<64>([&](auto i) {
        // 0x96 gives op = 2 and s = 6, so it runs OpAluMemHL<2>.
        constexpr int op = (i >> 3) & 7;
        constexpr int s = i & 7;
        if constexpr (s == 6) t[0x80 + i] = &tZ80::OpAluMemHL<op>;
        else t[0x80 + i] = &tZ80::OpAluR<op, s>;
    });
    ForEachIndex<8>([&](auto i) {
        constexpr int r = i;
        t[0xC6 + 8 * r] = &tZ80::OpAluN<r>;
        // For r = 6 the (HL) forms take the slots 0x34-0x36 that 0x04 + 8r and its neighbours
        // would name.
        if constexpr (r == 6) {
            t[0x34] = &tZ80::OpIncMemHL;
            t[0x35] = &tZ80::OpDecMemHL;
            t[0x36] = &tZ80::OpLdMemHLN;
        } else {
            t[0x04 + 8 * r] = &tZ80::OpIncR<r>;
            t[0x05 + 8 * r] = &tZ80::OpDecR<r>;
            t[0x06 + 8 * r] = &tZ80::OpLdRN<r>;
        }
        // RST targets step by 8: 0xC7 goes to 0x00 and 0xFF to 0x38.
        t[0xC7 + 8 * r] = &tZ80::OpRst<8 * r>;
    });
    ForEachIndex<4>([&](auto i) {
        constexpr int p = i;
        t[0x01 + 16 * p] = &tZ80::OpLdPairNN<p>;
        t[0x03 + 16 * p] = &tZ80::OpIncPair<p>;
        t[0x09 + 16 * p] = &tZ80::OpAddHLPair<p>;
        t[0x0B + 16 * p] = &tZ80::OpDecPair<p>;
        t[0xC1 + 16 * p] = &tZ80::OpPop<p>;
        t[0xC5 + 16 * p] = &tZ80::OpPush<p>;
        // JR cc exists only at 0x20, 0x28, 0x30 and 0x38, so it uses cc 0-3 of the same Condition
        // numbering as the eight RET, JP and CALL forms.
        t[0x20 + 8 * p] = &tZ80::OpJrCC<p>;
    });
    ForEachIndex<8>([&](auto i) {
        constexpr int cc = i;
        t[0xC0 + 8 * cc] = &tZ80::OpRetCC<cc>;
        t[0xC2 + 8 * cc] = &tZ80::OpJpCC<cc>;
        t[0xC4 + 8 * cc] = &tZ80::OpCallCC<cc>;
    });

    t[0x02] = &tZ80::OpLdMemBCA;
    t[0x07] = &tZ80::OpRlca;
    t[0x08] = &tZ80::OpExAF;
    t[0x0A] = &tZ80::OpLdAMemBC;
    t[0x0F] = &tZ80::OpRrca;
    t[0x10] = &tZ80::OpDjnz;
    t[0x12] = &tZ80::OpLdMemDEA;
    t[0x17] = &tZ80::OpRla;
    t[0x18] = &tZ80::OpJr;
    t[0x1A] = &tZ80::OpLdAMemDE;
    t[0x1F] = &tZ80::OpRra;
    t[0x22] = &tZ80::OpLdMemNNHL;
    t[0x27] = &tZ80::OpDaa;
    t[0x2A] = &tZ80::OpLdHLMemNN;
    t[0x2F] = &tZ80::OpCpl;
    t[0x32] = &tZ80::OpLdMemNNA;
    t[0x37] = &tZ80::OpScf;
    t[0x3A] = &tZ80::OpLdAMemNN;
    t[0x3F] = &tZ80::OpCcf;
    t[0xC3] = &tZ80::OpJp;
    t[0xC9] = &tZ80::OpRet;
    t[0xCB] = &tZ80::PrefixCB;
    t[0xCD] = &tZ80::OpCall;
    t[0xD3] = &tZ80::OpOut;
    t[0xD9] = &tZ80::OpExx;
    t[0xDB] = &tZ80::OpIn;
    t[0xDD] = &tZ80::PrefixDD;
    t[0xE3] = &tZ80::OpExMemSPHL;
    t[0xE9] = &tZ80::OpJpHL;
    t[0xEB] = &tZ80::OpExDEHL;
    t[0xED] = &tZ80::PrefixED;
    t[0xF3] = &tZ80::OpDi;
    t[0xF9] = &tZ80::OpLdSPHL;
    t[0xFB] = &tZ80::OpEi;
    t[0xFD] = &tZ80::PrefixFD;
}

} // namespace kelvane
