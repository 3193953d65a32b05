#pragma once
// Which machine key, with or without SHIFT, types a character. The machine's
// keyboard is upper case only: letters are typed without SHIFT whatever their case.
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvane {

struct tMachineKey {
    uint8_t Row = 0;    // row-select bit, 01h..80h
    uint8_t Column = 0; // data bit, 01h..80h
    bool Shift = false;
    bool operator==(const tMachineKey&) const = default;
};

inline constexpr tMachineKey ShiftKey{0x80, 0x01, false};
inline constexpr tMachineKey EnterKey{0x40, 0x01, false};
inline constexpr tMachineKey ClearKey{0x40, 0x02, false};
inline constexpr tMachineKey BreakKey{0x40, 0x04, false};
inline constexpr tMachineKey UpKey{0x40, 0x08, false};
inline constexpr tMachineKey DownKey{0x40, 0x10, false};
inline constexpr tMachineKey LeftKey{0x40, 0x20, false};
inline constexpr tMachineKey RightKey{0x40, 0x40, false};
inline constexpr tMachineKey SpaceKey{0x40, 0x80, false};

// The characters of the rows 01h..20h of the matrix, column bit 0 first, and what
// the same keys give with SHIFT (a blank: nothing of its own).
inline constexpr std::array<std::string_view, 6> KeyRowChars{"@ABCDEFG", "HIJKLMNO", "PQRSTUVW",
                                                             "XYZ",      "01234567", "89:;,-./"};
inline constexpr std::array<std::string_view, 6> ShiftedKeyRowChars{"", "", "", "", " !\"#$%&'", "()*+<=>?"};

// The key for a printable character; nothing when the machine has no key for it.
constexpr std::optional<tMachineKey> MachineKeyForChar(char c) {
    if (c == ' ') return SpaceKey;
    if (c == '\n' || c == '\r') return EnterKey;
    // Listings write the up-arrow key (BASIC's exponent operator) as '^', or as
    // '[', the code the machine shows for that key.
    if (c == '^' || c == '[') return UpKey;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (size_t row = 0; row < KeyRowChars.size(); ++row) {
        const auto bit = [row](size_t column) {
            return tMachineKey{static_cast<uint8_t>(1u << row), static_cast<uint8_t>(1u << column), false};
        };
        if (auto column = KeyRowChars[row].find(c); column != std::string_view::npos) return bit(column);
        if (auto column = ShiftedKeyRowChars[row].find(c); column != std::string_view::npos && c != ' ') {
            tMachineKey key = bit(column);
            key.Shift = true;
            return key;
        }
    }
    return std::nullopt;
}

} // namespace kelvane
