// The CB group (rotates, shifts, BIT, RES, SET) and the ED group.
#include "z80_fixture.h"

namespace kelvane {
namespace {

// Short flag aliases, so an expected F reads as a sum of letters.
constexpr uint8_t S = FlagS, Z = FlagZ, H = FlagH, V = FlagPV, N = FlagN, C = FlagC;

// In each case Code runs at 8000h, as the PCs of 8002h show. Traced examples: RLC B turns 80h into
// 01h with bit 7 in C, and the FFh flags are replaced. RL E with carry makes 01h into 03h, with
// even parity, so V. RR D with carry makes 02h into 81h, giving S and V. SRA L keeps bit 7, so 81h
// becomes C0h with C from bit 0. SLL shifts a 1 in, so 00h becomes 01h and Z stays clear. SRL B
// turns 01h into 00h with Z, V and C.
const tStepCase CbCases[] = {
    {.Name = "RLC B 80h", .Code = {0xCB, 0x00}, .Before = {.AF = Af(0, 0xFF), .BC = 0x8000},
     .After = {.AF = Af(0, C), .BC = 0x0100}, .Pc = 0x8002, .Cycles = 8},
    {.Name = "RL A 80h without carry", .Code = {0xCB, 0x17}, .Before = {.AF = Af(0x80, 0)},
     .After = {.AF = Af(0x00, Z | V | C)}, .Pc = 0x8002, .Cycles = 8},
    {.Name = "RL E carry in", .Code = {0xCB, 0x13}, .Before = {.AF = Af(0, C), .DE = 0x0001},
     .After = {.AF = Af(0, V), .DE = 0x0003}, .Pc = 0x8002, .Cycles = 8},
    {.Name = "RRC C 01h", .Code = {0xCB, 0x09}, .Before = {.BC = 0x0001},
     .After = {.AF = Af(0, S | C), .BC = 0x0080}, .Pc = 0x8002, .Cycles = 8},
    {.Name = "RR D carry in", .Code = {0xCB, 0x1A}, .Before = {.AF = Af(0, C), .DE = 0x0200},
     .After = {.AF = Af(0, S | V), .DE = 0x8100}, .Pc = 0x8002, .Cycles = 8},
    {.Name = "SLA H", .Code = {0xCB, 0x24}, .Before = {.HL = 0xC000},
     .After = {.AF = Af(0, S | C), .HL = 0x8000}, .Pc = 0x8002, .Cycles = 8},
    {.Name = "SRA L 81h", .Code = {0xCB, 0x2D}, .Before = {.HL = 0x0081},
     .After = {.AF = Af(0, S | V | C), .HL = 0x00C0}, .Pc = 0x8002, .Cycles = 8},
    {.Name = "SLL B 00h never sets Z", .Code = {0xCB, 0x30}, .Before = {.AF = Af(0, Z)},
     .After = {.AF = Af(0, 0), .BC = 0x0100}, .Pc = 0x8002, .Cycles = 8},
    {.Name = "SLL A 80h", .Code = {0xCB, 0x37}, .Before = {.AF = Af(0x80, 0)},
     .After = {.AF = Af(0x01, C)}, .Pc = 0x8002, .Cycles = 8},
    {.Name = "SRL B 01h", .Code = {0xCB, 0x38}, .Before = {.BC = 0x0100},
     .After = {.AF = Af(0, Z | V | C), .BC = 0x0000}, .Pc = 0x8002, .Cycles = 8},
    {.Name = "RRC (HL) flags from the result", .Code = {0xCB, 0x0E}, .Before = {.AF = Af(0, 0), .HL = 0x9000},
     .Memory = {{0x9000, 0x01}}, .After = {.AF = Af(0, S | C)}, .MemoryAfter = {{0x9000, 0x80}},
     .Pc = 0x8002, .Cycles = 15},
    {.Name = "SLA (HL) in ROM: flags only", .Code = {0xCB, 0x26}, .Before = {.HL = 0x0200},
     .Memory = {{0x0200, 0x80}}, .After = {.AF = Af(0, Z | V | C)}, .MemoryAfter = {{0x0200, 0x80}},
     .Pc = 0x8002, .Cycles = 15},
    {.Name = "BIT 7,H set bit", .Code = {0xCB, 0x7C}, .Before = {.AF = Af(0, S | Z | 0x28 | V | N | C), .HL = 0x8000},
     .After = {.AF = Af(0, S | H | V | C)}, .Pc = 0x8002, .Cycles = 8},
    {.Name = "BIT 0,A clear bit", .Code = {0xCB, 0x47}, .Before = {.AF = Af(0xFE, 0)},
     .After = {.AF = Af(0xFE, Z | H)}, .Pc = 0x8002, .Cycles = 8},
    {.Name = "BIT 3,(HL)", .Code = {0xCB, 0x5E}, .Before = {.HL = 0x9000}, .Memory = {{0x9000, 0xF7}},
     .After = {.AF = Af(0, Z | H)}, .MemoryAfter = {{0x9000, 0xF7}}, .Pc = 0x8002, .Cycles = 12},
    {.Name = "RES 3,A", .Code = {0xCB, 0x9F}, .Before = {.AF = Af(0xFF, 0x5A)},
     .After = {.AF = Af(0xF7, 0x5A)}, .Pc = 0x8002, .Cycles = 8},
    {.Name = "RES 0,(HL)", .Code = {0xCB, 0x86}, .Before = {.HL = 0x9000}, .Memory = {{0x9000, 0xFF}},
     .MemoryAfter = {{0x9000, 0xFE}}, .Pc = 0x8002, .Cycles = 15},
    {.Name = "SET 7,E", .Code = {0xCB, 0xFB}, .Before = {.AF = Af(0, 0xFF)}, .After = {.DE = 0x0080},
     .Pc = 0x8002, .Cycles = 8},
    {.Name = "SET 0,(HL) in ROM changes nothing", .Code = {0xCB, 0xC6}, .Before = {.HL = 0x0300},
     .Memory = {{0x0300, 0x10}}, .MemoryAfter = {{0x0300, 0x10}}, .Pc = 0x8002, .Cycles = 15},
    {.Name = "SET 4,(HL)", .Code = {0xCB, 0xE6}, .Before = {.HL = 0x9000}, .Memory = {{0x9000, 0x00}},
     .MemoryAfter = {{0x9000, 0x10}}, .Pc = 0x8002, .Cycles = 15},
};

// More traces: an (HL) form in ROM at 0200h or 0300h leaves memory unchanged, but SLA still sets
// flags from 80h shifted to 00h (Z, V, C). BIT keeps P/V and C from before and sets H; S follows a
// tested bit 7 that is set. RES and SET leave F untouched, as the RES 3,A case keeps 5Ah. Register
// forms cost 8 cycles, BIT (HL) 12 and the other (HL) forms 15.
TEST(CbGroup, Cases) {
    for (const auto& c : CbCases) RunStepCase(c);
}

// Maps the 3-bit register field of an opcode (0 to 5 are B, C, D, E, H, L and 7 is A) to a
// reference. Code 6 is the (HL) form and holds null, so callers must skip it before the
// dereference.
uint8_t& RegisterByCode(tZ80& cpu, int r) {
    uint8_t* regs[] = {&cpu.B(), &cpu.C(), &cpu.D(), &cpu.E(), &cpu.H(), &cpu.L(), nullptr, &cpu.A()};
    return *regs[r];
}

// Every register form of the CB group acts on the register of its code (the
// (HL) forms on memory), and the same operation on a register and on (HL)
// gives the same byte and flags.
TEST(CbGroup, EveryOpcodeReachesItsOperand) {
    // The low three bits of a CB opcode choose the operand, and the upper five choose the
    // operation.
    for (int op = 0; op < 256; ++op) {
        const int r = op & 7;
        // (HL) forms are covered by the twin built from each register opcode.
        if (r == 6) continue;
        SCOPED_TRACE(op);
        tMachine viaRegister, viaMemory;
        viaRegister.Load(CodeAt, {0xCB, static_cast<uint8_t>(op)});
        // The same operation, with its operand field replaced by 6, that is (HL).
        viaMemory.Load(CodeAt, {0xCB, static_cast<uint8_t>((op & 0xF8) | 6)});
        for (tMachine* m : {&viaRegister, &viaMemory}) {
            m->Cpu.PC = CodeAt;
            // Carry is set so that RL and RR have a bit to shift in; both machines start with
            // identical flags.
            m->Cpu.AF = Af(0, C | 0x28);
            m->Cpu.HL = 0x9000;
            m->Memory.Ram[0x9000] = 0xA5;
        }
        // Only the operand register gets A5h. The other registers stay zero, except H, which is
        // 90h from HL.
        RegisterByCode(viaRegister.Cpu, r) = 0xA5;
        const int32_t registerCycles = viaRegister.Step();
        const int32_t memoryCycles = viaMemory.Step();
        EXPECT_EQ(registerCycles, 8);
        // BIT n,(HL) (opcodes 40h to 7Fh) only reads memory; the rest read and write it back.
        EXPECT_EQ(memoryCycles, op >= 0x40 && op < 0x80 ? 12 : 15);
        EXPECT_EQ(RegisterByCode(viaRegister.Cpu, r), viaMemory.Memory.Ram[0x9000]);
        if (r != 7) {
            EXPECT_EQ(viaRegister.Cpu.F(), viaMemory.Cpu.F());
        }
        // The operation must write its own register and no other.
        for (int other : {0, 1, 2, 3, 4, 5, 7}) {
            if (other == r) continue;
            const uint8_t expected = other == 4 ? 0x90 : 0x00; // H of HL = 9000h
            EXPECT_EQ(RegisterByCode(viaRegister.Cpu, other), expected) << "register " << other;
        }
        // Every CB form is two bytes long.
        EXPECT_EQ(viaRegister.Cpu.PC, CodeAt + 2);
    }
}

// Several ED opcodes here are two-byte no-ops reporting 0 cycles, and LD R,A reports 4. Traces:
// SBC HL,DE gives 1001h minus 1000h minus carry 1, which is 0, so Z and N. SBC HL,BC gives 0 minus
// 1, which is FFFFh with S, H and C. SBC HL,SP turns 8000h into 7FFFh, where the sign flips, so V.
// ADC HL,HL with carry gives 8000h+8000h+1, which keeps 0001h with V and C. LD SP,(FFFFh) takes
// its high byte from 0000h, because the address wraps.
const tStepCase EdCases[] = {
    {.Name = "RETN is a two-byte no-op", .Code = {0xED, 0x45}, .Before = {.AF = 0x1234}, .Pc = 0x8002, .Cycles = 0},
    {.Name = "IM 0 is a two-byte no-op", .Code = {0xED, 0x46}, .Pc = 0x8002, .Cycles = 0},
    {.Name = "RETI is a two-byte no-op", .Code = {0xED, 0x4D}, .Before = {.SP = 0x9000}, .Pc = 0x8002, .Cycles = 0},
    {.Name = "LD R,A is a no-op of 4 cycles", .Code = {0xED, 0x4F}, .Before = {.AF = 0x5500}, .Pc = 0x8002, .Cycles = 4},
    {.Name = "IN B,(C) is a no-op", .Code = {0xED, 0x40}, .Before = {.BC = 0x1234}, .Pc = 0x8002, .Cycles = 0},
    {.Name = "SBC HL,DE", .Code = {0xED, 0x52}, .Before = {.AF = Af(0, C), .DE = 0x1000, .HL = 0x1001},
     .After = {.AF = Af(0, Z | N), .HL = 0x0000}, .Pc = 0x8002, .Cycles = 15},
    {.Name = "SBC HL,BC borrow", .Code = {0xED, 0x42}, .Before = {.BC = 0x0001, .HL = 0x0000},
     .After = {.AF = Af(0, S | H | N | C), .HL = 0xFFFF}, .Pc = 0x8002, .Cycles = 15},
    {.Name = "SBC HL,SP overflow", .Code = {0xED, 0x72}, .Before = {.HL = 0x8000, .SP = 0x0001},
     .After = {.AF = Af(0, H | V | N), .HL = 0x7FFF}, .Pc = 0x8002, .Cycles = 15},
    {.Name = "ADC HL,BC overflow", .Code = {0xED, 0x4A}, .Before = {.BC = 0x0001, .HL = 0x7FFF},
     .After = {.AF = Af(0, S | H | V), .HL = 0x8000}, .Pc = 0x8002, .Cycles = 15},
    {.Name = "ADC HL,HL with carry", .Code = {0xED, 0x6A}, .Before = {.AF = Af(0, C), .HL = 0x8000},
     .After = {.AF = Af(0, V | C), .HL = 0x0001}, .Pc = 0x8002, .Cycles = 15},
    {.Name = "ADC HL,DE zero", .Code = {0xED, 0x5A}, .Before = {.DE = 0x0001, .HL = 0xFFFF},
     .After = {.AF = Af(0, Z | H | C), .HL = 0x0000}, .Pc = 0x8002, .Cycles = 15},
    {.Name = "LD (nn),BC", .Code = {0xED, 0x43, 0x00, 0x90}, .Before = {.BC = 0x1234},
     .MemoryAfter = {{0x9000, 0x34}, {0x9001, 0x12}}, .Pc = 0x8004, .Cycles = 20},
    {.Name = "LD (nn),SP", .Code = {0xED, 0x73, 0x00, 0x90}, .Before = {.SP = 0xABCD},
     .MemoryAfter = {{0x9000, 0xCD}, {0x9001, 0xAB}}, .Pc = 0x8004, .Cycles = 20},
    {.Name = "LD (nn),HL (ED 63)", .Code = {0xED, 0x63, 0x00, 0x90}, .Before = {.HL = 0x5678},
     .MemoryAfter = {{0x9000, 0x78}, {0x9001, 0x56}}, .Pc = 0x8004, .Cycles = 20},
    {.Name = "LD DE,(nn)", .Code = {0xED, 0x5B, 0x00, 0x90}, .Memory = {{0x9000, 0x34}, {0x9001, 0x12}},
     .After = {.DE = 0x1234}, .Pc = 0x8004, .Cycles = 20},
    {.Name = "LD HL,(nn) (ED 6B)", .Code = {0xED, 0x6B, 0x00, 0x90}, .Memory = {{0x9000, 0x34}, {0x9001, 0x12}},
     .After = {.HL = 0x1234}, .Pc = 0x8004, .Cycles = 20},
    {.Name = "LD SP,(nn)", .Code = {0xED, 0x7B, 0xFF, 0xFF}, .Memory = {{0xFFFF, 0x34}, {0x0000, 0x12}},
     .After = {.SP = 0x1234}, .Pc = 0x8004, .Cycles = 20},
    {.Name = "LD BC,(nn)", .Code = {0xED, 0x4B, 0x00, 0x90}, .Memory = {{0x9000, 0x02}, {0x9001, 0x01}},
     .After = {.BC = 0x0102}, .Pc = 0x8004, .Cycles = 20},
    {.Name = "NEG 00h", .Code = {0xED, 0x44}, .Before = {.AF = Af(0x00, C)},
     .After = {.AF = Af(0x00, Z | N)}, .Pc = 0x8002, .Cycles = 8},
    {.Name = "NEG 01h", .Code = {0xED, 0x44}, .Before = {.AF = Af(0x01, 0)},
     .After = {.AF = Af(0xFF, S | H | N | C)}, .Pc = 0x8002, .Cycles = 8},
    {.Name = "NEG 80h", .Code = {0xED, 0x44}, .Before = {.AF = Af(0x80, 0)},
     .After = {.AF = Af(0x80, S | V | N | C)}, .Pc = 0x8002, .Cycles = 8},
    {.Name = "RLD", .Code = {0xED, 0x6F}, .Before = {.AF = Af(0x12, C), .HL = 0x9000}, .Memory = {{0x9000, 0x34}},
     .After = {.AF = Af(0x13, C)}, .MemoryAfter = {{0x9000, 0x42}}, .Pc = 0x8002, .Cycles = 18},
    {.Name = "RRD", .Code = {0xED, 0x67}, .Before = {.AF = Af(0x84, 0), .HL = 0x9000}, .Memory = {{0x9000, 0x20}},
     .After = {.AF = Af(0x80, S)}, .MemoryAfter = {{0x9000, 0x42}}, .Pc = 0x8002, .Cycles = 18},
    {.Name = "RRD zero, even parity", .Code = {0xED, 0x67}, .Before = {.AF = Af(0x05, 0x28), .HL = 0x9000},
     .Memory = {{0x9000, 0x30}}, .After = {.AF = Af(0x00, Z | V)}, .MemoryAfter = {{0x9000, 0x53}},
     .Pc = 0x8002, .Cycles = 18},
    {.Name = "LDI BC 2 -> 1 sets P/V", .Code = {0xED, 0xA0}, .Before = {.AF = Af(0, 0xFF), .BC = 2, .DE = 0x9100, .HL = 0x9000},
     .Memory = {{0x9000, 0x77}}, .After = {.AF = Af(0, S | Z | V | C), .BC = 1, .DE = 0x9101, .HL = 0x9001},
     .MemoryAfter = {{0x9100, 0x77}}, .Pc = 0x8002, .Cycles = 16},
    {.Name = "LDI BC 1 -> 0 clears P/V", .Code = {0xED, 0xA0}, .Before = {.AF = Af(0, V), .BC = 1, .DE = 0x9100, .HL = 0x9000},
     .Memory = {{0x9000, 0x77}}, .After = {.AF = Af(0, 0), .BC = 0, .DE = 0x9101, .HL = 0x9001},
     .MemoryAfter = {{0x9100, 0x77}}, .Pc = 0x8002, .Cycles = 16},
    {.Name = "LDD", .Code = {0xED, 0xA8}, .Before = {.BC = 5, .DE = 0x9100, .HL = 0x9000},
     .Memory = {{0x9000, 0x66}}, .After = {.AF = Af(0, V), .BC = 4, .DE = 0x90FF, .HL = 0x8FFF},
     .MemoryAfter = {{0x9100, 0x66}}, .Pc = 0x8002, .Cycles = 16},
    {.Name = "LDIR pass that repeats", .Code = {0xED, 0xB0}, .Before = {.AF = Af(0, H | V | N), .BC = 3, .DE = 0x9100, .HL = 0x9000},
     .Memory = {{0x9000, 0x11}}, .After = {.AF = Af(0, 0), .BC = 2, .DE = 0x9101, .HL = 0x9001},
     .MemoryAfter = {{0x9100, 0x11}}, .Pc = 0x8000, .Cycles = 21},
    {.Name = "LDIR final pass", .Code = {0xED, 0xB0}, .Before = {.BC = 1, .DE = 0x9100, .HL = 0x9000},
     .Memory = {{0x9000, 0x11}}, .After = {.BC = 0, .DE = 0x9101, .HL = 0x9001},
     .MemoryAfter = {{0x9100, 0x11}}, .Pc = 0x8002, .Cycles = 1},
    {.Name = "LDIR into ROM stores nothing", .Code = {0xED, 0xB0}, .Before = {.BC = 1, .DE = 0x0100, .HL = 0x9000},
     .Memory = {{0x9000, 0x11}, {0x0100, 0x22}}, .After = {.BC = 0, .DE = 0x0101, .HL = 0x9001},
     .MemoryAfter = {{0x0100, 0x22}}, .Pc = 0x8002, .Cycles = 1},
    {.Name = "LDDR pass that repeats", .Code = {0xED, 0xB8}, .Before = {.BC = 2, .DE = 0x9100, .HL = 0x9000},
     .Memory = {{0x9000, 0x33}}, .After = {.BC = 1, .DE = 0x90FF, .HL = 0x8FFF},
     .MemoryAfter = {{0x9100, 0x33}}, .Pc = 0x8000, .Cycles = 21},
    // The pass overwrites the instruction's own second byte; the pass still counts as LDIR's.
    {.Name = "LDIR over its own opcode", .Code = {0xED, 0xB0}, .Before = {.BC = 3, .DE = 0x8001, .HL = 0x9000},
     .Memory = {{0x9000, 0x00}}, .After = {.BC = 2, .DE = 0x8002, .HL = 0x9001},
     .MemoryAfter = {{0x8001, 0x00}}, .Pc = 0x8000, .Cycles = 21},
    {.Name = "LDDR over its own opcode", .Code = {0xED, 0xB8}, .Before = {.BC = 3, .DE = 0x8001, .HL = 0x9000},
     .Memory = {{0x9000, 0x00}}, .After = {.BC = 2, .DE = 0x8000, .HL = 0x8FFF},
     .MemoryAfter = {{0x8001, 0x00}}, .Pc = 0x8000, .Cycles = 21},
    {.Name = "CPI match keeps C", .Code = {0xED, 0xA1}, .Before = {.AF = Af(0x42, C), .BC = 2, .HL = 0x9000},
     .Memory = {{0x9000, 0x42}}, .After = {.AF = Af(0x42, Z | V | N | C), .BC = 1, .HL = 0x9001}, .Pc = 0x8002, .Cycles = 16},
    {.Name = "CPD last byte", .Code = {0xED, 0xA9}, .Before = {.AF = Af(0x10, 0), .BC = 1, .HL = 0x9000},
     .Memory = {{0x9000, 0x20}}, .After = {.AF = Af(0x10, S | N), .BC = 0, .HL = 0x8FFF}, .Pc = 0x8002, .Cycles = 16},
    {.Name = "CPIR match in the first byte", .Code = {0xED, 0xB1}, .Before = {.AF = Af(0x42, 0), .BC = 5, .HL = 0x9000},
     .Memory = {{0x9000, 0x42}}, .After = {.AF = Af(0x42, Z | V | N), .BC = 4, .HL = 0x9001}, .Pc = 0x8002, .Cycles = 1},
    {.Name = "CPIR no match repeats", .Code = {0xED, 0xB1}, .Before = {.AF = Af(0x42, 0), .BC = 5, .HL = 0x9000},
     .Memory = {{0x9000, 0x41}}, .After = {.AF = Af(0x42, V | N), .BC = 4, .HL = 0x9001}, .Pc = 0x8000, .Cycles = 21},
    {.Name = "CPIR runs out", .Code = {0xED, 0xB1}, .Before = {.AF = Af(0x42, C), .BC = 1, .HL = 0x9000},
     .Memory = {{0x9000, 0x41}}, .After = {.AF = Af(0x42, N | C), .BC = 0, .HL = 0x9001}, .Pc = 0x8002, .Cycles = 1},
    {.Name = "CPDR no match repeats", .Code = {0xED, 0xB9}, .Before = {.AF = Af(0x42, 0), .BC = 5, .HL = 0x9000},
     .Memory = {{0x9000, 0x50}}, .After = {.AF = Af(0x42, S | V | N), .BC = 4, .HL = 0x8FFF}, .Pc = 0x8000, .Cycles = 21},
};

// Traces: RLD with A=12h and (HL)=34h gives (HL) 42h and A 13h, with C kept. RRD with A=84h and
// (HL)=20h gives (HL) 42h and A 80h, so S. LDI sets V while BC is still nonzero after the
// decrement. CPI with a match gives Z, with V from BC 1 and C kept. A repeating block pass reports
// 21 cycles and leaves PC on the ED byte; the pass that ends the block reports 1. CPIR also ends
// on a match with BC still 4.
TEST(EdGroup, Cases) {
    for (const auto& c : EdCases) RunStepCase(c);
}

TEST(EdGroup, IRegisterMovesLeaveFlagsAlone) {
    tMachine m;
    // LD I,A, then LD A,0, then LD A,I; the middle load clears A, so the final value can only come
    // from I.
    m.Load(CodeAt, {0xED, 0x47, 0x3E, 0x00, 0xED, 0x57});
    m.Cpu.PC = CodeAt;
    m.Cpu.AF = Af(0x80, 0x00);
    EXPECT_EQ(m.Step(), 9);
    EXPECT_EQ(m.Cpu.I, 0x80);
    m.Step();
    m.Cpu.F() = 0xFF;
    EXPECT_EQ(m.Step(), 9);
    EXPECT_EQ(m.Cpu.AF, Af(0x80, 0xFF));
    EXPECT_EQ(m.Cpu.PC, CodeAt + 6);
}

// Sixty-four LD A,R in a row: A must take more than 20 distinct values, so R changes between
// steps, while F stays A5h throughout.
TEST(EdGroup, LdARGivesVaryingBytesAndKeepsFlags) {
    tMachine m;
    std::vector<uint8_t> code;
    for (int i = 0; i < 64; ++i) code.insert(code.end(), {0xED, 0x5F});
    m.Load(CodeAt, code);
    m.Cpu.PC = CodeAt;
    m.Cpu.F() = 0xA5;
    std::vector<bool> seen(256);
    int distinct = 0;
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(m.Step(), 9);
        // A value counts as distinct only the first time it is seen.
        if (!seen[m.Cpu.A()]) ++distinct;
        seen[m.Cpu.A()] = true;
        EXPECT_EQ(m.Cpu.F(), 0xA5);
    }
    EXPECT_GT(distinct, 20);
}

// One byte moves per Step. BC goes 3 to 2 (21 cycles, PC back at the ED byte), 2 to 1 (21), then 1
// to 0 (1 cycle, PC past the instruction).
TEST(EdGroup, LdirRepeatsByRedispatch) {
    tMachine m;
    m.Load(CodeAt, {0xED, 0xB0});
    m.Load(0x9000, {1, 2, 3});
    m.Cpu.PC = CodeAt;
    m.Cpu.HL = 0x9000;
    m.Cpu.DE = 0x9100;
    m.Cpu.BC = 3;
    EXPECT_EQ(m.Step(), 21);
    EXPECT_EQ(m.Cpu.PC, CodeAt);
    EXPECT_EQ(m.Step(), 21);
    EXPECT_EQ(m.Cpu.PC, CodeAt);
    EXPECT_EQ(m.Step(), 1);
    EXPECT_EQ(m.Cpu.PC, CodeAt + 2);
    EXPECT_EQ(m.Memory.Ram[0x9100], 1);
    EXPECT_EQ(m.Memory.Ram[0x9101], 2);
    EXPECT_EQ(m.Memory.Ram[0x9102], 3);
}

// BC 0 means 65536 passes, because the first decrement gives FFFFh. HL and DE each step through
// the whole 64K space and wrap back to 8000h; since they are equal, every byte is copied onto
// itself.
TEST(EdGroup, LdirWithBcZeroMoves65536Bytes) {
    tMachine m;
    m.Load(0x0000, {0xED, 0xB0}); // in ROM, so that the move cannot overwrite the code
    for (int a = 0x4000; a < 0x10000; ++a) m.Memory.Ram[a] = static_cast<uint8_t>(a * 7);
    m.Cpu.PC = 0x0000;
    m.Cpu.HL = 0x8000;
    m.Cpu.DE = 0x8000;
    m.Cpu.BC = 0;
    int passes = 0;
    // Runs until PC leaves 0000h; the 70000 cap stops a repeat that never ends.
    do {
        m.Step();
        ++passes;
    } while (m.Cpu.PC == 0x0000 && passes < 70000);
    EXPECT_EQ(passes, 65536);
    EXPECT_EQ(m.Cpu.BC, 0);
    EXPECT_EQ(m.Cpu.HL, 0x8000);
    EXPECT_EQ(m.Cpu.DE, 0x8000);
    EXPECT_EQ(m.Cpu.PC, 0x0002);
}

} // namespace
} // namespace kelvane
