#include <gtest/gtest.h>

#include "disasm_fixture.h"

namespace kelvane::testing {
namespace {

struct tAssembleCase {
    const char* Text;
    const char* AddrText;
    const char* Bytes; // "" when the text must not assemble
};

class Assembler : public tDisasmTest {
  protected:
    void ExpectAssembles(std::initializer_list<tAssembleCase> cases) const {
        for (const auto& c : cases)
            EXPECT_EQ(Assemble(c.Text, c.AddrText), c.Bytes)
                << '"' << c.Text << "\" at \"" << c.AddrText << '"';
    }
};

TEST_F(Assembler, PlainAndImmediateOperands) {
    ExpectAssembles({
        {"NOP", "", "00"}, // the filler elsewhere loses to Main 00
        {"HALT", "", "76"},
        {"LD A,05", "", "3E 05"},
        {"LD A,5", "", "3E 05"},
        {"LD A,0FF", "", "3E FF"},
        {"LD A,00000000005", "", "3E 05"}, // leading zeros do not make it wide
        {"LD BC,5", "", "01 05 00"},      // no LD BC,n, so the nn pass takes it
        {"LD HL,(4000)", "", "2A 00 40"}, // Main before ED 6B
        {"LD (1234),HL", "", "22 34 12"}, // Main before ED 63
        {"LD SP,(0FFFF)", "", "ED 7B FF FF"},
        {"JP 0C3A6", "", "C3 A6 C3"},
        {"CALL NZ,0", "", "C4 00 00"},
        {"RST 38", "", "FF"},
        {"RST 08", "", "CF"},
        {"OUT (0FE),A", "", "D3 FE"},
        {"IN A,(9F)", "", "DB 9F"},
        {"EX AF,AF'", "", "08"},
        {"BIT 7,A", "", "CB 7F"},
        {"SLO (HL)", "", "CB 36"},
        {"LDIR", "", "ED B0"},
        {"JP (IX)", "", "DD E9"},
        {"ADD IX,IX", "", "DD 29"},
        {"LD XH,0A", "", "DD 26 0A"},
        {"CP YL", "", "FD BD"},
        {"LD IY,0ABCD", "", "FD 21 CD AB"},
    });
}

TEST_F(Assembler, BlanksAreCompactedBeforeMatching) {
    ExpectAssembles({
        {"LD  A , 05", "", "3E 05"},
        {"  JR NZ, 4000 \r\n", "4000", "20 FE"},
        {"\tLD (IX + 05) , 0C", "", "DD 36 05 0C"},
        {"LDA,05", "", ""}, // the blank after the mnemonic is needed
    });
}

TEST_F(Assembler, IndexedOperandsAndSignedDisplacements) {
    ExpectAssembles({
        {"LD (IX+05),A", "", "DD 77 05"},
        {"LD A,(IY-05)", "", "FD 7E FB"},
        {"LD (IX+80),A", "", "DD 77 80"},
        {"LD (IX+0FF),A", "", "DD 77 FF"},
        {"LD (IX-80),A", "", "DD 77 80"},
        {"LD (IX-81),A", "", "DD 77 7F"}, // no range check on the sign
        {"LD (IX+100),A", "", ""},        // too wide for d
        {"INC (IY+00)", "", "FD 34 00"},
        // Indexed store of an immediate: displacement, then immediate.
        {"LD (IX+05),0C", "", "DD 36 05 0C"},
        {"LD (IX+05),20", "", "DD 36 05 20"},
        {"LD (IY-05),0FF", "", "FD 36 FB FF"},
        {"LD (IX+05),100", "", ""}, // immediate over FF
        // Indexed bit group: displacement before the operation byte.
        {"BIT 0,(IX+05)", "", "DD CB 05 46"},
        {"SET 7,(IX+05)", "", "DD CB 05 FE"},
        {"RES 7,(IY-01)", "", "FD CB FF BE"},
        {"SETLD B,3,(IY-02)", "", "FD CB FE D8"},
        {"RLCLD A,(IX+7F)", "", "DD CB 7F 07"},
        {"SLO (IY+10)", "", "FD CB 10 36"},
    });
}

TEST_F(Assembler, RelativeJumpsTakeAbsoluteTargetsWithinRange) {
    ExpectAssembles({
        {"JR 4000", "4000", "18 FE"},
        {"DJNZ 4000", "4000", "10 FE"},
        {"JR NZ,4010", "4000", "20 0E"},
        {"JR C,1081", "1000", "38 7F"},
        {"JR 1081", "1000", "18 7F"},
        {"JR 1082", "1000", ""},
        {"JR 0F82", "1000", "18 80"},
        {"JR 0F81", "1000", ""},
        {"JR 0005", "FFF0", ""}, // no wrap-around at 64K
        {"JR 0FFF0", "0005", ""},
        {"JR 4000", "", ""}, // an absolute target needs the address
        {"JR 4000", "  ", ""},
        // Signed offsets need no address.
        {"JR -02", "", "18 FE"},
        {"JR +05", "", "18 05"},
        {"JR Z,+7F", "", "28 7F"},
        {"DJNZ -80", "", "10 80"},
        {"JR -100000002", "", "18 FE"}, // a negative offset keeps only its low byte
        {"JR +100", "", ""},
    });
}

TEST_F(Assembler, MarkersAndLiteralPlaceholdersGiveTheOperationBytesAlone) {
    ExpectAssembles({
        {"REGISTRE IX", "", "DD"},
        {"REGISTRE IY", "", "FD"},
        {"SET INSTR,CB", "", "CB"},
        {"SET INSTR,ED", "", "ED"},
        {"SET INSTR,CBIX", "", "DD CB"},
        {"SET INSTR,CBIY", "", "FD CB"},
        {"LD A,n", "", "3E"},
        {"JP nn", "", "C3"},
    });
}

TEST_F(Assembler, FailsWithAnEmptyResult) {
    ExpectAssembles({
        {"JP C3A6", "", ""},  // a number never starts with a letter
        {"RST 8", "", ""},    // the template is RST 08
        {"LD A,05H", "", ""}, // no hexadecimal suffix
        {"ld a,5", "", ""},   // templates are upper case
        {"IM 1", "", ""},     // no template
        {"IN B,(C)", "", ""},
        {"RETN", "", ""},
        {"LD A,100", "", ""},       // too wide for n
        {"LD BC,10000", "", ""},    // too wide for nn
        {"LD A,0FFFFFFFF", "", ""}, // too wide, even where 32 bits wrap it to -1
        // Past 32 bits a number must not wrap round to its low digits.
        {"LD BC,100000005", "", ""},
        {"LD A,1000000FF", "", ""},
        {"LD (IX+100000005),A", "", ""},
        {"LD (IX+05),100000020", "", ""},
        {"JR 100004000", "4000", ""},
        {"LD H,H,H", "", ""},
        {"", "", ""},
    });
}

// Texts typed half-way or pasted by mistake: each fails quietly, and the ones
// that only look odd still assemble.
TEST_F(Assembler, OddTextsFailWithoutHarm) {
    ExpectAssembles({
        {"   ", "", ""},
        {"(", "", ""},
        {"LD A,(IX+", "", ""},
        {"LD (IX+05),", "", ""},
        {"LD (IX-", "4000", ""},
        {"JR -", "", ""},
        {"JR", "4000", ""},
        {"-5", "", ""},
        {"5", "4000", ""},
        {"LD\tA,5", "", ""}, // inside the text only the blank separates
        {"LD a,5", "", ""},
        {"JR 4000", "ZZZZ", ""},
    });
    const std::string longTexts[] = {
        std::string(100000, 'A'),
        "LD A," + std::string(100000, '9'),
        "JR " + std::string(100000, '4'),
        "LD (IX+" + std::string(50000, '1') + ")," + std::string(50000, '2'),
    };
    for (const auto& text : longTexts)
        EXPECT_EQ(Assemble(text), "") << text.substr(0, 20) << "...";
    EXPECT_EQ(Assemble("LD A," + std::string(100000, '0') + "5"), "3E 05");
}

TEST(CompactBlanks, KeepsOneBlankAfterTheMnemonicAndNoOther) {
    const struct {
        const char* Text;
        const char* Compact;
    } cases[] = {
        {"LD  A , 05", "LD A,05"},
        {" JR NZ, 4000", "JR NZ,4000"},
        {"\tNOP \r\n", "NOP"},
        {"", ""},
        {"   ", ""},
        {"LD A , B , C", "LD A,B,C"},
        {"A\tB  C", "A\tB C"}, // only the blank character counts inside the text
    };
    for (const auto& c : cases)
        EXPECT_EQ(tDisassZ80::CompactBlanks(c.Text), c.Compact) << '"' << c.Text << '"';
}

} // namespace
// Found by the fuzz target: "JP n2" gave C3 02, the placeholder pass turning
// "n" + "n" into the word template "JP nn".
TEST_F(Assembler, DigitsGluedToAWordAreNoNumber) {
    for (const char* text : {"JP n2", "LD A,n5", "JP nn1234", "JP 010n"}) EXPECT_EQ(Assemble(text), "") << text;
    EXPECT_EQ(Assemble("JP 1234"), "C3 34 12");
}

} // namespace kelvane::testing
