// The ED group: 16-bit loads through memory, 16-bit ADC/SBC, NEG, the I
// register, LD A,R, RLD/RRD and the block instructions. The rest of the ED
// space (port I/O on (C), interrupt modes, RETN/RETI) is a two-byte no-op.
#include "z80/table_fill.h"
#include "z80/z80_inline.h"

namespace kelvane {

template <int P> void tZ80::OpSbcHL() {
    HL = Sbc16(HL, PairSP<P>());
    ++PC;
}

template <int P> void tZ80::OpAdcHL() {
    HL = Adc16(HL, PairSP<P>());
    ++PC;
}

template <int P> void tZ80::OpLdMemNNPair() {
    Operand = NextWord();
    WriteWord(Operand, PairSP<P>());
    ++PC;
}

template <int P> void tZ80::OpLdPairMemNN() {
    Operand = NextWord();
    PairSP<P>() = ReadWord(Operand);
    ++PC;
}

void tZ80::OpNeg() {
    const uint8_t a = A();
    const uint8_t r = static_cast<uint8_t>(0 - a);
    F() = static_cast<uint8_t>(z80flags::SignZero[r] | ((a & 0x0F) != 0 ? FlagH : 0) |
                               (a == 0x80 ? FlagPV : 0) | FlagN | (a != 0 ? FlagC : 0));
    A() = r;
    ++PC;
}

void tZ80::OpLdIA() {
    I = A();
    ++PC;
}

void tZ80::OpLdAI() {
    A() = I;
    ++PC;
}

void tZ80::OpLdAR() {
    A() = RandomByte();
    ++PC;
}

void tZ80::OpRld() {
    const uint8_t m = Read(HL);
    const uint8_t a = A();
    Write(HL, static_cast<uint8_t>((m << 4) | (a & 0x0F)));
    A() = static_cast<uint8_t>((a & 0xF0) | (m >> 4));
    F() = static_cast<uint8_t>((F() & FlagC) | z80flags::SignZeroParity[A()]);
    ++PC;
}

void tZ80::OpRrd() {
    const uint8_t m = Read(HL);
    const uint8_t a = A();
    Write(HL, static_cast<uint8_t>((a << 4) | (m >> 4)));
    A() = static_cast<uint8_t>((a & 0xF0) | (m & 0x0F));
    F() = static_cast<uint8_t>((F() & FlagC) | z80flags::SignZeroParity[A()]);
    ++PC;
}

// One pass of LDI/LDD/LDIR/LDDR. A repeating instruction leaves PC on its ED
// byte so that the next dispatch runs the next pass. Its Extra is taken by its
// own opcode: the pass may just have overwritten the byte at PC.
template <int Step, bool Repeat> void tZ80::OpBlockMove() {
    constexpr uint8_t RepeatOpcode = Step > 0 ? 0xB0 : 0xB8;
    F() = static_cast<uint8_t>(F() & 0xC1);
    Write(DE, Read(HL));
    DE += static_cast<uint16_t>(Step);
    HL += static_cast<uint16_t>(Step);
    --BC;
    if constexpr (Repeat) {
        if (BC != 0) {
            Charge(CyclesED[RepeatOpcode].Extra);
            --PC;
            return;
        }
    } else {
        if (BC != 0) F() = static_cast<uint8_t>(F() | FlagPV);
    }
    ++PC;
}

template <int Step, bool Repeat> void tZ80::OpBlockCompare() {
    constexpr uint8_t RepeatOpcode = Step > 0 ? 0xB1 : 0xB9;
    const uint8_t carry = F() & FlagC;
    Cp8(A(), Read(HL));
    HL += static_cast<uint16_t>(Step);
    --BC;
    F() = static_cast<uint8_t>((F() & ~(FlagC | FlagPV)) | carry | (BC != 0 ? FlagPV : 0));
    if constexpr (Repeat) {
        if (BC != 0 && (F() & FlagZ) == 0) {
            Charge(CyclesED[RepeatOpcode].Extra);
            --PC;
            return;
        }
    }
    ++PC;
}

void tZ80::FillEDTables() {
    tOpTable& t = OpsED;
    tCycleTable& c = CyclesED;
    ForEachIndex<4>([&](auto i) {
        constexpr int p = i;
        t[0x42 + 16 * p] = &tZ80::OpSbcHL<p>;
        t[0x4A + 16 * p] = &tZ80::OpAdcHL<p>;
        c[0x42 + 16 * p].Base = c[0x4A + 16 * p].Base = 15;
        t[0x43 + 16 * p] = &tZ80::OpLdMemNNPair<p>;
        t[0x4B + 16 * p] = &tZ80::OpLdPairMemNN<p>;
        c[0x43 + 16 * p].Base = c[0x4B + 16 * p].Base = 20;
    });
    t[0x44] = &tZ80::OpNeg;
    c[0x44].Base = 8;
    t[0x47] = &tZ80::OpLdIA;
    t[0x57] = &tZ80::OpLdAI;
    t[0x5F] = &tZ80::OpLdAR;
    c[0x47].Base = c[0x57].Base = c[0x5F].Base = 9;
    c[0x4F].Base = 4; // LD R,A: no refresh register, but the time passes
    t[0x67] = &tZ80::OpRrd;
    t[0x6F] = &tZ80::OpRld;
    c[0x67].Base = c[0x6F].Base = 18;

    t[0xA0] = &tZ80::OpBlockMove<1, false>;
    t[0xA8] = &tZ80::OpBlockMove<-1, false>;
    t[0xB0] = &tZ80::OpBlockMove<1, true>;
    t[0xB8] = &tZ80::OpBlockMove<-1, true>;
    t[0xA1] = &tZ80::OpBlockCompare<1, false>;
    t[0xA9] = &tZ80::OpBlockCompare<-1, false>;
    t[0xB1] = &tZ80::OpBlockCompare<1, true>;
    t[0xB9] = &tZ80::OpBlockCompare<-1, true>;
    for (int op : {0xA0, 0xA1, 0xA8, 0xA9}) c[op].Base = 16;
    for (int op : {0xB0, 0xB1, 0xB8, 0xB9}) c[op] = {1, 20};
}

} // namespace kelvane
