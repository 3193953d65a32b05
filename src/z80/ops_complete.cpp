// The complete mode: the real Z80's behaviour where it differs from the
// as-specified tables. FillCompleteTables writes these handlers and the
// documented cycle counts over the as-specified tables; instructions that
// behave the same keep their as-specified handlers. Also the interrupt
// acceptance and the boundary checks of the complete mode's loops.
#include <utility>

#include "z80/table_fill.h"
#include "z80/z80_inline.h"

namespace kelvane {

namespace {

// Masks for bits 5 and 3 of F, which the handlers below copy from a result, an operand or an
// address byte; Flags53 combines the two so one AND takes both copies.
constexpr uint8_t Flag5 = 0x20;
constexpr uint8_t Flag3 = 0x08;
constexpr uint8_t Flags53 = Flag5 | Flag3;

// S, Z and the copies of bits 5 and 3; with P/V as even parity.
constexpr std::array<uint8_t, 256> SZ53 = [] {
    // Built at compile time: for each byte value, the S and Z bits from z80flags::SignZero ORed
    // with that value's own bits 5 and 3. For example, entry 0x28 carries both copy bits in
    // addition to its sign and zero bits.
    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) table[v] = static_cast<uint8_t>(z80flags::SignZero[v] | (v & Flags53));
    return table;
}();

// The same as SZ53, but taken from z80flags::SignZeroParity, so P/V also holds the even parity of
// the value. The logic ops, shifts, DAA and IN use it.
constexpr std::array<uint8_t, 256> SZ53P = [] {
    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) table[v] = static_cast<uint8_t>(z80flags::SignZeroParity[v] | (v & Flags53));
    return table;
}();

// Clock cycles of the unprefixed opcodes as documented; taken conditionals
// add their Extra.
constexpr std::array<int32_t, 256> CompleteMainBase = {
//  x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
     4, 10,  7,  6,  4,  4,  7,  4,  4, 11,  7,  6,  4,  4,  7,  4, // 0x
     8, 10,  7,  6,  4,  4,  7,  4, 12, 11,  7,  6,  4,  4,  7,  4, // 1x
     7, 10, 16,  6,  4,  4,  7,  4,  7, 11, 16,  6,  4,  4,  7,  4, // 2x
     7, 10, 13,  6, 11, 11, 10,  4,  7, 11, 13,  6,  4,  4,  7,  4, // 3x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4, // 4x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4, // 5x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4, // 6x
     7,  7,  7,  7,  7,  7,  4,  7,  4,  4,  4,  4,  4,  4,  7,  4, // 7x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4, // 8x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4, // 9x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4, // Ax
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4, // Bx
     5, 10, 10, 10, 10, 11,  7, 11,  5, 10, 10,  0, 10, 17,  7, 11, // Cx
     5, 10, 10, 11, 10, 11,  7, 11,  5,  4, 10, 11, 10,  0,  7, 11, // Dx
     5, 10, 10, 19, 10, 11,  7, 11,  5,  4, 10,  4, 10,  0,  7, 11, // Ex
     5, 10, 10,  4, 10, 11,  7, 11,  5,  6, 10,  4, 10,  0,  7, 11, // Fx
};

} // namespace

// Static handlers that each take the processor by reference. Op<> below wraps them into tOpHandler
// entries through tZ80::Call, so the Fill functions can write them into the processor's dispatch
// tables.
struct tCompleteOps {
    using Z = tZ80;

    // ---- Flag rules of the real chip ----

    static uint8_t Add8(Z& z, uint8_t x, uint8_t y, unsigned carry) {
        // The sum is formed in unsigned, so a carry out lands in bit 8. The half carry is bit 4 of
        // x^y^r. Overflow needs both operands to share a sign that the result lacks. For example,
        // 0x7F + 0x01 = 0x80 sets P/V, and x^y^r = 0xFE sets H.
        const unsigned r = unsigned{x} + y + carry;
        z.F() = static_cast<uint8_t>(SZ53[r & 0xFF] | ((x ^ y ^ r) & FlagH) |
                                     ((~(x ^ y) & (x ^ r) & 0x80) ? FlagPV : 0) | (r > 0xFF ? FlagC : 0));
        return static_cast<uint8_t>(r);
    }

    static uint8_t Sub8(Z& z, uint8_t x, uint8_t y, unsigned carry) {
        // On a borrow the unsigned difference wraps, so every bit above bit 7 is set, and bit 8
        // alone gives the carry. For example, 0x00 - 0x01 gives r = 0xFFFFFFFF: the result is 0xFF
        // with C set. P/V stays clear, because the operands differ in sign only where the result
        // agrees with x.
        const unsigned r = unsigned{x} - y - carry;
        z.F() = static_cast<uint8_t>(SZ53[r & 0xFF] | ((x ^ y ^ r) & FlagH) |
                                     (((x ^ y) & (x ^ r) & 0x80) ? FlagPV : 0) | FlagN | ((r >> 8) & FlagC));
        return static_cast<uint8_t>(r);
    }

    // Op numbers follow the opcode's bits 5 to 3: 0 ADD, 1 ADC, 2 SUB, 3 SBC, 4 AND, 5 XOR, 6 OR
    // and 7 CP. The carry is read before any branch rewrites F. AND also sets H. XOR and OR leave
    // only SZ53P of the result.
    template <int Op> static void Alu(Z& z, uint8_t v) {
        uint8_t& a = z.A();
        const unsigned carry = z.F() & FlagC;
        if constexpr (Op == 0) a = Add8(z, a, v, 0);
        else if constexpr (Op == 1) a = Add8(z, a, v, carry);
        else if constexpr (Op == 2) a = Sub8(z, a, v, 0);
        else if constexpr (Op == 3) a = Sub8(z, a, v, carry);
        else if constexpr (Op == 4) z.F() = static_cast<uint8_t>(SZ53P[a &= v] | FlagH);
        else if constexpr (Op == 5) z.F() = SZ53P[a ^= v];
        else if constexpr (Op == 6) z.F() = SZ53P[a |= v];
        else { // CP: bits 5 and 3 from the operand
            // CP throws the difference away and keeps A. Only the flags of the subtraction
            // survive, with their bits 5 and 3 then replaced.
            Sub8(z, a, v, 0);
            z.F() = static_cast<uint8_t>((z.F() & ~Flags53) | (v & Flags53));
        }
    }

    static uint8_t Inc8(Z& z, uint8_t v) {
        // INC keeps C. H is set when the result's low nibble wraps to zero, as in 0x0F to 0x10.
        // P/V is set only for 0x7F to 0x80.
        const uint8_t r = static_cast<uint8_t>(v + 1);
        z.F() = static_cast<uint8_t>((z.F() & FlagC) | SZ53[r] | ((r & 0x0F) == 0 ? FlagH : 0) |
                                     (r == 0x80 ? FlagPV : 0));
        return r;
    }

