#pragma once
// Qt key events in the terms of the keyboard mapping: the key codes of the key's
// position (from the native scan code) and of the host layout, and the character.
#include <QKeyEvent>

#include "console/keyboard_mapping.h"

namespace kelvane {

tHostKeyEvent HostKeyEventFrom(const QKeyEvent& event);

// The key code a Qt key stands for, as a US keyboard names it; vk::Unknown if none.
tKeyCode KeyCodeForQtKey(int key, Qt::KeyboardModifiers modifiers);

} // namespace kelvane
