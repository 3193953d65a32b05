#include <gtest/gtest.h>

#include "disasm_fixture.h"

namespace kelvane::testing {
namespace {

using Disassembler = tDisasmTest;

struct tDecodeCase {
    uint16_t Address;
    const char* Bytes;
    const char* Mnem;         // LeadingZero off
    const char* MnemWithZero; // LeadingZero on
};

// One instruction each: its bytes in memory are exactly the expected hex line.
TEST_F(Disassembler, DecodesOneInstructionOfEveryShape) {
    const tDecodeCase cases[] = {
        {0x0000, "C3 A6 C3", "JP C3A6", "JP 0C3A6"},
        {0x0000, "00", "NOP", "NOP"},
        {0x4000, "3E FE", "LD A,FE", "LD A,0FE"},
        {0x4000, "3E 9F", "LD A,9F", "LD A,9F"},
        {0x4000, "21 00 A0", "LD HL,A000", "LD HL,0A000"},
        {0x4000, "21 FF 9F", "LD HL,9FFF", "LD HL,9FFF"},
        {0x4000, "D3 FE", "OUT (FE),A", "OUT (0FE),A"},
        {0x4000, "CF", "RST 08", "RST 08"},
        {0x4000, "08", "EX AF,AF'", "EX AF,AF'"},
        // Relative jumps show the absolute target.
        {0x1000, "18 FE", "JR 1000", "JR 1000"},
        {0x1000, "10 80", "DJNZ 0F82", "DJNZ 0F82"},
        {0x1000, "38 7F", "JR C,1081", "JR C,1081"},
        {0xA000, "20 00", "JR NZ,A002", "JR NZ,0A002"},
        {0xFFF0, "18 20", "JR 0012", "JR 0012"},
        {0x0010, "18 80", "JR FF92", "JR 0FF92"},
        // Index registers: displacement is signed and never gets a leading zero.
        {0x4000, "DD 36 05 20", "LD (IX+05),20", "LD (IX+05),20"},
        {0x4000, "DD 36 F0 A0", "LD (IX-10),A0", "LD (IX-10),0A0"},
        {0x4000, "FD 7E FB", "LD A,(IY-05)", "LD A,(IY-05)"},
        {0x4000, "DD 7E 80", "LD A,(IX-80)", "LD A,(IX-80)"},
        {0x4000, "DD 7E 7F", "LD A,(IX+7F)", "LD A,(IX+7F)"},
        {0x4000, "DD E9", "JP (IX)", "JP (IX)"},
        {0x4000, "FD 21 34 12", "LD IY,1234", "LD IY,1234"},
        {0x4000, "DD 26 C0", "LD XH,C0", "LD XH,0C0"},
        {0x4000, "FD 85", "ADD A,YL", "ADD A,YL"},
        // Indexed bit group: always four bytes, operation byte last.
        {0x4000, "DD CB 05 46", "BIT 0,(IX+05)", "BIT 0,(IX+05)"},
        {0x4000, "DD CB 05 06", "RLC (IX+05)", "RLC (IX+05)"},
        {0x4000, "DD CB 05 C0", "SETLD B,0,(IX+05)", "SETLD B,0,(IX+05)"},
        {0x4000, "FD CB FB 16", "RL (IY-05)", "RL (IY-05)"},
        {0x4000, "FD CB 80 3F", "SRLLD A,(IY-80)", "SRLLD A,(IY-80)"},
        {0x4000, "DD CB 05 40", "NOP", "NOP"},
        // ED and CB.
        {0x4000, "ED 63 34 12", "LD (1234),HL", "LD (1234),HL"},
        {0x4000, "ED 4B CD AB", "LD BC,(ABCD)", "LD BC,(0ABCD)"},
        {0x4000, "ED B0", "LDIR", "LDIR"},
        {0x4000, "CB 36", "SLO (HL)", "SLO (HL)"},
        {0x4000, "CB FF", "SET 7,A", "SET 7,A"},
        // A prefix before a byte without template: NOP of two bytes.
        {0x4000, "ED 45", "NOP", "NOP"},
        {0x4000, "DD 00", "NOP", "NOP"},
        {0x4000, "DD DD", "NOP", "NOP"},
        {0x4000, "FD ED", "NOP", "NOP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Bytes) + " at " + HexWord(c.Address));
        Mem.Ram.fill(0xFF);
        Put(c.Address, c.Bytes);
        const auto byteCount = static_cast<uint16_t>(ParseBytes(c.Bytes).size());
        for (bool leadingZero : {false, true}) {
            const auto result = Disassemble(c.Address, 1, leadingZero);
            EXPECT_EQ(result.AddrText, HexWord(c.Address));
            EXPECT_EQ(result.HexText, c.Bytes);
            EXPECT_EQ(result.MnemText, leadingZero ? c.MnemWithZero : c.Mnem);
            EXPECT_EQ(result.Next, static_cast<uint16_t>(c.Address + byteCount));
        }
    }
}

TEST_F(Disassembler, SeparatesLinesWithCrLfAndNoneAfterTheLast) {
    // A prefix followed by a byte without template leaves the next byte for the next line.
    Put(0x5000, "DD 00 3E 05 ED 45 C9");
    const auto result = Disassemble(0x5000, 4);
    EXPECT_EQ(result.AddrText, "5000\r\n5002\r\n5004\r\n5006");
    EXPECT_EQ(result.HexText, "DD 00\r\n3E 05\r\nED 45\r\nC9");
    EXPECT_EQ(result.MnemText, "NOP\r\nLD A,05\r\nNOP\r\nRET");
    EXPECT_EQ(result.Next, 0x5007);
}

TEST_F(Disassembler, NonPositiveCountGivesEmptyTextsAndKeepsTheAddress) {
    Put(0x5000, "3E 05");
    for (int count : {0, -1}) {
        tDisassembled result{"stale", "stale", "stale", 0x5000};
        Disasm.Disassemble(result.Next, count, result.AddrText, result.HexText, result.MnemText,
                           false);
        EXPECT_EQ(result.AddrText, "");
        EXPECT_EQ(result.HexText, "");
        EXPECT_EQ(result.MnemText, "");
        EXPECT_EQ(result.Next, 0x5000);
    }
}

TEST_F(Disassembler, InstructionsStraddlingFFFFContinueAtZero) {
    Put(0xFFFE, "DD 21 34 12 C9");
    auto result = Disassemble(0xFFFE, 2);
    EXPECT_EQ(result.AddrText, "FFFE\r\n0002");
    EXPECT_EQ(result.HexText, "DD 21 34 12\r\nC9");
    EXPECT_EQ(result.MnemText, "LD IX,1234\r\nRET");
    EXPECT_EQ(result.Next, 0x0003);

    // The indexed bit group reads its operation byte across the wrap too.
    Put(0xFFFF, "DD CB 05 FE");
    result = Disassemble(0xFFFF, 1);
    EXPECT_EQ(result.HexText, "DD CB 05 FE");
    EXPECT_EQ(result.MnemText, "SET 7,(IX+05)");
    EXPECT_EQ(result.Next, 0x0003);
}

// The keyboard area answers with the matrix; decoding it reads, never writes.
TEST_F(Disassembler, ReadsThroughTheMemoryMapAndChangesNothing) {
    // Keys in row 01h answer 06h (LD B,n), a key in row 02h answers 40h.
    Keys.KeySlots[0] = {0x04, 0x01, 65};
    Keys.KeySlots[1] = {0x02, 0x01, 66};
    Keys.KeySlots[2] = {0x40, 0x02, 67};
    for (size_t i = 0; i < Mem.Ram.size(); ++i)
        Mem.Ram[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    Mem.Ram[0x3801] = 0xC9; // what lies under the keyboard is not what a read sees
    const auto ramBefore = Mem.Ram;
    const auto keysBefore = Keys.KeySlots;

    const auto result = Disassemble(0x3801, 1);
    EXPECT_EQ(result.HexText, "06 40");
    EXPECT_EQ(result.MnemText, "LD B,40");

    uint16_t address = 0;
    std::string addrText, hexText, mnemText;
    for (int pass = 0; pass < 30; ++pass)
        Disasm.Disassemble(address, 624, addrText, hexText, mnemText, pass % 2);
    EXPECT_TRUE(Mem.Ram == ramBefore);
    for (size_t slot = 0; slot < keysBefore.size(); ++slot) {
        EXPECT_EQ(Keys.KeySlots[slot].Column, keysBefore[slot].Column);
        EXPECT_EQ(Keys.KeySlots[slot].Row, keysBefore[slot].Row);
    }
}

// The listing counts bytes by blanks and lines by CR LF; a long decode of
// varied code must keep the three texts in step.
TEST_F(Disassembler, LongListingsKeepTheThreeTextsInStep) {
    for (size_t i = 0; i < Mem.Ram.size(); ++i)
        Mem.Ram[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    uint16_t address = 0x1234;
    std::string addrText, hexText, mnemText;
    Disasm.Disassemble(address, 624, addrText, hexText, mnemText, true);

    auto splitLines = [](const std::string& text) {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
            lines.push_back(text.substr(start, at - start));
        lines.push_back(text.substr(start));
        return lines;
    };
    const auto addrLines = splitLines(addrText);
    const auto hexLines = splitLines(hexText);
    const auto mnemLines = splitLines(mnemText);
    ASSERT_EQ(addrLines.size(), 624u);
    ASSERT_EQ(hexLines.size(), 624u);
    ASSERT_EQ(mnemLines.size(), 624u);
    uint16_t expected = 0x1234;
    for (size_t i = 0; i < addrLines.size(); ++i) {
        ASSERT_EQ(addrLines[i], HexWord(expected)) << "line " << i;
        const auto& hex = hexLines[i];
        ASSERT_EQ(hex.size() % 3, 2u) << hex;
        for (size_t at = 0; at < hex.size(); at += 3) {
            ASSERT_EQ(hex.substr(at, 2), HexByte(Mem.ReadByte(expected))) << "line " << i;
            ++expected;
        }
        EXPECT_FALSE(mnemLines[i].empty());
    }
    EXPECT_EQ(address, expected);
}

} // namespace
} // namespace kelvane::testing
