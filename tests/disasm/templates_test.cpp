/*
 * Checks the disassembler's template table through the tDisasmTest fixture, reading slots with
 * Disasm.Template(group, op) for groups 1 to GroupCount and ops 0 to 255, and whole rows with
 * Disasm.Templates(). One test compares sampled slots with their expected texts, and another
 * checks that a row's named fields line up with the group numbers. Others count the filler NOP
 * slots per group, require every FD and FD CB text to be its DD counterpart with IX renamed to IY,
 * and check that each template keeps the syntax the assembler matches against.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <string>

#include "disasm_fixture.h"

namespace kelvane::testing {
namespace {

using TemplateTable = tDisasmTest;

// One expected slot text; Group is the 1-based group number Template takes, not an index into the
// row's fields.
struct tSlotCase {
    int Group;
    uint8_t Op;
    const char* Text;
};

// The samples cover every group, including the marker texts of the prefix slots and filler slots
// that must read "NOP".
TEST_F(TemplateTable, HoldsTheTextsOfEachGroup) {
    const tSlotCase cases[] = {
        // Main, with placeholders, register rows, ALU rows and markers.
        {GroupMain, 0x00, "NOP"},
        {GroupMain, 0x01, "LD BC,nn"},
        {GroupMain, 0x08, "EX AF,AF'"},
        {GroupMain, 0x10, "DJNZ rr"},
        {GroupMain, 0x20, "JR NZ,rr"},
        {GroupMain, 0x22, "LD (nn),HL"},
        {GroupMain, 0x32, "LD (nn),A"},
        {GroupMain, 0x36, "LD (HL),n"},
        {GroupMain, 0x40, "LD B,B"},
        {GroupMain, 0x46, "LD B,(HL)"},
        {GroupMain, 0x70, "LD (HL),B"},
        {GroupMain, 0x76, "HALT"},
        {GroupMain, 0x7F, "LD A,A"},
        {GroupMain, 0x80, "ADD A,B"},
        {GroupMain, 0x8E, "ADC A,(HL)"},
        {GroupMain, 0x97, "SUB A"},
        {GroupMain, 0x9C, "SBC A,H"},
        {GroupMain, 0xA1, "AND C"},
        {GroupMain, 0xAF, "XOR A"},
        {GroupMain, 0xB6, "OR (HL)"},
        {GroupMain, 0xBD, "CP L"},
        {GroupMain, 0xC6, "ADD A,n"},
        {GroupMain, 0xC7, "RST 00"},
        {GroupMain, 0xD3, "OUT (n),A"},
        {GroupMain, 0xD6, "SUB n"},
        {GroupMain, 0xDB, "IN A,(n)"},
        {GroupMain, 0xE9, "JP (HL)"},
        {GroupMain, 0xFF, "RST 38"},
        {GroupMain, 0xCB, "SET INSTR,CB"},
        {GroupMain, 0xDD, "REGISTRE IX"},
        {GroupMain, 0xED, "SET INSTR,ED"},
        {GroupMain, 0xFD, "REGISTRE IY"},
        // DD and FD: indexed memory operand, 16-bit forms, halves, gaps, marker.
        {GroupDD, 0x36, "LD (IX+d),n"},
        {GroupDD, 0x66, "LD H,(IX+d)"},
        {GroupDD, 0x74, "LD (IX+d),H"},
        {GroupDD, 0x29, "ADD IX,IX"},
        {GroupDD, 0x2A, "LD IX,(nn)"},
        {GroupDD, 0xE3, "EX (SP),IX"},
        {GroupDD, 0xE9, "JP (IX)"},
        {GroupDD, 0xF9, "LD SP,IX"},
        {GroupDD, 0x26, "LD XH,n"},
        {GroupDD, 0x62, "LD XH,D"},
        {GroupDD, 0x6F, "LD XL,A"},
        {GroupDD, 0xBD, "CP XL"},
        {GroupDD, 0x64, "NOP"},
        {GroupDD, 0x65, "NOP"},
        {GroupDD, 0x6C, "NOP"},
        {GroupDD, 0x6D, "NOP"},
        {GroupDD, 0xEB, "NOP"},
        {GroupDD, 0xCB, "SET INSTR,CBIX"},
        {GroupFD, 0x7E, "LD A,(IY+d)"},
        {GroupFD, 0x8C, "ADC A,YH"},
        {GroupFD, 0x2D, "DEC YL"},
        {GroupFD, 0xCB, "SET INSTR,CBIY"},
        // ED.
        {GroupED, 0x63, "LD (nn),HL"},
        {GroupED, 0x6B, "LD HL,(nn)"},
        {GroupED, 0x7B, "LD SP,(nn)"},
        {GroupED, 0xB9, "CPDR"},
        {GroupED, 0x45, "NOP"},
        {GroupED, 0x46, "NOP"},
        // CB.
        {GroupCB, 0x00, "RLC B"},
        {GroupCB, 0x36, "SLO (HL)"},
        {GroupCB, 0x3F, "SRL A"},
        {GroupCB, 0x46, "BIT 0,(HL)"},
        {GroupCB, 0x7F, "BIT 7,A"},
        {GroupCB, 0x80, "RES 0,B"},
        {GroupCB, 0xFE, "SET 7,(HL)"},
        // DD CB and FD CB.
        {GroupDDCB, 0x06, "RLC (IX+d)"},
        {GroupDDCB, 0x00, "RLCLD B,(IX+d)"},
        {GroupDDCB, 0x3F, "SRLLD A,(IX+d)"},
        {GroupDDCB, 0x36, "SLO (IX+d)"},
        {GroupDDCB, 0x40, "NOP"},
        {GroupDDCB, 0x47, "NOP"},
        {GroupDDCB, 0x46, "BIT 0,(IX+d)"},
        {GroupDDCB, 0x7E, "BIT 7,(IX+d)"},
        {GroupDDCB, 0xFE, "SET 7,(IX+d)"},
        {GroupDDCB, 0xD8, "SETLD B,3,(IX+d)"},
        {GroupDDCB, 0x87, "RESLD A,0,(IX+d)"},
        {GroupFDCB, 0x16, "RL (IY+d)"},
        {GroupFDCB, 0xBE, "RES 7,(IY+d)"},
        {GroupFDCB, 0xC5, "SETLD L,0,(IY+d)"},
    };
    // The cases carry no names, so the failure message gives the group number and the op in hex to
    // find the slot.
    for (const auto& c : cases)
        EXPECT_EQ(Disasm.Template(c.Group, c.Op), c.Text)
            << "group " << c.Group << " op " << HexByte(c.Op);
}

TEST_F(TemplateTable, NamedFieldsAreTheGroupsInOrder) {
    // Row 0x36 holds different texts in several groups (LD (HL),n in Main, LD (IX+d),n in DD, SLO
    // (HL) in CB), so a swapped field shows up as a mismatch.
    const auto& row = Disasm.Templates()[0x36];
    // The order must follow the group numbers 1 to 7, since the loop reads field group-1 for
    // group.
    const std::array<const std::string*, GroupCount> fields = {
        &row.Main, &row.DD, &row.FD, &row.ED, &row.CB, &row.DDCB, &row.FDCB};
    for (int group = 1; group <= GroupCount; ++group)
        EXPECT_EQ(*fields[group - 1], Disasm.Template(group, 0x36)) << "group " << group;
}

// Slots without an instruction of their own hold the filler; the counts follow
// from the instruction lists (DD: 81 instructions and a marker, ED: 31, the
// indexed BIT forms with a register operand have none).
TEST_F(TemplateTable, FillerStandsExactlyInTheSlotsWithoutInstruction) {
    // DD and FD each have 82 used slots (81 instructions and the CB marker), leaving 174 fillers,
    // and ED has 225. The indexed bit groups have 56 fillers: 8 BIT rows times 7 register columns.
    const std::array<int, GroupCount> expectedFillers = {0, 256 - 82, 256 - 82, 256 - 31,
                                                         0, 56,       56};
    for (int group = 1; group <= GroupCount; ++group) {
        int fillers = 0;
        for (int op = 0; op < 256; ++op)
            if (Disasm.Template(group, static_cast<uint8_t>(op)) == "NOP") ++fillers;
        // Main 00 is a genuine NOP, not filler, so it is taken off Main's count, which must then
        // be zero.
        const int realNop = group == GroupMain ? 1 : 0;
        EXPECT_EQ(fillers - realNop, expectedFillers[group - 1]) << "group " << group;
    }
    for (int bit = 0; bit < 8; ++bit)
        for (int r = 0; r < 8; ++r) {
            // Op 0x40 + 8*bit + r walks the BIT block; for example bit 7 with r 6 gives 0x7E, BIT
            // 7,(IX+d). Only column 6, the memory operand, holds an instruction.
            const auto op = static_cast<uint8_t>(0x40 + 8 * bit + r);
            EXPECT_EQ(Disasm.Template(GroupDDCB, op) == "NOP", r != 6) << HexByte(op);
            EXPECT_EQ(Disasm.Template(GroupFDCB, op) == "NOP", r != 6) << HexByte(op);
        }
}

TEST_F(TemplateTable, IyFormsAreTheIxFormsRenamed) {
    // Each from/to pair has two letters, so the next search starts at at+2, just past the text put
    // in. This also turns the DD marker "SET INSTR,CBIX" into the FD one, "SET INSTR,CBIY".
    auto renamed = [](std::string text) {
        for (auto [from, to] : {std::pair{"IX", "IY"}, {"XH", "YH"}, {"XL", "YL"}})
            for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + 2))
                text.replace(at, 2, to);
        return text;
    };
    // Every op is checked, so a slot the DD group has and FD lacks, or the reverse, fails as well.
    for (int op = 0; op < 256; ++op) {
        const auto& row = Disasm.Templates()[static_cast<size_t>(op)];
        EXPECT_EQ(row.FD, renamed(row.DD)) << HexByte(static_cast<uint8_t>(op));
        EXPECT_EQ(row.FDCB, renamed(row.DDCB)) << HexByte(static_cast<uint8_t>(op));
    }
}

// Lower case is reserved for the placeholders, and the operand syntax has no
// stray blanks: the assembler compares whole texts.
TEST_F(TemplateTable, TemplatesFollowTheSyntax) {
    // Gathers each placeholder kind met in the table; the last check requires all four to occur
    // somewhere.
    std::set<std::string> seenPlaceholders;
    for (int group = 1; group <= GroupCount; ++group)
        for (int op = 0; op < 256; ++op) {
            const auto& text = Disasm.Template(group, static_cast<uint8_t>(op));
            const auto where =
                "group " + std::to_string(group) + " op " + HexByte(static_cast<uint8_t>(op));
            // ASSERT ends the test at the first empty slot, because text.back() below needs at
            // least one character.
            ASSERT_FALSE(text.empty()) << where;
            // One blank at most: it separates the mnemonic from its operands, as in "LD BC,nn",
            // and operands have none.
            EXPECT_LE(std::count(text.begin(), text.end(), ' '), 1) << where << ": " << text;
            EXPECT_NE(text.back(), ' ') << where;
            // Upper case letters, digits and punctuation are skipped one at a time; each run of
            // lower case letters is taken as one placeholder.
            for (size_t i = 0; i < text.size();) {
                if (!std::islower(static_cast<unsigned char>(text[i]))) {
                    ++i;
                    continue;
                }
                size_t end = i;
                while (end < text.size() && std::islower(static_cast<unsigned char>(text[end])))
                    ++end;
                auto placeholder = text.substr(i, end - i);
                // A lone d must sit between + and ), as in "LD (IX+d),n", where d at index 7 gives
                // substr(6,3) == "+d)". It is then counted under the name "+d".
                if (placeholder == "d") {
                    EXPECT_EQ(text.substr(i - 1, 3), "+d)") << where << ": " << text;
                    placeholder = "+d";
                }
                // Only the four operand kinds InstructionBytes knows are allowed, for example rr
                // in "JR NZ,rr".
                EXPECT_TRUE(placeholder == "n" || placeholder == "nn" || placeholder == "+d" ||
                            placeholder == "rr")
                    << where << ": " << text;
                seenPlaceholders.insert(placeholder);
                i = end;
            }
        }
    // A placeholder kind that no template uses makes this set differ from the four expected.
    EXPECT_EQ(seenPlaceholders, (std::set<std::string>{"n", "nn", "+d", "rr"}));
}

} // namespace
} // namespace kelvane::testing
