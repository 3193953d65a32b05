/*
 * Checks the hex parser and the left and right substring helpers against tables of inputs,
 * including whitespace, control characters and characters that are not hex digits.
 */
#include <gtest/gtest.h>

#include "common/strings.h"

using namespace kelvane;

// Only upper-case hex digits count as themselves, and leading and trailing whitespace and 0x7F are
// ignored; any other character, including lower-case a-f or an inner space, adds -1 as a digit, so
// "1 0" gives (1*16 - 1)*16 + 0 = 240.
TEST(HexToInt, ConvertsDigitsAndCountsForeignCharactersAsMinusOne) {
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        {"", 0},          {"0", 0},        {"FF", 255},     {"  1A2b ", 0x1A2 * 16 - 1},
        {"3C00", 0x3C00}, {"\t10\r\n", 16}, {"\x7f" "20\x7f", 32}, {"G", -1},      {"ab", -16 - 1},
        {"FFFF", 65535},  {"1 0", 256 - 16 + 0},
    };
    for (const auto& c : cases) EXPECT_EQ(HexToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(LeftRightStr, TakeEndsOrWholeText) {
    EXPECT_EQ(LeftStr("ABCDEF", 2), "AB");
    EXPECT_EQ(LeftStr("AB", 5), "AB");
    EXPECT_EQ(LeftStr("AB", 0), "");
    EXPECT_EQ(RightStr("ABCDEF", 2), "EF");
    EXPECT_EQ(RightStr("AB", 5), "AB");
    // A count past the length gives the whole text, and zero or a negative count gives an empty
    // one.
    EXPECT_EQ(RightStr("AB", -1), "");
}