    static uint8_t Dec8(Z& z, uint8_t v) {
        // DEC keeps C. H comes from the borrow out of the low nibble, so it is tested on the old
        // value: 0x10 to 0x0F sets it. P/V is set only for 0x80 to 0x7F.
        const uint8_t r = static_cast<uint8_t>(v - 1);
        z.F() = static_cast<uint8_t>((z.F() & FlagC) | SZ53[r] | ((v & 0x0F) == 0 ? FlagH : 0) |
                                     (r == 0x7F ? FlagPV : 0) | FlagN);
        return r;
    }

    static uint16_t Add16(Z& z, uint16_t x, uint16_t y) {
        // ADD rr keeps S, Z and P/V. Bits 5 and 3 and H come from the high byte, and C comes from
        // bit 16. For example, 0x0FFF + 0x0001 gives x^y^r = 0x1FFE, whose bit 12 sets H. MEMPTR
        // becomes the first operand + 1.
        const unsigned r = unsigned{x} + y;
        z.WZ = static_cast<uint16_t>(x + 1);
        z.F() = static_cast<uint8_t>((z.F() & (FlagS | FlagZ | FlagPV)) | ((r >> 8) & Flags53) |
                                     (((x ^ y ^ r) >> 8) & FlagH) | (r >> 16));
        return static_cast<uint16_t>(r);
    }

    static uint16_t Adc16(Z& z, uint16_t x, uint16_t y) {
        // Unlike ADD rr, ADC rr sets every flag. Z is tested on all 16 bits, and overflow is
        // tested on bit 15. The sum cannot exceed 0x1FFFF, so r >> 16 is 0 or 1.
        const unsigned r = unsigned{x} + y + (z.F() & FlagC);
        z.WZ = static_cast<uint16_t>(x + 1);
        z.F() = static_cast<uint8_t>(((r >> 8) & (FlagS | Flags53)) | ((r & 0xFFFF) == 0 ? FlagZ : 0) |
                                     (((x ^ y ^ r) >> 8) & FlagH) |
                                     ((~(x ^ y) & (x ^ r) & 0x8000) ? FlagPV : 0) | (r >> 16));
        return static_cast<uint16_t>(r);
    }

    static uint16_t Sbc16(Z& z, uint16_t x, uint16_t y) {
        // A borrow wraps r, so r >> 16 is 0xFFFF and is masked down to the carry bit. N is always
        // set.
        const unsigned r = unsigned{x} - y - (z.F() & FlagC);
        z.WZ = static_cast<uint16_t>(x + 1);
        z.F() = static_cast<uint8_t>(((r >> 8) & (FlagS | Flags53)) | ((r & 0xFFFF) == 0 ? FlagZ : 0) |
                                     (((x ^ y ^ r) >> 8) & FlagH) |
                                     (((x ^ y) & (x ^ r) & 0x8000) ? FlagPV : 0) | FlagN | ((r >> 16) & FlagC));
        return static_cast<uint16_t>(r);
    }

    template <int Op> static uint8_t Shift(Z& z, uint8_t v) {
        // z80bits::Shifted returns the shifted byte and its carry out. The flags are then rebuilt
        // from scratch, so nothing of the old F survives except through the carry it fed in.
        const auto [result, carryOut] = z80bits::Shifted<Op>(v, z.F() & FlagC);
        z.F() = static_cast<uint8_t>(SZ53P[result] | carryOut);
        return result;
    }

    // BIT b: Z and P/V from the bit, S for a set bit 7, bits 5 and 3 from
    // whatever the chip had on its internal bus (the caller's source).
    static void Bit(Z& z, uint8_t v, uint8_t op, uint8_t source53) {
        // The mask from the opcode picks one bit of v. Only a tested bit 7 can survive the AND
        // with FlagS: for example, BIT 7 on 0x80 sets S and clears Z and P/V. C is kept and H is
        // always set.
        const uint8_t bit = v & z80bits::OpcodeBit(op);
        z.F() = static_cast<uint8_t>((z.F() & FlagC) | FlagH | (source53 & Flags53) | (bit == 0 ? FlagZ | FlagPV : 0) |
                                     (bit & FlagS));
    }

    // ---- Ports ----

    // Any port may reach the host (cassette) or a device: the loop looks at
    // its flags after the instruction.
    static uint8_t PortIn(Z& z, uint16_t port) {
        // The cassette data port is matched on the low byte alone and answered before any device
        // callback, so a device never sees that read. With no callback installed, a read gives
        // 0xFF.
        z.Control.StopWord = true;
        if ((port & 0xFF) == CassetteDataPort) return z.Cassette.LoadByte();
        if (z.Ports.In) return z.Ports.In(z.Ports.Context, port);
        return 0xFF;
    }

    static void PortOut(Z& z, uint16_t port, uint8_t value) {
        // Both cassette ports are matched on the low byte. Unlike input, the device callback is
        // still called for every write, cassette ports included.
        z.Control.StopWord = true;
        const uint8_t low = static_cast<uint8_t>(port);
        if (low == CassetteMotorPort) z.Cassette.MotorControl(value);
        else if (low == CassetteDataPort) z.Cassette.SaveByte(value);
        if (z.Ports.Out) z.Ports.Out(z.Ports.Context, port, value);
    }

    // ---- Unprefixed ----

    template <int Op, int S> static void AluR(Z& z) {
        // Handlers are entered with PC on the opcode byte, or on the last byte they have fetched.
        // The final ++PC moves PC on to the next instruction.
        Alu<Op>(z, z.Reg8<S>());
        ++z.PC;
    }
    template <int Op> static void AluMemHL(Z& z) {
        Alu<Op>(z, z.Read(z.HL));
        ++z.PC;
    }
    template <int Op> static void AluN(Z& z) {
        Alu<Op>(z, z.NextByte());
        ++z.PC;
    }
    // Register code 6 is (HL), so FillMain never instantiates this handler for it; IncMemHL and
    // DecMemHL take those slots.
    template <int R> static void IncR(Z& z) {
        z.Reg8<R>() = Inc8(z, z.Reg8<R>());
        ++z.PC;
    }
    template <int R> static void DecR(Z& z) {
        z.Reg8<R>() = Dec8(z, z.Reg8<R>());
        ++z.PC;
    }
    static void IncMemHL(Z& z) {
        z.Write(z.HL, Inc8(z, z.Read(z.HL)));
        ++z.PC;
    }
    static void DecMemHL(Z& z) {
        z.Write(z.HL, Dec8(z, z.Read(z.HL)));
        ++z.PC;
    }
    template <int P> static void AddHL(Z& z) {
        z.HL = Add16(z, z.HL, z.PairSP<P>());
        ++z.PC;
    }

