/*
 * Turns Qt key events into the machine's key codes. The layout code comes from Qt's key value:
 * letters, keypad keys while KeypadModifier is set, F1 to F12, and a table of named keys. The
 * position code comes from the native scan code, or from the Qt key when the scan code names
 * nothing. The character is taken from the event's text.
 */
#include "console/qt/qt_keys.h"

#include <utility>

namespace kelvane {
namespace {

// Several Qt keys share a code: Tab and Backtab give Tab, Alt and AltGr give Alt, Return and Enter
// give Enter.
constexpr std::pair<int, tKeyCode> SpecialKeys[] = {
    {Qt::Key_Backspace, vk::Backspace}, {Qt::Key_Tab, vk::Tab},       {Qt::Key_Backtab, vk::Tab},
    {Qt::Key_Return, vk::Enter},        {Qt::Key_Enter, vk::Enter},   {Qt::Key_Shift, vk::Shift},
    {Qt::Key_Control, vk::Control},     {Qt::Key_Alt, vk::Alt},       {Qt::Key_AltGr, vk::Alt},
    {Qt::Key_Pause, vk::Pause},         {Qt::Key_CapsLock, vk::CapsLock}, {Qt::Key_Escape, vk::Escape},
    {Qt::Key_Space, vk::Space},         {Qt::Key_PageUp, vk::PageUp}, {Qt::Key_PageDown, vk::PageDown},
    {Qt::Key_End, vk::End},             {Qt::Key_Home, vk::Home},     {Qt::Key_Left, vk::Left},
    {Qt::Key_Up, vk::Up},               {Qt::Key_Right, vk::Right},   {Qt::Key_Down, vk::Down},
    {Qt::Key_Insert, vk::Insert},       {Qt::Key_Delete, vk::Delete}, {Qt::Key_Meta, vk::Meta},
    {Qt::Key_Menu, vk::Menu},           {Qt::Key_NumLock, vk::NumLock}, {Qt::Key_ScrollLock, vk::ScrollLock},
};

// Consulted only with KeypadModifier. Both period and comma give the keypad's decimal point.
constexpr std::pair<int, tKeyCode> KeypadKeys[] = {
    {Qt::Key_Asterisk, vk::NumpadStar}, {Qt::Key_Plus, vk::NumpadPlus},
    {Qt::Key_Minus, vk::NumpadMinus},   {Qt::Key_Period, vk::NumpadPoint},
    {Qt::Key_Comma, vk::NumpadPoint},   {Qt::Key_Slash, vk::NumpadSlash},
};

// Linear search where the first match wins; a key that is not listed gives vk::Unknown.
tKeyCode Lookup(const auto& table, int key) {
    for (auto [qtKey, code] : table)
        if (qtKey == key) return code;
    return vk::Unknown;
}

bool IsLetter(int key) { return key >= Qt::Key_A && key <= Qt::Key_Z; }

// Keys whose code the layout decides, not the position: letters (they move between
// layouts), and keys Qt names by function (the keypad follows Num Lock).
tKeyCode LayoutKeyCode(int key, Qt::KeyboardModifiers modifiers) {
    // The letters' Qt values are the uppercase ASCII codes and are returned as they are.
    if (IsLetter(key)) return static_cast<tKeyCode>(key);
    if (modifiers & Qt::KeypadModifier) {
        // Keypad 7: Key_7 - Key_0 = 7, giving Numpad0 + 7.
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return vk::Numpad0 + static_cast<tKeyCode>(key - Qt::Key_0);
        if (const tKeyCode code = Lookup(KeypadKeys, key); code != vk::Unknown) return code;
    }
    // Function keys above F12 fall through to the table and come back as vk::Unknown.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return vk::F1 + static_cast<tKeyCode>(key - Qt::Key_F1);
    return Lookup(SpecialKeys, key);
}

} // namespace

tKeyCode KeyCodeForQtKey(int key, Qt::KeyboardModifiers modifiers) {
    if (const tKeyCode code = LayoutKeyCode(key, modifiers); code != vk::Unknown) return code;
    // For printable ASCII, Qt's key value equals the character (Key_Semicolon is 0x3B), so any key
    // left over is looked up by character.
    if (key >= 0x20 && key <= 0x7E) return KeyCodeForCharacter(static_cast<uint8_t>(key));
    return vk::Unknown;
}

tHostKeyEvent HostKeyEventFrom(const QKeyEvent& event) {
    tHostKeyEvent key;
    key.ScanCode = event.nativeScanCode();
    key.AutoRepeat = event.isAutoRepeat();
    // True while Alt or Ctrl is held.
    key.DesktopModifier = (event.modifiers() & (Qt::AltModifier | Qt::ControlModifier)) != 0;
    // The timestamp is cut to 32 bits, so it wraps.
    key.TimeMs = static_cast<uint32_t>(event.timestamp());
    // Without a scan code (some platforms, synthetic events) the key names its position.
    const tKeyCode byPosition = KeyCodeAtPosition(key.ScanCode);
    key.PositionCode = byPosition != vk::Unknown ? byPosition : KeyCodeForQtKey(event.key(), event.modifiers());
    const tKeyCode byLayout = LayoutKeyCode(event.key(), event.modifiers());
    // Keys with no layout meaning take their position code.
    key.LayoutCode = byLayout != vk::Unknown ? byLayout : key.PositionCode;
    const QString text = event.text();
    // Only the first character is kept, and only when it lies in Latin-1; otherwise Character
    // keeps its default.
    if (!text.isEmpty() && text[0].unicode() < 256) key.Character = text[0].unicode();
    return key;
}

} // namespace kelvane
