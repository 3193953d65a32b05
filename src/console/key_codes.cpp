/*
 * Translates host input into the virtual key codes of key_codes.h through two lookup tables built
 * at compile time: one indexed by native scan code for physical key positions, one indexed by
 * 7-bit character for typed text. Entries not listed stay vk::Unknown, and both lookups return
 * vk::Unknown for indexes past their table, so every input gets an answer.
 */
#include "console/key_codes.h"

#include <array>
#include <utility>

namespace kelvane {
namespace {

// Native scan code -> key code for the positions of a US PC keyboard.
constexpr std::pair<uint8_t, uint8_t> PositionList[] = {
    {9, vk::Escape},     {10, '1'},          {11, '2'},           {12, '3'},
    {13, '4'},           {14, '5'},          {15, '6'},           {16, '7'},
    {17, '8'},           {18, '9'},          {19, '0'},           {20, vk::Minus},
    {21, vk::Equals},    {22, vk::Backspace}, {23, vk::Tab},      {24, 'Q'},
    {25, 'W'},           {26, 'E'},          {27, 'R'},           {28, 'T'},
    {29, 'Y'},           {30, 'U'},          {31, 'I'},           {32, 'O'},
    {33, 'P'},           {34, vk::LeftBracket}, {35, vk::RightBracket}, {36, vk::Enter},
    {37, vk::Control},   {38, 'A'},          {39, 'S'},           {40, 'D'},
    {41, 'F'},           {42, 'G'},          {43, 'H'},           {44, 'J'},
    {45, 'K'},           {46, 'L'},          {47, vk::Semicolon}, {48, vk::Quote},
    {49, vk::BackQuote}, {50, vk::Shift},    {51, vk::Backslash}, {52, 'Z'},
    {53, 'X'},           {54, 'C'},          {55, 'V'},           {56, 'B'},
    {57, 'N'},           {58, 'M'},          {59, vk::Comma},     {60, vk::Point},
    {61, vk::Slash},     {62, vk::Shift},    {63, vk::NumpadStar}, {64, vk::Alt},
    {65, vk::Space},     {66, vk::CapsLock}, {67, vk::F1},        {68, vk::F1 + 1},
    {69, vk::F1 + 2},    {70, vk::F1 + 3},   {71, vk::F1 + 4},    {72, vk::F1 + 5},
    {73, vk::F1 + 6},    {74, vk::F1 + 7},   {75, vk::F1 + 8},    {76, vk::F1 + 9},
    {77, vk::NumLock},   {78, vk::ScrollLock}, {79, vk::Numpad0 + 7}, {80, vk::Numpad0 + 8},
    {81, vk::Numpad0 + 9}, {82, vk::NumpadMinus}, {83, vk::Numpad0 + 4}, {84, vk::Numpad0 + 5},
    {85, vk::Numpad0 + 6}, {86, vk::NumpadPlus}, {87, vk::Numpad0 + 1}, {88, vk::Numpad0 + 2},
    {89, vk::Numpad0 + 3}, {90, vk::Numpad0},  {91, vk::NumpadPoint}, {94, vk::Less102},
    {95, vk::F1 + 10},   {96, vk::F1 + 11},  {104, vk::Enter},    {105, vk::Control},
    {106, vk::NumpadSlash}, {108, vk::Alt},  {110, vk::Home},     {111, vk::Up},
    {112, vk::PageUp},   {113, vk::Left},    {114, vk::Right},    {115, vk::End},
    {116, vk::Down},     {117, vk::PageDown}, {118, vk::Insert},  {119, vk::Delete},
    {127, vk::Pause},    {133, vk::Meta},    {134, vk::Meta},     {135, vk::Menu},
};

// Starts every slot as vk::Unknown so scan codes missing from the list, such as 92 and 93, report
// it.
constexpr std::array<uint8_t, 256> BuildPositions() {
    std::array<uint8_t, 256> table{};
    table.fill(static_cast<uint8_t>(vk::Unknown));
    // Several scan codes share a code (both Shifts, both Enters, both Controls, both Alts), so
    // left and right keys cannot be told apart afterwards.
    for (auto [scan, code] : PositionList) table[scan] = code;
    return table;
}

constexpr auto Positions = BuildPositions();

// Printable ASCII -> the US key that types it (with or without Shift).
constexpr std::pair<char, uint8_t> PunctuationList[] = {
    {' ', vk::Space},        {'!', '1'},           {'"', vk::Quote},   {'#', '3'},
    {'$', '4'},              {'%', '5'},           {'&', '7'},         {'\'', vk::Quote},
    {'(', '9'},              {')', '0'},           {'*', '8'},         {'+', vk::Equals},
    {',', vk::Comma},        {'-', vk::Minus},     {'.', vk::Point},   {'/', vk::Slash},
    {':', vk::Semicolon},    {';', vk::Semicolon}, {'<', vk::Comma},   {'=', vk::Equals},
    {'>', vk::Point},        {'?', vk::Slash},     {'@', '2'},         {'[', vk::LeftBracket},
    {'\\', vk::Backslash},   {']', vk::RightBracket}, {'^', '6'},      {'_', vk::Minus},
    {'`', vk::BackQuote},    {'{', vk::LeftBracket}, {'|', vk::Backslash}, {'}', vk::RightBracket},
    {'~', vk::BackQuote},
};

constexpr std::array<uint8_t, 128> BuildCharacters() {
    std::array<uint8_t, 128> table{};
    table.fill(static_cast<uint8_t>(vk::Unknown));
    // Shifted and unshifted characters share a key, e.g. ':' and ';' both give vk::Semicolon; the
    // Shift is left to the caller.
    for (auto [ch, code] : PunctuationList) table[static_cast<uint8_t>(ch)] = code;
    // Digit and letter key codes equal their upper-case ASCII, so these characters map to
    // themselves.
    for (unsigned c = '0'; c <= '9'; ++c) table[c] = static_cast<uint8_t>(c);
    for (unsigned c = 'A'; c <= 'Z'; ++c) {
        table[c] = static_cast<uint8_t>(c);
        // Lower case gets the key of its capital: 'a' (0x61) gives 'A' (0x41).
        table[c + 0x20] = static_cast<uint8_t>(c);
        // Ctrl+A is 0x01 through Ctrl+Z at 0x1A; code 0x00 is never set and stays vk::Unknown.
        table[c - 0x40] = static_cast<uint8_t>(c); // Control+letter
    }
    // Control characters that have keys of their own.
    table[0x08] = vk::Backspace;
    // These writes come after the letter loop, so 0x08, 0x09, 0x0A and 0x0D, which are also
    // Ctrl+H, I, J and M, get their own keys instead.
    table[0x09] = vk::Tab;
    table[0x0A] = vk::Enter;
    table[0x0D] = vk::Enter;
    table[0x1B] = vk::Escape;
    // DEL shares the Backspace key.
    table[0x7F] = vk::Backspace;
    return table;
}

constexpr auto Characters = BuildCharacters();

} // namespace

tKeyCode KeyCodeAtPosition(uint32_t scanCode) {
    // Scan codes from 256 up, which the table cannot hold, give vk::Unknown.
    return scanCode < Positions.size() ? Positions[scanCode] : vk::Unknown;
}

tKeyCode KeyCodeForCharacter(uint8_t character) {
    // Only 7-bit characters have entries; bytes from 0x80 give vk::Unknown.
    return character < Characters.size() ? Characters[character] : vk::Unknown;
}

} // namespace kelvane