    // The accumulator rotates (0 RLCA, 1 RRCA, 2 RLA, 3 RRA): S, Z and P/V
    // kept, 5 and 3 from the result.
    template <int Op> static void AccRotate(Z& z) {
        // Each rotate forms a 9-bit value, keeps its low byte, and takes the carry out as 0 or 1,
        // which is ORed straight into F. For example, RLCA on 0x81 gives 0x03 with the carry set.
        const uint8_t a = z.A();
        const unsigned carryIn = z.F() & FlagC;
        unsigned r = 0;
        if constexpr (Op == 0) r = (a << 1) | (a >> 7);
        else if constexpr (Op == 1) r = (a >> 1) | (a << 7);
        else if constexpr (Op == 2) r = (a << 1) | carryIn;
        else r = (a >> 1) | (carryIn << 7);
        const uint8_t result = static_cast<uint8_t>(r);
        const unsigned carryOut = (Op == 0 || Op == 2) ? a >> 7 : a & 1u;
        z.A() = result;
        z.F() = static_cast<uint8_t>((z.F() & (FlagS | FlagZ | FlagPV)) | (result & Flags53) | carryOut);
        ++z.PC;
    }

    static void Daa(Z& z) {
        const uint8_t a = z.A();
        const uint8_t f = z.F();
        uint8_t correction = 0;
        uint8_t carry = f & FlagC;
        // 0x06 corrects the low digit, when H is set or that digit is above 9. 0x60 corrects the
        // high digit, when C is set or A is above 0x99, and it also forces the carry on.
        if ((f & FlagH) || (a & 0x0F) > 9) correction = 0x06;
        if (carry || a > 0x99) {
            correction |= 0x60;
            carry = FlagC;
        }
        // N chooses between adding and subtracting the correction, so DAA after SUB undoes the BCD
        // borrow. For example, after 0x15 + 0x27 = 0x3C, the low digit C is above 9, so the result
        // is 0x42, and 0x3C ^ 0x42 has bit 4 set, so H is set.
        const uint8_t r = (f & FlagN) ? static_cast<uint8_t>(a - correction) : static_cast<uint8_t>(a + correction);
        z.A() = r;
        z.F() = static_cast<uint8_t>(SZ53P[r] | ((a ^ r) & FlagH) | (f & FlagN) | carry);
        ++z.PC;
    }

    static void Cpl(Z& z) {
        z.A() = static_cast<uint8_t>(~z.A());
        // CPL keeps S, Z, P/V and C, sets H and N, and copies bits 5 and 3 from the new A.
        z.F() = static_cast<uint8_t>((z.F() & (FlagS | FlagZ | FlagPV | FlagC)) | FlagH | FlagN | (z.A() & Flags53));
        ++z.PC;
    }

    static void Scf(Z& z) {
        z.F() = static_cast<uint8_t>((z.F() & (FlagS | FlagZ | FlagPV)) | (z.A() & Flags53) | FlagC);
        ++z.PC;
    }

    static void Ccf(Z& z) {
        const uint8_t f = z.F();
        // CCF moves the old carry into H and inverts C: a set carry becomes H set with C clear.
        z.F() = static_cast<uint8_t>((f & (FlagS | FlagZ | FlagPV)) | (z.A() & Flags53) |
                                     ((f & FlagC) ? FlagH : FlagC));
        ++z.PC;
    }

    // Loads through BC, DE and nn with MEMPTR.
    template <int P> static void LdAMemPair(Z& z) {
        // The loads through a pair set MEMPTR to the address + 1.
        const uint16_t address = z.PairSP<P>();
        z.A() = z.Read(address);
        z.WZ = static_cast<uint16_t>(address + 1);
        ++z.PC;
    }
    template <int P> static void LdMemPairA(Z& z) {
        const uint16_t address = z.PairSP<P>();
        z.Write(address, z.A());
        // The stores through a pair give MEMPTR a high byte of A and a low byte of the address +
        // 1, wrapped within the byte. For example, LD (0x12FF),A with A = 0x34 gives WZ = 0x3400.
        z.WZ = static_cast<uint16_t>((z.A() << 8) | ((address + 1) & 0xFF));
        ++z.PC;
    }
    static void LdAMemNN(Z& z) {
        const uint16_t address = z.NextWord();
        z.A() = z.Read(address);
        z.WZ = static_cast<uint16_t>(address + 1);
        ++z.PC;
    }
    static void LdMemNNA(Z& z) {
        const uint16_t address = z.NextWord();
        z.Write(address, z.A());
        z.WZ = static_cast<uint16_t>((z.A() << 8) | ((address + 1) & 0xFF));
        ++z.PC;
    }
    // Handlers that leave their address in Operand: MEMPTR is the address + 1.
    template <void (tZ80::*Handler)()> static void OperandPlusOne(Z& z) {
        (z.*Handler)();
        z.WZ = static_cast<uint16_t>(z.Operand + 1);
    }
    static void ExMemSPHL(Z& z) {
        z.OpExMemSPHL();
        // EX (SP),HL has already swapped, so MEMPTR gets the value just loaded into HL.
        z.WZ = z.HL;
    }

    // Jumps, calls and returns: MEMPTR is the target, for the conditional
    // relative jumps and returns only when taken. Written here so they stay
    // inline in the dispatch.
    static void Jr(Z& z) {
        // NextByte leaves PC on the displacement byte, as the not-taken PC + 2 of JrCC shows, so
        // the target is PC + 1 + d. For example, JR at 0x1000 with d = 0xFE (-2): PC is 0x1001,
        // and the target is 0x1000, a jump to itself.
        const auto d = static_cast<int8_t>(z.NextByte());
        z.PC = z.WZ = static_cast<uint16_t>(z.PC + 1 + d);
    }
    template <int CC> static void JrCC(Z& z) {
        // Not taken, PC skips the opcode and the displacement, and only the base cycles are paid.
        // A taken jump adds 5 cycles before jumping.
        if (!z.Condition<CC>()) {
            z.PC = static_cast<uint16_t>(z.PC + 2);
            return;
        }
        z.Charge(5);
        Jr(z);
    }
    static void Djnz(Z& z) {
        // B is decremented before the test. B = 1 falls through, while B = 0 on entry wraps to 255
        // and loops 256 times.
        if (--z.B() == 0) {
            z.PC = static_cast<uint16_t>(z.PC + 2);
            return;
        }
        z.Charge(5);
        Jr(z);
    }
    static void Ret(Z& z) { z.PC = z.WZ = z.Pop(); }
    template <int CC> static void RetCC(Z& z) {
        // Not taken, RET cc is one byte long, and MEMPTR is left alone. Taken, it adds 6 cycles.
        if (!z.Condition<CC>()) {
            ++z.PC;
            return;
        }
        z.Charge(6);
        Ret(z);
    }
    static void Jp(Z& z) { z.PC = z.WZ = z.NextWord(); }
    static void Call(Z& z) {
        // After NextWord, PC stands on the high byte of the target, so PC + 1 is the return
        // address pushed.
        const uint16_t target = z.NextWord();
        z.Push(static_cast<uint16_t>(z.PC + 1));
        z.PC = z.WZ = target;
    }
    template <int P> static void Rst(Z& z) {
        // P is the restart address, 8 times the opcode's bits 5 to 3, and PC + 1 is the address
        // after the one-byte instruction.
        z.Push(static_cast<uint16_t>(z.PC + 1));
        z.PC = z.WZ = P;
    }
    static void LdHLMemNN(Z& z) {
        const uint16_t address = z.NextWord();
        z.HL = z.ReadWord(address);
        z.WZ = static_cast<uint16_t>(address + 1);
        ++z.PC;
    }
    static void LdMemNNHL(Z& z) {
        const uint16_t address = z.NextWord();
        z.WriteWord(address, z.HL);
        z.WZ = static_cast<uint16_t>(address + 1);
        ++z.PC;
    }

