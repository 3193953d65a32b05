// The unprefixed instructions: one dispatch step per case, with registers,
// flags, memory, PC and charged cycles checked.
#include "z80_fixture.h"

namespace kelvane {
namespace {

// One-letter flag masks for the case tables; V stands for the parity/overflow flag.
constexpr uint8_t S = FlagS, Z = FlagZ, H = FlagH, V = FlagPV, N = FlagN, C = FlagC;

// Every Pc below is 8000h plus the instruction's length, so the code sits at 8000h. The
// register-to-register load is charged 3 cycles. Writes to 1000h and 3BFFh leave memory unchanged.
// In the wrap case the high byte goes to 0000h and is dropped the same way, so only FFFFh receives
// 34h.
const tStepCase LoadCases[] = {
    {.Name = "LD B,C", .Code = {0x41}, .Before = {.BC = 0x0012}, .After = {.BC = 0x1212}, .Pc = 0x8001, .Cycles = 3},
    {.Name = "LD B,(HL)", .Code = {0x46}, .Before = {.HL = 0x9000}, .Memory = {{0x9000, 0xAB}},
     .After = {.BC = 0xAB00}, .Pc = 0x8001, .Cycles = 7},
    {.Name = "LD (HL),A", .Code = {0x77}, .Before = {.AF = 0x5500, .HL = 0x9000},
     .MemoryAfter = {{0x9000, 0x55}}, .Pc = 0x8001, .Cycles = 7},
    {.Name = "LD (HL),A into ROM is ignored", .Code = {0x77}, .Before = {.AF = 0x5500, .HL = 0x1000},
     .Memory = {{0x1000, 0x11}}, .MemoryAfter = {{0x1000, 0x11}}, .Pc = 0x8001, .Cycles = 7},
    {.Name = "LD E,n", .Code = {0x1E, 0x42}, .After = {.DE = 0x0042}, .Pc = 0x8002, .Cycles = 7},
    {.Name = "LD (HL),n", .Code = {0x36, 0x99}, .Before = {.HL = 0x9000}, .MemoryAfter = {{0x9000, 0x99}},
     .Pc = 0x8002, .Cycles = 10},
    {.Name = "LD A,(BC)", .Code = {0x0A}, .Before = {.BC = 0x9001}, .Memory = {{0x9001, 0x3C}},
     .After = {.AF = 0x3C00}, .Pc = 0x8001, .Cycles = 7},
    {.Name = "LD A,(DE)", .Code = {0x1A}, .Before = {.DE = 0x9002}, .Memory = {{0x9002, 0xC3}},
     .After = {.AF = 0xC300}, .Pc = 0x8001, .Cycles = 7},
    {.Name = "LD (BC),A", .Code = {0x02}, .Before = {.AF = 0x7700, .BC = 0x9001},
     .MemoryAfter = {{0x9001, 0x77}}, .Pc = 0x8001, .Cycles = 7},
    {.Name = "LD (DE),A", .Code = {0x12}, .Before = {.AF = 0x6600, .DE = 0x9002},
     .MemoryAfter = {{0x9002, 0x66}}, .Pc = 0x8001, .Cycles = 7},
    {.Name = "LD A,(nn)", .Code = {0x3A, 0x00, 0x90}, .Memory = {{0x9000, 0x77}}, .After = {.AF = 0x7700},
     .Pc = 0x8003, .Cycles = 13},
    {.Name = "LD (nn),A", .Code = {0x32, 0x00, 0x90}, .Before = {.AF = 0x8800},
     .MemoryAfter = {{0x9000, 0x88}}, .Pc = 0x8003, .Cycles = 13},
    {.Name = "LD (nn),A below 3C00h changes nothing", .Code = {0x32, 0xFF, 0x3B}, .Before = {.AF = 0x8800},
     .Memory = {{0x3BFF, 0x01}}, .MemoryAfter = {{0x3BFF, 0x01}}, .Pc = 0x8003, .Cycles = 13},
    {.Name = "LD BC,nn", .Code = {0x01, 0x34, 0x12}, .After = {.BC = 0x1234}, .Pc = 0x8003, .Cycles = 10},
    {.Name = "LD DE,nn", .Code = {0x11, 0x34, 0x12}, .After = {.DE = 0x1234}, .Pc = 0x8003, .Cycles = 10},
    {.Name = "LD HL,nn", .Code = {0x21, 0x34, 0x12}, .After = {.HL = 0x1234}, .Pc = 0x8003, .Cycles = 10},
    {.Name = "LD SP,nn", .Code = {0x31, 0x34, 0x12}, .After = {.SP = 0x1234}, .Pc = 0x8003, .Cycles = 10},
    {.Name = "LD HL,(nn)", .Code = {0x2A, 0x00, 0x90}, .Memory = {{0x9000, 0x34}, {0x9001, 0x12}},
     .After = {.HL = 0x1234}, .Pc = 0x8003, .Cycles = 16},
    {.Name = "LD (nn),HL wraps at FFFFh", .Code = {0x22, 0xFF, 0xFF}, .Before = {.HL = 0x1234},
     .Memory = {{0x0000, 0xAA}}, .MemoryAfter = {{0xFFFF, 0x34}, {0x0000, 0xAA}}, .Pc = 0x8003, .Cycles = 16},
    {.Name = "LD SP,HL", .Code = {0xF9}, .Before = {.HL = 0x4321}, .After = {.SP = 0x4321}, .Pc = 0x8001, .Cycles = 6},
};

// The flags cases here have their expected F written out in full. ADD A,(HL) starting from F = FFh
// ends with F = 0, so the flags are replaced, not merged. INC (HL) at 0100h computes the flags for
// 7Fh + 1 while the byte stays 7Fh. ADD HL,HL with 8000h wraps to 0000h and sets only C, not Z.
const tStepCase ArithmeticCases[] = {
    {.Name = "ADD A,n 7Fh+1", .Code = {0xC6, 0x01}, .Before = {.AF = Af(0x7F, 0)},
     .After = {.AF = Af(0x80, S | H | V)}, .Pc = 0x8002, .Cycles = 7},
    {.Name = "ADD A,B 80h+80h", .Code = {0x80}, .Before = {.AF = Af(0x80, 0), .BC = 0x8000},
     .After = {.AF = Af(0x00, Z | V | C)}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "ADD A,(HL)", .Code = {0x86}, .Before = {.AF = Af(0x01, 0xFF), .HL = 0x9000}, .Memory = {{0x9000, 0x02}},
     .After = {.AF = Af(0x03, 0)}, .Pc = 0x8001, .Cycles = 7},
    {.Name = "ADC A,n with carry", .Code = {0xCE, 0x00}, .Before = {.AF = Af(0x0F, C)},
     .After = {.AF = Af(0x10, H)}, .Pc = 0x8002, .Cycles = 7},
    {.Name = "ADC A,C carry into 100h", .Code = {0x89}, .Before = {.AF = Af(0xFF, C), .BC = 0x0000},
     .After = {.AF = Af(0x00, Z | H | C)}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "SUB n 0-1", .Code = {0xD6, 0x01}, .Before = {.AF = Af(0x00, 0)},
     .After = {.AF = Af(0xFF, S | H | N | C)}, .Pc = 0x8002, .Cycles = 7},
    {.Name = "SUB n overflow", .Code = {0xD6, 0x01}, .Before = {.AF = Af(0x80, 0)},
     .After = {.AF = Af(0x7F, H | V | N)}, .Pc = 0x8002, .Cycles = 7},
    {.Name = "SBC A,B 10h-0Fh-1", .Code = {0x98}, .Before = {.AF = Af(0x10, C), .BC = 0x0F00},
     .After = {.AF = Af(0x00, Z | H | N)}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "SBC A,n borrow through carry", .Code = {0xDE, 0x00}, .Before = {.AF = Af(0x00, C)},
     .After = {.AF = Af(0xFF, S | H | N | C)}, .Pc = 0x8002, .Cycles = 7},
    {.Name = "CP n equal", .Code = {0xFE, 0x42}, .Before = {.AF = Af(0x42, 0)},
     .After = {.AF = Af(0x42, Z | N)}, .Pc = 0x8002, .Cycles = 7},
    {.Name = "CP (HL) less", .Code = {0xBE}, .Before = {.AF = Af(0x10, 0), .HL = 0x9000}, .Memory = {{0x9000, 0x20}},
     .After = {.AF = Af(0x10, S | N | C)}, .Pc = 0x8001, .Cycles = 7},
    {.Name = "AND n", .Code = {0xE6, 0x0F}, .Before = {.AF = Af(0xF0, C)},
     .After = {.AF = Af(0x00, Z | H | V)}, .Pc = 0x8002, .Cycles = 7},
    {.Name = "OR A with A=0 sets H", .Code = {0xB7}, .Before = {.AF = Af(0x00, 0)},
     .After = {.AF = Af(0x00, Z | H | V)}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "XOR A clears bits 5 and 3", .Code = {0xAF}, .Before = {.AF = Af(0x55, 0xFF)},
     .After = {.AF = Af(0x00, Z | H | V)}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "OR n odd parity", .Code = {0xF6, 0x80}, .Before = {.AF = Af(0x01, 0)},
     .After = {.AF = Af(0x81, S | H | V)}, .Pc = 0x8002, .Cycles = 7},
    {.Name = "XOR n odd parity", .Code = {0xEE, 0x01}, .Before = {.AF = Af(0x03, 0)},
     .After = {.AF = Af(0x02, H)}, .Pc = 0x8002, .Cycles = 7},
    {.Name = "INC B FFh keeps C", .Code = {0x04}, .Before = {.AF = Af(0, C), .BC = 0xFF00},
     .After = {.AF = Af(0, Z | H | C), .BC = 0x0000}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "INC A 7Fh", .Code = {0x3C}, .Before = {.AF = Af(0x7F, N)},
     .After = {.AF = Af(0x80, S | H | V)}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "DEC C 80h", .Code = {0x0D}, .Before = {.BC = 0x0080},
     .After = {.AF = Af(0, H | V | N), .BC = 0x007F}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "DEC (HL) to zero", .Code = {0x35}, .Before = {.HL = 0x9000}, .Memory = {{0x9000, 0x01}},
     .After = {.AF = Af(0, Z | N)}, .MemoryAfter = {{0x9000, 0x00}}, .Pc = 0x8001, .Cycles = 11},
    {.Name = "INC (HL) in ROM flags only", .Code = {0x34}, .Before = {.HL = 0x0100}, .Memory = {{0x0100, 0x7F}},
     .After = {.AF = Af(0, S | H | V)}, .MemoryAfter = {{0x0100, 0x7F}}, .Pc = 0x8001, .Cycles = 11},
    {.Name = "INC BC wraps, flags kept", .Code = {0x03}, .Before = {.AF = Af(0, 0xFF), .BC = 0xFFFF},
     .After = {.BC = 0x0000}, .Pc = 0x8001, .Cycles = 6},
    {.Name = "DEC SP wraps", .Code = {0x3B}, .Before = {.SP = 0x0000}, .After = {.SP = 0xFFFF}, .Pc = 0x8001, .Cycles = 6},
    {.Name = "INC DE", .Code = {0x13}, .Before = {.DE = 0x00FF}, .After = {.DE = 0x0100}, .Pc = 0x8001, .Cycles = 6},
    {.Name = "DEC HL", .Code = {0x2B}, .Before = {.HL = 0x0100}, .After = {.HL = 0x00FF}, .Pc = 0x8001, .Cycles = 6},
    {.Name = "ADD HL,BC half carry keeps S Z PV", .Code = {0x09}, .Before = {.AF = Af(0, 0xFF), .BC = 0x0001, .HL = 0x0FFF},
     .After = {.AF = Af(0, S | Z | V | H), .HL = 0x1000}, .Pc = 0x8001, .Cycles = 11},
    {.Name = "ADD HL,HL carry, Z not set", .Code = {0x29}, .Before = {.HL = 0x8000},
     .After = {.AF = Af(0, C), .HL = 0x0000}, .Pc = 0x8001, .Cycles = 11},
    {.Name = "ADD HL,SP", .Code = {0x39}, .Before = {.HL = 0x1000, .SP = 0x0234},
     .After = {.HL = 0x1234}, .Pc = 0x8001, .Cycles = 11},
    {.Name = "ADD HL,DE", .Code = {0x19}, .Before = {.DE = 0x0001, .HL = 0xFFFF},
     .After = {.AF = Af(0, H | C), .HL = 0x0000}, .Pc = 0x8001, .Cycles = 11},
};

// RLCA from F = FFh gives EDh: only H and N drop, and the carry is refilled from bit 7. SCF and
// CCF also clear bits 5 and 3. CCF copies the old carry into H. The DAA cases trace the table: 2Dh
// with H and N matches subtraction row 2, and 2Dh + FAh gives 27h with H. 9Ah with N and C matches
// no row.
const tStepCase RotateAndFlagCases[] = {
    {.Name = "RLCA keeps S Z PV 5 3", .Code = {0x07}, .Before = {.AF = Af(0x80, 0xFF)},
     .After = {.AF = Af(0x01, 0xED)}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "RRCA", .Code = {0x0F}, .Before = {.AF = Af(0x01, 0x28)},
     .After = {.AF = Af(0x80, 0x28 | C)}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "RLA into carry, Z untouched", .Code = {0x17}, .Before = {.AF = Af(0x80, 0)},
     .After = {.AF = Af(0x00, C)}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "RRA carry into bit 7", .Code = {0x1F}, .Before = {.AF = Af(0x00, C | H | N)},
     .After = {.AF = Af(0x80, 0)}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "CPL", .Code = {0x2F}, .Before = {.AF = Af(0x0F, 0x28)},
     .After = {.AF = Af(0xF0, 0x28 | H | N)}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "SCF", .Code = {0x37}, .Before = {.AF = Af(0, 0xFE)},
     .After = {.AF = Af(0, S | Z | V | C)}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "CCF with C", .Code = {0x3F}, .Before = {.AF = Af(0, C)},
     .After = {.AF = Af(0, H)}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "CCF without C", .Code = {0x3F}, .Before = {.AF = Af(0, 0x28 | H | N)},
     .After = {.AF = Af(0, C)}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "DAA after 15h+27h", .Code = {0x27}, .Before = {.AF = Af(0x3C, 0)},
     .After = {.AF = Af(0x42, H)}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "DAA after 99h+01h", .Code = {0x27}, .Before = {.AF = Af(0x9A, 0)},
     .After = {.AF = Af(0x00, Z | H | C)}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "DAA after 42h-15h", .Code = {0x27}, .Before = {.AF = Af(0x2D, H | N)},
     .After = {.AF = Af(0x27, H | N)}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "DAA P/V is the overflow of the correction", .Code = {0x27}, .Before = {.AF = Af(0x7A, 0)},
     .After = {.AF = Af(0x80, S | H | V)}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "DAA with no matching row changes nothing", .Code = {0x27}, .Before = {.AF = Af(0x9A, N | C)},
     .Pc = 0x8001, .Cycles = 4},
};

// One case per row of the DAA table, at the upper ends of its ranges, and
// inputs just outside a row (no row matches: A and F unchanged).
const tStepCase DaaRowCases[] = {
    {.Name = "add row 1: +00h", .Code = {0x27}, .Before = {.AF = Af(0x99, 0)}, .After = {.AF = Af(0x99, S)},
     .Pc = 0x8001, .Cycles = 4},
    {.Name = "add row 2: +06h", .Code = {0x27}, .Before = {.AF = Af(0x8F, 0)}, .After = {.AF = Af(0x95, S | H)},
     .Pc = 0x8001, .Cycles = 4},
    {.Name = "add row 3: H, +06h", .Code = {0x27}, .Before = {.AF = Af(0x93, H)}, .After = {.AF = Af(0x99, S)},
     .Pc = 0x8001, .Cycles = 4},
    {.Name = "add row 4: +60h", .Code = {0x27}, .Before = {.AF = Af(0xF9, 0)}, .After = {.AF = Af(0x59, C)},
     .Pc = 0x8001, .Cycles = 4},
    {.Name = "add row 4 low end", .Code = {0x27}, .Before = {.AF = Af(0xA0, 0)}, .After = {.AF = Af(0x00, Z | C)},
     .Pc = 0x8001, .Cycles = 4},
    {.Name = "add row 5: +66h", .Code = {0x27}, .Before = {.AF = Af(0xFF, 0)}, .After = {.AF = Af(0x65, H | C)},
     .Pc = 0x8001, .Cycles = 4},
    {.Name = "add row 6: H, +66h", .Code = {0x27}, .Before = {.AF = Af(0xA3, H)}, .After = {.AF = Af(0x09, C)},
     .Pc = 0x8001, .Cycles = 4},
    {.Name = "add row 7: C, +60h", .Code = {0x27}, .Before = {.AF = Af(0x29, C)}, .After = {.AF = Af(0x89, S | V | C)},
     .Pc = 0x8001, .Cycles = 4},
    {.Name = "add row 8: C, +66h", .Code = {0x27}, .Before = {.AF = Af(0x2F, C)},
     .After = {.AF = Af(0x95, S | H | V | C)}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "add row 9: C and H, +66h", .Code = {0x27}, .Before = {.AF = Af(0x33, H | C)},
     .After = {.AF = Af(0x99, S | V | C)}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "add: C with high nibble 3 and H clear matches no row", .Code = {0x27}, .Before = {.AF = Af(0x30, C)},
     .Pc = 0x8001, .Cycles = 4},
    {.Name = "add: H with low nibble 4 matches no row", .Code = {0x27}, .Before = {.AF = Af(0x94, H)},
     .Pc = 0x8001, .Cycles = 4},
    {.Name = "subtract row 1: +00h", .Code = {0x27}, .Before = {.AF = Af(0x99, N)}, .After = {.AF = Af(0x99, S | N)},
     .Pc = 0x8001, .Cycles = 4},
    {.Name = "subtract row 2: H, +FAh", .Code = {0x27}, .Before = {.AF = Af(0x8F, H | N)},
     .After = {.AF = Af(0x89, S | H | N)}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "subtract row 3: C, +A0h", .Code = {0x27}, .Before = {.AF = Af(0xF9, N | C)},
     .After = {.AF = Af(0x99, S | N | C)}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "subtract row 3 low end", .Code = {0x27}, .Before = {.AF = Af(0x79, N | C)},
     .After = {.AF = Af(0x19, N | C)}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "subtract row 4: C and H, +9Ah", .Code = {0x27}, .Before = {.AF = Af(0x66, H | N | C)},
     .After = {.AF = Af(0x00, Z | H | N | C)}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "subtract: C with high nibble 6 and H clear matches no row", .Code = {0x27},
     .Before = {.AF = Af(0x66, N | C)}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "subtract: H with high nibble 9 matches no row", .Code = {0x27}, .Before = {.AF = Af(0x96, H | N)},
     .Pc = 0x8001, .Cycles = 4},
};

// Stack writes wrap at 16 bits. PUSH BC with SP = 0001h puts the high byte at 0000h, where it is
// dropped, and 34h at FFFFh. POP HL from FFFFh reads its high byte at 0000h and leaves SP = 0001h.
// POP AF restores all eight bits of F.
const tStepCase StackAndExchangeCases[] = {
    {.Name = "EX DE,HL", .Code = {0xEB}, .Before = {.DE = 0x1111, .HL = 0x2222},
     .After = {.DE = 0x2222, .HL = 0x1111}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "EX (SP),HL", .Code = {0xE3}, .Before = {.HL = 0xABCD, .SP = 0x9000},
     .Memory = {{0x9000, 0x34}, {0x9001, 0x12}}, .After = {.HL = 0x1234},
     .MemoryAfter = {{0x9000, 0xCD}, {0x9001, 0xAB}}, .Pc = 0x8001, .Cycles = 19},
    {.Name = "PUSH BC wraps below 0000h", .Code = {0xC5}, .Before = {.BC = 0x1234, .SP = 0x0001},
     .Memory = {{0x0000, 0xAA}}, .After = {.SP = 0xFFFF}, .MemoryAfter = {{0xFFFF, 0x34}, {0x0000, 0xAA}},
     .Pc = 0x8001, .Cycles = 11},
    {.Name = "PUSH AF writes F low", .Code = {0xF5}, .Before = {.AF = 0x12FF, .SP = 0x9002},
     .After = {.SP = 0x9000}, .MemoryAfter = {{0x9000, 0xFF}, {0x9001, 0x12}}, .Pc = 0x8001, .Cycles = 11},
    {.Name = "PUSH DE", .Code = {0xD5}, .Before = {.DE = 0xBEEF, .SP = 0x9002},
     .After = {.SP = 0x9000}, .MemoryAfter = {{0x9000, 0xEF}, {0x9001, 0xBE}}, .Pc = 0x8001, .Cycles = 11},
    {.Name = "POP HL wraps at FFFFh", .Code = {0xE1}, .Before = {.SP = 0xFFFF},
     .Memory = {{0xFFFF, 0x34}, {0x0000, 0x12}}, .After = {.HL = 0x1234, .SP = 0x0001}, .Pc = 0x8001, .Cycles = 10},
    {.Name = "POP AF loads bits 5 and 3", .Code = {0xF1}, .Before = {.SP = 0x9000},
     .Memory = {{0x9000, 0xFF}, {0x9001, 0x00}}, .After = {.AF = 0x00FF, .SP = 0x9002}, .Pc = 0x8001, .Cycles = 10},
    {.Name = "POP BC", .Code = {0xC1}, .Before = {.SP = 0x9000},
     .Memory = {{0x9000, 0x01}, {0x9001, 0x02}}, .After = {.BC = 0x0201, .SP = 0x9002}, .Pc = 0x8001, .Cycles = 10},
    {.Name = "POP DE", .Code = {0xD1}, .Before = {.SP = 0x9000},
     .Memory = {{0x9000, 0x03}, {0x9001, 0x04}}, .After = {.DE = 0x0403, .SP = 0x9002}, .Pc = 0x8001, .Cycles = 10},
};

// Conditional JP and CALL that are not taken are charged 1 cycle. The cases named as taken with no
// AF given expect NZ, NC, PO and P to hold, which means F is clear. JR offsets count from the next
// instruction: FEh from 8002h lands on 8000h, and 80h lands on 7F82h. DJNZ with B = 0 wraps to FFh
// and loops. CALL pushes 8003h and RST pushes 8001h, low byte first in memory.
const tStepCase JumpCases[] = {
    {.Name = "JP nn", .Code = {0xC3, 0x34, 0x12}, .Pc = 0x1234, .Cycles = 10},
    {.Name = "JP NZ taken", .Code = {0xC2, 0x34, 0x12}, .Pc = 0x1234, .Cycles = 10},
    {.Name = "JP NZ not taken", .Code = {0xC2, 0x34, 0x12}, .Before = {.AF = Af(0, Z)}, .Pc = 0x8003, .Cycles = 1},
    {.Name = "JP Z taken", .Code = {0xCA, 0x34, 0x12}, .Before = {.AF = Af(0, Z)}, .Pc = 0x1234, .Cycles = 10},
    {.Name = "JP NC not taken", .Code = {0xD2, 0x34, 0x12}, .Before = {.AF = Af(0, C)}, .Pc = 0x8003, .Cycles = 1},
    {.Name = "JP C taken", .Code = {0xDA, 0x34, 0x12}, .Before = {.AF = Af(0, C)}, .Pc = 0x1234, .Cycles = 10},
    {.Name = "JP PO not taken", .Code = {0xE2, 0x34, 0x12}, .Before = {.AF = Af(0, V)}, .Pc = 0x8003, .Cycles = 1},
    {.Name = "JP PE taken", .Code = {0xEA, 0x34, 0x12}, .Before = {.AF = Af(0, V)}, .Pc = 0x1234, .Cycles = 10},
    {.Name = "JP P not taken", .Code = {0xF2, 0x34, 0x12}, .Before = {.AF = Af(0, S)}, .Pc = 0x8003, .Cycles = 1},
    {.Name = "JP M taken", .Code = {0xFA, 0x34, 0x12}, .Before = {.AF = Af(0, S)}, .Pc = 0x1234, .Cycles = 10},
    {.Name = "JP (HL)", .Code = {0xE9}, .Before = {.HL = 0x4321}, .Pc = 0x4321, .Cycles = 4},
    {.Name = "JR to itself", .Code = {0x18, 0xFE}, .Pc = 0x8000, .Cycles = 12},
    {.Name = "JR forward", .Code = {0x18, 0x05}, .Pc = 0x8007, .Cycles = 12},
    {.Name = "JR NC taken", .Code = {0x30, 0x10}, .Pc = 0x8012, .Cycles = 12},
    {.Name = "JR NC not taken", .Code = {0x30, 0x10}, .Before = {.AF = Af(0, C)}, .Pc = 0x8002, .Cycles = 7},
    {.Name = "JR Z back 128", .Code = {0x28, 0x80}, .Before = {.AF = Af(0, Z)}, .Pc = 0x7F82, .Cycles = 12},
    {.Name = "JR NZ not taken", .Code = {0x20, 0x80}, .Before = {.AF = Af(0, Z)}, .Pc = 0x8002, .Cycles = 7},
    {.Name = "JR C taken", .Code = {0x38, 0x02}, .Before = {.AF = Af(0, C)}, .Pc = 0x8004, .Cycles = 12},
    {.Name = "DJNZ B=1 falls through", .Code = {0x10, 0xFE}, .Before = {.AF = Af(0, 0xFF), .BC = 0x0100},
     .After = {.BC = 0x0000}, .Pc = 0x8002, .Cycles = 8},
    {.Name = "DJNZ B=2 loops", .Code = {0x10, 0xFE}, .Before = {.BC = 0x0200}, .After = {.BC = 0x0100},
     .Pc = 0x8000, .Cycles = 13},
    {.Name = "DJNZ B=0 loops with FFh", .Code = {0x10, 0xFE}, .Before = {.BC = 0x0000}, .After = {.BC = 0xFF00},
     .Pc = 0x8000, .Cycles = 13},
    {.Name = "CALL nn", .Code = {0xCD, 0x34, 0x12}, .Before = {.SP = 0x9000}, .After = {.SP = 0x8FFE},
     .MemoryAfter = {{0x8FFE, 0x03}, {0x8FFF, 0x80}}, .Pc = 0x1234, .Cycles = 17},
    {.Name = "CALL Z not taken", .Code = {0xCC, 0x34, 0x12}, .Before = {.SP = 0x9000}, .Pc = 0x8003, .Cycles = 1},
    {.Name = "CALL C taken", .Code = {0xDC, 0x34, 0x12}, .Before = {.AF = Af(0, C), .SP = 0x9000},
     .After = {.SP = 0x8FFE}, .MemoryAfter = {{0x8FFE, 0x03}, {0x8FFF, 0x80}}, .Pc = 0x1234, .Cycles = 17},
    {.Name = "CALL PO taken", .Code = {0xE4, 0x34, 0x12}, .Before = {.SP = 0x9000}, .After = {.SP = 0x8FFE},
     .Pc = 0x1234, .Cycles = 17},
    {.Name = "CALL M not taken", .Code = {0xFC, 0x34, 0x12}, .Before = {.SP = 0x9000}, .Pc = 0x8003, .Cycles = 1},
    {.Name = "RET", .Code = {0xC9}, .Before = {.SP = 0x9000}, .Memory = {{0x9000, 0x34}, {0x9001, 0x12}},
     .After = {.SP = 0x9002}, .Pc = 0x1234, .Cycles = 10},
    {.Name = "RET NZ taken", .Code = {0xC0}, .Before = {.SP = 0x9000}, .Memory = {{0x9000, 0x34}, {0x9001, 0x12}},
     .After = {.SP = 0x9002}, .Pc = 0x1234, .Cycles = 11},
    {.Name = "RET NZ not taken", .Code = {0xC0}, .Before = {.AF = Af(0, Z), .SP = 0x9000}, .Pc = 0x8001, .Cycles = 5},
    {.Name = "RET PE taken", .Code = {0xE8}, .Before = {.AF = Af(0, V), .SP = 0x9000},
     .Memory = {{0x9000, 0x00}, {0x9001, 0x50}}, .After = {.SP = 0x9002}, .Pc = 0x5000, .Cycles = 11},
    {.Name = "RET P not taken", .Code = {0xF0}, .Before = {.AF = Af(0, S), .SP = 0x9000}, .Pc = 0x8001, .Cycles = 5},
    {.Name = "RST 38h", .Code = {0xFF}, .Before = {.SP = 0x9000}, .After = {.SP = 0x8FFE},
     .MemoryAfter = {{0x8FFE, 0x01}, {0x8FFF, 0x80}}, .Pc = 0x0038, .Cycles = 11},
    {.Name = "RST 08h", .Code = {0xCF}, .Before = {.SP = 0x9000}, .After = {.SP = 0x8FFE}, .Pc = 0x0008, .Cycles = 11},
    {.Name = "RST 28h", .Code = {0xEF}, .Before = {.SP = 0x9000}, .After = {.SP = 0x8FFE}, .Pc = 0x0028, .Cycles = 11},
};

// IN A,(FEh) replaces A with FFh and keeps F, OUT changes no register, and DI and EI are charged
// no cycles.
const tStepCase MiscCases[] = {
    {.Name = "NOP", .Code = {0x00}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "IN A,(FEh) reads FFh", .Code = {0xDB, 0xFE}, .Before = {.AF = Af(0x12, 0x34)},
     .After = {.AF = Af(0xFF, 0x34)}, .Pc = 0x8002, .Cycles = 11},
    {.Name = "OUT (10h),A", .Code = {0xD3, 0x10}, .Before = {.AF = Af(0x12, 0x34)}, .Pc = 0x8002, .Cycles = 11},
    {.Name = "HALT", .Code = {0x76}, .Pc = 0x8001, .Cycles = 4},
    {.Name = "DI", .Code = {0xF3}, .Pc = 0x8001, .Cycles = 0},
    {.Name = "EI", .Code = {0xFB}, .Pc = 0x8001, .Cycles = 0},
};

// Each group runs its table one case at a time through the shared step runner.
TEST(BaseGroup, Loads) {
    for (const auto& c : LoadCases) RunStepCase(c);
}
TEST(BaseGroup, Arithmetic) {
    for (const auto& c : ArithmeticCases) RunStepCase(c);
}
TEST(BaseGroup, RotatesAndFlagOperations) {
    for (const auto& c : RotateAndFlagCases) RunStepCase(c);
}
TEST(BaseGroup, DaaRows) {
    for (const auto& c : DaaRowCases) RunStepCase(c);
}
TEST(BaseGroup, StackAndExchanges) {
    for (const auto& c : StackAndExchangeCases) RunStepCase(c);
}
TEST(BaseGroup, JumpsCallsReturns) {
    for (const auto& c : JumpCases) RunStepCase(c);
}
TEST(BaseGroup, Miscellaneous) {
    for (const auto& c : MiscCases) RunStepCase(c);
}

// Register code r: 0 B, 1 C, 2 D, 3 E, 4 H, 5 L, 7 A.
uint8_t& RegisterByCode(tZ80& cpu, int r) {
    // Code 6, the (HL) slot, is not a register here. It falls through to A along with any other
    // unlisted value, and the callers pass only 0-5 and 7.
    switch (r) {
    case 0: return cpu.B();
    case 1: return cpu.C();
    case 2: return cpu.D();
    case 3: return cpu.E();
    case 4: return cpu.H();
    case 5: return cpu.L();
    default: return cpu.A();
    }
}

// Register code r gets 10h + r: B = 10h through L = 15h and A = 17h. This makes HL 1415h, so a
// copy from the wrong register shows a different value.
void SetDistinctRegisters(tZ80& cpu) {
    for (int r : {0, 1, 2, 3, 4, 5, 7}) RegisterByCode(cpu, r) = static_cast<uint8_t>(0x10 + r);
}

// Every register-to-register load copies exactly the named register.
TEST(BaseGroup, EveryLdRegisterRegisterCopiesTheRightRegister) {
    // Opcodes 40h-7Fh encode the destination in bits 5-3 and the source in bits 2-0.
    for (int op = 0x40; op < 0x80; ++op) {
        const int d = (op >> 3) & 7, s = op & 7;
        // Any form with code 6 involves (HL) or is 76h, so it is skipped here.
        if (d == 6 || s == 6) continue;
        SCOPED_TRACE(op);
        tMachine m;
        m.Load(CodeAt, {static_cast<uint8_t>(op)});
        m.Cpu.PC = CodeAt;
        SetDistinctRegisters(m.Cpu);
        // Every register-to-register load is charged 3 cycles.
        EXPECT_EQ(m.Step(), 3);
        for (int r : {0, 1, 2, 3, 4, 5, 7})
            EXPECT_EQ(RegisterByCode(m.Cpu, r), r == d ? 0x10 + s : 0x10 + r) << "register " << r;
        EXPECT_EQ(m.Cpu.PC, CodeAt + 1);
    }
}

// LD r,(HL), LD (HL),r, LD r,n, INC r and DEC r reach the register of their code.
TEST(BaseGroup, RegisterCodedForms) {
    for (int r : {0, 1, 2, 3, 4, 5, 7}) {
        SCOPED_TRACE(r);
        // Shifting the code into bits 5-3 turns 46h, 06h, 04h and 05h into LD r,(HL), LD r,n, INC
        // r and DEC r for that register.
        const auto code = static_cast<uint8_t>(r << 3);
        {
            tMachine m;
            // The five instructions run in order: A5h is read from memory, then 5Ah is loaded, INC
            // gives 5Bh, and two DECs give 59h, over six bytes in all.
            m.Load(CodeAt, {static_cast<uint8_t>(0x46 | code), static_cast<uint8_t>(0x06 | code), 0x5A,
                            static_cast<uint8_t>(0x04 | code), static_cast<uint8_t>(0x05 | code),
                            static_cast<uint8_t>(0x05 | code)});
            m.Cpu.PC = CodeAt;
            m.Cpu.HL = 0x9000;
            m.Memory.Ram[0x9000] = 0xA5;
            // For H or L, the first load overwrites part of HL itself. The later steps do not read
            // memory, but the final check of HL is skipped for those two.
            const bool loadsHL = r == 4 || r == 5;
            EXPECT_EQ(m.Step(), 7);
            EXPECT_EQ(RegisterByCode(m.Cpu, r), 0xA5);
            EXPECT_EQ(m.Step(), 7);
            EXPECT_EQ(RegisterByCode(m.Cpu, r), 0x5A);
            // INC r is charged 4 cycles, against 7 for the memory and immediate loads.
            EXPECT_EQ(m.Step(), 4);
            EXPECT_EQ(RegisterByCode(m.Cpu, r), 0x5B);
            m.Step();
            m.Step();
            EXPECT_EQ(RegisterByCode(m.Cpu, r), 0x59);
            EXPECT_EQ(m.Cpu.PC, CodeAt + 6);
            if (!loadsHL) {
                EXPECT_EQ(m.Cpu.HL, 0x9000);
            }
        }
        {
            tMachine m;
            // 70h | r is LD (HL),r.
            m.Load(CodeAt, {static_cast<uint8_t>(0x70 | r)});
            m.Cpu.PC = CodeAt;
            SetDistinctRegisters(m.Cpu);
            // HL is set after the distinct values, so for H and L the stored byte is part of the
            // address: 90h for H and 00h for L.
            m.Cpu.HL = 0x9000;
            const uint8_t expected = RegisterByCode(m.Cpu, r);
            EXPECT_EQ(m.Step(), 7);
            EXPECT_EQ(m.Memory.Ram[0x9000], expected);
        }
    }
}

// ALU A,r for every operation and register: the same result as the immediate form.
TEST(BaseGroup, AluRegisterFormsMatchImmediateForms) {
    // Compares ALU A,r (80h | op << 3 | r) with ALU A,n fed the same value, for all eight
    // operations.
    for (int op = 0; op < 8; ++op) {
        for (int r : {0, 1, 2, 3, 4, 5, 7}) {
            SCOPED_TRACE(testing::Message() << "op " << op << " r " << r);
            tMachine viaRegister, viaImmediate;
            viaRegister.Load(CodeAt, {static_cast<uint8_t>(0x80 | op << 3 | r)});
            // The immediate operand equals the 10h + r that SetDistinctRegisters puts in register
            // r.
            const uint8_t value = static_cast<uint8_t>(0x10 + r);
            viaImmediate.Load(CodeAt, {static_cast<uint8_t>(0xC6 | op << 3), value});
            for (tMachine* m : {&viaRegister, &viaImmediate}) {
                m->Cpu.PC = CodeAt;
                SetDistinctRegisters(m->Cpu);
                m->Cpu.A() = 0x17; // A = 17h for both, r = A included
                // With the carry set, ADC and SBC differ from ADD and SUB, so a dropped carry
                // would show.
                m->Cpu.F() = C;
            }
            // For r = 7 the register form uses A's own value, so the immediate operand is made 17h
            // to match.
            if (r == 7) viaImmediate.Memory.Ram[CodeAt + 1] = 0x17;
            // The register form is charged 4 cycles and the immediate form 7.
            EXPECT_EQ(viaRegister.Step(), 4);
            EXPECT_EQ(viaImmediate.Step(), 7);
            // Comparing the whole of AF checks the flags as well as the result.
            EXPECT_EQ(viaRegister.Cpu.AF, viaImmediate.Cpu.AF);
        }
    }
}

TEST(BaseGroup, ExchangeAfAndExx) {
    tMachine m;
    // 08h is EX AF,AF' and D9h is EXX, each one byte.
    m.Load(CodeAt, {0x08, 0xD9});
    tZ80& cpu = m.Cpu;
    cpu.PC = CodeAt;
    cpu.AF = 0x1122;
    cpu.BC = 0x3344;
    cpu.DE = 0x5566;
    cpu.HL = 0x7788;
    cpu.AF2 = 0x99AA;
    cpu.BC2 = 0xBBCC;
    cpu.DE2 = 0xDDEE;
    cpu.HL2 = 0xFF00;
    // EX AF,AF' swaps only AF with AF2.
    EXPECT_EQ(m.Step(), 4);
    EXPECT_EQ(cpu.AF, 0x99AA);
    EXPECT_EQ(cpu.AF2, 0x1122);
    // EXX swaps BC, DE and HL with their second set; AF keeps the value from the first swap.
    EXPECT_EQ(m.Step(), 4);
    EXPECT_EQ(cpu.BC, 0xBBCC);
    EXPECT_EQ(cpu.DE, 0xDDEE);
    EXPECT_EQ(cpu.HL, 0xFF00);
    EXPECT_EQ(cpu.BC2, 0x3344);
    EXPECT_EQ(cpu.DE2, 0x5566);
    EXPECT_EQ(cpu.HL2, 0x7788);
    EXPECT_EQ(cpu.AF, 0x99AA) << "EXX leaves AF alone";
    EXPECT_EQ(cpu.AF2, 0x1122);
    EXPECT_EQ(cpu.PC, CodeAt + 2);
}

TEST(BaseGroup, EiDiSetAndClearIff) {
    tMachine m;
    // FBh is EI and F3h is DI.
    m.Load(CodeAt, {0xFB, 0xF3});
    m.Cpu.PC = CodeAt;
    m.Step();
    // EI makes IFF 1 and DI makes it 0.
    EXPECT_EQ(m.Cpu.IFF, 1);
    m.Step();
    EXPECT_EQ(m.Cpu.IFF, 0);
}

TEST(BaseGroup, HaltSetsHaltedAndTheLoopFlags) {
    tMachine m;
    m.Load(CodeAt, {0x76});
    m.Cpu.PC = CodeAt;
    // HALT raises Halted, YieldRequest and NoYield together, and PC still moves past the HALT
    // byte.
    m.Step();
    EXPECT_TRUE(m.Cpu.Halted);
    EXPECT_TRUE(m.Memory.YieldRequest);
    EXPECT_TRUE(m.Memory.NoYield);
    EXPECT_EQ(m.Cpu.PC, CodeAt + 1);
}

TEST(BaseGroup, CassettePorts) {
    tMachine m;
    // OUT (FFh),A; OUT (9Fh),A; OUT (10h),A; IN A,(9Fh); IN A,(9Fh); IN A,(FEh)
    m.Load(CodeAt, {0xD3, 0xFF, 0xD3, 0x9F, 0xD3, 0x10, 0xDB, 0x9F, 0xDB, 0x9F, 0xDB, 0xFE});
    m.Cpu.PC = CodeAt;
    // A = 04h is the value every OUT sends.
    m.Cpu.A() = 0x04;
    // One byte is queued for the cassette input port.
    m.Cassette.BytesToLoad = {0x42};
    m.Step();
    m.Step();
    // Port FFh records a motor value and port 9Fh saves a byte, while port 10h adds to neither
    // list.
    m.Step();
    EXPECT_EQ(m.Cassette.MotorValues, std::vector<uint8_t>{0x04});
    EXPECT_EQ(m.Cassette.SavedBytes, std::vector<uint8_t>{0x04});
    // The first read of port 9Fh returns the queued 42h.
    m.Step();
    EXPECT_EQ(m.Cpu.A(), 0x42);
    // With the queue empty, port 9Fh answers FFh.
    m.Step();
    EXPECT_EQ(m.Cpu.A(), 0xFF) << "the port's end-of-file answer";
    // A is cleared so that the FFh from port FEh must come from the read itself.
    m.Cpu.A() = 0;
    m.Step();
    EXPECT_EQ(m.Cpu.A(), 0xFF);
    // Loads counts the two reads of port 9Fh but not the read of port FEh.
    EXPECT_EQ(m.Cassette.Loads, 2);
    // The later instructions added no motor values.
    EXPECT_EQ(m.Cassette.MotorValues.size(), 1u);
    // Six two-byte instructions move PC on by 12.
    EXPECT_EQ(m.Cpu.PC, CodeAt + 12);
}

} // namespace
} // namespace kelvane
