#pragma once
// Host keyboard -> the machine's key matrix, in the two keyboard modes:
//   TRS-80 layout (KeyboardMode 0): each host key acts as the machine key at the
//     same place on the keyboard;
//   host layout (KeyboardMode 1): printable characters are translated by what the
//     host types, with the machine's SHIFT pressed or released as the character
//     needs; Shift, the cursor keys and Delete act by position.
// At most three keys are held (KeySlots); ReadByte answers the rows from them.
#include <array>
#include <cstdint>

#include "console/key_codes.h"
#include "memory/keyboard_matrix.h"

namespace kelvane {

// Row-select bit and data bit of a machine key; Column 0 is no key.
struct tMatrixKey {
    uint8_t Row = 0;
    uint8_t Column = 0;
    bool NumericPad = false; // only in the TRS-80 layout
};

// The key table, looked up by the low byte of a key code.
tMatrixKey MatrixKeyFor(tKeyCode key);

// The character table of the host layout: the key code a character is entered
// with, and whether the machine must see SHIFT with it.
struct tCharacterKey {
    tKeyCode Key = vk::Unknown;
    bool ShiftWanted = false;
};
tCharacterKey CharacterKeyFor(uint8_t character);

enum tKeyboardModeValue : int { TrsLayoutMode = 0, HostLayoutMode = 1 };

// One host key event, already translated from the window system's terms.
struct tHostKeyEvent {
    uint32_t ScanCode = 0;                 // native scan code, 0 when the platform gives none
    tKeyCode PositionCode = vk::Unknown;   // the key code of the key's position
    tKeyCode LayoutCode = vk::Unknown;     // the key code as the host's layout names the key
    int Character = -1;                    // the character typed (0..255), -1 for none
    bool AutoRepeat = false;               // the host took it for its auto-repeat
    bool DesktopModifier = false;          // Alt or Ctrl was held
    uint32_t TimeMs = 0;                   // the host's time stamp, in milliseconds
};

class tKeyboardMapping {
public:
    // noYield: the address space's NoYield, held while a handler changes the slots.
    tKeyboardMapping(tKeyboardState& keyboard, bool& noYield);

    int KeyboardMode = HostLayoutMode;

    // The handlers of the keyboard mapping, on host key codes.
    void FormKeyDown(tKeyCode key);
    void FormKeyDownIBM(tKeyCode key);
    void FormKeyPress(uint8_t character);
    void FormKeyUp(tKeyCode key);
    void PressKeyPositional(tKeyCode key);
    void PressKeyWithShift(tKeyCode key, bool shiftWanted);

    // Whole host events. A release is paired with its press by the scan code: it
    // releases the key code its press used, whatever the host's Shift and layout
    // say about the key by then. Auto-repeat is ignored: a held key stays held.
    void HostKeyDown(const tHostKeyEvent& event);
    void HostKeyUp(const tHostKeyEvent& event);
    // No key is down, and no press is remembered for a later release.
    void ReleaseAllKeys();

    tKeyboardState& Keyboard;

private:
    struct tNoYieldScope;
    bool Press(tKeyCode key, bool numericPad, bool shiftWanted, bool translate);
    bool SlotHolds(tKeyCode key) const;
    void Enter(const tMatrixKey& key, tKeyCode code);
    bool HandledByPosition(tKeyCode key) const;

    bool& NoYield;
    // Key code each pressed scan code entered, + 1 (0: not pressed).
    std::array<uint16_t, 256> PressedCodes{};
};

} // namespace kelvane
