// The free ROM's system core exercised on the emulated machine: the RAM it sets
// up at power-on, the restart helpers, the keyboard, video and line-input drivers
// and the cassette routines, each called the way machine-language programs call them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "rom_machine.h"

namespace kelvane::test {
namespace {

std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("kelvane_rom_" + name)).string();
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class SystemCore : public ::testing::Test {
protected:
    void SetUp() override { Rom.BootToQuestion(); }
    tRomMachine Rom;
};

TEST_F(SystemCore, PowerOnFillsTheCommunicationRegion) {
    struct tByte {
        uint16_t Address;
        uint8_t Value;
    };
    const tByte bytes[] = {
        {0x4000, 0xC3}, {0x4003, 0xC3}, {0x4006, 0xC3}, {0x4009, 0xC3}, // RST 08h-20h vectors
        {0x400C, 0xC9}, {0x400F, 0xC9},                                 // BREAK and debug hooks: RET
        {0x4015, 0x01}, {0x4016, 0xE3}, {0x4017, 0x03},                 // keyboard DCB -> 03E3h
        {0x401D, 0x07}, {0x401E, 0x58}, {0x401F, 0x04},                 // video DCB -> 0458h
        {0x4025, 0x06}, {0x4026, 0x8D}, {0x4027, 0x05},                 // printer DCB -> 058Dh
        {0x4028, 67},   {0x4029, 1},                                    // lines per page + 1, count + 1
        {0x403D, 0x00},                                                 // port FFh shadow
        {0x41E2, 0xC9},                                                 // SYSTEM exit: RET
    };
    for (const auto& b : bytes) EXPECT_EQ(Rom.Mem().Ram[b.Address], b.Value) << std::hex << b.Address;
    // The cursor sits after the question on the top line.
    EXPECT_EQ(Rom.Cursor(), 0x3C00 + 13);
    EXPECT_EQ(Rom.Line(0).substr(0, 13), "MEMORY SIZE? ");
}

// RST 18h compares HL with DE; RST 10h fetches the next significant character;
// RST 20h classifies the current value's type.
TEST_F(SystemCore, RestartHelpersGiveTheDocumentedFlags) {
    auto& cpu = Rom.Cpu();
    struct tCompare {
        uint16_t Hl, De;
        bool Zero, Carry;
    };
    for (const tCompare c : {tCompare{0x1234, 0x1234, true, false}, {0x1233, 0x1234, false, true},
                             {0x1235, 0x1234, false, false}, {0x0FFF, 0x1000, false, true},
                             {0x2000, 0x1FFF, false, false}}) {
        cpu.HL = c.Hl;
        cpu.DE = c.De;
        Rom.Poke(0x7000, {0xDF, 0xC9}); // RST 18h ; RET
        ASSERT_TRUE(Rom.Call(0x7000));
        EXPECT_EQ((cpu.F() & FlagZ) != 0, c.Zero) << std::hex << c.Hl << " vs " << c.De;
        EXPECT_EQ((cpu.F() & FlagC) != 0, c.Carry) << std::hex << c.Hl << " vs " << c.De;
        EXPECT_EQ(uint16_t(cpu.HL), c.Hl);
        EXPECT_EQ(uint16_t(cpu.DE), c.De);
    }

    // Text "  7:X" then end of line: each RST 10h skips blanks and reports.
    Rom.Poke(0x7100, {'A', ' ', ' ', '7', ':', 'X', 0x00});
    Rom.Poke(0x7000, {0xD7, 0xC9}); // RST 10h ; RET
    struct tFetch {
        uint16_t Hl;
        uint8_t A;
        bool Zero, Carry;
    };
    cpu.HL = 0x7100;
    for (const tFetch f : {tFetch{0x7103, '7', false, true}, {0x7104, ':', true, false},
                           {0x7105, 'X', false, false}, {0x7106, 0x00, true, false}}) {
        ASSERT_TRUE(Rom.Call(0x7000));
        EXPECT_EQ(uint16_t(cpu.HL), f.Hl);
        EXPECT_EQ(cpu.A(), f.A);
        EXPECT_EQ((cpu.F() & FlagZ) != 0, f.Zero) << f.A;
        EXPECT_EQ((cpu.F() & FlagC) != 0, f.Carry) << f.A;
    }

    // RST 08h: a match skips the inline byte and goes on as RST 10h.
    Rom.Poke(0x7100, {'=', ' ', '5'});
    Rom.Poke(0x7000, {0xCF, '=', 0xC9}); // RST 08h '=' ; RET
    cpu.HL = 0x7100;
    ASSERT_TRUE(Rom.Call(0x7000));
    EXPECT_EQ(uint16_t(cpu.HL), 0x7102);
    EXPECT_EQ(cpu.A(), '5');
    EXPECT_NE(cpu.F() & FlagC, 0);

    struct tType {
        uint8_t Type;
        bool Sign, Zero, Carry;
    };
    Rom.Poke(0x7000, {0xE7, 0xC9}); // RST 20h ; RET
    for (const tType t : {tType{2, true, false, true}, {3, false, true, true}, {4, false, false, true},
                          {8, false, false, false}}) {
        Rom.Mem().Ram[0x40AF] = t.Type;
        ASSERT_TRUE(Rom.Call(0x7000));
        EXPECT_EQ(cpu.A(), uint8_t(t.Type - 3));
        EXPECT_EQ((cpu.F() & FlagS) != 0, t.Sign) << int(t.Type);
        EXPECT_EQ((cpu.F() & FlagZ) != 0, t.Zero) << int(t.Type);
        EXPECT_EQ((cpu.F() & FlagC) != 0, t.Carry) << int(t.Type);
    }
}

// 0049h waits for a key and returns its code; each key is pressed on its own,
// SHIFT first when it is shifted.
TEST_F(SystemCore, KeysGiveTheirLevelTwoCodes) {
    struct tKey {
        const char* Name;
        uint8_t Row, Column;
        bool Shift;
        uint8_t Code;
    };
    const tKey keys[] = {
        {"@", 0x01, 0x01, false, 0x40},   {"A", 0x01, 0x02, false, 0x41},    {"SHIFT A", 0x01, 0x02, true, 0x41},
        {"G", 0x01, 0x80, false, 0x47},   {"H", 0x02, 0x01, false, 0x48},    {"W", 0x04, 0x80, false, 0x57},
        {"Z", 0x08, 0x04, false, 0x5A},   {"0", 0x10, 0x01, false, 0x30},    {"SHIFT 0", 0x10, 0x01, true, 0x20},
        {"1", 0x10, 0x02, false, 0x31},   {"SHIFT 1", 0x10, 0x02, true, 0x21}, {"9", 0x20, 0x02, false, 0x39},
        {"SHIFT 9", 0x20, 0x02, true, 0x29}, {":", 0x20, 0x04, false, 0x3A},  {"SHIFT :", 0x20, 0x04, true, 0x2A},
        {";", 0x20, 0x08, false, 0x3B},   {"SHIFT ;", 0x20, 0x08, true, 0x2B}, {",", 0x20, 0x10, false, 0x2C},
        {"SHIFT ,", 0x20, 0x10, true, 0x3C}, {"-", 0x20, 0x20, false, 0x2D},  {"SHIFT -", 0x20, 0x20, true, 0x3D},
        {".", 0x20, 0x40, false, 0x2E},   {"SHIFT .", 0x20, 0x40, true, 0x3E}, {"/", 0x20, 0x80, false, 0x2F},
        {"SHIFT /", 0x20, 0x80, true, 0x3F}, {"ENTER", 0x40, 0x01, false, 0x0D}, {"CLEAR", 0x40, 0x02, false, 0x1F},
        {"BREAK", 0x40, 0x04, false, 0x01}, {"UP", 0x40, 0x08, false, 0x5B},   {"SHIFT UP", 0x40, 0x08, true, 0x1B},
        {"DOWN", 0x40, 0x10, false, 0x0A}, {"SHIFT DOWN", 0x40, 0x10, true, 0x1A}, {"LEFT", 0x40, 0x20, false, 0x08},
        {"SHIFT LEFT", 0x40, 0x20, true, 0x18}, {"RIGHT", 0x40, 0x40, false, 0x09},
        {"SHIFT RIGHT", 0x40, 0x40, true, 0x19}, {"SPACE", 0x40, 0x80, false, 0x20},
        {"SHIFT SPACE", 0x40, 0x80, true, 0x20},
    };
    for (const auto& k : keys) {
        Rom.Hold(k.Row, k.Column, k.Shift);
        ASSERT_TRUE(Rom.Call(0x0049)) << k.Name << " was not seen";
        EXPECT_EQ(Rom.Cpu().A(), k.Code) << k.Name;
        Rom.ReleaseKeys();
        ASSERT_TRUE(Rom.Call(0x002B)); // one scan with nothing held
        EXPECT_EQ(Rom.Cpu().A(), 0) << "after " << k.Name;
    }
}

// A key is reported once per press, the row images at 4036h follow the matrix,
// and a disabled keyboard DCB reads nothing.
TEST_F(SystemCore, KeyboardScanIsEdgeTriggered) {
    Rom.Hold(0x02, 0x08, false); // K
    ASSERT_TRUE(Rom.Call(0x002B));
    EXPECT_EQ(Rom.Cpu().A(), 'K');
    EXPECT_EQ(Rom.Mem().Ram[0x4037], 0x08);
    ASSERT_TRUE(Rom.Call(0x002B)); // still held: nothing new
    EXPECT_EQ(Rom.Cpu().A(), 0);
    Rom.ReleaseKeys();
    ASSERT_TRUE(Rom.Call(0x002B));
    EXPECT_EQ(Rom.Mem().Ram[0x4037], 0x00);

    Rom.Mem().Ram[0x4015] = 0; // keyboard input off
    Rom.Hold(0x02, 0x08, false);
    ASSERT_TRUE(Rom.Call(0x002B));
    EXPECT_EQ(Rom.Cpu().A(), 0);
    Rom.ReleaseKeys();
}

// BREAK passes through the 400Ch hook: the published POKE 16396,23 (RLA there)
// stops it from reading as BREAK; RET (201) restores it.
TEST_F(SystemCore, BreakGoesThroughTheHookAt400C) {
    for (const auto& [hook, isBreak] : {std::pair<uint8_t, bool>{23, false}, {201, true}}) {
        Rom.Mem().Ram[0x400C] = hook;
        Rom.Hold(0x40, 0x04, false);
        ASSERT_TRUE(Rom.Call(0x002B));
        EXPECT_EQ(Rom.Cpu().A() == 0x01, isBreak) << "hook " << int(hook);
        Rom.ReleaseKeys();
        ASSERT_TRUE(Rom.Call(0x002B));
    }
}

// Display through 0033h from a cleared screen with the cursor off (0Fh): what the
// screen and the cursor address show.
TEST_F(SystemCore, VideoDriverHandlesTextAndControlCodes) {
    struct tCase {
        const char* Name;
        std::vector<uint8_t> Output;
        int Row;
        std::string Text; // start of that row
        uint16_t Cursor;
    };
    const tCase cases[] = {
        {"text", {'A', 'B', 'C'}, 0, "ABC ", 0x3C03},
        {"lower case folds to upper", {'a', 'z', '{'}, 0, "AZ[ ", 0x3C03},
        {"backspace erases", {'A', 'B', 0x08}, 0, "A  ", 0x3C01},
        {"backspace stops at the top left", {0x08, 'A'}, 0, "A ", 0x3C01},
        {"carriage return", {'A', 0x0D, 'B'}, 1, "B ", 0x3C41},
        {"line feed", {'A', 0x0A, 'B'}, 1, "B ", 0x3C41},
        {"space compression", {'A', 0xC3, 'B'}, 0, "A   B", 0x3C05},
        {"cursor left and right", {'A', 'B', 0x18, 0x18, 'X', 0x19, 'Y'}, 0, "XBY", 0x3C03},
        {"cursor down and up", {'A', 0x1A, 'B', 0x1B, 'C'}, 0, "A C", 0x3C03},
        {"up stays on the top line", {'A', 0x1B, 'B'}, 0, "AB", 0x3C02},
        {"home", {'A', 0x0D, 'B', 0x1C, 'C'}, 0, "C ", 0x3C01},
        {"start of line", {'A', 'B', 0x1D, 'C'}, 0, "CB", 0x3C01},
        {"erase to end of line", {'A', 'B', 'C', 0x18, 0x18, 0x1E}, 0, "A  ", 0x3C01},
        {"erase to end of screen", {'A', 0x0D, 'B', 0x1C, 0x19, 0x1F}, 1, "  ", 0x3C01},
        {"graphics stored as they are", {0x80, 0xBF}, 0, "\x80\xBF", 0x3C02},
        {"unknown control codes do nothing", {0x01, 0x07, 0x0B, 0x10, 'A'}, 0, "A ", 0x3C01},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Rom.Call(0x01C9)) << c.Name;
        Rom.Cpu().AF = 0x0F00;
        ASSERT_TRUE(Rom.Call(0x0033));
        for (uint8_t byte : c.Output) {
            Rom.Cpu().AF = static_cast<uint16_t>(byte << 8);
            ASSERT_TRUE(Rom.Call(0x0033)) << c.Name;
        }
        EXPECT_EQ(Rom.Video(c.Row, 0, static_cast<int>(c.Text.size())), c.Text) << c.Name;
        EXPECT_EQ(Rom.Cursor(), c.Cursor) << c.Name;
    }
}

