/*
 * Flag tables and templated helpers for the Z80 core. SignZero and SignZeroParity are built at
 * compile time and give S, Z and P/V for a result byte; each arithmetic method adds its own
 * half-carry, overflow, N and carry bits before storing F. Templates keyed by opcode fields
 * (register, pair, index register, condition, ALU or shift operation) each reduce to one branch at
 * compile time. Word access puts the low byte at the lower address and wraps at 64K, and Push
 * lowers SP before writing while Pop reads before raising it, so each undoes the other.
 */
#pragma once
// Inline helpers of the processor shared by the handler files: register access
// by encoding, conditions, and the arithmetic with its flag rules.
#include <array>

#include "z80/z80.h"

namespace kelvane {

namespace z80flags {

// S and Z of a byte; S, Z and P/V (even parity) of a byte.
inline constexpr std::array<uint8_t, 256> SignZero = [] {
    // Only the sign bit and zero are recorded: 0x00 gives FlagZ alone, 0x80 gives the FlagS bit,
    // and 0x01 gives nothing.
    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[v] = static_cast<uint8_t>((v & FlagS) | (v == 0 ? FlagZ : 0));
    return table;
}();

inline constexpr std::array<uint8_t, 256> SignZeroParity = [] {
    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) {
        int bits = 0;
        // Counts the set bits, and an even count sets P/V. For example, 0x03 has two bits and gets
        // P/V, while 0x07 has three and does not.
        for (int b = 0; b < 8; ++b) bits += (v >> b) & 1;
        table[v] = static_cast<uint8_t>(SignZero[v] | ((bits & 1) == 0 ? FlagPV : 0));
    }
    return table;
}();

} // namespace z80flags

namespace z80bits {

// BIT, RES and SET take their bit number from bits 5-3 of the opcode.
inline uint8_t OpcodeBit(uint8_t op) { return static_cast<uint8_t>(1u << ((op >> 3) & 7)); }

// The mask comes from bits 5-3 of the opcode, so an op with 3 there gives 0x08. Set ORs the mask
// in, and otherwise the mask is cleared.
template <bool Set> inline uint8_t ResSet(uint8_t v, uint8_t op) {
    if constexpr (Set) return static_cast<uint8_t>(v | OpcodeBit(op));
    else return static_cast<uint8_t>(v & ~OpcodeBit(op));
}

// The rotates and shifts of the CB group (0 RLC .. 7 SRL): the result and the
// carry out, from the byte and the carry in. Both processor modes build F from it.
struct tShifted {
    uint8_t Result;
    uint8_t CarryOut;
};
// Works in unsigned, and only the final cast drops bits above 7. RLC of 0x81 gives r = 0x102 | 1 =
// 0x103, which stores 0x03 with carry out 1. SRA of 0x81 keeps bit 7 and gives 0xC0, and SLL
// always sets bit 0.
template <int Op> inline tShifted Shifted(uint8_t v, unsigned carryIn) {
    unsigned r = 0;
    unsigned carryOut = 0;
    if constexpr (Op == 0) { r = (v << 1) | (v >> 7); carryOut = v >> 7; }         // RLC
    else if constexpr (Op == 1) { r = (v >> 1) | (v << 7); carryOut = v & 1u; }    // RRC
    else if constexpr (Op == 2) { r = (v << 1) | carryIn; carryOut = v >> 7; }     // RL
    else if constexpr (Op == 3) { r = (v >> 1) | (carryIn << 7); carryOut = v & 1u; } // RR
    else if constexpr (Op == 4) { r = v << 1; carryOut = v >> 7; }                 // SLA
    else if constexpr (Op == 5) { r = (v >> 1) | (v & 0x80u); carryOut = v & 1u; } // SRA
    else if constexpr (Op == 6) { r = (v << 1) | 1u; carryOut = v >> 7; }          // SLL
    else { r = v >> 1; carryOut = v & 1u; }                                        // SRL
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(carryOut)};
}

} // namespace z80bits

