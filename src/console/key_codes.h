#pragma once
// Host key codes as the keyboard mapping knows them: the virtual-key numbering of
// the desktop the machine's keyboard tables were written for (08h Backspace, 10h
// Shift, 41h-5Ah letters, 60h-6Fh numeric pad, BAh-C0h punctuation ...). Key events
// of our own desktop are translated into these codes before they reach the mapping.
#include <cstdint>

namespace kelvane {

using tKeyCode = uint32_t;

namespace vk {
inline constexpr tKeyCode Backspace = 0x08;
inline constexpr tKeyCode Tab = 0x09;
inline constexpr tKeyCode Enter = 0x0D;
inline constexpr tKeyCode Shift = 0x10;
inline constexpr tKeyCode Control = 0x11;
inline constexpr tKeyCode Alt = 0x12;
inline constexpr tKeyCode Pause = 0x13;
inline constexpr tKeyCode CapsLock = 0x14;
inline constexpr tKeyCode Escape = 0x1B;
inline constexpr tKeyCode Space = 0x20;
inline constexpr tKeyCode PageUp = 0x21;
inline constexpr tKeyCode PageDown = 0x22;
inline constexpr tKeyCode End = 0x23;
inline constexpr tKeyCode Home = 0x24;
inline constexpr tKeyCode Left = 0x25;
inline constexpr tKeyCode Up = 0x26;
inline constexpr tKeyCode Right = 0x27;
inline constexpr tKeyCode Down = 0x28;
inline constexpr tKeyCode Insert = 0x2D;
inline constexpr tKeyCode Delete = 0x2E;
inline constexpr tKeyCode Digit0 = 0x30; // 30h..39h
inline constexpr tKeyCode LetterA = 0x41; // 41h..5Ah
inline constexpr tKeyCode Meta = 0x5B;
inline constexpr tKeyCode Menu = 0x5D;
inline constexpr tKeyCode Numpad0 = 0x60; // 60h..69h
inline constexpr tKeyCode NumpadStar = 0x6A;
inline constexpr tKeyCode NumpadPlus = 0x6B;
inline constexpr tKeyCode NumpadMinus = 0x6D;
inline constexpr tKeyCode NumpadPoint = 0x6E;
inline constexpr tKeyCode NumpadSlash = 0x6F;
inline constexpr tKeyCode F1 = 0x70; // 70h..7Bh
inline constexpr tKeyCode NumLock = 0x90;
inline constexpr tKeyCode ScrollLock = 0x91;
inline constexpr tKeyCode Semicolon = 0xBA;
inline constexpr tKeyCode Equals = 0xBB;
inline constexpr tKeyCode Comma = 0xBC;
inline constexpr tKeyCode Minus = 0xBD;
inline constexpr tKeyCode Point = 0xBE;
inline constexpr tKeyCode Slash = 0xBF;
inline constexpr tKeyCode BackQuote = 0xC0;
inline constexpr tKeyCode LeftBracket = 0xDB;
inline constexpr tKeyCode Backslash = 0xDC;
inline constexpr tKeyCode RightBracket = 0xDD;
inline constexpr tKeyCode Quote = 0xDE;
inline constexpr tKeyCode Less102 = 0xE2; // the extra key left of Z on 102-key boards
// A key no table knows: its release matches no slot.
inline constexpr tKeyCode Unknown = 0xFF;
} // namespace vk

// The key code of the key at a physical position, given as the native scan code
// of X11 and Wayland (evdev code + 8), for the US PC layout that the codes name.
// Unknown positions give vk::Unknown.
tKeyCode KeyCodeAtPosition(uint32_t scanCode);

// The host's key code for a typed character as a US keyboard would produce it
// (only the key, not the Shift it needs). Characters without a key give
// vk::Unknown.
tKeyCode KeyCodeForCharacter(uint8_t character);

} // namespace kelvane