// 17h selects 32 characters per line through port FFh and its shadow at 403Dh;
// characters then take every other cell, and CLS (01C9h) goes back to 64.
TEST_F(SystemCore, WideModeUsesEveryOtherCellUntilCls) {
    ASSERT_TRUE(Rom.Call(0x01C9));
    for (uint8_t byte : {uint8_t(0x0F), uint8_t(0x17), uint8_t('A'), uint8_t('B')}) {
        Rom.Cpu().AF = static_cast<uint16_t>(byte << 8);
        ASSERT_TRUE(Rom.Call(0x0033));
    }
    EXPECT_EQ(Rom.Mem().Ram[0x403D], 0x08);
    EXPECT_EQ(Rom.Video(0, 0, 4), "A B ");
    EXPECT_EQ(Rom.Cursor(), 0x3C04);
    ASSERT_TRUE(Rom.Call(0x01C9));
    EXPECT_EQ(Rom.Mem().Ram[0x403D], 0x00);
    EXPECT_EQ(Rom.Cursor(), 0x3C00);
}

TEST_F(SystemCore, VideoWrapsAt64ColumnsAndScrollsAtTheBottom) {
    ASSERT_TRUE(Rom.Call(0x01C9));
    auto put = [&](uint8_t byte) {
        Rom.Cpu().AF = static_cast<uint16_t>(byte << 8);
        ASSERT_TRUE(Rom.Call(0x0033));
    };
    put(0x0F);
    for (int i = 0; i < 65; ++i) put(static_cast<uint8_t>('A' + i % 26));
    EXPECT_EQ(Rom.Line(1).substr(0, 2), "M ");
    EXPECT_EQ(Rom.Cursor(), 0x3C41);

    // Sixteen numbered lines: the seventeenth line feed pushes the first away.
    ASSERT_TRUE(Rom.Call(0x01C9));
    for (int row = 0; row < 16; ++row) {
        put(static_cast<uint8_t>('A' + row));
        if (row < 15) put(0x0D);
    }
    EXPECT_EQ(Rom.Line(0)[0], 'A');
    put(0x0D);
    EXPECT_EQ(Rom.Line(0)[0], 'B');
    EXPECT_EQ(Rom.Line(14)[0], 'P');
    EXPECT_EQ(Rom.Line(15), std::string(64, ' '));
    EXPECT_EQ(Rom.Cursor(), 0x3FC0);
}