    template <int CC> static void JpCC(Z& z) {
        const uint16_t target = z.NextWord();
        // MEMPTR gets the target whether or not the jump is taken. Not taken, PC + 1 steps past
        // the high byte of the target.
        z.WZ = target;
        z.PC = z.Condition<CC>() ? target : static_cast<uint16_t>(z.PC + 1);
    }
    template <int CC> static void CallCC(Z& z) {
        const uint16_t target = z.NextWord();
        z.WZ = target;
        // PC is moved past the instruction first, so that the push stores the return address. A
        // taken call adds 7 cycles.
        ++z.PC;
        if (z.Condition<CC>()) {
            z.Charge(7);
            z.Push(z.PC);
            z.PC = target;
        }
    }

    static void OutN(Z& z) {
        const uint8_t n = z.NextByte();
        // The port's high byte is A. MEMPTR takes A as its high byte and n + 1, wrapped, as its
        // low byte. For example, A = 0x12 and n = 0xFF give port 0x12FF and WZ = 0x1200.
        PortOut(z, static_cast<uint16_t>((z.A() << 8) | n), z.A());
        z.WZ = static_cast<uint16_t>((z.A() << 8) | ((n + 1) & 0xFF));
        ++z.PC;
    }
    static void InN(Z& z) {
        // The port is built from A before the read overwrites A. MEMPTR is port + 1 over all 16
        // bits, so 0x12FF gives 0x1300.
        const uint16_t port = static_cast<uint16_t>((z.A() << 8) | z.NextByte());
        z.A() = PortIn(z, port);
        z.WZ = static_cast<uint16_t>(port + 1);
        ++z.PC;
    }

    static void Di(Z& z) {
        z.IFF = z.IFF2 = 0;
        ++z.PC;
    }
    // No interrupt before the next instruction; the loop looks at the lines after it.
    static void Ei(Z& z) {
        z.IFF = z.IFF2 = 1;
        // StepChecked clears IntBlocked on the next step without accepting anything, so the
        // instruction after EI always runs before an interrupt.
        z.IntBlocked = true;
        z.Control.StopWord = true;
        ++z.PC;
    }
    // HALT: with an interrupt possible the processor repeats it (4 cycles and
    // a refresh each) until one is accepted; with interrupts off it sleeps as
    // in the as-specified mode, until the power button. The repeats up to a
    // device's deadline are counted at once rather than executed one by one.
    static void Halt(Z& z) {
        // With IFF1 clear, HALT falls back to the as-specified handler.
        if (!z.IFF) {
            z.OpHalt();
            return;
        }
        // PC stays on the HALT, so the loop executes it again. AcceptInterrupt and AcceptNmi step
        // PC past it when they see HaltLoop.
        z.HaltLoop = true;
        const tInterruptLines& lines = z.Control.Interrupts;
        // With no scheduled event, or with INT already raised, only this one repeat is charged.
        if (lines.NextEventAt() == tInterruptLines::NoEvent || lines.IntRaised()) return;
        // For example, CyclesToEvent = 41 gives (40 / 4) - 1 = 9 repeats. Those 36 cycles plus
        // this HALT's own 4 make 40, so the event still falls due during a later repeat rather
        // than being passed over.
        const int32_t repeats = (lines.CyclesToEvent() - 1) / 4 - 1; // this HALT's own 4 are charged after it
        if (repeats <= 0) return;
        z.Charge(4 * repeats);
        // Each repeat skipped stands for an opcode fetch, so R advances once per repeat.
        z.Refresh += static_cast<uint32_t>(repeats);
    }

    // Prefixes: the second byte is an opcode fetch too. Written out here
    // rather than calling the as-specified prefix handlers, so that the
    // dispatch stays inline.
    static void PrefixCB(Z& z) {
        // The prefix's second byte gets its own refresh step. Its base cycles come from the CB
        // table before dispatch, and the handler runs with PC on that byte.
        ++z.Refresh;
        const uint8_t op = z.NextByte();
        z.Charge(z.CyclesCB[op].Base);
        z.Dispatch(z.OpsCB, z.EntriesCB, op);
    }
    static void PrefixED(Z& z) {
        ++z.Refresh;
        const uint8_t op = z.NextByte();
        z.Charge(z.CyclesED[op].Base);
        z.Dispatch(z.OpsED, z.EntriesED, op);
    }
    static void PrefixDD(Z& z) {
        // The DD and FD prefixes share CyclesIndex but dispatch through their own handler tables,
        // chosen by which index register they use.
        ++z.Refresh;
        const uint8_t op = z.NextByte();
        z.Charge(z.CyclesIndex[op].Base);
        z.Dispatch(z.OpsDD, z.EntriesDD, op);
    }
    static void PrefixFD(Z& z) {
        ++z.Refresh;
        const uint8_t op = z.NextByte();
        z.Charge(z.CyclesIndex[op].Base);
        z.Dispatch(z.OpsFD, z.EntriesFD, op);
    }

    // ---- CB ----

    template <int Op, int R> static void ShiftR(Z& z) {
        z.Reg8<R>() = Shift<Op>(z, z.Reg8<R>());
        ++z.PC;
    }
    template <int Op> static void ShiftMemHL(Z& z) {
        z.Write(z.HL, Shift<Op>(z, z.Read(z.HL)));
        ++z.PC;
    }
    template <int R> static void BitR(Z& z) {
        // The CB opcode byte at PC gives the bit number. For (HL), bits 5 and 3 come from MEMPTR's
        // high byte; for a register, they come from the register tested.
        if constexpr (R == 6) Bit(z, z.Read(z.HL), z.Read(z.PC), static_cast<uint8_t>(z.WZ >> 8));
        else Bit(z, z.Reg8<R>(), z.Read(z.PC), z.Reg8<R>());
        ++z.PC;
    }

    // ---- ED ----

