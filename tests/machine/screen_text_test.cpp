/*
 * Checks how video bytes become UTF-8 text. CellText maps one byte to one character. ScreenLines
 * cuts video memory into sixteen lines of sixty-four cells. ScreenText, SearchableScreenText and
 * CopiedScreenText join those lines for display, for searching and for copying.
 */
#include <gtest/gtest.h>

#include "machine/screen_text.h"

using namespace kelvane;

TEST(ScreenText, CharactersGraphicsAndTheRest) {
    // In this table, printable codes 20h-7Fh come out as themselves and codes 80h-BFh as
    // block-graphic characters, with 80h as a plain blank and 95h, AAh and BFh as the left half,
    // right half and full block; codes below 20h and codes from C0h up show as a dot.
    struct {
        uint8_t Code;
        const char* Text;
    } cases[] = {
        {0x20, " "},           {0x41, "A"},           {0x5B, "["},
        {0x7F, "\x7F"},        {0x80, " "},           {0x81, "\U0001FB00"}, // top left
        {0x82, "\U0001FB01"},  {0x94, "\U0001FB13"},  {0x95, "\u258C"},      // left half
        {0x96, "\U0001FB14"},  {0xAA, "\u2590"},      {0xA9, "\U0001FB27"}, {0xAB, "\U0001FB28"},
        {0xBE, "\U0001FB3B"},  {0xBF, "\u2588"},      {0xB0, "\U0001FB2D"},  // bottom row
        {0x00, "."},           {0x1F, "."},           {0xC0, "."},           {0xFF, "."},
    };
    // Streaming std::hex labels a failed case with its code in hex.
    for (const auto& c : cases) EXPECT_EQ(CellText(c.Code), c.Text) << std::hex << int(c.Code);
}

TEST(ScreenText, SixteenLinesOfSixtyFourCells) {
    tKeyboardState keys;
    tMemory memory{keys};
    // Every cell starts as a blank, so only the planted cells differ in the output.
    for (int a = VideoStart; a <= VideoEnd; ++a) memory.Ram[static_cast<size_t>(a)] = 0x20;
    memory.Ram[VideoStart] = 'R';
    memory.Ram[VideoStart + 63] = 0xBF;
    memory.Ram[VideoStart + 64] = 'X';
    memory.Ram[VideoEnd] = 0x05;
    const auto lines = ScreenLines(memory);
    EXPECT_EQ(lines[0], "R" + std::string(62, ' ') + "\u2588");
    EXPECT_EQ(lines[1], "X" + std::string(63, ' '));
    EXPECT_EQ(lines[15], std::string(63, ' ') + ".");
    const std::string text = ScreenText(memory);
    // ScreenText ends each of the sixteen lines with a line feed, the last line included.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 16);
    EXPECT_EQ(text.substr(0, lines[0].size() + 1), lines[0] + "\n");
}

TEST(ScreenText, SearchableTextDropsTrailingBlanksAndKeepsEveryLine) {
    tKeyboardState keys;
    tMemory memory{keys};
    for (int a = VideoStart; a <= VideoEnd; ++a) memory.Ram[static_cast<size_t>(a)] = 0x20;
    memory.Ram[VideoStart + 64] = 'R';
    memory.Ram[VideoStart + 65] = 0x80;
    memory.Ram[VideoStart + 128] = '>';
    EXPECT_EQ(SearchableScreenText(memory), "\nR\n>" + std::string(13, '\n'));
    // The copied text: the same lines, each ended by a line feed.
    EXPECT_EQ(CopiedScreenText(memory), "\nR\n>\n" + std::string(13, '\n'));
}
