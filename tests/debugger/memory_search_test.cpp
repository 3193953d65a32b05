/*
 * Checks the memory search. An instruction, a string or typed hex each fill a byte-stream box, and
 * tSearchBoxes keeps only one source at a time. SearchPattern reduces the stream to hex digits,
 * and FindPattern scans Ram from a start address, with tSearchSession choosing where a repeated
 * search goes on.
 */
#include <gtest/gtest.h>

#include "debugger/memory_search.h"

using namespace kelvane;

namespace {

class MemorySearchTest : public ::testing::Test {
protected:
    tKeyboardState Keys;
    tMemory Memory{Keys};
    tDisassZ80 Assembler{Memory};
};

} // namespace

// An instruction that does not yet assemble gives an empty stream while being typed, and the error
// text once the box is left. A string gives one byte per character, each followed by a space.
TEST_F(MemorySearchTest, TheThreeBoxesFillTheByteStream) {
    EXPECT_EQ(InstructionByteStream(Assembler, "NOP"), "00");
    EXPECT_EQ(InstructionByteStream(Assembler, "CALL 1234"), "CD 34 12");
    EXPECT_EQ(InstructionByteStream(Assembler, "LD A,"), "") << "while typing: empty";
    EXPECT_EQ(InstructionByteStreamOnLeave(Assembler, "LD A,"), "ASSEMBLER ERROR...");
    EXPECT_EQ(InstructionByteStreamOnLeave(Assembler, " "), std::nullopt) << "an empty box changes nothing";
    EXPECT_EQ(StringByteStream(U"Hello"), "48 65 6C 6C 6F ");
    EXPECT_EQ(StringByteStream(U"\u00e9"), "E9 ") << "one byte a character up to FFh";
    EXPECT_EQ(StringByteStream(U"a\u20ac"), std::nullopt) << "no byte for a code above FFh";
}

// Changing one box empties the other and rewrites the stream, and input is upper-cased. A string
// with a character above FFh is refused and the old state is kept.
TEST_F(MemorySearchTest, EachBoxEmptiesTheOtherAndOnlyTheByteStreamIsKept) {
    tSearchBoxes boxes{Assembler};
    boxes.InstructionChanged("call 1234");
    EXPECT_EQ(boxes.Instruction, "CALL 1234");
    EXPECT_EQ(boxes.ByteStream, "CD 34 12");
    EXPECT_TRUE(boxes.StringChanged(U"AB"));
    EXPECT_EQ(boxes.Instruction, "") << "typing a string empties the instruction";
    EXPECT_EQ(boxes.ByteStream, "41 42 ");
    EXPECT_FALSE(boxes.StringChanged(U"AB\u20ac")) << "refused: no byte for it";
    EXPECT_EQ(boxes.String, U"AB");
    EXPECT_EQ(boxes.ByteStream, "41 42 ");
    boxes.InstructionChanged("LD A,");
    EXPECT_EQ(boxes.String, U"") << "typing an instruction empties the string";
    EXPECT_EQ(boxes.ByteStream, "") << "while it does not assemble";
    boxes.InstructionLeft();
    EXPECT_EQ(boxes.ByteStream, "ASSEMBLER ERROR...");

    // Bytes typed straight in survive a pass through the empty instruction box.
    boxes.InstructionChanged("");
    boxes.ByteStreamChanged("3e 00");
    boxes.InstructionLeft();
    EXPECT_EQ(boxes.ByteStream, "3E 00");
}

TEST_F(MemorySearchTest, ThePatternKeepsOnlyHexDigits) {
    EXPECT_EQ(SearchPattern("3e 00"), "3E00");
    EXPECT_EQ(SearchPattern("48 65 6C 6C 6F "), "48656C6C6F");
    // Only the hex letters survive from the error text, so it searches as AEBEE.
    EXPECT_EQ(SearchPattern("ASSEMBLER ERROR..."), "AEBEE");
    EXPECT_EQ(SearchPattern("xyz, -"), "") << "no digits: nothing to search, not 00h";
}

// 1800h holds 3Eh 01h, so only 1000h and 2000h match. After a hit the next search starts past it,
// even when the given address is earlier, and no search wraps past the end. After End, a search
// starts just after the given address.
TEST_F(MemorySearchTest, RepeatedSearchesFindEachHitOnceThenNothing) {
    Memory.Ram[0x1000] = 0x3E;
    Memory.Ram[0x2000] = 0x3E;
    Memory.Ram[0x2001] = 0x00;
    Memory.Ram[0x1001] = 0x00;
    Memory.Ram[0x1800] = 0x3E; // the first byte alone is no hit
    Memory.Ram[0x1801] = 0x01;
    const std::string pattern = SearchPattern("3E 00");
    // Two hex digits make one byte, so 3E00 counts as two.
    EXPECT_EQ(PatternByteCount(pattern), 2);

    tSearchSession session;
    const uint16_t view = 0x0000;
    auto hit = FindPattern(Memory, pattern, session.StartAfter(view));
    ASSERT_EQ(hit, 0x1000);
    session.Hit(*hit);
    // The listing may select an instruction that starts before the hit: the next
    // search still goes on after the hit.
    hit = FindPattern(Memory, pattern, session.StartAfter(0x0FFE));
    ASSERT_EQ(hit, 0x2000);
    session.Hit(*hit);
    EXPECT_EQ(FindPattern(Memory, pattern, session.StartAfter(0x1FFF)), std::nullopt);
    session.End();
    EXPECT_EQ(FindPattern(Memory, pattern, session.StartAfter(0x1000)), 0x2000)
        << "a new search starts after the view's address, never on it";
}

TEST_F(MemorySearchTest, PatternLengthRules) {
    Memory.Ram[0x4000] = 0x05;
    Memory.Ram[0x4001] = 0x3E;
    Memory.Ram[0x4002] = 0x00;
    Memory.Ram[0xFFFF] = 0x3E;
    struct {
        const char* Stream;
        uint32_t Start;
        std::optional<uint16_t> Hit;
    } cases[] = {
        {"5", 1, 0x4000},         // a single digit is the byte 05h
        {"3E0", 1, std::nullopt}, // odd length above two never matches
        {"3E", 0x4002, 0xFFFF},   // one byte matches at FFFFh
        {"3E00", 0x4002, std::nullopt}, // a longer one cannot start there
        {"3E 00", 1, 0x4001},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindPattern(Memory, SearchPattern(c.Stream), c.Start), c.Hit) << c.Stream;
    EXPECT_EQ(PatternByteCount(SearchPattern("5")), 0) << "its range is empty";
}