    template <int R> static void InRC(Z& z) {
        // MEMPTR is BC + 1 over all 16 bits. C is kept and the rest comes from SZ53P of the byte
        // read. With R = 6 (IN F,(C)) only the flags are set.
        z.WZ = static_cast<uint16_t>(z.BC + 1);
        const uint8_t v = PortIn(z, z.BC);
        z.F() = static_cast<uint8_t>((z.F() & FlagC) | SZ53P[v]);
        if constexpr (R != 6) z.Reg8<R>() = v;
        ++z.PC;
    }
    template <int R> static void OutCR(Z& z) {
        z.WZ = static_cast<uint16_t>(z.BC + 1);
        // Register code 6 here writes 0 to the port.
        if constexpr (R == 6) PortOut(z, z.BC, 0);
        else PortOut(z, z.BC, z.Reg8<R>());
        ++z.PC;
    }
    template <int P> static void SbcHL(Z& z) {
        z.HL = Sbc16(z, z.HL, z.PairSP<P>());
        ++z.PC;
    }
    template <int P> static void AdcHL(Z& z) {
        z.HL = Adc16(z, z.HL, z.PairSP<P>());
        ++z.PC;
    }
    static void Neg(Z& z) {
        // NEG is 0 - A through Sub8. For example, A = 0x80 stays 0x80 with P/V and C set.
        z.A() = Sub8(z, 0, z.A(), 0);
        ++z.PC;
    }
    // RETN and RETI: IFF1 comes back from IFF2.
    static void Retn(Z& z) {
        // Every ED 45+8r slot uses this handler, RETI's included. When IFF1 comes back set,
        // StopWord makes the loop look for a waiting interrupt.
        z.IFF = z.IFF2;
        z.PC = z.Pop();
        z.WZ = z.PC;
        if (z.IFF) z.Control.StopWord = true; // an interrupt may be waiting
    }
    template <int Mode> static void Im(Z& z) {
        // FillED maps the opcode's bits 4 and 3 onto the mode, so this only ever receives 0, 1 or
        // 2.
        z.IM = Mode;
        ++z.PC;
    }
    static void LdRA(Z& z) {
        z.SetR(z.A());
        ++z.PC;
    }
    static void LdAIR(Z& z, uint8_t v) {
        z.A() = v;
        z.F() = static_cast<uint8_t>((z.F() & FlagC) | SZ53[v] | (z.IFF2 ? FlagPV : 0));
        ++z.PC;
    }
    static void LdAI(Z& z) { LdAIR(z, z.I); }
    static void LdAR(Z& z) { LdAIR(z, z.R()); }
    template <void (tZ80::*Handler)()> static void RotateDigit(Z& z) {
        (z.*Handler)();
        // After the as-specified RRD or RLD has run, the flags are rebuilt from the new A with C
        // kept, and MEMPTR becomes HL + 1.
        z.F() = static_cast<uint8_t>((z.F() & FlagC) | SZ53P[z.A()]);
        z.WZ = static_cast<uint16_t>(z.HL + 1);
    }

    // A repeating block instruction leaves PC on its ED byte while it repeats.
    static void Repeat(Z& z) {
        // Each repeat adds 5 cycles to the 16 base cycles set in FillED. PC is moved back onto the
        // ED byte, so the next step decodes the whole instruction again. For example, LDIR at
        // 0x8000 runs with PC at 0x8001; WZ becomes 0x8001 and PC becomes 0x8000.
        z.Charge(5);
        z.WZ = z.PC; // PC is on the opcode byte: the instruction's address + 1
        --z.PC;
    }

    template <int Step, bool Repeating> static void BlockMove(Z& z) {
        const uint8_t v = z.Read(z.HL);
        z.Write(z.DE, v);
        z.DE += static_cast<uint16_t>(Step);
        z.HL += static_cast<uint16_t>(Step);
        --z.BC;
        // Bits 3 and 5 come from n = byte + A: bit 3 of n, and bit 1 of n shifted up to bit 5. For
        // example, n = 0x02 sets only bit 5. P/V stays set while BC, already decremented, is not
        // zero, so BC = 0 on entry wraps and moves 65536 bytes.
        const uint8_t n = static_cast<uint8_t>(v + z.A());
        z.F() = static_cast<uint8_t>((z.F() & (FlagS | FlagZ | FlagC)) | (z.BC != 0 ? FlagPV : 0) | (n & Flag3) |
                                     ((n << 4) & Flag5));
        if (Repeating && z.BC != 0) return Repeat(z);
        ++z.PC;
    }

    template <int Step, bool Repeating> static void BlockCompare(Z& z) {
        const uint8_t v = z.Read(z.HL);
        const uint8_t a = z.A();
        const uint8_t r = static_cast<uint8_t>(a - v);
        const uint8_t half = (a ^ v ^ r) & FlagH;
        // Here n subtracts the half borrow from A - byte, and bits 3 and 5 of F are taken from n
        // as in BlockMove. The repeat stops on a match (r = 0) or when BC reaches zero. C is kept
        // from before.
        const uint8_t n = static_cast<uint8_t>(r - (half ? 1 : 0));
        z.HL += static_cast<uint16_t>(Step);
        --z.BC;
        z.WZ = static_cast<uint16_t>(z.WZ + Step);
        z.F() = static_cast<uint8_t>((z.F() & FlagC) | z80flags::SignZero[r] | half | FlagN |
                                     (z.BC != 0 ? FlagPV : 0) | (n & Flag3) | ((n << 4) & Flag5));
        if (Repeating && z.BC != 0 && r != 0) return Repeat(z);
        ++z.PC;
    }

    // INI/IND/OUTI/OUTD flags: N from bit 7 of the byte, H and C from the
    // carry of byte + k, P/V the parity of ((byte + k) & 7) ^ B.
    static void BlockIOFlags(Z& z, uint8_t v, unsigned k) {
        const unsigned sum = v + k;
        // The caller decrements B first, so S, Z and bits 5 and 3 describe B after the decrement.
        z.F() = static_cast<uint8_t>(SZ53[z.B()] | ((v & 0x80) ? FlagN : 0) | (sum > 0xFF ? FlagH | FlagC : 0) |
                                     (SZ53P[(sum & 7) ^ z.B()] & FlagPV));
    }

    template <int Step, bool Repeating> static void BlockIn(Z& z) {
        // The port and MEMPTR both use BC before B is decremented. k is C + Step truncated to 8
        // bits.
        const uint8_t v = PortIn(z, z.BC);
        z.WZ = static_cast<uint16_t>(z.BC + Step);
        z.Write(z.HL, v);
        --z.B();
        z.HL += static_cast<uint16_t>(Step);
        BlockIOFlags(z, v, static_cast<uint8_t>(z.C() + Step));
        if (Repeating && z.B() != 0) return Repeat(z);
        ++z.PC;
    }

    template <int Step, bool Repeating> static void BlockOut(Z& z) {
        const uint8_t v = z.Read(z.HL);
        // B is decremented before the write, so the port's high byte is the new B. k is L after HL
        // has stepped.
        --z.B();
        PortOut(z, z.BC, v);
        z.WZ = static_cast<uint16_t>(z.BC + Step);
        z.HL += static_cast<uint16_t>(Step);
        BlockIOFlags(z, v, z.L());
        if (Repeating && z.B() != 0) return Repeat(z);
        ++z.PC;
    }

    // ---- DD / FD ----

    // A prefix before an instruction that has no HL, H or L: the unprefixed
    // instruction (its cycles plus 4 are in the index table).
    static void IndexIgnored(Z& z) {
        // The prefix handler has already left PC on the second byte, so that byte is dispatched
        // again through the unprefixed table. The 4 extra cycles are already in CyclesIndex.
        const uint8_t op = z.Read(z.PC);
        z.Dispatch(z.OpsMain, z.EntriesMain, op);
    }

    template <int X> static uint16_t Displaced(Z& z) {
        // MEMPTR becomes the index register plus the signed displacement.
        const uint16_t address = z.IndexedAddress<X>(z.NextByte());
        z.WZ = address;
        return address;
    }
    template <bool Hi> static uint8_t& Half(tRegPair& pair) {
        if constexpr (Hi) return pair.Hi();
        else return pair.Lo();
    }