// Output goes through the driver named in the DCB, so a program can take it over
// (here: a driver that counts), and a video DCB of type 0 shows nothing.
TEST_F(SystemCore, DisplayGoesThroughTheDcbDriver) {
    ASSERT_TRUE(Rom.Call(0x01C9));
    Rom.Cpu().AF = 0x0F00; // cursor off
    ASSERT_TRUE(Rom.Call(0x0033));
    Rom.Poke(0x7200, {0x21, 0x00, 0x73, 0x34, 0xC9}); // LD HL,7300h ; INC (HL) ; RET
    Rom.Mem().Ram[0x7300] = 0;
    Rom.Poke16(0x401E, 0x7200);
    for (int i = 0; i < 3; ++i) {
        Rom.Cpu().AF = 0x4100;
        Rom.Cpu().HL = 0x1234;
        ASSERT_TRUE(Rom.Call(0x0033));
        EXPECT_EQ(uint16_t(Rom.Cpu().HL), 0x1234) << "HL is kept";
    }
    EXPECT_EQ(Rom.Mem().Ram[0x7300], 3);
    EXPECT_EQ(Rom.Video(0, 0, 1), " ");

    Rom.Poke16(0x401E, 0x0458);
    Rom.Mem().Ram[0x401D] = 0;
    Rom.Cpu().AF = 0x4100;
    ASSERT_TRUE(Rom.Call(0x0033));
    EXPECT_EQ(Rom.Video(0, 0, 1), " ");
    Rom.Mem().Ram[0x401D] = 7;
    ASSERT_TRUE(Rom.Call(0x0033));
    EXPECT_EQ(Rom.Video(0, 0, 1), "A");
}

