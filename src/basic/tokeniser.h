#pragma once
// Typed BASIC lines turned into their stored form exactly as the ROM stores a
// line typed at the ">" prompt, and text listings turned into cassette files.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "basic/program.h"

namespace kelvane {

// The longest line the ROM's line input takes.
inline constexpr size_t MaxTypedLine = 240;
inline constexpr uint16_t MaxLineNumber = 65529;

// A line's text after its number, as the ROM crunches it: keywords outside
// strings, REM and DATA become tokens, letters there upper case, "?" PRINT,
// ELSE stored as ":" ELSE, "'" as ":" REM "'". "^" (which the keyboard cannot
// type) is taken as the up arrow, the power operator.
std::vector<uint8_t> Tokenise(std::string_view text);

struct tTokeniseError {
    std::string Problem;
};

// A whole typed line: its number (blanks between digits skipped, as the ROM
// does), then the text. Text empty: the line number alone, which deletes.
std::variant<tBasicLine, tTokeniseError> TokeniseLine(std::string_view typed);

struct tListingError {
    size_t LineInFile = 0; // 1-based
    std::string Problem;
};

// A text listing as if each line were typed: lines in any order end up
// sorted, a later line replaces an earlier one of the same number, a number
// alone deletes it; blank lines are skipped.
std::variant<std::vector<tBasicLine>, tListingError> TokeniseListing(std::string_view text);

} // namespace kelvane