    template <int X, int P> static void AddIndex(Z& z) {
        tRegPair& index = z.Index<X>();
        // Pair code 2 stands for the index register itself (ADD IX,IX) rather than HL.
        const uint16_t other = P == 2 ? index.Word : z.PairSP<P>();
        index = Add16(z, index, other);
        ++z.PC;
    }
    template <int X, bool Hi> static void IncHalf(Z& z) {
        uint8_t& half = Half<Hi>(z.Index<X>());
        half = Inc8(z, half);
        ++z.PC;
    }
    template <int X, bool Hi> static void DecHalf(Z& z) {
        uint8_t& half = Half<Hi>(z.Index<X>());
        half = Dec8(z, half);
        ++z.PC;
    }
    template <int X, bool DestHi, bool SourceHi> static void CopyHalf(Z& z) {
        Half<DestHi>(z.Index<X>()) = Half<SourceHi>(z.Index<X>());
        ++z.PC;
    }
    template <int X> static void IncMemIndex(Z& z) {
        const uint16_t address = Displaced<X>(z);
        z.Write(address, Inc8(z, z.Read(address)));
        ++z.PC;
    }
    template <int X> static void DecMemIndex(Z& z) {
        const uint16_t address = Displaced<X>(z);
        z.Write(address, Dec8(z, z.Read(address)));
        ++z.PC;
    }
    template <int X> static void LdMemIndexN(Z& z) {
        // The displacement is fetched before the immediate byte, matching the byte order DD 36 d
        // n.
        const uint16_t address = Displaced<X>(z);
        z.Write(address, z.NextByte());
        ++z.PC;
    }
    template <int X, int R> static void LdRMemIndex(Z& z) {
        // FillIndex skips register code 6, which is the memory form itself.
        z.Reg8<R>() = z.Read(Displaced<X>(z));
        ++z.PC;
    }
    template <int X, int R> static void LdMemIndexR(Z& z) {
        z.Write(Displaced<X>(z), z.Reg8<R>());
        ++z.PC;
    }
    template <int X, int Op, bool Hi> static void AluHalf(Z& z) {
        Alu<Op>(z, Half<Hi>(z.Index<X>()));
        ++z.PC;
    }
    template <int X, int Op> static void AluMemIndex(Z& z) {
        Alu<Op>(z, z.Read(Displaced<X>(z)));
        ++z.PC;
    }
    template <int X> static void ExMemSPIndex(Z& z) {
        z.OpExMemSPIndex<X>();
        z.WZ = z.Index<X>();
    }

    // ---- DD CB / FD CB: the result also goes to the register of the low bits ----

    // Entered with PC on the operation byte, the displacement before it.
    template <int X> static uint16_t IndexCBAddress(Z& z) {
        // The layout is prefix, CB, displacement, operation. Stepping PC back puts it on the
        // displacement, so PC + 1 is the operation byte and PC + 2 the next instruction.
        --z.PC;
        return z.IndexedAddress<X>(z.Read(z.PC));
    }

    template <int X, int Op, int R> static void ShiftMemIndex(Z& z) {
        const uint16_t address = IndexCBAddress<X>(z);
        z.WZ = address;
        const uint8_t result = Shift<Op>(z, z.Read(address));
        z.Write(address, result);
        // For the register codes other than 6, the result written to memory is also copied into
        // that register.
        if constexpr (R != 6) z.Reg8<R>() = result;
        z.PC = static_cast<uint16_t>(z.PC + 2);
    }
    template <int X> static void BitMemIndex(Z& z) {
        const uint16_t address = IndexCBAddress<X>(z);
        z.WZ = address;
        // The bit number comes from the operation byte at PC + 1. Bits 5 and 3 come from the
        // address's high byte.
        Bit(z, z.Read(address), z.Read(static_cast<uint16_t>(z.PC + 1)), static_cast<uint8_t>(address >> 8));
        z.PC = static_cast<uint16_t>(z.PC + 2);
    }
    template <int X, bool Set, int R> static void ResSetMemIndex(Z& z) {
        const uint16_t address = IndexCBAddress<X>(z);
        z.WZ = address;
        const uint8_t result = z80bits::ResSet<Set>(z.Read(address), z.Read(static_cast<uint16_t>(z.PC + 1)));
        z.Write(address, result);
        if constexpr (R != 6) z.Reg8<R>() = result;
        z.PC = static_cast<uint16_t>(z.PC + 2);
    }

    static void FillMain(Z& z);
    static void FillCB(Z& z);
    static void FillED(Z& z);
    static void FillIndex(Z& z);
    static void FillIndexCB(Z& z);
};

// Turns a static handler into a table entry through tZ80::Call, so every slot keeps the same
// tOpHandler type.
template <void (*F)(tZ80&)> constexpr tOpHandler Op = &tZ80::Call<F>;

void tCompleteOps::FillMain(Z& z) {
    tOpTable& t = z.OpsMain;
    // Every slot gets its documented base with no extra. The taken costs are then added: 5 for
    // DJNZ and JR cc, 6 for RET cc and 7 for CALL cc.
    for (int op = 0; op < 256; ++op) z.CyclesMain[op] = {CompleteMainBase[op], 0};
    for (int op : {0x10, 0x20, 0x28, 0x30, 0x38}) z.CyclesMain[op].Extra = 5;
    for (int cc = 0; cc < 8; ++cc) {
        z.CyclesMain[0xC0 + 8 * cc].Extra = 6;
        z.CyclesMain[0xC4 + 8 * cc].Extra = 7;
    }

    // 0x80 to 0xBF are the ALU operations, with the operation in bits 5 to 3 and the source in
    // bits 2 to 0. Source 6 is (HL).
    ForEachIndex<64>([&](auto i) {
        constexpr int op = (i >> 3) & 7;
        constexpr int s = i & 7;
        if constexpr (s == 6) t[0x80 + i] = Op<&AluMemHL<op>>;
        else t[0x80 + i] = Op<&AluR<op, s>>;
    });
    // Each r covers one column: immediate ALU, INC and DEC r, RST 8r, and the three conditionals
    // on condition r.
    ForEachIndex<8>([&](auto i) {
        constexpr int r = i;
        t[0xC6 + 8 * r] = Op<&AluN<r>>;
        if constexpr (r != 6) {
            t[0x04 + 8 * r] = Op<&IncR<r>>;
            t[0x05 + 8 * r] = Op<&DecR<r>>;
        }
        t[0xC7 + 8 * r] = Op<&Rst<8 * r>>;
        t[0xC0 + 8 * r] = Op<&RetCC<r>>;
        t[0xC2 + 8 * r] = Op<&JpCC<r>>;
        t[0xC4 + 8 * r] = Op<&CallCC<r>>;
    });
    // ADD HL,rr sits at 0x09 + 16p. JR cc exists only for the first four conditions, at 0x20 + 8p.
    ForEachIndex<4>([&](auto i) {
        constexpr int p = i;
        t[0x09 + 16 * p] = Op<&AddHL<p>>;
        t[0x20 + 8 * p] = Op<&JrCC<p>>;
    });
    t[0x34] = Op<&IncMemHL>;
    t[0x35] = Op<&DecMemHL>;
    t[0x02] = Op<&LdMemPairA<0>>;
    t[0x12] = Op<&LdMemPairA<1>>;
    t[0x0A] = Op<&LdAMemPair<0>>;
    t[0x1A] = Op<&LdAMemPair<1>>;
    t[0x32] = Op<&LdMemNNA>;
    t[0x3A] = Op<&LdAMemNN>;
    t[0x22] = Op<&LdMemNNHL>;
    t[0x2A] = Op<&LdHLMemNN>;
    t[0x07] = Op<&AccRotate<0>>;
    t[0x0F] = Op<&AccRotate<1>>;
    t[0x17] = Op<&AccRotate<2>>;
    t[0x1F] = Op<&AccRotate<3>>;
    t[0x27] = Op<&Daa>;
    t[0x2F] = Op<&Cpl>;
    t[0x37] = Op<&Scf>;
    t[0x3F] = Op<&Ccf>;
    t[0x10] = Op<&Djnz>;
    t[0x18] = Op<&Jr>;
    t[0xC3] = Op<&Jp>;
    t[0xC9] = Op<&Ret>;
    t[0xCD] = Op<&Call>;
    t[0xE3] = Op<&ExMemSPHL>;
    t[0xD3] = Op<&OutN>;
    t[0xDB] = Op<&InN>;
    t[0xF3] = Op<&Di>;
    t[0xFB] = Op<&Ei>;
    // HALT goes through the repeating handler, which relies on AcceptInterrupt to step past it.
    t[0x76] = Op<&Halt>;
    // The prefixes are replaced too, so that their dispatch uses the complete tables written
    // below.
    t[0xCB] = Op<&PrefixCB>;
    t[0xDD] = Op<&PrefixDD>;
    t[0xED] = Op<&PrefixED>;
    t[0xFD] = Op<&PrefixFD>;
}