// Follows the register field of the opcode: 0-5 are B, C, D, E, H and L, and 7 is A. A 6 fails to
// compile instead of silently picking a register.
template <int R> inline uint8_t& tZ80::Reg8() {
    static_assert(R >= 0 && R <= 7 && R != 6, "6 is the byte at (HL), not a register");
    if constexpr (R == 0) return B();
    else if constexpr (R == 1) return C();
    else if constexpr (R == 2) return D();
    else if constexpr (R == 3) return E();
    else if constexpr (R == 4) return H();
    else if constexpr (R == 5) return L();
    else return A();
}

// Pair field 0-3, where 3 selects SP. PairAF below differs only in that 3 selects AF.
template <int P> inline uint16_t& tZ80::PairSP() {
    if constexpr (P == 0) return BC.Word;
    else if constexpr (P == 1) return DE.Word;
    else if constexpr (P == 2) return HL.Word;
    else return SP;
}

template <int P> inline uint16_t& tZ80::PairAF() {
    if constexpr (P == 0) return BC.Word;
    else if constexpr (P == 1) return DE.Word;
    else if constexpr (P == 2) return HL.Word;
    else return AF.Word;
}

template <int X> inline tRegPair& tZ80::Index() {
    if constexpr (X == 0) return IX;
    else return IY;
}

// The displacement is sign-extended, so IX = 0x1000 with 0xFE addresses 0x0FFE. The cast to 16
// bits wraps the sum around 64K.
template <int X> inline uint16_t tZ80::IndexedAddress(uint8_t displacement) {
    return static_cast<uint16_t>(Index<X>() + static_cast<int8_t>(displacement));
}

// Condition field 0-7 tests Z, C, P/V and S in turn, with the even values true when the flag is
// clear and the odd values true when it is set.
template <int CC> inline bool tZ80::Condition() const {
    const uint8_t f = AF.Lo();
    if constexpr (CC == 0) return (f & FlagZ) == 0;
    else if constexpr (CC == 1) return (f & FlagZ) != 0;
    else if constexpr (CC == 2) return (f & FlagC) == 0;
    else if constexpr (CC == 3) return (f & FlagC) != 0;
    else if constexpr (CC == 4) return (f & FlagPV) == 0;
    else if constexpr (CC == 5) return (f & FlagPV) != 0;
    else if constexpr (CC == 6) return (f & FlagS) == 0;
    else return (f & FlagS) != 0;
}

// Two separate statements fix the order of the fetches, so the first byte read always becomes the
// low byte. Within a single expression the order would be unspecified.
inline uint16_t tZ80::NextWord() {
    const uint8_t low = NextByte();
    const uint8_t high = NextByte();
    return static_cast<uint16_t>(low | (high << 8));
}

// The high byte comes from address + 1 wrapped to 16 bits, so a read at 0xFFFF takes its high byte
// from 0x0000.
inline uint16_t tZ80::ReadWord(uint16_t address) const {
    const uint8_t low = Read(address);
    const uint8_t high = Read(static_cast<uint16_t>(address + 1));
    return static_cast<uint16_t>(low | (high << 8));
}

