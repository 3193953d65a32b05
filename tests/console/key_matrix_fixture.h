#pragma once
// Shared by the keyboard tests: host key events as the window translates them from
// a US keyboard, and a keyboard mapping on a key matrix of its own.
#include <gtest/gtest.h>

#include "console/keyboard_mapping.h"

namespace kelvane::test {

// Native scan codes of a US PC keyboard under X11 / Wayland.
namespace scan {
constexpr uint32_t Esc = 9, One = 10, Two = 11, Six = 15, Eight = 17, Minus = 20, Equals = 21, Backspace = 22,
                   Tab = 23, Q = 24, LeftBracket = 34, Enter = 36, Ctrl = 37, A = 38, L = 46, Semicolon = 47, Grave = 49,
                   ShiftL = 50, Z = 52, Comma = 59, Point = 60, Slash = 61, ShiftR = 62, KpStar = 63,
                   Space = 65, Kp7 = 79, Kp4 = 83, KpMinus = 82, Kp1 = 87, KpPoint = 91, Up = 111,
                   Left = 113, Delete = 119;
}

// One key event as the window would translate it from a US keyboard.
inline tHostKeyEvent Key(uint32_t scanCode, int character = -1, tKeyCode layoutCode = 0) {
    tHostKeyEvent event;
    event.ScanCode = scanCode;
    event.PositionCode = KeyCodeAtPosition(scanCode);
    event.LayoutCode = layoutCode ? layoutCode : event.PositionCode;
    event.Character = character;
    return event;
}

class tKeyMatrixTest : public ::testing::Test {
protected:
    tKeyMatrixTest() : Mapping(Keyboard, NoYield) {}

    // What the ROM's scan of a row (3801h..3880h) reads.
    uint8_t Row(uint8_t rowBit) const { return Keyboard.MatrixValue(static_cast<uint16_t>(0x3800 | rowBit)); }

    tKeyboardState Keyboard;
    bool NoYield = false;
    tKeyboardMapping Mapping;
};

} // namespace kelvane::test