// Only the shifts and BIT get new handlers here; RES and SET keep the as-specified handlers
// FillCBTables wrote.
void tCompleteOps::FillCB(Z& z) {
    ForEachIndex<64>([&](auto i) {
        constexpr int op = (i >> 3) & 7;
        constexpr int r = i & 7;
        if constexpr (r == 6) z.OpsCB[i] = Op<&ShiftMemHL<op>>;
        else z.OpsCB[i] = Op<&ShiftR<op, r>>;
    });
    ForEachIndex<8>([&](auto i) {
        constexpr int r = i;
        for (int b = 0; b < 8; ++b) z.OpsCB[0x40 + 8 * b + r] = Op<&BitR<r>>;
    });
}

void tCompleteOps::FillED(Z& z) {
    tOpTable& t = z.OpsED;
    tCycleTable& c = z.CyclesED;
    for (int op = 0; op < 256; ++op) {
        // The slots still holding OpDefault get an 8-cycle cost.
        if (t[op] == &tZ80::OpDefault) c[op] = {8, 0}; // an unknown ED opcode: an 8-cycle no-op
    }
    ForEachIndex<8>([&](auto i) {
        constexpr int r = i;
        t[0x40 + 8 * r] = Op<&InRC<r>>;
        t[0x41 + 8 * r] = Op<&OutCR<r>>;
        // IN r,(C) and OUT (C),r cost 12 cycles, NEG 8, RETN and RETI 14 and IM 8. All repeat for
        // each of the eight values of r.
        c[0x40 + 8 * r].Base = c[0x41 + 8 * r].Base = 12;
        t[0x44 + 8 * r] = Op<&Neg>;
        c[0x44 + 8 * r].Base = 8;
        t[0x45 + 8 * r] = Op<&Retn>;
        c[0x45 + 8 * r].Base = 14;
        // Bits 4 and 3 of the opcode choose the mode: 0x56 (r = 2) is IM 1 and 0x5E (r = 3) is IM
        // 2; the other values of r give IM 0.
        constexpr int mode = (r & 3) == 2 ? 1 : (r & 3) == 3 ? 2 : 0;
        t[0x46 + 8 * r] = Op<&Im<mode>>;
        c[0x46 + 8 * r].Base = 8;
    });
    ForEachIndex<4>([&](auto i) {
        constexpr int p = i;
        t[0x42 + 16 * p] = Op<&SbcHL<p>>;
        t[0x4A + 16 * p] = Op<&AdcHL<p>>;
        // LD (nn),rr and LD rr,(nn) keep their as-specified member handlers, wrapped so that
        // MEMPTR is set afterwards.
        t[0x43 + 16 * p] = Op<&OperandPlusOne<&tZ80::OpLdMemNNPair<p>>>;
        t[0x4B + 16 * p] = Op<&OperandPlusOne<&tZ80::OpLdPairMemNN<p>>>;
    });
    t[0x4F] = Op<&LdRA>;
    t[0x57] = Op<&LdAI>;
    t[0x5F] = Op<&LdAR>;
    c[0x4F].Base = 9;
    t[0x67] = Op<&RotateDigit<&tZ80::OpRrd>>;
    t[0x6F] = Op<&RotateDigit<&tZ80::OpRld>>;

    t[0xA0] = Op<&BlockMove<1, false>>;
    t[0xA8] = Op<&BlockMove<-1, false>>;
    t[0xB0] = Op<&BlockMove<1, true>>;
    t[0xB8] = Op<&BlockMove<-1, true>>;
    t[0xA1] = Op<&BlockCompare<1, false>>;
    t[0xA9] = Op<&BlockCompare<-1, false>>;
    t[0xB1] = Op<&BlockCompare<1, true>>;
    t[0xB9] = Op<&BlockCompare<-1, true>>;
    t[0xA2] = Op<&BlockIn<1, false>>;
    t[0xAA] = Op<&BlockIn<-1, false>>;
    t[0xB2] = Op<&BlockIn<1, true>>;
    t[0xBA] = Op<&BlockIn<-1, true>>;
    t[0xA3] = Op<&BlockOut<1, false>>;
    t[0xAB] = Op<&BlockOut<-1, false>>;
    t[0xB3] = Op<&BlockOut<1, true>>;
    t[0xBB] = Op<&BlockOut<-1, true>>;
    // Each of the sixteen block opcodes costs 16 base cycles, and a repeat adds 5 in Repeat.
    for (int row : {0xA0, 0xA8, 0xB0, 0xB8})
        for (int k = 0; k < 4; ++k) c[row + k] = {16, 0}; // a repeat adds 5 (Repeat)
}

