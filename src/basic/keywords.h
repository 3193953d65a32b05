#pragma once
// Level II BASIC's keywords by token value, as LIST spells them and as the
// tokeniser searches them (in token order, the first full match wins).
#include <cstdint>
#include <string_view>

namespace kelvane {

inline constexpr uint8_t TokenFirst = 0x80;
inline constexpr uint8_t TokenData = 0x88;
inline constexpr uint8_t TokenRem = 0x93;
inline constexpr uint8_t TokenElse = 0x95;
inline constexpr uint8_t TokenPrint = 0xB2;
inline constexpr uint8_t TokenApostrophe = 0xFB;
// The tokeniser searches 80h-FAh; the apostrophe (FBh) is stored as ":" REM "'".
inline constexpr uint8_t TokenLastSearched = 0xFA;

// The keyword of a token (80h-FBh); empty for any other byte.
std::string_view KeywordOf(uint8_t token);

} // namespace kelvane
