// The DD / FD groups and the indexed bit group DD CB / FD CB.
#include "z80_fixture.h"

namespace kelvane {
namespace {

// One-letter aliases for the flag masks keep the case tables short; each equals the matching Flag
// constant, and they are combined with | inside Af(...).
constexpr uint8_t S = FlagS, Z = FlagZ, H = FlagH, V = FlagPV, N = FlagN, C = FlagC;

// Each case places Code at CodeAt (8000h, judging by the Pc values), sets registers and memory,
// runs one step and expects the listed registers, memory, PC and cycle count. The displacement is
// a signed byte added with 16-bit wrap: FFh is -1, 80h is -128, and IX FFFFh plus 1 reads 0000h.
// In (IX+d) forms, H and L mean the real registers, while plain H/L codes reach IXH/IXL. The ADD
// IX cases expect H from a carry out of bit 11 (0800h+0800h), C from bit 15 (8000h+8000h), N
// cleared, and S, Z and V kept.
const tStepCase IndexCases[] = {
    {.Name = "LD A,(IX-1)", .Code = {0xDD, 0x7E, 0xFF}, .Before = {.IX = 0x9000}, .Memory = {{0x8FFF, 0x5A}},
     .After = {.AF = 0x5A00}, .Pc = 0x8003, .Cycles = 19},
    {.Name = "LD A,(IX+1) wraps to 0000h", .Code = {0xDD, 0x7E, 0x01}, .Before = {.IX = 0xFFFF},
     .Memory = {{0x0000, 0xC3}}, .After = {.AF = 0xC300}, .Pc = 0x8003, .Cycles = 19},
    {.Name = "LD (IX+5),n", .Code = {0xDD, 0x36, 0x05, 0x20}, .Before = {.IX = 0x9000},
     .MemoryAfter = {{0x9005, 0x20}}, .Pc = 0x8004, .Cycles = 19},
    {.Name = "LD (IY-2),B", .Code = {0xFD, 0x70, 0xFE}, .Before = {.BC = 0x4400, .IY = 0x9002},
     .MemoryAfter = {{0x9000, 0x44}}, .Pc = 0x8003, .Cycles = 19},
    {.Name = "LD H,(IX+2) loads the real H", .Code = {0xDD, 0x66, 0x02}, .Before = {.IX = 0x9000},
     .Memory = {{0x9002, 0x77}}, .After = {.HL = 0x7700}, .Pc = 0x8003, .Cycles = 19},
    {.Name = "LD (IX+0),L stores the real L", .Code = {0xDD, 0x75, 0x00}, .Before = {.HL = 0x0033, .IX = 0x9000},
     .MemoryAfter = {{0x9000, 0x33}}, .Pc = 0x8003, .Cycles = 19},
    {.Name = "ADD IX,IX 8000h", .Code = {0xDD, 0x29}, .Before = {.AF = Af(0, S | Z | V), .IX = 0x8000},
     .After = {.AF = Af(0, S | Z | V | C), .IX = 0x0000}, .Pc = 0x8002, .Cycles = 15},
    {.Name = "ADD IX,IX 0800h", .Code = {0xDD, 0x29}, .Before = {.AF = Af(0, N), .IX = 0x0800},
     .After = {.AF = Af(0, H), .IX = 0x1000}, .Pc = 0x8002, .Cycles = 15},
    {.Name = "ADD IY,DE", .Code = {0xFD, 0x19}, .Before = {.DE = 0x0100, .IX = 0x1111, .IY = 0x0200},
     .After = {.IY = 0x0300}, .Pc = 0x8002, .Cycles = 15},
    {.Name = "ADD IX,SP", .Code = {0xDD, 0x39}, .Before = {.IX = 0x0001, .SP = 0x0002},
     .After = {.IX = 0x0003}, .Pc = 0x8002, .Cycles = 15},
    {.Name = "ADD IY,BC", .Code = {0xFD, 0x09}, .Before = {.BC = 0x0001, .IY = 0xFFFF},
     .After = {.AF = Af(0, H | C), .IY = 0x0000}, .Pc = 0x8002, .Cycles = 15},
    {.Name = "INC IXH FF34h", .Code = {0xDD, 0x24}, .Before = {.AF = Af(0, C), .IX = 0xFF34},
     .After = {.AF = Af(0, Z | H | C), .IX = 0x0034}, .Pc = 0x8002, .Cycles = 4},
    {.Name = "DEC IYL", .Code = {0xFD, 0x2D}, .Before = {.IY = 0x1200},
     .After = {.AF = Af(0, S | H | N), .IY = 0x12FF}, .Pc = 0x8002, .Cycles = 4},
    {.Name = "LD IXH,n", .Code = {0xDD, 0x26, 0xAB}, .Before = {.IX = 0x1234},
     .After = {.IX = 0xAB34}, .Pc = 0x8003, .Cycles = 7},
    {.Name = "LD IYL,n", .Code = {0xFD, 0x2E, 0xAB}, .Before = {.IY = 0x1234},
     .After = {.IY = 0x12AB}, .Pc = 0x8003, .Cycles = 7},
    {.Name = "LD IXH,B", .Code = {0xDD, 0x60}, .Before = {.BC = 0x5500, .IX = 0x1234},
     .After = {.IX = 0x5534}, .Pc = 0x8002, .Cycles = 4},
    {.Name = "LD IYL,A", .Code = {0xFD, 0x6F}, .Before = {.AF = 0x6600, .IY = 0x1234},
     .After = {.IY = 0x1266}, .Pc = 0x8002, .Cycles = 4},
    {.Name = "LD E,IXL", .Code = {0xDD, 0x5D}, .Before = {.IX = 0x1234}, .After = {.DE = 0x0034}, .Pc = 0x8002, .Cycles = 4},
    {.Name = "LD A,IYH", .Code = {0xFD, 0x7C}, .Before = {.IY = 0x1234}, .After = {.AF = 0x1200}, .Pc = 0x8002, .Cycles = 4},
    {.Name = "ADD A,IXL", .Code = {0xDD, 0x85}, .Before = {.AF = Af(0x01, 0), .IX = 0x00FF},
     .After = {.AF = Af(0x00, Z | H | C)}, .Pc = 0x8002, .Cycles = 4},
    {.Name = "SUB IYH", .Code = {0xFD, 0x94}, .Before = {.AF = Af(0x05, 0), .IY = 0x0500},
     .After = {.AF = Af(0x00, Z | N)}, .Pc = 0x8002, .Cycles = 4},
    {.Name = "OR IXH sets H", .Code = {0xDD, 0xB4}, .Before = {.AF = Af(0x00, 0), .IX = 0x0300},
     .After = {.AF = Af(0x03, H | V)}, .Pc = 0x8002, .Cycles = 4},
    {.Name = "CP (IX+3)", .Code = {0xDD, 0xBE, 0x03}, .Before = {.AF = Af(0x20, 0), .IX = 0x9000},
     .Memory = {{0x9003, 0x20}}, .After = {.AF = Af(0x20, Z | N)}, .Pc = 0x8003, .Cycles = 19},
    {.Name = "ADC A,(IY+0)", .Code = {0xFD, 0x8E, 0x00}, .Before = {.AF = Af(0x10, C), .IY = 0x9000},
     .Memory = {{0x9000, 0x01}}, .After = {.AF = Af(0x12, 0)}, .Pc = 0x8003, .Cycles = 19},
    {.Name = "XOR (IX-128)", .Code = {0xDD, 0xAE, 0x80}, .Before = {.AF = Af(0xFF, 0), .IX = 0x9080},
     .Memory = {{0x9000, 0x0F}}, .After = {.AF = Af(0xF0, S | H | V)}, .Pc = 0x8003, .Cycles = 19},
    {.Name = "INC (IX+127)", .Code = {0xDD, 0x34, 0x7F}, .Before = {.AF = Af(0, C), .IX = 0x9000},
     .Memory = {{0x907F, 0x0F}}, .After = {.AF = Af(0, H | C)}, .MemoryAfter = {{0x907F, 0x10}},
     .Pc = 0x8003, .Cycles = 23},
    {.Name = "DEC (IY+1)", .Code = {0xFD, 0x35, 0x01}, .Before = {.IY = 0x9000}, .Memory = {{0x9001, 0x01}},
     .After = {.AF = Af(0, Z | N)}, .MemoryAfter = {{0x9001, 0x00}}, .Pc = 0x8003, .Cycles = 23},
    {.Name = "LD IX,nn", .Code = {0xDD, 0x21, 0x34, 0x12}, .After = {.IX = 0x1234}, .Pc = 0x8004, .Cycles = 14},
    {.Name = "LD IY,nn leaves IX", .Code = {0xFD, 0x21, 0x34, 0x12}, .Before = {.IX = 0x5555},
     .After = {.IY = 0x1234}, .Pc = 0x8004, .Cycles = 14},
    {.Name = "LD (nn),IX", .Code = {0xDD, 0x22, 0x00, 0x90}, .Before = {.IX = 0xABCD},
     .MemoryAfter = {{0x9000, 0xCD}, {0x9001, 0xAB}}, .Pc = 0x8004, .Cycles = 20},
    {.Name = "LD IY,(nn)", .Code = {0xFD, 0x2A, 0x00, 0x90}, .Memory = {{0x9000, 0x34}, {0x9001, 0x12}},
     .After = {.IY = 0x1234}, .Pc = 0x8004, .Cycles = 20},
    {.Name = "INC IX", .Code = {0xDD, 0x23}, .Before = {.AF = Af(0, 0xFF), .IX = 0xFFFF}, .After = {.IX = 0x0000},
     .Pc = 0x8002, .Cycles = 10},
    {.Name = "DEC IY", .Code = {0xFD, 0x2B}, .Before = {.IY = 0x0000}, .After = {.IY = 0xFFFF}, .Pc = 0x8002, .Cycles = 10},
    {.Name = "PUSH IX wraps", .Code = {0xDD, 0xE5}, .Before = {.IX = 0x1234, .SP = 0x0001},
     .Memory = {{0x0000, 0xAA}}, .After = {.SP = 0xFFFF}, .MemoryAfter = {{0xFFFF, 0x34}, {0x0000, 0xAA}},
     .Pc = 0x8002, .Cycles = 15},
    {.Name = "POP IY", .Code = {0xFD, 0xE1}, .Before = {.SP = 0x9000}, .Memory = {{0x9000, 0x34}, {0x9001, 0x12}},
     .After = {.IY = 0x1234, .SP = 0x9002}, .Pc = 0x8002, .Cycles = 14},
    {.Name = "EX (SP),IX", .Code = {0xDD, 0xE3}, .Before = {.IX = 0xABCD, .SP = 0x9000},
     .Memory = {{0x9000, 0x34}, {0x9001, 0x12}}, .After = {.IX = 0x1234},
     .MemoryAfter = {{0x9000, 0xCD}, {0x9001, 0xAB}}, .Pc = 0x8002, .Cycles = 23},
    {.Name = "JP (IX)", .Code = {0xDD, 0xE9}, .Before = {.IX = 0x1234}, .Pc = 0x1234, .Cycles = 8},
    {.Name = "JP (IY)", .Code = {0xFD, 0xE9}, .Before = {.IX = 0x1111, .IY = 0x2222}, .Pc = 0x2222, .Cycles = 8},
    {.Name = "LD SP,IY", .Code = {0xFD, 0xF9}, .Before = {.IY = 0x4321}, .After = {.SP = 0x4321}, .Pc = 0x8002, .Cycles = 10},
    // Unfilled slots: prefix + opcode is a two-byte no-op.
    {.Name = "DD 00", .Code = {0xDD, 0x00}, .Pc = 0x8002, .Cycles = 0},
    {.Name = "DD 3E 05 skips DD 3E", .Code = {0xDD, 0x3E, 0x05}, .Before = {.AF = 0x1100}, .Pc = 0x8002, .Cycles = 0},
    {.Name = "DD 65 (LD IXH,IXL) is a no-op", .Code = {0xDD, 0x65}, .Before = {.IX = 0x1234}, .Pc = 0x8002, .Cycles = 0},
    {.Name = "DD 76 is a no-op", .Code = {0xDD, 0x76}, .Pc = 0x8002, .Cycles = 0},
    {.Name = "DD EB is a no-op", .Code = {0xDD, 0xEB}, .Before = {.DE = 1, .HL = 2}, .Pc = 0x8002, .Cycles = 0},
    {.Name = "DD DD is a no-op", .Code = {0xDD, 0xDD, 0x21, 0x34, 0x12}, .Pc = 0x8002, .Cycles = 0},
    {.Name = "FD ED is a no-op", .Code = {0xFD, 0xED, 0x44}, .Before = {.AF = 0x0100}, .Pc = 0x8002, .Cycles = 0},
};

// RunStepCase carries out the setup, the step and every check for each table entry.
TEST(IndexGroup, Cases) {
    for (const auto& c : IndexCases) RunStepCase(c);
}

// DD 3E is an unfilled slot, so the processor consumes only the two bytes DD 3E, and the 05 that
// would have been LD A's operand runs on its own as DEC B.
TEST(IndexGroup, DdThreeEFiveRunsTheFiveAsDecB) {
    tMachine m;
    m.Load(CodeAt, {0xDD, 0x3E, 0x05});
    m.Cpu.PC = CodeAt;
    m.Cpu.BC = 0x0300;
    // The first step is the two-byte no-op, leaving PC at 8002h; its cycle count is not checked
    // here because the table already expects 0.
    m.Step();
    // The second step is the lone 05: DEC B at 4 cycles, taking B from 3 to 2, while A never
    // receives 05h.
    EXPECT_EQ(m.Step(), 4);
    EXPECT_EQ(m.Cpu.B(), 0x02);
    EXPECT_EQ(m.Cpu.A(), 0x00);
    EXPECT_EQ(m.Cpu.PC, CodeAt + 3);
}

// The FD table is the DD table with IY in place of IX: run every opcode both
// ways with the index registers swapped and compare.
TEST(IndexGroup, FdMirrorsDdForEveryOpcode) {
    // Every byte after DD and FD is tried except CB, whose four-byte form (displacement before
    // opcode) is covered by the bit-group tests below. The trailing bytes 02 91 serve as a +2
    // displacement or, for 16-bit operands, as address 9102h, which lies inside the filled area.
    for (int op = 0; op < 256; ++op) {
        if (op == 0xCB) continue;
        SCOPED_TRACE(op);
        tMachine dd, fd;
        // Both machines get identical code apart from the prefix byte, so any difference after the
        // step must come from how the prefix is decoded.
        dd.Load(CodeAt, {0xDD, static_cast<uint8_t>(op), 0x02, 0x91});
        fd.Load(CodeAt, {0xFD, static_cast<uint8_t>(op), 0x02, 0x91});
        for (tMachine* m : {&dd, &fd}) {
            m->Cpu.PC = CodeAt;
            // HL at 9100h and SP at 9200h point into the filled range, so indirect loads, stores,
            // pushes and pops touch memory that both machines hold identically.
            m->Cpu.AF = 0x5AC3;
            m->Cpu.BC = 0x1122;
            m->Cpu.DE = 0x3344;
            m->Cpu.HL = 0x9100;
            m->Cpu.SP = 0x9200;
            // Each byte holds the low byte of its address times 13, so neighbouring reads differ;
            // for example 9012h, reached as (IX+2), holds 12h*13 = EAh.
            for (int a = 0x9000; a < 0x9300; ++a) m->Memory.Ram[a] = static_cast<uint8_t>(a * 13);
        }
        // The working index register gets 9010h and the other one 7777h, so an instruction that
        // touches the wrong register shows up as a mismatch in the swapped comparisons below.
        dd.Cpu.IX = 0x9010;
        dd.Cpu.IY = 0x7777;
        fd.Cpu.IY = 0x9010;
        fd.Cpu.IX = 0x7777;
        // Step returns the cycles charged, so mirrored opcodes must also take equal time.
        EXPECT_EQ(dd.Step(), fd.Step());
        // IX on the DD side must match IY on the FD side and vice versa, which checks both the
        // register that was used and the one that should stay untouched.
        EXPECT_EQ(dd.Cpu.IX, fd.Cpu.IY);
        EXPECT_EQ(dd.Cpu.IY, fd.Cpu.IX);
        EXPECT_EQ(dd.Cpu.AF, fd.Cpu.AF);
        EXPECT_EQ(dd.Cpu.BC, fd.Cpu.BC);
        EXPECT_EQ(dd.Cpu.DE, fd.Cpu.DE);
        EXPECT_EQ(dd.Cpu.HL, fd.Cpu.HL);
        EXPECT_EQ(dd.Cpu.SP, fd.Cpu.SP);
        EXPECT_EQ(dd.Cpu.PC, fd.Cpu.PC);
        // Once the prefix byte is patched, every other byte must agree, which covers indexed
        // stores, LD (nn) writes, pushes and EX (SP) writes.
        fd.Memory.Ram[CodeAt] = 0xDD; // the prefix byte is the one intended difference
        EXPECT_TRUE(dd.Memory.Ram == fd.Memory.Ram);
    }
}

// The final byte's low three bits name a register that also receives the result, except code 6,
// which writes memory only. RLC of 81h gives 03h with C set and V for even parity, and SLL shifts
// a 1 into bit 0, so 80h becomes 01h. At 0100h the stored byte stays 40h, yet RL still puts the
// computed 81h in E, while SET's copy gets the unchanged 40h. At 3C00h the byte stored is 40h, not
// 02h, and A receives that stored byte. BIT with a register code is a four-byte no-op at 0 cycles.
// The BIT 7 case expects C kept, N and the 28h bits cleared and H set.
const tStepCase IndexBitCases[] = {
    {.Name = "RLC (IX+5)", .Code = {0xDD, 0xCB, 0x05, 0x06}, .Before = {.IX = 0x9000}, .Memory = {{0x9005, 0x81}},
     .After = {.AF = Af(0, V | C)}, .MemoryAfter = {{0x9005, 0x03}}, .Pc = 0x8004, .Cycles = 23},
    {.Name = "RLC (IX+5) copy to B", .Code = {0xDD, 0xCB, 0x05, 0x00}, .Before = {.IX = 0x9000},
     .Memory = {{0x9005, 0x81}}, .After = {.AF = Af(0, V | C), .BC = 0x0300}, .MemoryAfter = {{0x9005, 0x03}},
     .Pc = 0x8004, .Cycles = 23},
    {.Name = "RRC (IX-2) flags from the result", .Code = {0xDD, 0xCB, 0xFE, 0x0E}, .Before = {.IX = 0x9002},
     .Memory = {{0x9000, 0x01}}, .After = {.AF = Af(0, S | C)}, .MemoryAfter = {{0x9000, 0x80}},
     .Pc = 0x8004, .Cycles = 23},
    {.Name = "SLL (IX+0) 80h", .Code = {0xDD, 0xCB, 0x00, 0x36}, .Before = {.IX = 0x9000},
     .Memory = {{0x9000, 0x80}}, .After = {.AF = Af(0, C)}, .MemoryAfter = {{0x9000, 0x01}}, .Pc = 0x8004, .Cycles = 23},
    {.Name = "SLL (IX+0) 00h", .Code = {0xDD, 0xCB, 0x00, 0x36}, .Before = {.AF = Af(0, Z | C), .IX = 0x9000},
     .Memory = {{0x9000, 0x00}}, .After = {.AF = Af(0, 0)}, .MemoryAfter = {{0x9000, 0x01}}, .Pc = 0x8004, .Cycles = 23},
    {.Name = "SRA (IX+0) 81h", .Code = {0xDD, 0xCB, 0x00, 0x2E}, .Before = {.IX = 0x9000},
     .Memory = {{0x9000, 0x81}}, .After = {.AF = Af(0, S | V | C)}, .MemoryAfter = {{0x9000, 0xC0}},
     .Pc = 0x8004, .Cycles = 23},
    {.Name = "SRL (IY+1) copy to A", .Code = {0xFD, 0xCB, 0x01, 0x3F}, .Before = {.IY = 0x9000},
     .Memory = {{0x9001, 0x02}}, .After = {.AF = Af(0x01, 0)}, .MemoryAfter = {{0x9001, 0x01}}, .Pc = 0x8004, .Cycles = 23},
    {.Name = "RL (IX+0) in ROM: register gets the computed value", .Code = {0xDD, 0xCB, 0x00, 0x13},
     .Before = {.AF = Af(0, C), .IX = 0x0100}, .Memory = {{0x0100, 0x40}}, .After = {.AF = Af(0, S | V), .DE = 0x0081},
     .MemoryAfter = {{0x0100, 0x40}}, .Pc = 0x8004, .Cycles = 23},
    {.Name = "BIT 7,(IX+0)", .Code = {0xDD, 0xCB, 0x00, 0x7E},
     .Before = {.AF = Af(0, S | Z | 0x28 | V | N | C), .IX = 0x9000}, .Memory = {{0x9000, 0x80}},
     .After = {.AF = Af(0, S | H | V | C)}, .MemoryAfter = {{0x9000, 0x80}}, .Pc = 0x8004, .Cycles = 20},
    {.Name = "BIT 2,(IY+1) clear bit", .Code = {0xFD, 0xCB, 0x01, 0x56}, .Before = {.IY = 0x9000},
     .Memory = {{0x9001, 0xFB}}, .After = {.AF = Af(0, Z | H)}, .Pc = 0x8004, .Cycles = 20},
    {.Name = "DD CB 00 40 is a four-byte no-op", .Code = {0xDD, 0xCB, 0x00, 0x40}, .Before = {.AF = 0x00FF, .IX = 0x9000},
     .Memory = {{0x9000, 0x00}}, .Pc = 0x8004, .Cycles = 0},
    {.Name = "DD CB 05 40 is a four-byte no-op", .Code = {0xDD, 0xCB, 0x05, 0x40}, .Pc = 0x8004, .Cycles = 0},
    {.Name = "FD CB 00 7F is a four-byte no-op", .Code = {0xFD, 0xCB, 0x00, 0x7F}, .Before = {.AF = 0x1200},
     .Pc = 0x8004, .Cycles = 0},
    {.Name = "SET 0,(IX+0) in ROM", .Code = {0xDD, 0xCB, 0x00, 0xC6}, .Before = {.IX = 0x0100},
     .Memory = {{0x0100, 0x40}}, .MemoryAfter = {{0x0100, 0x40}}, .Pc = 0x8004, .Cycles = 23},
    {.Name = "SET 0,(IX+0),B in ROM copies the unchanged byte", .Code = {0xDD, 0xCB, 0x00, 0xC0},
     .Before = {.IX = 0x0100}, .Memory = {{0x0100, 0x40}}, .After = {.BC = 0x4000},
     .MemoryAfter = {{0x0100, 0x40}}, .Pc = 0x8004, .Cycles = 23},
    {.Name = "RES 0,(IY+3) keeps IX and flags", .Code = {0xFD, 0xCB, 0x03, 0x86},
     .Before = {.AF = Af(0, 0xD7), .IX = 0x1111, .IY = 0x9000}, .Memory = {{0x9003, 0xFF}},
     .MemoryAfter = {{0x9003, 0xFE}}, .Pc = 0x8004, .Cycles = 23},
    {.Name = "SET 7,(IX+1),L", .Code = {0xDD, 0xCB, 0x01, 0xFD}, .Before = {.IX = 0x9000}, .Memory = {{0x9001, 0x01}},
     .After = {.HL = 0x0081}, .MemoryAfter = {{0x9001, 0x81}}, .Pc = 0x8004, .Cycles = 23},
    {.Name = "RES 1,(IX+1),A in video memory copies the stored byte", .Code = {0xDD, 0xCB, 0x01, 0x8F},
     .Before = {.IX = 0x3BFF}, .Memory = {{0x3C00, 0x02}}, .After = {.AF = 0x4000},
     .MemoryAfter = {{0x3C00, 0x40}}, .Pc = 0x8004, .Cycles = 23},
    {.Name = "IX FFFFh + 1 reaches 0000h", .Code = {0xDD, 0xCB, 0x01, 0x46}, .Before = {.IX = 0xFFFF},
     .Memory = {{0x0000, 0x01}}, .After = {.AF = Af(0, H)}, .Pc = 0x8004, .Cycles = 20},
};

// Same table runner as for the DD/FD cases, applied to the four-byte indexed bit forms.
TEST(IndexBitGroup, Cases) {
    for (const auto& c : IndexBitCases) RunStepCase(c);
}

// Every rotate/shift/RES/SET slot with a register code copies into exactly that register.
TEST(IndexBitGroup, RegisterCopyReachesTheCodedRegister) {
    // All 256 final bytes are scanned, skipping code 6 (memory only) and 40h–7Fh (BIT, which the
    // table shows as no-ops with register codes), which leaves the rotates, shifts, RES and SET
    // with register codes 0–5 and 7.
    for (int op = 0; op < 256; ++op) {
        const int r = op & 7;
        if (r == 6 || (op >= 0x40 && op < 0x80)) continue;
        SCOPED_TRACE(op);
        tMachine m;
        // The displacement 04 with IY at 9000h targets 9004h, which holds 5Ah before the step.
        m.Load(CodeAt, {0xFD, 0xCB, 0x04, static_cast<uint8_t>(op)});
        m.Cpu.PC = CodeAt;
        m.Cpu.IY = 0x9000;
        m.Memory.Ram[0x9004] = 0x5A;
        // Pointers are listed in register-code order B, C, D, E, H, L, (none), A, so regs[r] is
        // the register named by the opcode; slot 6 is null and is never read.
        uint8_t* regs[] = {&m.Cpu.B(), &m.Cpu.C(), &m.Cpu.D(), &m.Cpu.E(), &m.Cpu.H(), &m.Cpu.L(), nullptr, &m.Cpu.A()};
        EXPECT_EQ(m.Step(), 23);
        for (int other : {0, 1, 2, 3, 4, 5, 7})
            EXPECT_EQ(*regs[other], other == r ? m.Memory.Ram[0x9004] : 0) << "register " << other;
        EXPECT_EQ(m.Cpu.PC, CodeAt + 4);
    }
}

} // namespace
} // namespace kelvane