// Line input at 0040h: what lands in the buffer, B and the carry for each way of
// typing a line.
TEST_F(SystemCore, LineInputEditsAndEndsOnEnterOrBreak) {
    struct tCase {
        const char* Name;
        const char* Typed;
        uint8_t Room;
        std::string Buffer; // including the terminator
        bool Break;
    };
    const tCase cases[] = {
        {"plain", "HELLO\n", 20, "HELLO\r", false},
        {"backspace", "AB{LEFT}C\n", 20, "AC\r", false},
        {"backspace on an empty line", "{LEFT}A\n", 20, "A\r", false},
        {"full buffer ignores more", "ABCDEFG\n", 4, "ABCD\r", false},
        {"tab to column 8", "A{RIGHT}B\n", 20, "A       B\r", false},
        {"break", "AB{BREAK}", 20, "AB\x01", true},
        {"clear starts again", "AB{CLEAR}C\n", 20, "C\r", false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Rom.Call(0x01C9)) << c.Name;
        Rom.Cpu().HL = 0x7100;
        Rom.Cpu().BC = static_cast<uint16_t>(c.Room << 8);
        Rom.Cpu().PC = 0x0040;
        Rom.Mem().Ram[tRomMachine::Sentinel] = 0x18;
        Rom.Mem().Ram[tRomMachine::Sentinel + 1] = 0xFE;
        Rom.Cpu().SP = tRomMachine::TestStack - 2;
        Rom.Poke16(tRomMachine::TestStack - 2, tRomMachine::Sentinel);
        Rom.Type(c.Typed);
        ASSERT_EQ(Rom.Cpu().PC, tRomMachine::Sentinel) << c.Name;
        std::string buffer(reinterpret_cast<const char*>(&Rom.Mem().Ram[0x7100]), c.Buffer.size());
        EXPECT_EQ(buffer, c.Buffer) << c.Name;
        EXPECT_EQ(Rom.Cpu().B(), c.Buffer.size() - 1) << c.Name;
        EXPECT_EQ(uint16_t(Rom.Cpu().HL), 0x7100) << c.Name;
        EXPECT_EQ((Rom.Cpu().F() & FlagC) != 0, c.Break) << c.Name;
    }
}

