/*
 * Builds two lookup tables at compile time and uses them to turn host key events into entries in
 * the keyboard state's three key slots. One table maps a host key code to a machine key's row,
 * column and numeric-pad flag; the other maps a character to the key code that enters it and to
 * whether SHIFT is wanted. HostKeyDown and HostKeyUp pick the layout or position code by
 * KeyboardMode and remember each press's code by scan code. They then route to FormKeyDown,
 * FormKeyPress and FormKeyUp, whose presses all meet in Press. Each handler that changes slots
 * holds NoYield through tNoYieldScope.
 */
#include "console/keyboard_mapping.h"

#include <utility>

#include "memory/key_by_char.h"

namespace kelvane {
namespace {

// The machine key that types a character, as the key table holds it.
constexpr tMatrixKey KeyTyping(char character, bool numericPad = false) {
    // The optional is dereferenced unchecked, so only characters that have a machine key may be
    // passed here.
    const tMachineKey key = *MachineKeyForChar(character);
    // The numeric-pad flag travels with the entry; Press drops such entries unless the press is
    // positional.
    return {key.Row, key.Column, numericPad};
}

// Host keys that act as a machine key without a character of its own.
constexpr std::pair<uint8_t, tMachineKey> NamedKeys[] = {
    {vk::Backspace, LeftKey}, {vk::Enter, EnterKey}, {vk::Shift, ShiftKey}, {vk::Escape, BreakKey},
    {vk::Space, SpaceKey},    {vk::Left, LeftKey},   {vk::Up, UpKey},       {vk::Right, RightKey},
    {vk::Down, DownKey},      {vk::Delete, ClearKey},
};

// Host punctuation keys, by the character of the machine key they act as.
struct tPlacedKey {
    uint8_t Code;
    char Character;
    bool NumericPad = false;
};
// Several host keys act as a different machine key: the host Equals key types the machine's '-'
// and the host Minus key types ':'. Numeric-pad entries are flagged so they count only in the
// TRS-80 layout.
constexpr tPlacedKey PlacedKeys[] = {
    {vk::Semicolon, ';'},         {vk::Equals, '-'},            {vk::Comma, ','},
    {vk::Minus, ':'},             {vk::Point, '.'},             {vk::Slash, '/'},
    {vk::BackQuote, '@'},         {vk::NumpadMinus, '-', true}, {vk::NumpadPoint, '.', true},
    {vk::NumpadSlash, '/', true},
};

// Later loops overwrite earlier entries, and codes no loop sets keep Column 0, which means no key.
// For example, vk::Digit0 + 3 gets the row and column of '3', and vk::Numpad0 + 3 gets the same
// key flagged as numeric pad.
constexpr std::array<tMatrixKey, 256> BuildKeyTable() {
    std::array<tMatrixKey, 256> table{};
    for (unsigned i = 0; i < 10; ++i) {
        const char digit = static_cast<char>('0' + i);
        table[vk::Digit0 + i] = KeyTyping(digit);
        table[vk::Numpad0 + i] = KeyTyping(digit, true);
    }
    for (unsigned i = 0; i < 26; ++i) table[vk::LetterA + i] = KeyTyping(static_cast<char>('A' + i));
    // Named keys are never numeric pad; Backspace and Left both land on the machine's LeftKey.
    for (auto [code, key] : NamedKeys) table[code] = {key.Row, key.Column};
    for (const auto& placed : PlacedKeys) table[placed.Code] = KeyTyping(placed.Character, placed.NumericPad);
    return table;
}

constexpr auto KeyTable = BuildKeyTable();

struct tCharacterEntry {
    char Character;
    uint8_t Code;
    bool ShiftWanted;
};

// Overrides the defaults the loop in BuildCharacterTable takes from KeyCodeForCharacter. A shifted
// symbol names the host key whose machine key carries it with SHIFT: '!' is the '1' key with
// SHIFT, and '+' is the Semicolon key with SHIFT.
constexpr tCharacterEntry CharacterList[] = {
    {'@', vk::BackQuote, false}, {'\x1b', vk::Escape, false},
    {'!', '1', true},  {'"', '2', true},  {'#', '3', true},  {'$', '4', true},  {'%', '5', true},
    {'&', '6', true},  {'\'', '7', true}, {'(', '8', true},  {')', '9', true},
    {'*', vk::Minus, true}, {'+', vk::Semicolon, true}, {'<', vk::Comma, true},
    {'=', vk::Equals, true}, {'>', vk::Point, true},    {'?', vk::Slash, true},
    {'-', vk::Equals, false}, {'/', vk::Slash, false},  {':', vk::Minus, false},
    {';', vk::Semicolon, false}, {'^', vk::Up, false}, {'[', vk::Up, false},
};

// Bytes 128 to 255 stay vk::Unknown without SHIFT. The ASCII range takes its defaults first, and
// CharacterList entries replace them last.
constexpr std::array<tCharacterKey, 256> BuildCharacterTable() {
    std::array<tCharacterKey, 256> table{};
    for (unsigned c = 0; c < 256; ++c) table[c] = {vk::Unknown, false};
    for (unsigned c = 0; c < 128; ++c) {
        // Letters typed with Shift (upper case) want the machine's SHIFT too.
        const bool upper = c >= 'A' && c <= 'Z';
        table[c] = {KeyCodeForCharacter(static_cast<uint8_t>(c)), upper};
    }
    for (const auto& entry : CharacterList)
        table[static_cast<uint8_t>(entry.Character)] = {entry.Code, entry.ShiftWanted};
    return table;
}

const auto CharacterTable = BuildCharacterTable();

} // namespace

// Only the low byte indexes the table, so a code above 255 reads the entry of its low byte; 0x141,
// for example, reads entry 0x41.
tMatrixKey MatrixKeyFor(tKeyCode key) { return KeyTable[key & 0xFF]; }

tCharacterKey CharacterKeyFor(uint8_t character) { return CharacterTable[character]; }

// NoYield is held for the whole of a handler, whichever way it leaves.
struct tKeyboardMapping::tNoYieldScope {
    explicit tNoYieldScope(bool& flag) : Flag(flag) { Flag = true; }
    ~tNoYieldScope() { Flag = false; }
    bool& Flag;
};

// Only references are kept, so the keyboard state and the flag must outlive the mapping.
tKeyboardMapping::tKeyboardMapping(tKeyboardState& keyboard, bool& noYield)
    : Keyboard(keyboard), NoYield(noYield) {}

// A linear search over the slots by key code; it is used both to detect a repeated press and to
// see whether the host Shift is held.
bool tKeyboardMapping::SlotHolds(tKeyCode key) const {
    for (const auto& slot : Keyboard.KeySlots)
        if (slot.KeyCode == key) return true;
    return false;
}

// A slot with Column 0 is free. The key takes the first free slot, and when none is free the press
// is not entered. Slot fields are ordered Column, Row, code.
void tKeyboardMapping::Enter(const tMatrixKey& key, tKeyCode code) {
    for (auto& slot : Keyboard.KeySlots) {
        if (slot.Column == 0) {
            slot = {key.Column, key.Row, code};
            return;
        }
    }
}

// Steps shared by both presses. Returns false when the key is not entered.
bool tKeyboardMapping::Press(tKeyCode key, bool numericPad, bool shiftWanted, bool translate) {
    if (SlotHolds(key)) return false; // host auto-repeat
    // With three keys already counted, the whole matrix is released and the new press is not
    // entered either.
    if (Keyboard.KeysDown >= 3) {
        Keyboard.ReleaseAllKeys();
        return false;
    }
    // The press is counted before the key is looked up. A key with no machine key still counts,
    // and its release then finds no slot, so FormKeyUp releases everything.
    ++Keyboard.KeysDown;
    tMatrixKey entry = MatrixKeyFor(key);
    // A numeric-pad entry reached through a translated press becomes no key.
    if (entry.NumericPad && !numericPad) entry = {};
    // This is read before the new key is entered, so pressing Shift itself sees it as not yet
    // held.
    const bool shiftHeld = SlotHolds(vk::Shift);
    if (entry.Column == 0) return false;
    // Example of a mismatch: with host Shift held, ';' wants no SHIFT. shiftHeld is true and
    // shiftWanted is false, so control falls through to the fill below.
    if (!translate || shiftWanted == shiftHeld) {
        Enter(entry, key);
        return true;
    }
    // The machine must see another SHIFT state than the host's: the key takes
    // every slot, with the machine's SHIFT in the first when it is wanted.
    Keyboard.KeySlots.fill({entry.Column, entry.Row, key});
    Keyboard.KeysDown = 1;
    if (shiftWanted) {
        // KeysDown becomes 2 although three slots are filled; FormKeyUp later clears both key
        // slots and subtracts one.
        Keyboard.KeySlots[0] = {ShiftKey.Column, ShiftKey.Row, vk::Shift};
        Keyboard.KeysDown = 2;
    }
    return true;
}

void tKeyboardMapping::PressKeyPositional(tKeyCode key) {
    tNoYieldScope scope(NoYield);
    // numericPad is true and translate is false, so numeric-pad entries count and the SHIFT state
    // is left as the host holds it.
    Press(key, true, false, false);
}

void tKeyboardMapping::PressKeyWithShift(tKeyCode key, bool shiftWanted) {
    tNoYieldScope scope(NoYield);
    // Translation is on: when the host's Shift state differs from shiftWanted, Press takes every
    // slot.
    Press(key, false, shiftWanted, true);
}

bool tKeyboardMapping::HandledByPosition(tKeyCode key) const {
    // The range test relies on vk::Left to vk::Down being consecutive codes.
    return key == vk::Shift || (key >= vk::Left && key <= vk::Down) || key == vk::Delete;
}

void tKeyboardMapping::FormKeyDownIBM(tKeyCode key) {
    // Keys acting by position want no SHIFT. For example, Up pressed with host Shift held
    // mismatches, so the machine sees Up without SHIFT.
    if (HandledByPosition(key)) PressKeyWithShift(key, false);
}

void tKeyboardMapping::FormKeyDown(tKeyCode key) {
    if (KeyboardMode == HostLayoutMode)
        FormKeyDownIBM(key);
    else
        PressKeyPositional(key);
}

void tKeyboardMapping::FormKeyPress(uint8_t character) {
    // Characters are only translated in the host layout; the TRS-80 layout enters keys by position
    // in FormKeyDown alone.
    if (KeyboardMode != HostLayoutMode) return;
    const tCharacterKey key = CharacterKeyFor(character);
    PressKeyWithShift(key.Key, key.ShiftWanted);
}

// Every slot holding the code is cleared, which covers the several slots filled by Press, but
// KeysDown drops by one only.
void tKeyboardMapping::FormKeyUp(tKeyCode key) {
    tNoYieldScope scope(NoYield);
    bool freed = false;
    for (auto& slot : Keyboard.KeySlots) {
        if (slot.KeyCode == key) {
            slot = {};
            freed = true;
        }
    }
    if (freed)
        --Keyboard.KeysDown;
    else
        Keyboard.ReleaseAllKeys(); // a release nobody pressed: start from a clean matrix
}

void tKeyboardMapping::ReleaseAllKeys() {
    tNoYieldScope scope(NoYield);
    Keyboard.ReleaseAllKeys();
    // The scan-code records are cleared too, so a later release uses its own event's code.
    PressedCodes.fill(0);
}

void tKeyboardMapping::HostKeyDown(const tHostKeyEvent& event) {
    if (event.AutoRepeat) return;
    const tKeyCode key = KeyboardMode == HostLayoutMode ? event.LayoutCode : event.PositionCode;
    // Scan code 0 means the platform gave none, and codes of 256 and above are not recorded. Those
    // releases fall back to the event's own code.
    if (event.ScanCode != 0 && event.ScanCode < PressedCodes.size())
        PressedCodes[event.ScanCode] = static_cast<uint16_t>(key + 1);
    FormKeyDown(key);
    // Keys that act by position type nothing; the others wait for their character.
    if (KeyboardMode == HostLayoutMode && !HandledByPosition(key) && event.Character >= 0)
        FormKeyPress(static_cast<uint8_t>(event.Character));
}

void tKeyboardMapping::HostKeyUp(const tHostKeyEvent& event) {
    if (event.AutoRepeat) return;
    tKeyCode key = KeyboardMode == HostLayoutMode ? event.LayoutCode : event.PositionCode;
    if (event.ScanCode != 0 && event.ScanCode < PressedCodes.size()) {
        // std::exchange reads the press's record and clears it in one step. If the mode or the
        // host's Shift changed since the press, the release still uses the code the press entered.
        if (const uint16_t pressed = std::exchange(PressedCodes[event.ScanCode], 0))
            key = pressed - 1u;
    }
    FormKeyUp(key);
}

} // namespace kelvane
