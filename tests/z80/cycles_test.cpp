// The dispatch and cycle tables against the documented counts, and where the
// cycles of one instruction are charged.
#include <charconv>
#include <string_view>

#include "z80_fixture.h"

namespace kelvane {
namespace {

// Base, or Base+Extra, of every unprefixed opcode, row 0x to Fx.
constexpr const char* MainGrid[16][16] = {
    {"4", "10", "7", "6", "4", "4", "7", "4", "4", "11", "7", "6", "4", "4", "7", "4"},
    {"8+5", "10", "7", "6", "4", "4", "7", "4", "12", "11", "7", "6", "4", "4", "7", "4"},
    {"7+5", "10", "16", "6", "4", "4", "7", "4", "7+5", "11", "16", "6", "4", "4", "7", "4"},
    {"7+5", "10", "13", "6", "11", "11", "10", "4", "7+5", "11", "13", "6", "4", "4", "7", "4"},
    {"3", "3", "3", "3", "3", "3", "7", "3", "3", "3", "3", "3", "3", "3", "7", "3"},
    {"3", "3", "3", "3", "3", "3", "7", "3", "3", "3", "3", "3", "3", "3", "7", "3"},
    {"3", "3", "3", "3", "3", "3", "7", "3", "3", "3", "3", "3", "3", "3", "7", "3"},
    {"7", "7", "7", "7", "7", "7", "4", "7", "3", "3", "3", "3", "3", "3", "7", "3"},
    {"4", "4", "4", "4", "4", "4", "7", "4", "4", "4", "4", "4", "4", "4", "7", "4"},
    {"4", "4", "4", "4", "4", "4", "7", "4", "4", "4", "4", "4", "4", "4", "7", "4"},
    {"4", "4", "4", "4", "4", "4", "7", "4", "4", "4", "4", "4", "4", "4", "7", "4"},
    {"4", "4", "4", "4", "4", "4", "7", "4", "4", "4", "4", "4", "4", "4", "7", "4"},
    {"5+6", "10", "1+9", "10", "1+16", "11", "7", "11", "5+6", "10", "1+9", "0", "1+16", "17", "7", "11"},
    {"5+6", "10", "1+9", "11", "1+16", "11", "7", "11", "5+6", "4", "1+9", "11", "1+16", "0", "7", "11"},
    {"5+6", "10", "1+9", "19", "1+16", "11", "7", "11", "5+6", "4", "1+9", "4", "1+16", "0", "7", "11"},
    {"5+6", "10", "1+9", "0", "1+16", "11", "7", "11", "5+6", "6", "1+9", "0", "1+16", "0", "7", "11"},
};

// Splits text such as "7+5" into Base 7 and Extra 5; with no plus, as in "10", only Base is parsed
// and Extra keeps tCycleEntry's default.
tCycleEntry ParseEntry(std::string_view text) {
    tCycleEntry entry;
    const auto plus = text.find('+');
    const std::string_view base = text.substr(0, plus);
    std::from_chars(base.data(), base.data() + base.size(), entry.Base);
    if (plus != std::string_view::npos) {
        const std::string_view extra = text.substr(plus + 1);
        std::from_chars(extra.data(), extra.data() + extra.size(), entry.Extra);
    }
    return entry;
}

// Counts the slots whose handler is not OpDefault, that is, the opcodes the table really handles.
int CountFilled(const tOpTable& table) {
    int filled = 0;
    for (const tOpHandler handler : table) filled += handler != &tZ80::OpDefault;
    return filled;
}

TEST(CycleTables, MainTableEqualsTheGrid) {
    tMachine m;
    for (int op = 0; op < 256; ++op) {
        // The row is the high nibble and the column the low one: opcode 20h reads grid row 2,
        // column 0, "7+5".
        const tCycleEntry expected = ParseEntry(MainGrid[op >> 4][op & 15]);
        EXPECT_EQ(m.Cpu.CyclesMain[op].Base, expected.Base) << "opcode " << op;
        EXPECT_EQ(m.Cpu.CyclesMain[op].Extra, expected.Extra) << "opcode " << op;
    }
}

TEST(CycleTables, IndexTable) {
    struct tGroup {
        std::vector<int> Opcodes;
        int32_t Base;
    };
    // Opcodes not listed expect Base 0 and an OpDefault handler; the group sizes add up to 82, the
    // count checked below, and CBh is filled but costs 0 itself.
    const std::vector<tGroup> groups = {
        {{0x09, 0x19, 0x29, 0x39}, 15},
        {{0x21}, 14},
        {{0x22, 0x2A}, 20},
        {{0x23, 0x2B}, 10},
        {{0x24, 0x25, 0x2C, 0x2D}, 4},
        {{0x26, 0x2E}, 7},
        {{0x34, 0x35}, 23},
        {{0x36}, 19},
        {{0x46, 0x4E, 0x56, 0x5E, 0x66, 0x6E, 0x7E, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x77}, 19},
        {{0x86, 0x8E, 0x96, 0x9E, 0xA6, 0xAE, 0xB6, 0xBE}, 19},
        {{0x44, 0x45, 0x4C, 0x4D, 0x54, 0x55, 0x5C, 0x5D, 0x60, 0x61, 0x62, 0x63, 0x67, 0x68, 0x69, 0x6A,
          0x6B, 0x6F, 0x7C, 0x7D},
         4},
        {{0x84, 0x85, 0x8C, 0x8D, 0x94, 0x95, 0x9C, 0x9D, 0xA4, 0xA5, 0xAC, 0xAD, 0xB4, 0xB5, 0xBC, 0xBD}, 4},
        {{0xE1}, 14},
        {{0xE3}, 23},
        {{0xE5}, 15},
        {{0xE9}, 8},
        {{0xF9}, 10},
        {{0xCB}, 0},
    };
    tMachine m;
    std::array<int32_t, 256> expected{};
    std::array<bool, 256> filled{};
    for (const tGroup& g : groups)
        for (int op : g.Opcodes) {
            expected[op] = g.Base;
            filled[op] = true;
        }
    int count = 0;
    for (int op = 0; op < 256; ++op) {
        // DD and FD share the CyclesIndex table, but each has its own handler table, and both are
        // checked against the same filled set.
        EXPECT_EQ(m.Cpu.CyclesIndex[op].Base, expected[op]) << "opcode " << op;
        EXPECT_EQ(m.Cpu.CyclesIndex[op].Extra, 0) << "opcode " << op;
        EXPECT_EQ(m.Cpu.OpsDD[op] != &tZ80::OpDefault, filled[op]) << "DD slot " << op;
        EXPECT_EQ(m.Cpu.OpsFD[op] != &tZ80::OpDefault, filled[op]) << "FD slot " << op;
        count += filled[op];
    }
    EXPECT_EQ(count, 82);
    EXPECT_EQ(CountFilled(m.Cpu.OpsDD), 82);
    EXPECT_EQ(CountFilled(m.Cpu.OpsFD), 82);
}

TEST(CycleTables, EdTable) {
    std::array<tCycleEntry, 256> expected{};
    std::array<bool, 256> filled{};
    // set writes the same entry and filled state to every listed opcode; entries it never touches
    // stay zero and unfilled.
    auto set = [&](std::initializer_list<int> ops, int32_t base, int32_t extra, bool isFilled) {
        for (int op : ops) {
            expected[op] = {base, extra};
            filled[op] = isFilled;
        }
    };
    set({0x42, 0x52, 0x62, 0x72, 0x4A, 0x5A, 0x6A, 0x7A}, 15, 0, true);
    set({0x43, 0x53, 0x63, 0x73, 0x4B, 0x5B, 0x6B, 0x7B}, 20, 0, true);
    set({0x44}, 8, 0, true);
    set({0x47, 0x57, 0x5F}, 9, 0, true);
    set({0x4F}, 4, 0, false);
    set({0x67, 0x6F}, 18, 0, true);
    set({0xA0, 0xA1, 0xA8, 0xA9}, 16, 0, true);
    set({0xB0, 0xB1, 0xB8, 0xB9}, 1, 20, true);
    tMachine m;
    for (int op = 0; op < 256; ++op) {
        EXPECT_EQ(m.Cpu.CyclesED[op].Base, expected[op].Base) << "opcode " << op;
        EXPECT_EQ(m.Cpu.CyclesED[op].Extra, expected[op].Extra) << "opcode " << op;
        EXPECT_EQ(m.Cpu.OpsED[op] != &tZ80::OpDefault, filled[op]) << "ED slot " << op;
    }
    // 8+8+1+3+2+4+4 = 30 filled slots from the sets above.
    EXPECT_EQ(CountFilled(m.Cpu.OpsED), 30);
}

TEST(CycleTables, CbAndIndexCbTables) {
    tMachine m;
    for (int op = 0; op < 256; ++op) {
        // Column 6 is the (HL) operand; 40h to 7Fh are the BIT opcodes, which cost 12 on (HL),
        // whereas the other (HL) forms cost 15 and the register forms 8.
        const bool memory = (op & 7) == 6;
        const bool bit = op >= 0x40 && op < 0x80;
        EXPECT_EQ(m.Cpu.CyclesCB[op].Base, memory ? (bit ? 12 : 15) : 8) << "CB " << op;
        EXPECT_EQ(m.Cpu.CyclesCB[op].Extra, 0);
        EXPECT_NE(m.Cpu.OpsCB[op], &tZ80::OpDefault) << "CB " << op;
        // In the index CB table only BIT's memory column is filled, at 20; the other BIT slots are
        // 0 and OpDefault, and every other opcode costs 23, so 192 + 8 = 200 slots are filled.
        EXPECT_EQ(m.Cpu.CyclesIndexCB[op].Base, bit ? (memory ? 20 : 0) : 23) << "index CB " << op;
        EXPECT_EQ(m.Cpu.CyclesIndexCB[op].Extra, 0);
        EXPECT_EQ(m.Cpu.OpsDDCB[op] != &tZ80::OpDefault, !bit || memory) << "DD CB " << op;
        EXPECT_EQ(m.Cpu.OpsFDCB[op] != &tZ80::OpDefault, !bit || memory) << "FD CB " << op;
    }
    EXPECT_EQ(CountFilled(m.Cpu.OpsDDCB), 200);
    EXPECT_EQ(CountFilled(m.Cpu.OpsFDCB), 200);
    EXPECT_EQ(CountFilled(m.Cpu.OpsMain), 255) << "only slot 00h is OpDefault";
    EXPECT_EQ(m.Cpu.OpsMain[0x00], &tZ80::OpDefault);
}

// The taken case's Extra is looked up by the byte at PC read through the
// memory map: in the keyboard area that is the matrix answer, not the opcode.
TEST(CycleCharging, ExtraComesFromTheByteReadThroughTheMemoryMap) {
    tMachine m;
    // JR is stored at 3800h, where the test expects memory-map reads to differ from the stored
    // bytes.
    m.Load(0x3800, {0x18, 0x00}); // JR +0 stored under the keyboard matrix
    m.Cpu.PC = 0x3800;
    EXPECT_EQ(m.Step(), 12) << "JR d has no Extra; the base is the full count";
    // F is clear, so NZ holds; the Extra is looked up from the byte read at PC, CyclesMain[00h] is
    // 0, so the taken jump costs only the base 7, and d = 0 lands at 3812h.
    m.Load(0x3810, {0x20, 0x00}); // JR NZ,+0: base 7, Extra looked up at CyclesMain[00h] = 0
    m.Cpu.PC = 0x3810;
    EXPECT_EQ(m.Step(), 7);
    EXPECT_EQ(m.Cpu.PC, 0x3812);
}

TEST(CycleCharging, CycleCountAccumulatesAcrossSteps) {
    tMachine m;
    m.Load(CodeAt, {0x00, 0x41, 0x46, 0xDD, 0xCB, 0x00, 0x06, 0xED, 0xB0});
    m.Cpu.PC = CodeAt;
    m.Cpu.BC = 2;
    m.Cpu.HL = 0x9000;
    m.Cpu.DE = 0x9100;
    m.Cpu.IX = 0x9000;
    m.Control.CycleCount = 100;
    // The six instructions are NOP 4, LD B,C 3, LD B,(HL) 7, RLC (IX+0) 23, and LDIR twice: a
    // repeating pass at 1+20 and a final pass at 1.
    for (int i = 0; i < 6; ++i) m.Cpu.StepInstruction();
    // The count starts at 100 and is added to by StepInstruction rather than being reset.
    EXPECT_EQ(m.Control.CycleCount, 100 + 4 + 3 + 7 + 23 + 21 + 1);
    EXPECT_EQ(m.Cpu.PC, CodeAt + 9);
}

TEST(Registers, StartAtZero) {
    tMachine m;
    const tZ80& cpu = m.Cpu;
    // Operand, the alternate pairs and both index registers are covered as well.
    for (uint16_t value : {uint16_t(cpu.AF), uint16_t(cpu.BC), uint16_t(cpu.DE), uint16_t(cpu.HL),
                           uint16_t(cpu.AF2), uint16_t(cpu.BC2), uint16_t(cpu.DE2), uint16_t(cpu.HL2),
                           uint16_t(cpu.IX), uint16_t(cpu.IY), cpu.PC, cpu.SP, cpu.Operand})
        EXPECT_EQ(value, 0);
    EXPECT_EQ(cpu.IFF, 0);
    EXPECT_EQ(cpu.I, 0);
    EXPECT_FALSE(cpu.Halted);
}

TEST(Registers, ConstructionClearsResetAndYieldRequests) {
    tKeyboardState keyboard;
    tMemory memory{keyboard};
    memory.ResetRequest = true;
    memory.YieldRequest = true;
    tRunControl control;
    tScriptedHost host;
    tRecordingCassette cassette;
    // Constructing the CPU clears the memory's reset and yield requests, even when they were set
    // beforehand.
    tZ80 cpu{memory, control, host, cassette};
    EXPECT_FALSE(memory.ResetRequest);
    EXPECT_FALSE(memory.YieldRequest);
}

TEST(Registers, PairsAndBytesAlias) {
    tMachine m;
    tZ80& cpu = m.Cpu;
    // A is the high byte of AF, and F the low one.
    cpu.A() = 0x12;
    cpu.F() = 0x34;
    EXPECT_EQ(cpu.AF, 0x1234);
    cpu.HL = 0xABCD;
    EXPECT_EQ(cpu.H(), 0xAB);
    EXPECT_EQ(cpu.L(), 0xCD);
    EXPECT_EQ(cpu.HL.Hi(), 0xAB);
    cpu.B() = 0x01;
    cpu.C() = 0x02;
    cpu.D() = 0x03;
    cpu.E() = 0x04;
    EXPECT_EQ(cpu.BC, 0x0102);
    EXPECT_EQ(cpu.DE, 0x0304);
    cpu.IX = 0x5566;
    cpu.IYH() = 0x77;
    cpu.IYL() = 0x88;
    EXPECT_EQ(cpu.IXH(), 0x55);
    EXPECT_EQ(cpu.IXL(), 0x66);
    EXPECT_EQ(cpu.IY, 0x7788);
    // C2 and D2 are never written, so they keep the zero they start with, giving BC2 1100h and DE2
    // 0022h.
    cpu.A2() = 0x9A;
    cpu.F2() = 0xBC;
    cpu.H2() = 0xDE;
    cpu.L2() = 0xF0;
    cpu.B2() = 0x11;
    cpu.E2() = 0x22;
    EXPECT_EQ(cpu.AF2, 0x9ABC);
    EXPECT_EQ(cpu.HL2, 0xDEF0);
    EXPECT_EQ(cpu.BC2, 0x1100);
    EXPECT_EQ(cpu.DE2, 0x0022);
}

TEST(Registers, PcWrapsAtFFFFh) {
    tMachine m;
    // The NOP at FFFFh wraps PC round to 0000h.
    m.Cpu.PC = 0xFFFF; // NOP at FFFFh
    EXPECT_EQ(m.Step(), 4);
    EXPECT_EQ(m.Cpu.PC, 0x0000);
}

} // namespace
} // namespace kelvane