// SHIFT-left erases the whole line typed so far, on the screen and in the buffer.
TEST_F(SystemCore, ShiftLeftErasesTheLine) {
    ASSERT_TRUE(Rom.Call(0x01C9));
    Rom.Cpu().HL = 0x7100;
    Rom.Cpu().BC = 0x1400;
    Rom.Mem().Ram[tRomMachine::Sentinel] = 0x18;
    Rom.Mem().Ram[tRomMachine::Sentinel + 1] = 0xFE;
    Rom.Cpu().SP = tRomMachine::TestStack - 2;
    Rom.Poke16(tRomMachine::TestStack - 2, tRomMachine::Sentinel);
    Rom.Cpu().PC = 0x0040;
    Rom.Type("ABC", 100);
    Rom.Hold(0x40, 0x20, true);
    Rom.RunMs(60);
    Rom.ReleaseKeys();
    Rom.RunMs(100);
    EXPECT_EQ(Rom.Video(0, 0, 4), "\xB0   ") << "cursor back at the start";
    Rom.Type("XY\n");
    ASSERT_EQ(Rom.Cpu().PC, tRomMachine::Sentinel);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&Rom.Mem().Ram[0x7100]), 3), "XY\r");
    EXPECT_EQ(Rom.Video(0, 0, 3), "XY ");
}

