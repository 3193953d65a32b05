#pragma once
// Level II numbers in memory (integer; single and double in the Microsoft
// binary format) as PRINT shows them, and back from text.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

// PRINT's text without the blank it puts in front of a positive number and
// the one after every number: "5", "-.5", "1.23457E+06", ".3333333333333333".
std::string FormatInteger(int16_t value);
std::string FormatSingle(std::span<const uint8_t, 4> bytes);
std::string FormatDouble(std::span<const uint8_t, 8> bytes);

// The stored bytes of a number typed as text (as INPUT takes it: an optional
// sign, digits, a point, an exponent with E or D); nothing when the text is no
// number or the value does not fit the type. Integers round as CINT does.
std::optional<std::vector<uint8_t>> EncodeNumber(std::string_view text, uint8_t type);

} // namespace kelvane
