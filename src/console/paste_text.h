#pragma once
// Clipboard text as the machine keys that type it, the way the host-layout
// keyboard would type it: a line end (CR LF, CR or LF) is ENTER, an upper-case
// letter comes with SHIFT and a lower-case one without (the machine shows both in
// upper case), punctuation with the SHIFT its key needs. Characters the machine
// has no key for (tabs, other control characters, anything outside ASCII) are
// skipped and counted, one for each character however many bytes it takes.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "memory/key_by_char.h"

namespace kelvane {

struct tPasteKeys {
    std::vector<tMachineKey> Keys;
    std::size_t Skipped = 0;
};

tPasteKeys PasteKeys(std::string_view utf8);

// The status texts of a paste: while it runs, and when it has ended (stopped:
// cancelled before every key was typed).
std::string PasteProgressText(std::size_t typed, std::size_t total);
std::string PasteEndText(std::size_t typed, std::size_t total, std::size_t skipped);

} // namespace kelvane