// Writing a tape: motor on (0212h), leader and sync (0287h), a byte (0264h), motor
// off (01F8h) gives a file of 255 zeros, A5h, the byte; the motor runs in between.
TEST_F(SystemCore, CassetteWriteProducesLeaderSyncAndBytes) {
    Rom.Host.TapeOut = TempPath("write.cas");
    std::filesystem::remove(Rom.Host.TapeOut);
    Rom.Poke(0x7000, {
                         0xAF,             // XOR A
                         0xCD, 0x12, 0x02, // CALL 0212h
                         0x3A, 0x3D, 0x40, // LD A,(403Dh)
                         0x32, 0x00, 0x72, // LD (7200h),A
                         0xCD, 0x87, 0x02, // CALL 0287h
                         0x3E, 0x42,       // LD A,42h
                         0xCD, 0x64, 0x02, // CALL 0264h
                         0xCD, 0xF8, 0x01, // CALL 01F8h
                         0xC9,             // RET
                     });
    ASSERT_TRUE(Rom.Call(0x7000));
    EXPECT_EQ(Rom.Mem().Ram[0x7200] & 0x04, 0x04) << "motor on";
    EXPECT_EQ(Rom.Mem().Ram[0x403D] & 0x04, 0x00) << "motor off";
    std::vector<uint8_t> expected(255, 0x00);
    expected.push_back(0xA5);
    expected.push_back(0x42);
    EXPECT_EQ(ReadFile(Rom.Host.TapeOut), expected);
    std::filesystem::remove(Rom.Host.TapeOut);
}

