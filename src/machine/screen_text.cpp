#include "machine/screen_text.h"

#include <cstring>

namespace kelvane {

namespace {

std::string Utf8(char32_t code) {
    std::string text;
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}

// Block bits: 0 top left, 1 top right, 2 middle left, 3 middle right, 4 bottom
// left, 5 bottom right, the order of Unicode's sextant numbering. The sextant block
// U+1FB00.. lists the patterns 1..62 in order but leaves out the two half blocks,
// which live with the older block elements.
char32_t Sextant(unsigned pattern) {
    constexpr unsigned LeftHalf = 0x15;
    constexpr unsigned RightHalf = 0x2A;
    if (pattern == 0) return U' ';
    if (pattern == 0x3F) return U'\u2588';
    if (pattern == LeftHalf) return U'\u258C';
    if (pattern == RightHalf) return U'\u2590';
    return 0x1FB00 + pattern - 1 - (pattern > LeftHalf ? 1 : 0) - (pattern > RightHalf ? 1 : 0);
}

} // namespace

std::string CellText(uint8_t code) {
    if (code >= 0x20 && code <= 0x7F) return std::string(1, static_cast<char>(code));
    if (code >= 0x80 && code <= 0xBF) return Utf8(Sextant(code & 0x3Fu));
    return ".";
}

std::array<std::string, ScreenRows> ScreenLines(const tMemory& memory) {
    std::array<std::string, ScreenRows> lines;
    for (int row = 0; row < ScreenRows; ++row)
        for (int column = 0; column < ScreenColumns; ++column)
            lines[static_cast<size_t>(row)] += CellText(memory.Ram[VideoStart + row * ScreenColumns + column]);
    return lines;
}

std::string ScreenText(const tMemory& memory) {
    std::string text;
    for (const auto& line : ScreenLines(memory)) text += line + '\n';
    return text;
}

namespace {

std::string WithoutTrailingBlanks(const std::string& line) { return line.substr(0, line.find_last_not_of(' ') + 1); }

} // namespace

std::string CopiedScreenText(const tMemory& memory) {
    std::string text;
    for (const auto& line : ScreenLines(memory)) text += WithoutTrailingBlanks(line) + '\n';
    return text;
}

std::string SearchableScreenText(const tMemory& memory) {
    const auto lines = ScreenLines(memory);
    std::string text;
    for (size_t row = 0; row < lines.size(); ++row) {
        if (row > 0) text += '\n';
        text += WithoutTrailingBlanks(lines[row]);
    }
    return text;
}

bool ScreenShows(const tMemory& memory, std::string_view text) {
    const uint8_t* cells = memory.Ram.data() + VideoStart;
    for (const char c : text) {
        // Each of these characters comes from its own code alone (a blank or a dot
        // comes from several).
        const auto code = static_cast<uint8_t>(c);
        if (code > 0x20 && code < 0x7F && code != '.' && !std::memchr(cells, code, ScreenRows * ScreenColumns))
            return false;
    }
    return SearchableScreenText(memory).find(text) != std::string::npos;
}

} // namespace kelvane
