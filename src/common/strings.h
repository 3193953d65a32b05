#pragma once
// Small text helpers shared by the image store, the assembler and the debugger boxes.
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvane {

// Hexadecimal text to number, never failing: a character outside "0123456789ABCDEF"
// (lower case included) counts as -1 at its position. Blanks and control
// characters around the text are ignored; the empty text gives 0.
int32_t HexToInt(std::string_view text);

// The first / last n characters of text, or all of it when it is shorter.
std::string LeftStr(std::string_view text, int n);
std::string RightStr(std::string_view text, int n);

// Text without leading and trailing blanks and control characters.
std::string_view TrimBlanks(std::string_view text);

// The text between double quotes.
std::string Quoted(std::string_view text);

// Four / two upper-case hexadecimal digits.
std::string HexWord(uint16_t value);
std::string HexByte(uint8_t value);

} // namespace kelvane