// Reading a tape: 0296h skips to the byte after A5h whatever precedes it and shows
// the two asterisks; 0314h reads an address, low byte first.
TEST_F(SystemCore, CassetteReadFindsTheSyncByte) {
    Rom.Host.TapeIn = TempPath("read.cas");
    WriteFile(Rom.Host.TapeIn, {0x00, 0x00, 0x13, 0x00, 0xA5, 0x34, 0x12, 0x77});
    Rom.Poke(0x7000, {
                         0xAF,             // XOR A
                         0xCD, 0x12, 0x02, // CALL 0212h
                         0xCD, 0x96, 0x02, // CALL 0296h
                         0xCD, 0x14, 0x03, // CALL 0314h
                         0x22, 0x00, 0x72, // LD (7200h),HL
                         0xCD, 0x35, 0x02, // CALL 0235h
                         0x32, 0x02, 0x72, // LD (7202h),A
                         0xCD, 0xF8, 0x01, // CALL 01F8h
                         0xC9,             // RET
                     });
    ASSERT_TRUE(Rom.Call(0x7000));
    EXPECT_EQ(Rom.Peek16(0x7200), 0x1234);
    EXPECT_EQ(Rom.Mem().Ram[0x7202], 0x77);
    EXPECT_EQ(Rom.Video(0, 62, 2), "**");
    std::filesystem::remove(Rom.Host.TapeIn);
}

// @GET (0013h), @PUT (001Bh) and @CTL (0023h) call the driver of the DCB in DE
// with the byte in A and flags naming the request (CY get, Z put, NZ NC control),
// but only when the DCB's type byte permits that request.
TEST_F(SystemCore, DeviceCallsDispatchThroughTheDcb) {
    // Driver: record AF at 7300h, answer 5Ah.
    Rom.Poke(0x7200, {0xF5, 0xE1, 0x22, 0x00, 0x73, 0x3E, 0x5A, 0xC9}); // PUSH AF; POP HL; LD (7300h),HL; LD A,5Ah; RET
    Rom.Poke(0x7400, {0x07, 0x00, 0x72});                               // DCB: get, put, control -> 7200h
    struct tCase {
        const char* Name;
        uint16_t Entry;
        uint8_t Type;
        bool Called;
        bool Carry, Zero;
    };
    const tCase cases[] = {
        {"get", 0x0013, 0x07, true, true, false},      {"put", 0x001B, 0x07, true, false, true},
        {"control", 0x0023, 0x07, true, false, false}, {"get refused", 0x0013, 0x06, false, false, false},
        {"put refused", 0x001B, 0x05, false, false, false}, {"control refused", 0x0023, 0x03, false, false, false},
    };
    for (const auto& c : cases) {
        Rom.Mem().Ram[0x7400] = c.Type;
        Rom.Poke16(0x7300, 0);
        Rom.Cpu().AF = 0x4100;
        Rom.Cpu().DE = 0x7400;
        Rom.Cpu().HL = 0x1111;
        Rom.Cpu().BC = 0x2222;
        ASSERT_TRUE(Rom.Call(c.Entry)) << c.Name;
        EXPECT_EQ(uint16_t(Rom.Cpu().DE), 0x7400) << c.Name;
        EXPECT_EQ(uint16_t(Rom.Cpu().HL), 0x1111) << c.Name;
        EXPECT_EQ(uint16_t(Rom.Cpu().BC), 0x2222) << c.Name;
        const uint16_t recorded = Rom.Peek16(0x7300);
        if (!c.Called) {
            EXPECT_EQ(recorded, 0) << c.Name;
            continue;
        }
        const bool isGet = c.Entry == 0x0013;
        EXPECT_EQ(recorded >> 8, isGet ? 0 : 0x41) << c.Name << ": the byte for the driver";
        EXPECT_EQ((recorded & FlagC) != 0, c.Carry) << c.Name;
        EXPECT_EQ((recorded & FlagZ) != 0, c.Zero) << c.Name;
        EXPECT_EQ(Rom.Cpu().A(), 0x5A) << c.Name << ": the driver's answer";
    }
}

