// Host key events -> the machine's key matrix, in both keyboard modes.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "key_matrix_fixture.h"
#include "memory/memory.h"

namespace kelvane {
namespace {

using test::Key;
namespace scan = test::scan;

class KeyboardMapping : public test::tKeyMatrixTest {
protected:
    void Down(const tHostKeyEvent& event) { Mapping.HostKeyDown(event); }
    void Up(const tHostKeyEvent& event) { Mapping.HostKeyUp(event); }

    int SlotsInUse() const {
        int n = 0;
        for (const auto& slot : Keyboard.KeySlots) n += slot.Column != 0;
        return n;
    }
};

TEST(KeyTable, MapsHostKeysOntoTheMatrix) {
    struct tCase {
        tKeyCode Key;
        uint8_t Row, Column;
    };
    const tCase cases[] = {
        {'A', 0x01, 0x02}, {'G', 0x01, 0x80}, {'H', 0x02, 0x01}, {'O', 0x02, 0x80}, {'P', 0x04, 0x01},
        {'W', 0x04, 0x80}, {'X', 0x08, 0x01}, {'Z', 0x08, 0x04}, {'0', 0x10, 0x01}, {'7', 0x10, 0x80},
        {'8', 0x20, 0x01}, {'9', 0x20, 0x02}, {vk::BackQuote, 0x01, 0x01}, {vk::Minus, 0x20, 0x04},
        {vk::Semicolon, 0x20, 0x08}, {vk::Comma, 0x20, 0x10}, {vk::Equals, 0x20, 0x20},
        {vk::Point, 0x20, 0x40}, {vk::Slash, 0x20, 0x80}, {vk::Enter, 0x40, 0x01}, {vk::Delete, 0x40, 0x02},
        {vk::Escape, 0x40, 0x04}, {vk::Up, 0x40, 0x08}, {vk::Down, 0x40, 0x10}, {vk::Left, 0x40, 0x20},
        {vk::Backspace, 0x40, 0x20}, {vk::Right, 0x40, 0x40}, {vk::Space, 0x40, 0x80}, {vk::Shift, 0x80, 0x01},
        {0x100 | 'A', 0x01, 0x02}, // only the low byte counts
        {vk::NumpadStar, 0, 0}, {vk::NumpadPlus, 0, 0}, {vk::Tab, 0, 0}, {vk::LeftBracket, 0, 0},
    };
    for (const auto& c : cases) {
        const tMatrixKey key = MatrixKeyFor(c.Key);
        EXPECT_EQ(key.Row * (key.Column != 0), c.Row) << std::hex << c.Key;
        EXPECT_EQ(key.Column, c.Column) << std::hex << c.Key;
    }
}

TEST_F(KeyboardMapping, TrsLayoutActsByPosition) {
    Mapping.KeyboardMode = TrsLayoutMode;
    struct tCase {
        uint32_t Scan;
        uint8_t Row, Column;
    };
    // Whatever the host would type: minus gives ":", equals "-", back-quote "@".
    const tCase cases[] = {{scan::A, 0x01, 0x02},     {scan::Minus, 0x20, 0x04}, {scan::Equals, 0x20, 0x20},
                           {scan::Grave, 0x01, 0x01}, {scan::Esc, 0x40, 0x04},   {scan::Delete, 0x40, 0x02},
                           {scan::Backspace, 0x40, 0x20}, {scan::Kp7, 0x10, 0x80}, {scan::Kp1, 0x10, 0x02},
                           {scan::KpMinus, 0x20, 0x20}, {scan::KpPoint, 0x20, 0x40}};
    for (const auto& c : cases) {
        Down(Key(c.Scan, 'x'));
        EXPECT_EQ(Row(c.Row), c.Column) << "scan " << c.Scan;
        Up(Key(c.Scan));
        EXPECT_EQ(SlotsInUse(), 0) << "scan " << c.Scan;
        EXPECT_EQ(Keyboard.KeysDown, 0);
    }
}

TEST_F(KeyboardMapping, TrsLayoutShiftAndLetterAreTwoKeys) {
    Mapping.KeyboardMode = TrsLayoutMode;
    Down(Key(scan::ShiftL));
    Down(Key(scan::A, 'A'));
    EXPECT_EQ(Row(0x01), 0x02);
    EXPECT_EQ(Row(0x80), 0x01);
    Up(Key(scan::A));
    EXPECT_EQ(Row(0x01), 0x00);
    EXPECT_EQ(Row(0x80), 0x01); // only A's slot was freed
    EXPECT_EQ(Keyboard.KeysDown, 1);
}

TEST_F(KeyboardMapping, HostLayoutTranslatesCharacters) {
    struct tCase {
        const char* Name;
        bool HostShift;
        uint32_t Scan;
        char Character;
        uint8_t Row, Column;
        bool MachineShift;
    };
    const tCase cases[] = {
        {"lower-case letter", false, scan::A, 'a', 0x01, 0x02, false},
        {"upper-case letter", true, scan::A, 'A', 0x01, 0x02, true},
        {"exclamation", true, scan::One, '!', 0x10, 0x02, true},
        {"colon with host shift", true, scan::Semicolon, ':', 0x20, 0x04, false},
        {"semicolon", false, scan::Semicolon, ';', 0x20, 0x08, false},
        {"minus", false, scan::Minus, '-', 0x20, 0x20, false},
        {"equals", false, scan::Equals, '=', 0x20, 0x20, true},
        {"at", true, scan::Two, '@', 0x01, 0x01, false},
        {"star from the pad", false, scan::KpStar, '*', 0x20, 0x04, true},
        {"pad digit", false, scan::Kp4, '4', 0x10, 0x10, false},
        {"comma", false, scan::Comma, ',', 0x20, 0x10, false},
        {"question mark", true, scan::Slash, '?', 0x20, 0x80, true},
        {"enter", false, scan::Enter, '\r', 0x40, 0x01, false},
        {"space", false, scan::Space, ' ', 0x40, 0x80, false},
        {"caret: the up arrow", true, scan::Six, '^', 0x40, 0x08, false},
        {"bracket: the up arrow", false, scan::LeftBracket, '[', 0x40, 0x08, false},
    };
    for (const auto& c : cases) {
        Keyboard.ReleaseAllKeys();
        if (c.HostShift) Down(Key(scan::ShiftL));
        const tKeyCode layout = c.Scan == scan::KpStar ? vk::NumpadStar
                                : c.Scan == scan::Kp4  ? vk::Numpad0 + 4
                                                       : 0;
        Down(Key(c.Scan, static_cast<uint8_t>(c.Character), layout));
        EXPECT_EQ(Row(c.Row) & c.Column, c.Column) << c.Name;
        EXPECT_EQ(Row(0x80), c.MachineShift ? 0x01 : 0x00) << c.Name;
        // Nothing else is held: every other row reads 0.
        for (uint8_t row = 1; row != 0 && row != 0x80; row = static_cast<uint8_t>(row << 1))
            if (row != c.Row) {
                EXPECT_EQ(Row(row), 0) << c.Name << " row " << int(row);
            }
        EXPECT_FALSE(NoYield);
    }
}

TEST_F(KeyboardMapping, HostLayoutPadKeysEnterNothingByPosition) {
    Down(Key(scan::Kp7, -1, vk::Numpad0 + 7)); // Num Lock on, no character yet
    EXPECT_EQ(SlotsInUse(), 0);
    Down(Key(scan::Kp1, -1, vk::End)); // Num Lock off: a cursor key the table does not know
    EXPECT_EQ(SlotsInUse(), 0);
}

TEST_F(KeyboardMapping, ReleasesPairWithTheirPressesByScanCode) {
    // Host Shift released first: the "1" key's release still frees "!".
    Down(Key(scan::ShiftL));
    Down(Key(scan::One, '!'));
    Up(Key(scan::ShiftL));
    EXPECT_EQ(Row(0x80), 0x00);
    EXPECT_EQ(Row(0x10), 0x02);
    Up(Key(scan::One));
    EXPECT_EQ(SlotsInUse(), 0);
    EXPECT_EQ(Keyboard.KeysDown, 0);

    // ":" entered without SHIFT fills every slot; its key's release matches none of
    // them and empties the matrix, so nothing sticks.
    Down(Key(scan::ShiftL));
    Down(Key(scan::Semicolon, ':'));
    EXPECT_EQ(SlotsInUse(), 3);
    Up(Key(scan::Semicolon));
    EXPECT_EQ(SlotsInUse(), 0);
    Up(Key(scan::ShiftL));
    EXPECT_EQ(SlotsInUse(), 0);
    EXPECT_EQ(Keyboard.KeysDown, 0);
}

TEST_F(KeyboardMapping, ReleaseUsesThePressCodeEvenAfterAModeSwitch) {
    Mapping.KeyboardMode = TrsLayoutMode;
    Down(Key(scan::Minus));
    Mapping.KeyboardMode = HostLayoutMode;
    Up(Key(scan::Minus, -1, vk::Unknown));
    EXPECT_EQ(SlotsInUse(), 0);
    EXPECT_EQ(Keyboard.KeysDown, 0);
}

TEST_F(KeyboardMapping, AutoRepeatChangesNothing) {
    for (int mode : {TrsLayoutMode, HostLayoutMode}) {
        Keyboard.ReleaseAllKeys();
        Mapping.KeyboardMode = mode;
        Down(Key(scan::Q, 'q'));
        const auto slots = Keyboard.KeySlots;
        for (int i = 0; i < 5; ++i) {
            auto repeat = Key(scan::Q, 'q');
            repeat.AutoRepeat = true;
            Up(repeat);
            Down(repeat);
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Keyboard.KeySlots[i].Column, slots[i].Column);
            EXPECT_EQ(Keyboard.KeySlots[i].KeyCode, slots[i].KeyCode);
        }
        EXPECT_EQ(Keyboard.KeysDown, 1);
        // A repeated key-down without a release in between is ignored as well.
        Mapping.FormKeyDown('Q');
        Mapping.FormKeyPress('q');
        EXPECT_EQ(Keyboard.KeysDown, 1);
    }
}

TEST_F(KeyboardMapping, AFourthKeyEmptiesTheMatrix) {
    Mapping.KeyboardMode = TrsLayoutMode;
    Down(Key(scan::A));
    Down(Key(scan::Q));
    Down(Key(scan::Tab)); // unknown to the table: counted, but no slot
    EXPECT_EQ(Keyboard.KeysDown, 3);
    EXPECT_EQ(SlotsInUse(), 2);
    Down(Key(scan::Z));
    EXPECT_EQ(Keyboard.KeysDown, 0);
    EXPECT_EQ(SlotsInUse(), 0);
}

TEST_F(KeyboardMapping, AnUnmatchedReleaseEmptiesTheMatrix) {
    Mapping.KeyboardMode = TrsLayoutMode;
    Down(Key(scan::A));
    Down(Key(scan::Q));
    Up(Key(scan::Ctrl));
    EXPECT_EQ(SlotsInUse(), 0);
    EXPECT_EQ(Keyboard.KeysDown, 0);
}

TEST_F(KeyboardMapping, HandlersLeaveNoYieldClearOnEveryExit) {
    // A handler that left it set would stop the execution loop's hand-overs for good.
    Mapping.KeyboardMode = TrsLayoutMode;
    Down(Key(scan::A));                  // entered
    Down(Key(scan::A));                  // already held
    Down(Key(scan::Tab));                // unknown key
    Down(Key(scan::Q));                  // third key
    Down(Key(scan::Z));                  // fourth: everything released
    EXPECT_FALSE(NoYield);
    Up(Key(scan::Z));                    // matches nothing
    EXPECT_FALSE(NoYield);
    Mapping.PressKeyWithShift(vk::Minus, false);
    EXPECT_FALSE(NoYield);
}

// What the machine reads from its keyboard rows for every printable character
// typed in the host layout, with the host's Shift up and down alike. The expected
// keys come from the machine's own matrix and its SHIFT rule: SHIFT flips bit 4 of
// the code of a key in the digit and punctuation rows.
struct tExpectedKey {
    uint8_t Row = 0, Column = 0; // row-select bit and data bit; Column 0: no key
    bool Shift = false;
};

tExpectedKey MachineKeyTyping(char c) {
    constexpr std::string_view matrix[] = {"@ABCDEFG", "HIJKLMNO", "PQRSTUVW", "XYZ", "01234567", "89:;,-./"};
    const auto at = [&](char key, bool shift) -> std::optional<tExpectedKey> {
        for (size_t row = 0; row < std::size(matrix); ++row)
            if (const size_t bit = matrix[row].find(key); bit != std::string_view::npos)
                return tExpectedKey{static_cast<uint8_t>(1 << row), static_cast<uint8_t>(1 << bit), shift};
        return std::nullopt;
    };
    if (c == ' ') return {0x40, 0x80, false};
    if (c >= 'a' && c <= 'z') return *at(static_cast<char>(c - 0x20), false);
    if (c >= 'A' && c <= 'Z') return *at(c, true); // typed with Shift, seen with SHIFT
    if (const auto key = at(c, false)) return *key;
    if (const auto key = at(static_cast<char>(c ^ 0x10), true); key && key->Row >= 0x10) return *key;
    // The exponent operator of listings, and the code the machine shows for it: its up arrow.
    if (c == '^' || c == '[') return {0x40, 0x08, false};
    // No key of the machine types these: they act as the key at the place of the
    // host key that types them on a US keyboard (minus, back-quote), or as none.
    const std::pair<char, char> byPlace[] = {{'_', ':'}, {'`', '@'}, {'~', '@'}};
    for (const auto& [typed, key] : byPlace)
        if (c == typed) return *at(key, false);
    return {};
}

TEST(HostLayoutMatrix, EveryPrintableCharacterReachesTheMachineAsItsKey) {
    tKeyboardState keyboard;
    tMemory memory{keyboard};
    tKeyboardMapping mapping{keyboard, memory.NoYield};
    mapping.KeyboardMode = HostLayoutMode;
    for (int c = 0x20; c < 0x7F; ++c) {
        const tExpectedKey expected = MachineKeyTyping(static_cast<char>(c));
        for (const bool hostShift : {false, true}) {
            keyboard.ReleaseAllKeys();
            if (hostShift) mapping.FormKeyDown(vk::Shift);
            mapping.FormKeyPress(static_cast<uint8_t>(c));
            for (int row = 0; row < 8; ++row) {
                const auto rowBit = static_cast<uint8_t>(1 << row);
                uint8_t want = rowBit == expected.Row ? expected.Column : 0;
                if (rowBit == 0x80 && expected.Column != 0 && expected.Shift) want |= 0x01;
                // With no key to enter, only the host's own Shift is left to see.
                if (rowBit == 0x80 && expected.Column == 0 && hostShift) want |= 0x01;
                EXPECT_EQ(memory.ReadByte(static_cast<uint16_t>(0x3800 | rowBit)), want)
                    << "'" << static_cast<char>(c) << "' host Shift " << hostShift << " row " << row;
            }
        }
    }
}

TEST(CharacterTable, NamesKeyAndShiftForEachCharacter) {
    struct tCase {
        uint8_t Character;
        tKeyCode Key;
        bool Shift;
    };
    const tCase cases[] = {{'@', vk::BackQuote, false}, {0x1B, vk::Escape, false}, {'!', '1', true},
                           {'"', '2', true},  {'#', '3', true},  {'$', '4', true},  {'%', '5', true},
                           {'&', '6', true},  {'\'', '7', true}, {'(', '8', true},  {')', '9', true},
                           {'*', vk::Minus, true}, {'+', vk::Semicolon, true}, {'<', vk::Comma, true},
                           {'=', vk::Equals, true}, {'>', vk::Point, true}, {'?', vk::Slash, true},
                           {'-', vk::Equals, false}, {'/', vk::Slash, false}, {':', vk::Minus, false},
                           {';', vk::Semicolon, false}, {'a', 'A', false}, {'Q', 'Q', true},
                           {'5', '5', false}, {' ', vk::Space, false}, {'\r', vk::Enter, false},
                           {'\b', vk::Backspace, false}, {',', vk::Comma, false}, {'.', vk::Point, false},
                           {'^', vk::Up, false}, {'[', vk::Up, false}, {0xE9, vk::Unknown, false}};
    for (const auto& c : cases) {
        const tCharacterKey key = CharacterKeyFor(c.Character);
        EXPECT_EQ(key.Key, c.Key) << c.Character;
        EXPECT_EQ(key.ShiftWanted, c.Shift) << c.Character;
    }
}

} // namespace
} // namespace kelvane
