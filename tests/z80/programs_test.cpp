// The memory map seen through the processor, and small programs run to
// completion.
#include "z80_fixture.h"

namespace kelvane {
namespace {

// Steps until HALT; returns the number of instructions executed.
int RunToHalt(tMachine& m, int limit = 100000) {
    int steps = 0;
    while (!m.Cpu.Halted && steps < limit) {
        m.Cpu.StepInstruction();
        ++steps;
    }
    EXPECT_TRUE(m.Cpu.Halted) << "program did not reach HALT";
    return steps;
}

TEST(MemoryMapThroughTheProcessor, KeyboardRowsAreReadFromTheMatrix) {
    tMachine m;
    m.Keyboard.KeySlots[0] = {.Column = 0x02, .Row = 0x01, .KeyCode = 0};
    m.Keyboard.KeySlots[1] = {.Column = 0x01, .Row = 0x40, .KeyCode = 0};
    m.Memory.Ram[0x3841] = 0xEE; // never consulted
    m.Memory.Ram[0x3900] = 0x77;
    m.Load(CodeAt, {0x3A, 0x41, 0x38, 0x47, 0x3A, 0x01, 0x38, 0x4F, 0x3A, 0x02, 0x38, 0x57,
                    0x3A, 0x00, 0x39});
    m.Cpu.PC = CodeAt;
    for (int i = 0; i < 7; ++i) m.Step();
    EXPECT_EQ(m.Cpu.B(), 0x03);
    EXPECT_EQ(m.Cpu.C(), 0x02);
    EXPECT_EQ(m.Cpu.D(), 0x00);
    EXPECT_EQ(m.Cpu.A(), 0x77) << "3900h is plain memory";
}

TEST(MemoryMapThroughTheProcessor, VideoWritesDrawBeforeTheStore) {
    tMachine m;
    tRecordingCanvas canvas;
    canvas.Watched = &m.Memory;
    canvas.WatchedAddress = 0x3C00;
    m.Memory.Console = &canvas;
    m.Memory.Ram[0x3C00] = 0x20;
    m.Load(CodeAt, {0x3E, 0x01, 0x32, 0x00, 0x3C}); // LD A,01h; LD (3C00h),A
    m.Cpu.PC = CodeAt;
    m.Step();
    m.Step();
    EXPECT_EQ(m.Memory.Ram[0x3C00], 0x41) << "bit 6 set for a value with bits 7 and 5 clear";
    ASSERT_EQ(canvas.Glyphs.size(), 1u);
    EXPECT_EQ(canvas.Glyphs[0].Code, 0x41);
    EXPECT_EQ(canvas.Glyphs[0].StoredAtDraw, 0x20) << "drawn while the old byte was still stored";
}

TEST(Programs, SixteenBitMultiply) {
    // HL = DE * BC by shift and add, 16 rounds.
    const std::vector<uint8_t> program = {
        0x21, 0x00, 0x00, // LD HL,0
        0x3E, 0x10,       // LD A,16
        0x29,             // loop: ADD HL,HL
        0xCB, 0x21,       // SLA C
        0xCB, 0x10,       // RL B
        0x30, 0x01,       // JR NC,skip
        0x19,             // ADD HL,DE
        0x3D,             // skip: DEC A
        0x20, 0xF5,       // JR NZ,loop
        0x76,             // HALT
    };
    struct tCase {
        uint16_t De, Bc, Product;
    };
    for (const tCase c : {tCase{300, 200, 60000}, tCase{0x1234, 0x0001, 0x1234}, tCase{255, 257, 65535},
                          tCase{1000, 0, 0}, tCase{0x4000, 4, 0x0000}}) {
        SCOPED_TRACE(testing::Message() << c.De << " * " << c.Bc);
        tMachine m;
        m.Load(CodeAt, program);
        m.Cpu.PC = CodeAt;
        m.Cpu.DE = c.De;
        m.Cpu.BC = c.Bc;
        RunToHalt(m);
        EXPECT_EQ(m.Cpu.HL, c.Product);
        EXPECT_EQ(m.Cpu.DE, c.De);
        EXPECT_EQ(m.Cpu.A(), 0);
        EXPECT_EQ(m.Cpu.PC, CodeAt + 17);
    }
}

TEST(Programs, BlockMoveIntoVideoMemory) {
    tMachine m;
    tRecordingCanvas canvas;
    m.Memory.Console = &canvas;
    for (int a = 0x3C00; a < 0x4000; ++a) m.Memory.Ram[a] = 0x20;
    m.Load(0x9000, {'H', 'I', 0x01, ' ', 0xBF});
    m.Load(CodeAt, {
                       0x21, 0x00, 0x90, // LD HL,9000h
                       0x11, 0x40, 0x3C, // LD DE,3C40h (second row)
                       0x01, 0x05, 0x00, // LD BC,5
                       0xED, 0xB0,       // LDIR
                       0x76,             // HALT
                   });
    m.Cpu.PC = CodeAt;
    const int steps = RunToHalt(m);
    EXPECT_EQ(steps, 3 + 5 + 1) << "LDIR runs one pass per dispatch";
    EXPECT_EQ(m.Memory.Ram[0x3C40], 'H');
    EXPECT_EQ(m.Memory.Ram[0x3C41], 'I');
    EXPECT_EQ(m.Memory.Ram[0x3C42], 0x41);
    EXPECT_EQ(m.Memory.Ram[0x3C43], 0x20);
    EXPECT_EQ(m.Memory.Ram[0x3C44], 0xBF);
    ASSERT_EQ(canvas.Glyphs.size(), 3u) << "the unchanged blank draws nothing, BF is a block";
    EXPECT_EQ(canvas.Glyphs[0].Code, 'H');
    EXPECT_EQ(canvas.Glyphs[2].Code, 0x41);
    EXPECT_GT(canvas.Fills, 0);
    EXPECT_EQ(m.Cpu.BC, 0);
    EXPECT_EQ(m.Cpu.DE, 0x3C45);
    EXPECT_EQ(m.Control.CycleCount, 10 * 3 + 4 * 21 + 1 + 4);
}

TEST(Programs, CallPushPopChain) {
    tMachine m;
    m.Load(0x8000, {
                       0x31, 0x00, 0x90, // LD SP,9000h
                       0x01, 0x11, 0x11, // LD BC,1111h
                       0x11, 0x22, 0x22, // LD DE,2222h
                       0xCD, 0x20, 0x80, // CALL 8020h
                       0x22, 0x00, 0x91, // LD (9100h),HL
                       0x76,             // HALT
                   });
    m.Load(0x8020, {
                       0xC5,             // PUSH BC
                       0xD5,             // PUSH DE
                       0xCD, 0x30, 0x80, // CALL 8030h
                       0xC1,             // POP BC: the old DE
                       0xD1,             // POP DE: the old BC
                       0xC9,             // RET
                   });
    m.Load(0x8030, {
                       0x21, 0x00, 0x00, // LD HL,0
                       0x09,             // ADD HL,BC
                       0x19,             // ADD HL,DE
                       0xE5,             // PUSH HL
                       0xF1,             // POP AF
                       0xC9,             // RET
                   });
    m.Cpu.PC = 0x8000;
    RunToHalt(m);
    EXPECT_EQ(m.Cpu.BC, 0x2222);
    EXPECT_EQ(m.Cpu.DE, 0x1111);
    EXPECT_EQ(m.Cpu.HL, 0x3333);
    EXPECT_EQ(m.Cpu.AF, 0x3333);
    EXPECT_EQ(m.Cpu.SP, 0x9000);
    EXPECT_EQ(m.Cpu.PC, 0x8010);
    EXPECT_EQ(m.Memory.Ram[0x9100], 0x33);
    EXPECT_EQ(m.Memory.Ram[0x9101], 0x33);
    EXPECT_EQ(m.Control.CycleCount, 67 + 69 + 63);
}

TEST(Programs, IndexedTableSumWithDjnz) {
    // Sum of eight bytes at (IX+0..7) into A, with DJNZ and INC IX.
    tMachine m;
    m.Load(0x9000, {1, 2, 3, 4, 5, 6, 7, 200});
    m.Load(CodeAt, {
                       0xDD, 0x21, 0x00, 0x90, // LD IX,9000h
                       0x06, 0x08,             // LD B,8
                       0xAF,                   // XOR A
                       0xDD, 0x86, 0x00,       // loop: ADD A,(IX+0)
                       0xDD, 0x23,             // INC IX
                       0x10, 0xF9,             // DJNZ loop
                       0xDD, 0xCB, 0xFF, 0x7E, // BIT 7,(IX-1)
                       0x76,                   // HALT
                   });
    m.Cpu.PC = CodeAt;
    RunToHalt(m);
    EXPECT_EQ(m.Cpu.A(), (28 + 200) & 0xFF);
    EXPECT_EQ(m.Cpu.IX, 0x9008);
    EXPECT_EQ(m.Cpu.F() & FlagZ, 0) << "bit 7 of the last byte (200) is set";
    EXPECT_EQ(m.Cpu.F() & FlagC, 0);
}

} // namespace
} // namespace kelvane
