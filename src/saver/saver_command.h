#pragma once
// The command-line forms of the screen saver on Linux: window ids as desktops pass
// them, the X11 screen-saver daemons' "--saver" call, and the password switch.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "machine/environment.h"

namespace kelvane {

// A window id: decimal, or hexadecimal after "0x"/"0X"; blanks around it are
// ignored. Nothing for any other text or a number above 32 bits.
std::optional<uint32_t> ParseWindowId(std::string_view text);

// The one-line complaint about a text that is not a window id.
std::string NotAWindowIdMessage(std::string_view text);

// The first parameter that starts the saver for a screen-saver daemon.
inline constexpr std::string_view DaemonSaverSwitch = "--saver";
bool IsDaemonSaverCommand(std::span<const std::string> parameters);

// Where the daemon wants the saver drawn.
struct tDaemonTarget {
    bool Root = false;   // the screen's root window
    uint32_t Window = 0; // when not Root
    std::string Error;   // not empty: the arguments are wrong, and this says why
};

// The arguments after "--saver": "-window-id ID" (also "--window-id", "=ID"), or
// "-root" / "--root"; with neither, or with -root, the window named by the
// environment variable XSCREENSAVER_WINDOW takes precedence over the real root,
// as the daemons' virtual root requires.
tDaemonTarget ParseDaemonArguments(std::span<const std::string> arguments, const tEnvironment& environment);

inline constexpr const char* XScreenSaverWindowVariable = "XSCREENSAVER_WINDOW";

// Printed for the password switch: on Linux the screen locker owns the password.
inline constexpr const char* PasswordChangeText =
    "Kelvane: the screen-saver password is managed by your desktop's screen locker; there is nothing to change here.";

} // namespace kelvane
