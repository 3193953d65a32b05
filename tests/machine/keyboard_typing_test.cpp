#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory/key_by_char.h"
#include "machine/key_typist.h"

using namespace kelvane;

TEST(KeyByChar, EveryTypableCharacterFindsItsMatrixKey) {
    struct {
        char Character;
        uint8_t Row, Column;
        bool Shift;
    } cases[] = {
        {'@', 0x01, 0x01, false}, {'A', 0x01, 0x02, false}, {'a', 0x01, 0x02, false}, {'G', 0x01, 0x80, false},
        {'H', 0x02, 0x01, false}, {'o', 0x02, 0x80, false}, {'P', 0x04, 0x01, false}, {'W', 0x04, 0x80, false},
        {'X', 0x08, 0x01, false}, {'Z', 0x08, 0x04, false}, {'0', 0x10, 0x01, false}, {'7', 0x10, 0x80, false},
        {'8', 0x20, 0x01, false}, {'9', 0x20, 0x02, false}, {':', 0x20, 0x04, false}, {';', 0x20, 0x08, false},
        {',', 0x20, 0x10, false}, {'-', 0x20, 0x20, false}, {'.', 0x20, 0x40, false}, {'/', 0x20, 0x80, false},
        {'!', 0x10, 0x02, true},  {'"', 0x10, 0x04, true},  {'#', 0x10, 0x08, true},  {'$', 0x10, 0x10, true},
        {'%', 0x10, 0x20, true},  {'&', 0x10, 0x40, true},  {'\'', 0x10, 0x80, true}, {'(', 0x20, 0x01, true},
        {')', 0x20, 0x02, true},  {'*', 0x20, 0x04, true},  {'+', 0x20, 0x08, true},  {'<', 0x20, 0x10, true},
        {'=', 0x20, 0x20, true},  {'>', 0x20, 0x40, true},  {'?', 0x20, 0x80, true},  {' ', 0x40, 0x80, false},
        {'\n', 0x40, 0x01, false},
    };
    for (const auto& c : cases) {
        const auto key = MachineKeyForChar(c.Character);
        ASSERT_TRUE(key) << c.Character;
        EXPECT_EQ(*key, (tMachineKey{c.Row, c.Column, c.Shift})) << c.Character;
    }
    for (char none : {'[', '\\', '^', '_', '{', '|', '~', '`', '\t'}) EXPECT_FALSE(MachineKeyForChar(none)) << none;
}

TEST(TypedText, EscapesBecomeTheirKeys) {
    const auto parsed = ParseTypedText("A\\n{BREAK}{CLEAR}{UP}{DOWN}{LEFT}{RIGHT}{ENTER}!");
    ASSERT_TRUE(std::holds_alternative<std::vector<tMachineKey>>(parsed)) << std::get<std::string>(parsed);
    const std::vector<tMachineKey> expected{
        {0x01, 0x02, false}, EnterKey, BreakKey, ClearKey, UpKey, DownKey, LeftKey, RightKey, EnterKey,
        {0x10, 0x02, true}};
    EXPECT_EQ(std::get<std::vector<tMachineKey>>(parsed), expected);
    for (const char* bad : {"{BREAK", "{}", "{break}", "~", "\\\\"})
        EXPECT_TRUE(std::holds_alternative<std::string>(ParseTypedText(bad))) << bad;
}

namespace {

// What the matrix shows: row and column of every held slot.
std::vector<std::pair<uint32_t, uint32_t>> Held(const tKeyboardState& keys) {
    std::vector<std::pair<uint32_t, uint32_t>> held;
    for (const auto& slot : keys.KeySlots)
        if (slot.Column) held.emplace_back(slot.Row, slot.Column);
    return held;
}

} // namespace

TEST(KeyTypist, HoldsEachKeyThenLeavesAGapAndPressesShiftFirst) {
    const tKeyTiming timing{50, 100, 10};
    tKeyTypist typist{timing};
    tKeyboardState keys;
    const int64_t start = 1000;
    const auto at = [&](double ms) { return start + CyclesForMilliseconds(ms); };
    typist.Start({{0x01, 0x02, false}, {0x01, 0x02, false}, {0x10, 0x02, true}}, start);

    using tHeld = std::vector<std::pair<uint32_t, uint32_t>>;
    struct {
        double Ms;
        tHeld Expected;
        int KeysDown;
    } timeline[] = {
        {0, {{0x01, 0x02}}, 1},           {49, {{0x01, 0x02}}, 1},           {50, {}, 0},
        {149, {}, 0},                      {150, {{0x01, 0x02}}, 1},          {200, {}, 0},
        {300, {{0x80, 0x01}}, 1},          {310, {{0x80, 0x01}, {0x10, 0x02}}, 2}, {359, {{0x80, 0x01}, {0x10, 0x02}}, 2},
        {360, {}, 0},
    };
    for (const auto& step : timeline) {
        typist.Advance(at(step.Ms), keys);
        EXPECT_EQ(Held(keys), step.Expected) << step.Ms << " ms";
        EXPECT_EQ(keys.KeysDown, step.KeysDown) << step.Ms << " ms";
        EXPECT_FALSE(typist.Done()) << step.Ms << " ms";
    }
    typist.Advance(at(460), keys);
    EXPECT_TRUE(typist.Done());
    EXPECT_EQ(Held(keys), tHeld{});

    keys.KeySlots[0] = {0x04, 0x01, 0x52};
    typist.Advance(at(2000), keys);
    EXPECT_EQ(keys.KeySlots[0].Column, 0x04u) << "a finished typist leaves the keys alone";
}

TEST(KeyTypist, ALateHandOverSkipsToTheKeysDueNow) {
    tKeyTypist typist;
    tKeyboardState keys;
    typist.Start({{0x01, 0x02, false}, {0x02, 0x01, false}}, 0);
    typist.Advance(CyclesForMilliseconds(160), keys); // past A and its gap, into H
    EXPECT_EQ(Held(keys), (std::vector<std::pair<uint32_t, uint32_t>>{{0x02, 0x01}}));
}