// The printer driver sends when the status reads ready, counts lines on carriage
// return (4029h back to 1 when it reaches 4028h) and gives up on BREAK when the
// printer is not ready.
TEST_F(SystemCore, PrinterDriverCountsLinesAndHonoursBreak) {
    Rom.Mem().PrinterStatus = 0x3F; // ready: not busy, paper, selected, no fault
    Rom.Cpu().AF = 0x0D00;
    ASSERT_TRUE(Rom.Call(0x003B));
    EXPECT_EQ(Rom.Mem().Ram[0x4029], 2);
    Rom.Mem().Ram[0x4029] = 66;
    ASSERT_TRUE(Rom.Call(0x003B));
    EXPECT_EQ(Rom.Mem().Ram[0x4029], 1) << "new page";
    Rom.Cpu().AF = 0x4100;
    ASSERT_TRUE(Rom.Call(0x003B));
    EXPECT_EQ(Rom.Mem().Ram[0x4029], 1) << "only carriage return counts";

    Rom.Mem().PrinterStatus = 0xBF; // busy
    EXPECT_FALSE(Rom.Call(0x003B, 200)) << "waits while busy";
    Rom.Hold(0x40, 0x04, false);
    EXPECT_TRUE(Rom.Call(0x003B, 200)) << "BREAK gives up";
    Rom.ReleaseKeys();
}

// Entry points with a documented effect on registers or flags.
TEST_F(SystemCore, FixedEntryPointsReachTheirRoutines) {
    // 000Bh gives the caller its own return address.
    Rom.Poke(0x7000, {0xCD, 0x0B, 0x00, 0xC9}); // CALL 000Bh ; RET
    ASSERT_TRUE(Rom.Call(0x7000));
    EXPECT_EQ(uint16_t(Rom.Cpu().HL), 0x7003);
    // 0060h waits BC counts of about 26 cycles.
    const int32_t before = Rom.M().Control.CycleCount;
    Rom.Cpu().BC = 1000;
    ASSERT_TRUE(Rom.Call(0x0060));
    const int32_t spent = Rom.M().Control.CycleCount - before;
    EXPECT_GE(spent, 24000);
    EXPECT_LE(spent, 27500);
    EXPECT_EQ(uint16_t(Rom.Cpu().BC), 0);
    // 028Dh: NZ only while BREAK is held.
    ASSERT_TRUE(Rom.Call(0x028D));
    EXPECT_NE(Rom.Cpu().F() & FlagZ, 0);
    Rom.Hold(0x40, 0x04, false);
    ASSERT_TRUE(Rom.Call(0x028D));
    EXPECT_EQ(Rom.Cpu().F() & FlagZ, 0);
    Rom.ReleaseKeys();
}

// SHIFT @ holds a running BASIC program until another key is pressed; the key
// that goes on is not left over for the program or the prompt.
TEST_F(SystemCore, ShiftAtPausesAProgramUntilAKey) {
    Rom.Type("\n");
    ASSERT_TRUE(Rom.RunUntil("READY"));
    Rom.Type("10 PRINT @ 0,I;:I=I+1:GOTO 10\nRUN\n", 200);
    Rom.Hold(0x01, 0x01, true); // SHIFT @
    Rom.RunMs(60);
    Rom.ReleaseKeys();
    Rom.RunMs(50);
    const std::string paused = Rom.Line(0);
    Rom.RunMs(300);
    EXPECT_EQ(Rom.Line(0), paused) << "still held";
    Rom.Hold(0x02, 0x08, false); // K goes on
    Rom.RunMs(60);
    Rom.ReleaseKeys();
    Rom.RunMs(300);
    EXPECT_NE(Rom.Line(0), paused) << "running again";
    Rom.Hold(0x40, 0x04, false); // BREAK still stops it
    Rom.RunMs(60);
    Rom.ReleaseKeys();
    EXPECT_TRUE(Rom.RunUntil("BREAK IN 10"));
}

} // namespace
} // namespace kelvane::test