void tCompleteOps::FillIndex(Z& z) {
    // The index is passed as an integral_constant, so X stays a compile-time value inside the
    // lambda. One body fills both the DD and the FD table.
    auto fill = [&](auto x, tOpTable& t) {
        constexpr int X = x;
        ForEachIndex<4>([&](auto i) {
            constexpr int p = i;
            t[0x09 + 16 * p] = Op<&AddIndex<X, p>>;
        });
        t[0x22] = Op<&OperandPlusOne<&tZ80::OpLdMemNNIndex<X>>>;
        t[0x2A] = Op<&OperandPlusOne<&tZ80::OpLdIndexMemNN<X>>>;
        t[0x24] = Op<&IncHalf<X, true>>;
        t[0x2C] = Op<&IncHalf<X, false>>;
        t[0x25] = Op<&DecHalf<X, true>>;
        t[0x2D] = Op<&DecHalf<X, false>>;
        t[0x64] = Op<&CopyHalf<X, true, true>>;
        t[0x65] = Op<&CopyHalf<X, true, false>>;
        t[0x6C] = Op<&CopyHalf<X, false, true>>;
        t[0x6D] = Op<&CopyHalf<X, false, false>>;
        t[0x34] = Op<&IncMemIndex<X>>;
        t[0x35] = Op<&DecMemIndex<X>>;
        t[0x36] = Op<&LdMemIndexN<X>>;
        ForEachIndex<8>([&](auto i) {
            constexpr int r = i;
            if constexpr (r != 6) {
                t[0x46 + 8 * r] = Op<&LdRMemIndex<X, r>>;
                t[0x70 + r] = Op<&LdMemIndexR<X, r>>;
            }
            t[0x84 + 8 * r] = Op<&AluHalf<X, r, true>>;
            t[0x85 + 8 * r] = Op<&AluHalf<X, r, false>>;
            t[0x86 + 8 * r] = Op<&AluMemIndex<X, r>>;
        });
        t[0xE3] = Op<&ExMemSPIndex<X>>;
    };
    fill(std::integral_constant<int, 0>{}, z.OpsDD);
    fill(std::integral_constant<int, 1>{}, z.OpsFD);

    // Documented timings: the as-specified ones except the half-register forms.
    tCycleTable& c = z.CyclesIndex;
    // The half-register INC, DEC and the copies between halves cost 8 cycles; LD IXH,n and LD
    // IXL,n cost 11.
    for (int op : {0x24, 0x25, 0x2C, 0x2D, 0x64, 0x65, 0x6C, 0x6D}) c[op].Base = 8;
    c[0x26].Base = c[0x2E].Base = 11;
    // This must run before the loop below. Here only real index handlers pass the OpDefault test;
    // once that loop fills the empty slots, it would also give every remaining 0x40 to 0xBF slot 8
    // cycles.
    for (int op = 0x40; op < 0xC0; ++op) {
        const bool memory = (op & 7) == 6 || (op >= 0x70 && op < 0x78);
        if (z.OpsDD[op] != &tZ80::OpDefault && !memory) c[op].Base = 8;
    }
    // Every slot left is the unprefixed instruction, 4 cycles later.
    for (int op = 0; op < 256; ++op) {
        // Only OpsDD is tested, yet both tables are written. This relies on the fill lambda having
        // given both tables the same slots.
        if (z.OpsDD[op] != &tZ80::OpDefault) continue;
        z.OpsDD[op] = z.OpsFD[op] = Op<&IndexIgnored>;
        // A prefix in front of an instruction that does not use the index costs 4 plus the
        // documented main cost.
        c[op] = {4 + CompleteMainBase[op], 0};
    }
}

void tCompleteOps::FillIndexCB(Z& z) {
    auto fill = [&](auto x, tOpTable& t) {
        constexpr int X = x;
        // 0x00 to 0x3F are the shifts, and 0x40 to 0x7F are BIT, which ignores the register bits.
        ForEachIndex<64>([&](auto i) {
            constexpr int op = (i >> 3) & 7;
            constexpr int r = i & 7;
            t[i] = Op<&ShiftMemIndex<X, op, r>>;
            t[0x40 + i] = Op<&BitMemIndex<X>>;
        });
        ForEachIndex<128>([&](auto i) {
            // The first 64 entries, from 0x80, are RES and the next 64 are SET. The low three bits
            // name the register that also receives the result.
            constexpr bool set = i >= 64;
            constexpr int r = i & 7;
            t[0x80 + i] = Op<&ResSetMemIndex<X, set, r>>;
        });
    };
    fill(std::integral_constant<int, 0>{}, z.OpsDDCB);
    fill(std::integral_constant<int, 1>{}, z.OpsFDCB);
    // BIT on an indexed address costs 20 cycles.
    for (int op = 0x40; op < 0x80; ++op) z.CyclesIndexCB[op].Base = 20;
}

void tZ80::FillCompleteTables() {
    // Each step writes over tables that must already hold the as-specified handlers and cycles:
    // FillED and FillIndex look for OpDefault in them.
    tCompleteOps::FillMain(*this);
    tCompleteOps::FillCB(*this);
    tCompleteOps::FillED(*this);
    tCompleteOps::FillIndex(*this);
    tCompleteOps::FillIndexCB(*this);
}

// ---- Interrupts ----

// An accepted interrupt or NMI leaves a repeating HALT behind it: the return
// address is the instruction after the HALT.
void tZ80::AcceptInterrupt() {
    // The repeating HALT kept PC on itself, so PC is moved on here and the pushed return address
    // is the instruction after it.
    if (HaltLoop) {
        HaltLoop = false;
        ++PC;
    }
    ++Refresh;
    // Both flip-flops are cleared, so no further maskable interrupt is taken until EI.
    IFF = IFF2 = 0;
    Push(PC);
    if (IM == 2) {
        // The vector's low byte is what the bus holds: FFh, nobody drives it.
        PC = ReadWord(static_cast<uint16_t>((I << 8) | 0xFF));
        Charge(19);
    } else {
        // IM 1, and IM 0 with FFh on the bus (RST 38h): two wait states more than RST.
        PC = 0x0038;
        Charge(13);
    }
    WZ = PC;
}

void tZ80::AcceptNmi() {
    if (HaltLoop) {
        HaltLoop = false;
        ++PC;
    }
    ++Refresh;
    // Only IFF1 is cleared. IFF2 keeps the earlier state, and Retn copies it back into IFF1.
    Control.Interrupts.NmiPending = false;
    IFF = 0;
    Push(PC);
    PC = 0x0066;
    WZ = PC;
    Charge(11);
}

void tZ80::StepChecked() {
    tInterruptLines& lines = Control.Interrupts;
    // The devices are serviced first, so the INT and NMI tests below see lines that are up to
    // date.
    if (lines.EventDue()) lines.ServiceDevices();
    // The step right after EI accepts nothing, so both NMI and INT wait one instruction. Otherwise
    // NMI is taken before INT, and INT needs IFF1. An accepted interrupt takes this step's place,
    // so no instruction runs in the same call.
    if (IntBlocked) {
        IntBlocked = false;
    } else if (lines.NmiPending) {
        AcceptNmi();
        return;
    } else if (IFF && lines.IntRaised()) {
        AcceptInterrupt();
        return;
    }
    // An ordinary step runs one instruction through the complete tables, given the RAM and the
    // cycle counter.
    StepComplete(Memory.Ram.data(), Control.CycleCount);
}

} // namespace kelvane
