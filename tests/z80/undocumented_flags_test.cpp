// Flag bits 5 and 3 are never produced: only POP AF and EX AF,AF' load them.
#include "z80_fixture.h"

namespace kelvane {
namespace {

// Runs one instruction with every register, and every byte it could read,
// holding the fill byte (28h and 27h make most results carry bits 5 and 3).
uint8_t FlagsAfter(const std::vector<uint8_t>& code, uint8_t fill = 0x28) {
    tMachine m;
    for (int a = 0x4000; a < 0x10000; ++a) m.Memory.Ram[a] = fill;
    m.Load(CodeAt, code);
    tZ80& cpu = m.Cpu;
    cpu.PC = CodeAt;
    cpu.AF = static_cast<uint16_t>(fill << 8);
    cpu.BC = cpu.DE = cpu.HL = static_cast<uint16_t>(0x9000 | fill);
    cpu.IX = cpu.IY = static_cast<uint16_t>(0x9000 | fill);
    cpu.SP = static_cast<uint16_t>(0x9000 | fill);
    cpu.I = fill;
    m.Step();
    return cpu.F();
}

TEST(UndocumentedFlags, NoInstructionSetsBits5And3) {
    constexpr uint8_t Bits53 = 0x28;
    for (const uint8_t fill : {uint8_t{0x28}, uint8_t{0x27}}) {
        for (int op = 0; op < 256; ++op) {
            SCOPED_TRACE(testing::Message() << "fill " << int{fill} << " opcode " << op);
            const auto o = static_cast<uint8_t>(op);
            if (op != 0xF1) {
                EXPECT_EQ(FlagsAfter({o, fill, fill, fill}, fill) & Bits53, 0) << "unprefixed";
            }
            EXPECT_EQ(FlagsAfter({0xCB, o}, fill) & Bits53, 0) << "CB";
            EXPECT_EQ(FlagsAfter({0xED, o, fill, 0x90}, fill) & Bits53, 0) << "ED";
            EXPECT_EQ(FlagsAfter({0xDD, o, 0x01, fill}, fill) & Bits53, 0) << "DD";
            EXPECT_EQ(FlagsAfter({0xFD, o, 0x01, fill}, fill) & Bits53, 0) << "FD";
            EXPECT_EQ(FlagsAfter({0xDD, 0xCB, 0x01, o}, fill) & Bits53, 0) << "DD CB";
        }
    }
}

TEST(UndocumentedFlags, PopAfAndExAfLoadThem) {
    EXPECT_EQ(FlagsAfter({0xF1}), 0x28);
    tMachine m;
    m.Load(CodeAt, {0x08});
    m.Cpu.PC = CodeAt;
    m.Cpu.AF2 = 0x00FF;
    m.Step();
    EXPECT_EQ(m.Cpu.F(), 0xFF);
}

} // namespace
} // namespace kelvane
