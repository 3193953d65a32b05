#pragma once
// The machine's screen as text: 16 lines of 64 characters in UTF-8. Codes 20h..7Fh
// stand for themselves, block graphics 80h..BFh become the matching 2 x 3 sextant
// characters (80h a blank, BFh a full block), anything else is ".".
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "memory/memory.h"

namespace kelvane {

// The UTF-8 text of one video byte.
std::string CellText(uint8_t code);

std::array<std::string, ScreenRows> ScreenLines(const tMemory& memory);

// The 16 lines, each ended by a line feed.
std::string ScreenText(const tMemory& memory);

// The 16 lines without their trailing blanks, each ended by a line feed: what
// the console copies to the clipboard.
std::string CopiedScreenText(const tMemory& memory);

// The lines without their trailing blanks, joined by line feeds: what a text
// searched for on the screen is compared with.
std::string SearchableScreenText(const tMemory& memory);

// Whether text is found in SearchableScreenText. Cheap when the screen lacks a
// character of the text, as it does on most looks of a wait for a text.
bool ScreenShows(const tMemory& memory, std::string_view text);

} // namespace kelvane