inline void tZ80::WriteWord(uint16_t address, uint16_t value) {
    Write(address, static_cast<uint8_t>(value));
    Write(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
}

// SP drops first, so with SP = 0x8000 the word lands at 0x7FFE and 0x7FFF, and the new SP points
// at it.
inline void tZ80::Push(uint16_t value) {
    SP = static_cast<uint16_t>(SP - 2);
    WriteWord(SP, value);
}

inline uint16_t tZ80::Pop() {
    const uint16_t value = ReadWord(SP);
    SP = static_cast<uint16_t>(SP + 2);
    return value;
}

// The Extra of a taken conditional instruction, looked up by the byte at PC.
inline void tZ80::ChargeMainExtra() { Charge(CyclesMain[Read(PC)].Extra); }

// Reads A itself rather than taking a first operand. With 0x7F + 0x01, the low nibbles 0xF + 0x1
// overflow (H), both operands are positive but the result 0x80 is negative (P/V), and there is no
// carry. N is left clear.
inline uint8_t tZ80::Add8(uint8_t y) {
    const unsigned x = AF.Hi();
    const unsigned r = x + y;
    F() = static_cast<uint8_t>(z80flags::SignZero[r & 0xFF] |
                               ((x & 0x0F) + (y & 0x0F) > 0x0F ? FlagH : 0) |
                               ((~(x ^ y) & (x ^ r) & 0x80) ? FlagPV : 0) | (r > 0xFF ? FlagC : 0));
    return static_cast<uint8_t>(r);
}

// Same as Add8 with the carry bit added in both the full sum and the nibble sum, so 0x0F + 0x00
// with carry set still gives H.
inline uint8_t tZ80::Adc8(uint8_t x, uint8_t y) {
    const unsigned c = AF.Lo() & FlagC;
    const unsigned r = unsigned{x} + y + c;
    F() = static_cast<uint8_t>(z80flags::SignZero[r & 0xFF] |
                               ((x & 0x0Fu) + (y & 0x0Fu) + c > 0x0F ? FlagH : 0) |
                               ((~(x ^ y) & (x ^ r) & 0x80) ? FlagPV : 0) | (r > 0xFF ? FlagC : 0));
    return static_cast<uint8_t>(r);
}

// C is set when x < y, and H when the low nibble of x is below that of y. P/V is set when the
// operands differ in sign and the result's sign differs from x: 0x80 - 0x01 = 0x7F sets P/V. N is
// always set.
inline uint8_t tZ80::Sub8(uint8_t x, uint8_t y) {
    const unsigned r = unsigned{x} - y;
    F() = static_cast<uint8_t>(z80flags::SignZero[r & 0xFF] | ((x & 0x0F) < (y & 0x0F) ? FlagH : 0) |
                               (((x ^ y) & (x ^ r) & 0x80) ? FlagPV : 0) | FlagN |
                               (x < y ? FlagC : 0));
    return static_cast<uint8_t>(r);
}

// Uses int so the difference can go negative. With x = 0, y = 0 and carry 1, the result is -1,
// stored as 0xFF, with both H and C set.
inline uint8_t tZ80::Sbc8(uint8_t x, uint8_t y) {
    const int c = AF.Lo() & FlagC;
    const unsigned r = static_cast<unsigned>(x - y - c);
    F() = static_cast<uint8_t>(z80flags::SignZero[r & 0xFF] |
                               ((x & 0x0F) - (y & 0x0F) - c < 0 ? FlagH : 0) |
                               (((x ^ y) & (x ^ r) & 0x80) ? FlagPV : 0) | FlagN |
                               (x - y - c < 0 ? FlagC : 0));
    return static_cast<uint8_t>(r);
}

// Only the flags of the subtraction are kept, and A is not written.
inline void tZ80::Cp8(uint8_t x, uint8_t y) { Sub8(x, y); }

// C is carried over unchanged. P/V is set only when 0x7F becomes 0x80, and H when the low nibble
// was 0x0F.
inline uint8_t tZ80::Inc8(uint8_t v) {
    const uint8_t r = static_cast<uint8_t>(v + 1);
    F() = static_cast<uint8_t>((AF.Lo() & FlagC) | z80flags::SignZero[r] |
                               ((v & 0x0F) == 0x0F ? FlagH : 0) | (v == 0x7F ? FlagPV : 0));
    return r;
}

// P/V is set only when 0x80 becomes 0x7F, and H when the low nibble was 0 and had to borrow. N is
// set.
inline uint8_t tZ80::Dec8(uint8_t v) {
    const uint8_t r = static_cast<uint8_t>(v - 1);
    F() = static_cast<uint8_t>((AF.Lo() & FlagC) | z80flags::SignZero[r] |
                               ((v & 0x0F) == 0 ? FlagH : 0) | (v == 0x80 ? FlagPV : 0) | FlagN);
    return r;
}

// S, Z and P/V keep their old values, and N is cleared. H is the carry out of bit 11, so 0x0FFF +
// 0x0001 sets H.
inline uint16_t tZ80::Add16(uint16_t x, uint16_t y) {
    const unsigned r = unsigned{x} + y;
    F() = static_cast<uint8_t>((AF.Lo() & (FlagS | FlagZ | FlagPV)) |
                               ((x & 0x0FFFu) + (y & 0x0FFFu) > 0x0FFF ? FlagH : 0) |
                               (r > 0xFFFF ? FlagC : 0));
    return static_cast<uint16_t>(r);
}

// S and Z are taken from the 16-bit result directly because the tables only cover bytes. Overflow
// uses bit 15 instead of bit 7.
inline uint16_t tZ80::Adc16(uint16_t x, uint16_t y) {
    const unsigned c = AF.Lo() & FlagC;
    const unsigned r = unsigned{x} + y + c;
    F() = static_cast<uint8_t>(((r & 0x8000) ? FlagS : 0) | ((r & 0xFFFF) == 0 ? FlagZ : 0) |
                               ((x & 0x0FFFu) + (y & 0x0FFFu) + c > 0x0FFF ? FlagH : 0) |
                               ((~(x ^ y) & (x ^ r) & 0x8000) ? FlagPV : 0) |
                               (r > 0xFFFF ? FlagC : 0));
    return static_cast<uint16_t>(r);
}

// full holds the signed difference, so a borrow past zero shows as full < 0 and sets C. For
// example, 0x0000 - 0x0001 gives r = 0xFFFF with S, H and C set.
inline uint16_t tZ80::Sbc16(uint16_t x, uint16_t y) {
    const int c = AF.Lo() & FlagC;
    const int full = x - y - c;
    const unsigned r = static_cast<unsigned>(full);
    F() = static_cast<uint8_t>(((r & 0x8000) ? FlagS : 0) | ((r & 0xFFFF) == 0 ? FlagZ : 0) |
                               ((x & 0x0FFF) - (y & 0x0FFF) - c < 0 ? FlagH : 0) |
                               (((x ^ y) & (x ^ r) & 0x8000) ? FlagPV : 0) | FlagN |
                               (full < 0 ? FlagC : 0));
    return static_cast<uint16_t>(r);
}

// Applies to AND, XOR and OR alike: S, Z and parity come from the result, H is set, and N and C
// end up clear.
inline void tZ80::LogicFlags(uint8_t v) {
    F() = static_cast<uint8_t>(z80flags::SignZeroParity[v] | FlagH);
}

// Keeps only the F bits in the 0x85 mask and sets H. Z is set when the bit chosen by the opcode is
// clear in v.
inline void tZ80::BitFlags(uint8_t v, uint8_t op) {
    F() = static_cast<uint8_t>((F() & 0x85) | FlagH | ((v & z80bits::OpcodeBit(op)) == 0 ? FlagZ : 0));
}

// Op follows the ALU field: ADD, ADC, SUB, SBC, AND, XOR, OR, CP. The logic ops write A first and
// then take flags from the new A, while CP leaves A alone.
template <int Op> inline void tZ80::Alu(uint8_t v) {
    uint8_t& a = A();
    if constexpr (Op == 0) a = Add8(v);
    else if constexpr (Op == 1) a = Adc8(a, v);
    else if constexpr (Op == 2) a = Sub8(a, v);
    else if constexpr (Op == 3) a = Sbc8(a, v);
    else if constexpr (Op == 4) LogicFlags(a &= v);
    else if constexpr (Op == 5) LogicFlags(a ^= v);
    else if constexpr (Op == 6) LogicFlags(a |= v);
    else Cp8(a, v);
}

// F is rebuilt from the result's S, Z and parity with the carry out ORed in, so H and N end up
// clear.
template <int Op> inline uint8_t tZ80::Shift(uint8_t v) {
    const auto [result, carryOut] = z80bits::Shifted<Op>(v, AF.Lo() & FlagC);
    F() = static_cast<uint8_t>(z80flags::SignZeroParity[result] | carryOut);
    return result;
}

} // namespace kelvane
