/*
 * Checks that PasteKeys turns text into the machine keys a host layout would type, one per
 * character, and counts the characters that have no key. It also checks the status texts shown
 * while a paste runs and when it ends, including the singular "key" and "character" for counts of
 * one.
 */
#include <gtest/gtest.h>

#include "console/paste_text.h"

using namespace kelvane;

TEST(PasteKeys, TypesWhatTheHostLayoutWouldAndCountsWhatHasNoKey) {
    // A and ShiftA differ only in the last field, so a letter's case is carried by SHIFT on the
    // same key and not by a different key.
    constexpr tMachineKey A{0x01, 0x02, false}, ShiftA{0x01, 0x02, true}, Exclamation{0x10, 0x02, true},
        Colon{0x20, 0x04, false}, Zero{0x10, 0x01, false},
        Two{0x10, 0x04, false}, Three{0x10, 0x08, false}, Four{0x10, 0x10, false};
    // Skipped counts characters dropped, one per character; in "no key" the ten characters between
    // the two a's, tab through DEL, give 10.
    struct {
        const char* Name;
        std::string_view Text;
        std::vector<tMachineKey> Keys;
        std::size_t Skipped;
    } cases[] = {
        {"case by SHIFT", "aA", {A, ShiftA}, 0},
        {"punctuation", "!:0 ", {Exclamation, Colon, Zero, SpaceKey}, 0},
        {"line ends", "a\r\nA\rA\n", {A, EnterKey, ShiftA, EnterKey, ShiftA, EnterKey}, 0},
        {"CR LF split from a trailing CR", "a\r", {A, EnterKey}, 0},
        {"no key", "a\t\\]_`{|}~\x7F" "a", {A, A}, 10},
        {"exponent as the up arrow", "2^3[4", {Two, UpKey, Three, UpKey, Four}, 0},
        {"each UTF-8 character once", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "a", {A, A}, 3},
        {"control characters", std::string_view("a\x01\x1B\0a", 5), {A, A}, 3},
    };
    for (const auto& c : cases) {
        const tPasteKeys paste = PasteKeys(c.Text);
        EXPECT_EQ(paste.Keys, c.Keys) << c.Name;
        EXPECT_EQ(paste.Skipped, c.Skipped) << c.Name;
    }
}

TEST(PasteKeys, StatusTextsCountKeysAndSkippedCharacters) {
    EXPECT_EQ(PasteProgressText(12, 340), "Pasting: 12 of 340 keys (Escape stops)");
    EXPECT_EQ(PasteEndText(340, 340, 0), "Pasted 340 keys");
    EXPECT_EQ(PasteEndText(1, 1, 1), "Pasted 1 key; 1 character without a key skipped");
    EXPECT_EQ(PasteEndText(12, 340, 3), "Pasting stopped after 12 of 340 keys; 3 characters without a key skipped");
}
