// Building the instruction template table. Each step only overwrites the
// filler "NOP" left by the first one.
#include <string_view>

#include "disasm/disass_z80.h"

namespace kelvane {
namespace {

constexpr std::string_view Filler = "NOP";

// Register operand by the low three bits of an operation byte.
constexpr std::array<std::string_view, 8> R = {"B", "C", "D", "E", "H", "L", "(HL)", "A"};
constexpr int MemoryOperand = 6;

// Rotate and shift names by bits 5-3 of a CB operation byte.
constexpr std::array<std::string_view, 8> ShiftNames = {"RLC", "RRC", "RL",  "RR",
                                                        "SLA", "SRA", "SLO", "SRL"};

// Arithmetic names by bits 5-3 of an operation byte 80h-BFh; the operand follows.
constexpr std::array<std::string_view, 8> AluNames = {"ADD A,", "ADC A,", "SUB ", "SBC A,",
                                                      "AND ",   "XOR ",   "OR ",  "CP "};

constexpr std::array<std::string_view, 64> MainLow = {
    "NOP",       "LD BC,nn",  "LD (BC),A",  "INC BC", "INC B",    "DEC B",    "LD B,n",    "RLCA",
    "EX AF,AF'", "ADD HL,BC", "LD A,(BC)",  "DEC BC", "INC C",    "DEC C",    "LD C,n",    "RRCA",
    "DJNZ rr",   "LD DE,nn",  "LD (DE),A",  "INC DE", "INC D",    "DEC D",    "LD D,n",    "RLA",
    "JR rr",     "ADD HL,DE", "LD A,(DE)",  "DEC DE", "INC E",    "DEC E",    "LD E,n",    "RRA",
    "JR NZ,rr",  "LD HL,nn",  "LD (nn),HL", "INC HL", "INC H",    "DEC H",    "LD H,n",    "DAA",
    "JR Z,rr",   "ADD HL,HL", "LD HL,(nn)", "DEC HL", "INC L",    "DEC L",    "LD L,n",    "CPL",
    "JR NC,rr",  "LD SP,nn",  "LD (nn),A",  "INC SP", "INC (HL)", "DEC (HL)", "LD (HL),n", "SCF",
    "JR C,rr",   "ADD HL,SP", "LD A,(nn)",  "DEC SP", "INC A",    "DEC A",    "LD A,n",    "CCF",
};

// The prefix bytes hold marker texts: the disassembler never shows them, and
// the assembler turns them, typed verbatim, into the bare prefix.
// clang-format off
constexpr std::array<std::string_view, 64> MainHigh = {
    "RET NZ", "POP BC",   "JP NZ,nn", "JP nn",      "CALL NZ,nn", "PUSH BC",      "ADD A,n", "RST 00",
    "RET Z",  "RET",      "JP Z,nn",  "SET INSTR,CB", "CALL Z,nn", "CALL nn",     "ADC A,n", "RST 08",
    "RET NC", "POP DE",   "JP NC,nn", "OUT (n),A",  "CALL NC,nn", "PUSH DE",      "SUB n",   "RST 10",
    "RET C",  "EXX",      "JP C,nn",  "IN A,(n)",   "CALL C,nn",  "REGISTRE IX",  "SBC A,n", "RST 18",
    "RET PO", "POP HL",   "JP PO,nn", "EX (SP),HL", "CALL PO,nn", "PUSH HL",      "AND n",   "RST 20",
    "RET PE", "JP (HL)",  "JP PE,nn", "EX DE,HL",   "CALL PE,nn", "SET INSTR,ED", "XOR n",   "RST 28",
    "RET P",  "POP AF",   "JP P,nn",  "DI",         "CALL P,nn",  "PUSH AF",      "OR n",    "RST 30",
    "RET M",  "LD SP,HL", "JP M,nn",  "EI",         "CALL M,nn",  "REGISTRE IY",  "CP n",    "RST 38",
};
// clang-format on

// Index register forms, as lists of the unprefixed opcodes they derive from.
// Opcodes with the memory operand (HL), which becomes (IX+d).
constexpr uint8_t MemoryOperandOps[] = {0x34, 0x35, 0x36, 0x46, 0x4E, 0x56, 0x5E, 0x66, 0x6E,
                                        0x7E, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x77, 0x86,
                                        0x8E, 0x96, 0x9E, 0xA6, 0xAE, 0xB6, 0xBE};
// 16-bit forms where HL becomes IX (E9 gives "JP (IX)", no displacement).
constexpr uint8_t WordRegisterOps[] = {0x09, 0x19, 0x29, 0x39, 0x21, 0x22, 0x23,
                                       0x2A, 0x2B, 0xE1, 0xE3, 0xE5, 0xF9, 0xE9};
// 8-bit forms where H and L become the index register halves. The opcodes that
// name H or L twice (64, 65, 6C, 6D) and EX DE,HL stay without template.
constexpr uint8_t HalfRegisterOps[] = {
    0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x44, 0x45, 0x4C, 0x4D, 0x54, 0x55, 0x5C, 0x5D,
    0x60, 0x61, 0x62, 0x63, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6F, 0x7C, 0x7D, 0x84, 0x85,
    0x8C, 0x8D, 0x94, 0x95, 0x9C, 0x9D, 0xA4, 0xA5, 0xAC, 0xAD, 0xB4, 0xB5, 0xBC, 0xBD};

// What tells the IX forms from the IY forms.
struct tIndexGroup {
    std::string tTemplateRow::*Prefixed; // DD or FD
    std::string tTemplateRow::*Bits;     // DDCB or FDCB
    std::string_view Register;           // "IX"
    std::string_view Memory;             // "(IX+d)"
    std::string_view High, Low;          // "XH", "XL"
    std::string_view CbMarker;           // "SET INSTR,CBIX"
};
constexpr tIndexGroup IndexGroups[] = {
    {&tTemplateRow::DD, &tTemplateRow::DDCB, "IX", "(IX+d)", "XH", "XL", "SET INSTR,CBIX"},
    {&tTemplateRow::FD, &tTemplateRow::FDCB, "IY", "(IY+d)", "YH", "YL", "SET INSTR,CBIY"},
};

struct tEdEntry {
    uint8_t Op;
    std::string_view Text;
};
// The only extended instructions with a template; ED 63 and ED 6B are the
// undocumented duplicates of LD (nn),HL and LD HL,(nn).
constexpr tEdEntry EdTable[] = {
    {0x42, "SBC HL,BC"},  {0x43, "LD (nn),BC"}, {0x44, "NEG"},        {0x47, "LD I,A"},
    {0x4A, "ADC HL,BC"},  {0x4B, "LD BC,(nn)"}, {0x4F, "LD R,A"},     {0x52, "SBC HL,DE"},
    {0x53, "LD (nn),DE"}, {0x57, "LD A,I"},     {0x5A, "ADC HL,DE"},  {0x5B, "LD DE,(nn)"},
    {0x5F, "LD A,R"},     {0x62, "SBC HL,HL"},  {0x63, "LD (nn),HL"}, {0x67, "RRD"},
    {0x6A, "ADC HL,HL"},  {0x6B, "LD HL,(nn)"}, {0x6F, "RLD"},        {0x72, "SBC HL,SP"},
    {0x73, "LD (nn),SP"}, {0x7A, "ADC HL,SP"},  {0x7B, "LD SP,(nn)"}, {0xA0, "LDI"},
    {0xA1, "CPI"},        {0xA8, "LDD"},        {0xA9, "CPD"},        {0xB0, "LDIR"},
    {0xB1, "CPIR"},       {0xB8, "LDDR"},       {0xB9, "CPDR"},
};

std::string Concat(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (auto part : parts)
        text += part;
    return text;
}

std::string ReplaceAll(std::string text, std::string_view what, std::string_view with) {
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Replaces the operands that are exactly H or L by the index register halves.
std::string ReplaceHalves(std::string_view text, const tIndexGroup& index) {
    const auto blank = text.find(' ');
    std::string result(text.substr(0, blank + 1));
    const auto operands = text.substr(blank + 1);
    for (size_t start = 0;;) {
        const auto comma = operands.find(',', start);
        const auto operand = operands.substr(start, comma - start);
        result += operand == "H" ? index.High : operand == "L" ? index.Low : operand;
        if (comma == std::string_view::npos) break;
        result += ',';
        start = comma + 1;
    }
    return result;
}

std::string Digit(int value) {
    return std::string(1, static_cast<char>('0' + value));
}

} // namespace

void tDisassZ80::BuildTemplates() {
    auto& t = TemplateTable;

    // 1. Filler everywhere but Main, which step 5 fills completely.
    for (auto& row : t)
        row.DD = row.FD = row.ED = row.CB = row.DDCB = row.FDCB = Filler;

    for (int b = 0; b < 8; ++b) {
        const auto bit = Digit(b);
        for (int r = 0; r < 8; ++r) {
            const auto offset = 8 * b + r;
            // 2. BIT.
            t[0x40 + offset].CB = Concat({"BIT ", bit, ",", R[r]});
            // 3 and 4. SET and RES; the indexed forms other than (IX+d) also load a register.
            t[0xC0 + offset].CB = Concat({"SET ", bit, ",", R[r]});
            t[0x80 + offset].CB = Concat({"RES ", bit, ",", R[r]});
        }
        for (const auto& index : IndexGroups) {
            const auto field = index.Bits;
            t[0x46 + 8 * b].*field = Concat({"BIT ", bit, ",", index.Memory});
            for (int r = 0; r < 8; ++r) {
                const auto offset = 8 * b + r;
                if (r == MemoryOperand) {
                    t[0xC0 + offset].*field = Concat({"SET ", bit, ",", index.Memory});
                    t[0x80 + offset].*field = Concat({"RES ", bit, ",", index.Memory});
                } else {
                    t[0xC0 + offset].*field = Concat({"SETLD ", R[r], ",", bit, ",", index.Memory});
                    t[0x80 + offset].*field = Concat({"RESLD ", R[r], ",", bit, ",", index.Memory});
                }
            }
        }
    }

    // 5. Main.
    for (int op = 0; op < 0x40; ++op)
        t[op].Main = MainLow[op];
    for (int op = 0x40; op < 0x80; ++op)
        t[op].Main = Concat({"LD ", R[(op >> 3) & 7], ",", R[op & 7]});
    t[0x76].Main = "HALT";
    for (int op = 0x80; op < 0xC0; ++op)
        t[op].Main = Concat({AluNames[(op >> 3) & 7], R[op & 7]});
    for (int op = 0xC0; op < 0x100; ++op)
        t[op].Main = MainHigh[op - 0xC0];

    // 6 and 7. DD and FD from Main.
    for (const auto& index : IndexGroups) {
        const auto field = index.Prefixed;
        for (auto op : MemoryOperandOps)
            t[op].*field = ReplaceAll(t[op].Main, "(HL)", index.Memory);
        for (auto op : WordRegisterOps)
            t[op].*field = ReplaceAll(t[op].Main, "HL", index.Register);
        for (auto op : HalfRegisterOps)
            t[op].*field = ReplaceHalves(t[op].Main, index);
        t[0xCB].*field = index.CbMarker;
    }

    // 8. ED.
    for (const auto& entry : EdTable)
        t[entry.Op].ED = entry.Text;

    // 9 and 10. Rotates and shifts.
    for (int op = 0; op < 0x40; ++op) {
        const auto name = ShiftNames[(op >> 3) & 7];
        const int r = op & 7;
        t[op].CB = Concat({name, " ", R[r]});
        for (const auto& index : IndexGroups)
            t[op].*index.Bits = r == MemoryOperand ? Concat({name, " ", index.Memory})
                                                   : Concat({name, "LD ", R[r], ",", index.Memory});
    }
}

const std::string& tDisassZ80::Template(int group, uint8_t op) const {
    static constexpr std::array<std::string tTemplateRow::*, GroupCount> fields = {
        &tTemplateRow::Main, &tTemplateRow::DD,   &tTemplateRow::FD,  &tTemplateRow::ED,
        &tTemplateRow::CB,   &tTemplateRow::DDCB, &tTemplateRow::FDCB};
    return TemplateTable[op].*fields[static_cast<size_t>(group - 1)];
}

} // namespace kelvane
