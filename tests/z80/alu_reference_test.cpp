// The 8-bit arithmetic over every operand pair, DAA and the accumulator rotates over
// every value, and the 16-bit arithmetic over edge values, against a plain reference
// written with signed arithmetic and the documented DAA table.
#include <bit>
#include <span>

#include "z80_fixture.h"

namespace kelvane {
namespace {

// One-letter flag masks so the reference formulas below stay on one line; V stands for the
// parity/overflow flag.
constexpr uint8_t S = FlagS, Z = FlagZ, H = FlagH, V = FlagPV, N = FlagN, C = FlagC;

// The accumulator and flag byte that a reference computation predicts for one instruction.
struct tResult {
    uint8_t A;
    uint8_t F;
};

// S is taken from bit 7 and Z from the low eight bits of the unmasked int, so r = 256 gives Z and
// r = -1 gives S. Bits 5 and 3 are never set here, so every expectation built on this function
// wants those bits clear.
uint8_t SignZero(int r) { return static_cast<uint8_t>((r & 0x80 ? S : 0) | ((r & 0xFF) == 0 ? Z : 0)); }
// Signed overflow means the true result lies outside -128..127; for example, 127 + 1 = 128 sets V.
bool OutOfByte(int signedResult) { return signedResult < -128 || signedResult > 127; }
// Reads the low byte as two's complement: 80h becomes -128 and FFh becomes -1.
int Signed(int v) { return static_cast<int8_t>(static_cast<uint8_t>(v)); }

// op: 0 ADD, 1 ADC, 2 SUB, 3 SBC, 4 AND, 5 XOR, 6 OR, 7 CP.
tResult Reference(int op, int a, int n, int carry) {
    // Only ADC and SBC take the incoming carry; for every other operation the carry argument is
    // ignored.
    const int c = (op == 1 || op == 3) ? carry : 0;
    // ADD and ADC. H is a carry out of the low nibble, V is signed overflow and C means the
    // unsigned sum passed 255. Example: 7Fh + 01h gives 80h, with H (15 + 1 > 15) and V (127 + 1),
    // but no C.
    if (op <= 1) {
        const int r = a + n + c;
        return {static_cast<uint8_t>(r),
                static_cast<uint8_t>(SignZero(r) | ((a & 15) + (n & 15) + c > 15 ? H : 0) |
                                     (OutOfByte(Signed(a) + Signed(n) + c) ? V : 0) | (r > 255 ? C : 0))};
    }
    // SUB, SBC and CP share one subtraction. H is a borrow from the low nibble, C means the
    // unsigned difference went below zero, and N is always set.
    if (op == 2 || op == 3 || op == 7) {
        const int r = a - n - c;
        const tResult result{static_cast<uint8_t>(r),
                             static_cast<uint8_t>(SignZero(r) | ((a & 15) - (n & 15) - c < 0 ? H : 0) |
                                                  (OutOfByte(Signed(a) - Signed(n) - c) ? V : 0) | N |
                                                  (r < 0 ? C : 0))};
        // CP keeps A as it was and reports only the flags of the subtraction.
        return op == 7 ? tResult{static_cast<uint8_t>(a), result.F} : result;
    }
    // AND, XOR and OR all set H and clear C and N. V is even parity: 81h has two set bits, so V is
    // set, while 02h has one, so V is clear.
    const int r = op == 4 ? (a & n) : op == 5 ? (a ^ n) : (a | n);
    return {static_cast<uint8_t>(r),
            static_cast<uint8_t>(SignZero(r) | H | (std::popcount(static_cast<unsigned>(r)) % 2 == 0 ? V : 0))};
}

// Opcode C6h | op << 3 selects the immediate form of each ALU operation, from ADD A,n (C6h) to CP
// n (FEh). This covers every A and n, each with carry clear and with carry set.
TEST(AluReference, EightBitOperationsOverAllOperands) {
    tMachine m;
    tZ80& cpu = m.Cpu;
    for (int op = 0; op < 8; ++op) {
        m.Memory.Ram[CodeAt] = static_cast<uint8_t>(0xC6 | op << 3);
        int failures = 0;
        // The failure cap is checked only between values of A, so one value of A can still add
        // several reports beyond five.
        for (int a = 0; a < 256 && failures < 5; ++a)
            for (int n = 0; n < 256; ++n)
                for (int carry = 0; carry < 2; ++carry) {
                    m.Memory.Ram[CodeAt + 1] = static_cast<uint8_t>(n);
                    // PC goes back to the instruction every time, because each step advances it
                    // past the operand.
                    cpu.PC = CodeAt;
                    // F starts with bits 5 and 3 set (28h). The reference never sets them, so the
                    // processor must clear them rather than keep them.
                    cpu.AF = static_cast<uint16_t>(a << 8 | (carry ? C : 0) | 0x28);
                    cpu.StepInstruction();
                    const tResult expected = Reference(op, a, n, carry);
                    if (cpu.A() != expected.A || cpu.F() != expected.F) {
                        ADD_FAILURE() << "op " << op << " A " << a << " n " << n << " carry " << carry << ": got A "
                                      << int{cpu.A()} << " F " << int{cpu.F()} << ", expected A " << int{expected.A}
                                      << " F " << int{expected.F};
                        ++failures;
                    }
                }
    }
}

// INC A and DEC A over every value, with each state of the incoming carry.
TEST(AluReference, IncrementAndDecrementOverAllValues) {
    tMachine m;
    tZ80& cpu = m.Cpu;
    m.Load(CodeAt, {0x3C, 0x3D}); // INC A; DEC A
    for (int v = 0; v < 256; ++v)
        for (int carry = 0; carry < 2; ++carry) {
            SCOPED_TRACE(testing::Message() << "value " << v << " carry " << carry);
            // PC is reset only before INC A. DEC A then runs from CodeAt + 1, where INC left PC.
            cpu.PC = CodeAt;
            // The raw 0 or 1 goes into F's lowest bit, and both expectations keep that bit, so INC
            // and DEC must leave it alone.
            cpu.AF = static_cast<uint16_t>(v << 8 | carry);
            cpu.StepInstruction();
            const int up = (v + 1) & 0xFF;
            EXPECT_EQ(cpu.A(), up);
            // For INC, H means the low nibble was Fh (0Fh becomes 10h), and V is set only for 7Fh
            // to 80h.
            EXPECT_EQ(cpu.F(), SignZero(up) | ((v & 15) == 15 ? H : 0) | (v == 0x7F ? V : 0) | carry);
            // AF is reloaded so that DEC starts from the same v, not from the incremented value.
            cpu.AF = static_cast<uint16_t>(v << 8 | carry);
            cpu.StepInstruction();
            const int down = (v - 1) & 0xFF;
            EXPECT_EQ(cpu.A(), down);
            // For DEC, H is a borrow out of a low nibble of 0, V is set only for 80h to 7Fh, and N
            // is always set.
            EXPECT_EQ(cpu.F(), SignZero(down) | ((v & 15) == 0 ? H : 0) | (v == 0x80 ? V : 0) | N | carry);
        }
}

// The correction table of DAA as it is documented, a row per line: carry in, high
// nibble range, half carry, low nibble range, the correction added, carry after.
// The first matching row applies; with none, A and F stay as they were.
struct tDaaRule {
    // The carry flag state that the row requires before DAA.
    int Carry;
    const char* Hi; // "lo-hi", hex digits
    // The half-carry state that the row requires.
    int Half;
    const char* Lo;
    // The byte added to A. The subtraction rows add the two's complement: FAh adds -6, A0h adds
    // -60h and 9Ah adds -66h, each modulo 256.
    int Add;
    // The carry that DAA leaves, which replaces the carry of the addition itself.
    int CarryAfter;
};
// Nine rows, which apply when N is clear.
constexpr tDaaRule DaaAfterAddition[] = {
    {0, "0-9", 0, "0-9", 0x00, 0}, {0, "0-8", 0, "A-F", 0x06, 0}, {0, "0-9", 1, "0-3", 0x06, 0},
    {0, "A-F", 0, "0-9", 0x60, 1}, {0, "9-F", 0, "A-F", 0x66, 1}, {0, "A-F", 1, "0-3", 0x66, 1},
    {1, "0-2", 0, "0-9", 0x60, 1}, {1, "0-2", 0, "A-F", 0x66, 1}, {1, "0-3", 1, "0-3", 0x66, 1},
};
// Four rows, which apply when N is set.
constexpr tDaaRule DaaAfterSubtraction[] = {
    {0, "0-9", 0, "0-9", 0x00, 0},
    {0, "0-8", 1, "6-F", 0xFA, 0},
    {1, "7-F", 0, "0-9", 0xA0, 1},
    {1, "6-F", 1, "6-F", 0x9A, 1},
};

// Reads characters 0 and 2 of a range such as "9-F" as upper-case hex digits and tests that both
// bounds hold inclusively.
bool InRange(int nibble, const char* range) {
    const auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
    return nibble >= digit(range[0]) && nibble <= digit(range[2]);
}

TEST(AluReference, DaaOverEveryAccumulatorAndFlagCombination) {
    tMachine m;
    tZ80& cpu = m.Cpu;
    // Opcode 27h is DAA.
    m.Load(CodeAt, {0x27});
    int failures = 0;
    // The three low bits of flags give N, H and C, so all eight combinations are covered. The
    // failure cap is checked once per combination.
    for (int flags = 0; flags < 8 && failures < 10; ++flags) {
        const int n = flags >> 2 & 1, half = flags >> 1 & 1, carry = flags & 1;
        // The starting F also carries bits 5 and 3 (28h). If no row matches, they are expected to
        // survive, because expected stays equal to the input.
        const uint8_t fBefore = static_cast<uint8_t>((n ? N : 0) | (half ? H : 0) | (carry ? C : 0) | 0x28);
        for (int a = 0; a < 256; ++a) {
            tResult expected{static_cast<uint8_t>(a), fBefore};
            // The table is chosen by N, and the first row that matches wins.
            for (const tDaaRule& rule : n ? std::span<const tDaaRule>(DaaAfterSubtraction)
                                          : std::span<const tDaaRule>(DaaAfterAddition)) {
                if (rule.Carry != carry || rule.Half != half || !InRange(a >> 4, rule.Hi) || !InRange(a & 15, rule.Lo))
                    continue;
                // The correction is run through the ADD reference, which gives S, Z, H and V for A
                // plus the correction. Example: 3Ch matches add row 2, and 3Ch + 06h = 42h with H,
                // since Ch + 6 > 15.
                expected = Reference(0, a, rule.Add, 0);
                // N is restored to its value on entry, and C comes from the table instead of from
                // the addition. For subtraction row 2, 8Fh + FAh gives 89h, and the addition's
                // carry out is dropped in favour of CarryAfter = 0.
                expected.F = static_cast<uint8_t>((expected.F & ~(N | C)) | (n ? N : 0) | (rule.CarryAfter ? C : 0));
                break;
            }
            cpu.PC = CodeAt;
            cpu.AF = static_cast<uint16_t>(a << 8 | fBefore);
            cpu.StepInstruction();
            if (cpu.A() != expected.A || cpu.F() != expected.F) {
                ADD_FAILURE() << std::hex << "A " << a << " N " << n << " H " << half << " C " << carry << ": got A "
                              << int{cpu.A()} << " F " << int{cpu.F()} << ", expected A " << int{expected.A} << " F "
                              << int{expected.F};
                ++failures;
            }
        }
    }
}

// The accumulator rotates over every A, with carry in clear and set, and the other
// flags all clear and all set: the bit that falls out is the new carry, and only H
// and N are cleared besides (RLCA and RRCA also ignore the carry coming in).
TEST(AluReference, AccumulatorRotatesOverEveryValue) {
    // One rotate: its opcode, the new A computed from the old A and carry, and the bit that falls
    // out.
    struct tRotate {
        const char* Name;
        uint8_t Opcode;
        int (*Result)(int a, int carry);
        int (*CarryOut)(int a);
    };
    // The lambdas capture nothing, so they convert to the plain function pointers of tRotate.
    const tRotate rotates[] = {
        {"RLCA", 0x07, [](int a, int) { return a << 1 | a >> 7; }, [](int a) { return a >> 7; }},
        {"RRCA", 0x0F, [](int a, int) { return a >> 1 | (a & 1) << 7; }, [](int a) { return a & 1; }},
        {"RLA", 0x17, [](int a, int carry) { return a << 1 | carry; }, [](int a) { return a >> 7; }},
        {"RRA", 0x1F, [](int a, int carry) { return a >> 1 | carry << 7; }, [](int a) { return a & 1; }},
    };
    tMachine m;
    tZ80& cpu = m.Cpu;
    for (const tRotate& rotate : rotates) {
        m.Load(CodeAt, {rotate.Opcode});
        int failures = 0;
        for (int a = 0; a < 256 && failures < 5; ++a)
            for (const uint8_t others : {uint8_t{0}, static_cast<uint8_t>(0xFF & ~C)})
                for (int carry = 0; carry < 2; ++carry) {
                    cpu.PC = CodeAt;
                    cpu.AF = static_cast<uint16_t>(a << 8 | others | carry);
                    cpu.StepInstruction();
                    // The shifts run in int and can exceed a byte, as a << 1 does for a >= 80h, so
                    // the result is masked to eight bits.
                    const int expectedA = rotate.Result(a, carry) & 0xFF;
                    // S, Z, P/V and bits 5 and 3 are expected unchanged, H and N cleared, and the
                    // carry replaced by the bit shifted out.
                    const int expectedF = (others & ~(H | N)) | rotate.CarryOut(a);
                    if (cpu.A() != expectedA || cpu.F() != expectedF) {
                        ADD_FAILURE() << rotate.Name << " A " << a << " F " << (others | carry) << ": got A "
                                      << int{cpu.A()} << " F " << int{cpu.F()} << ", expected A " << expectedA
                                      << " F " << expectedF;
                        ++failures;
                    }
                }
    }
}

TEST(AluReference, SixteenBitOperationsOverEdgeValues) {
    // The values sit on the bit-11/12 boundary (0FFFh/1000h), the sign boundary (7FFFh/8000h) and
    // the wrap (FFFEh/FFFFh), plus two ordinary values.
    const int edges[] = {0x0000, 0x0001, 0x0FFF, 0x1000, 0x7FFF, 0x8000, 0x8001, 0xF000, 0xFFFE, 0xFFFF, 0x1234, 0xABCD};
    tMachine m;
    tZ80& cpu = m.Cpu;
    // The three instructions take 1, 2 and 2 bytes. PC is reset only before ADD, so ADC and SBC
    // run in sequence after it.
    m.Load(CodeAt, {0x09, 0xED, 0x4A, 0xED, 0x42}); // ADD HL,BC; ADC HL,BC; SBC HL,BC
    for (int x : edges)
        for (int y : edges)
            for (int carry = 0; carry < 2; ++carry) {
                SCOPED_TRACE(testing::Message() << "HL " << x << " BC " << y << " carry " << carry);
                // S, Z, V, bits 5 and 3, and N are all set before ADD, to show which of them ADD
                // HL keeps.
                const uint8_t kept = static_cast<uint8_t>(S | Z | V | 0x28 | N);
                cpu.BC = static_cast<uint16_t>(y);

                cpu.PC = CodeAt;
                cpu.HL = static_cast<uint16_t>(x);
                cpu.F() = static_cast<uint8_t>(kept | carry);
                cpu.StepInstruction();
                EXPECT_EQ(cpu.HL, (x + y) & 0xFFFF);
                // ADD HL keeps S, Z and V, clears bits 5 and 3 and N, takes H from a carry out of
                // bit 11 and takes C from a carry out of bit 15.
                EXPECT_EQ(cpu.F(), (S | Z | V) | ((x & 0xFFF) + (y & 0xFFF) > 0xFFF ? H : 0) | (x + y > 0xFFFF ? C : 0));

                cpu.HL = static_cast<uint16_t>(x);
                // Before ADC and SBC, F holds only the carry, so S, Z and V must all come from the
                // result.
                cpu.F() = static_cast<uint8_t>(carry);
                cpu.StepInstruction();
                const int sum = x + y + carry;
                const int signedSum = static_cast<int16_t>(x) + static_cast<int16_t>(y) + carry;
                EXPECT_EQ(cpu.HL, sum & 0xFFFF);
                // Example: FFFFh + 0001h gives 10000h, so HL is 0000h with Z, H and C set. 7FFFh +
                // 0001h sets S and V.
                EXPECT_EQ(cpu.F(), (sum & 0x8000 ? S : 0) | ((sum & 0xFFFF) == 0 ? Z : 0) |
                                       ((x & 0xFFF) + (y & 0xFFF) + carry > 0xFFF ? H : 0) |
                                       (signedSum < -32768 || signedSum > 32767 ? V : 0) | (sum > 0xFFFF ? C : 0));

                cpu.HL = static_cast<uint16_t>(x);
                cpu.F() = static_cast<uint8_t>(carry);
                cpu.StepInstruction();
                const int difference = x - y - carry;
                const int signedDifference = static_cast<int16_t>(x) - static_cast<int16_t>(y) - carry;
                EXPECT_EQ(cpu.HL, difference & 0xFFFF);
                // SBC's H is a borrow out of the low twelve bits and N is always set. Example:
                // 0000h - 0001h gives FFFFh, with S, H, N and C set.
                EXPECT_EQ(cpu.F(), (difference & 0x8000 ? S : 0) | ((difference & 0xFFFF) == 0 ? Z : 0) |
                                       ((x & 0xFFF) - (y & 0xFFF) - carry < 0 ? H : 0) |
                                       (signedDifference < -32768 || signedDifference > 32767 ? V : 0) | N |
                                       (difference < 0 ? C : 0));
            }
}

} // namespace
} // namespace kelvane
