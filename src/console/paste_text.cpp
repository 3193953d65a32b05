/*
 * Turns clipboard text, read byte by byte as UTF-8, into the machine keys that type it, and counts
 * what is skipped. It also formats the status texts a paste shows while running and once it has
 * ended.
 */
#include "console/paste_text.h"

namespace kelvane {

namespace {

// UTF-8 continuation bytes have 10 in their top two bits.
bool ContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

} // namespace

tPasteKeys PasteKeys(std::string_view utf8) {
    tPasteKeys paste;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue; // the LF types the ENTER
        if (static_cast<unsigned char>(c) >= 0x80) {
            while (i + 1 < utf8.size() && ContinuationByte(utf8[i + 1])) ++i;
            ++paste.Skipped;
            continue;
        }
        auto key = MachineKeyForChar(c);
        // Control characters other than CR and LF are skipped even if a key exists for them.
        if (!key || (c != '\r' && c != '\n' && static_cast<unsigned char>(c) < 0x20)) {
            ++paste.Skipped;
            continue;
        }
        if (c >= 'A' && c <= 'Z') key->Shift = true;
        paste.Keys.push_back(*key);
    }
    return paste;
}

std::string PasteProgressText(std::size_t typed, std::size_t total) {
    return "Pasting: " + std::to_string(typed) + " of " + std::to_string(total) + " keys (Escape stops)";
}

std::string PasteEndText(std::size_t typed, std::size_t total, std::size_t skipped) {
    // Example: typed 3 of total 5 gives "Pasting stopped after 3 of 5 keys"; typed 1 of 1 gives
    // "Pasted 1 key".
    std::string text = typed < total ? "Pasting stopped after " + std::to_string(typed) + " of " +
                                           std::to_string(total) + " keys"
                                     : "Pasted " + std::to_string(typed) + (typed == 1 ? " key" : " keys");
    if (skipped > 0)
        text += "; " + std::to_string(skipped) + (skipped == 1 ? " character" : " characters") +
                " without a key skipped";
    return text;
}

} // namespace kelvane
