/*
 * Text helpers that trim, slice and convert to and from hexadecimal, with one upper-case digit
 * table shared by parsing and formatting.
 */
#include "common/strings.h"

namespace kelvane {

namespace {

constexpr std::string_view HexDigits = "0123456789ABCDEF";

} // namespace

std::string_view TrimBlanks(std::string_view text) {
    auto isBlank = [](char c) {
        const auto code = static_cast<unsigned char>(c);
        // Bytes up to space, and DEL, are blanks; the unsigned cast keeps bytes from 0x80 up from
        // counting as blanks.
        return code <= 0x20 || code == 0x7F;
    };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

int32_t HexToInt(std::string_view text) {
    text = TrimBlanks(text);
    int64_t result = 0;
    int64_t weight = 1;
    // Digits count from the right; masking each step makes weight 0 after eight digits, so only
    // the last eight characters count. "1G": 'G' gives -1, masked to 0xFFFFFFFF; '1' adds 16,
    // leaving 15.
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        const auto pos = HexDigits.find(*it);
        const int64_t value = pos == std::string_view::npos ? -1 : static_cast<int64_t>(pos);
        result += value * weight;
        weight *= 16;
        // Long texts overflow a 32-bit weight; keep the low 32 bits as the original did.
        weight &= 0xFFFFFFFFLL;
        result &= 0xFFFFFFFFLL;
    }
    // Read as two's complement, so "FFFFFFFF" gives -1.
    return static_cast<int32_t>(static_cast<uint32_t>(result));
}

std::string LeftStr(std::string_view text, int n) {
    if (n <= 0) return {};
    return std::string(text.substr(0, static_cast<size_t>(n)));
}

std::string RightStr(std::string_view text, int n) {
    if (n <= 0) return {};
    const auto count = static_cast<size_t>(n);
    if (count >= text.size()) return std::string(text);
    return std::string(text.substr(text.size() - count));
}

// Each nibble indexes the digit table, high nibble first: 0x1A2F gives "1A2F".
std::string HexWord(uint16_t value) {
    return {HexDigits[(value >> 12) & 15], HexDigits[(value >> 8) & 15], HexDigits[(value >> 4) & 15],
            HexDigits[value & 15]};
}

std::string HexByte(uint8_t value) {
    return {HexDigits[(value >> 4) & 15], HexDigits[value & 15]};
}

std::string Quoted(std::string_view text) { return std::string(1, '"').append(text).append(1, '"'); }

} // namespace kelvane
