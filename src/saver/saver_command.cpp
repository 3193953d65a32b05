/*
 * Turns the Linux screen-saver command line into a target window. ParseDaemonArguments reads the
 * arguments after the daemon switch, remembering -root and the last window-id text. It falls back
 * to XSCREENSAVER_WINDOW when no id was given, and turns the text into a number with
 * ParseWindowId. An explicit id wins over the variable, which wins over -root. Problems come back
 * as the Error text rather than as a failure.
 */
#include "saver/saver_command.h"

#include <cctype>

#include "common/strings.h"

namespace kelvane {

namespace {

// Gives -1 for a non-digit or a digit not below base. For example, 'a' in base 10 is 10, so -1.
int DigitValue(char c, int base) {
    const auto u = static_cast<unsigned char>(c);
    int value = -1;
    if (std::isdigit(u)) value = c - '0';
    else if (std::isxdigit(u)) value = std::toupper(u) - 'A' + 10;
    return value < base ? value : -1;
}

} // namespace

std::string NotAWindowIdMessage(std::string_view text) {
    std::string message = "\"";
    message += text;
    message += "\" is not a window id (a decimal number, or hexadecimal after 0x)";
    return message;
}

std::optional<uint32_t> ParseWindowId(std::string_view text) {
    text = TrimBlanks(text);
    int base = 10;
    // The size must exceed 2, so a bare "0x" stays decimal and fails at the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        const int digit = DigitValue(c, base);
        if (digit < 0) return std::nullopt;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        // Tested after every digit, so the 64-bit value never exceeds about 16 times UINT32_MAX.
        // For example, "0x100000000" fails at its ninth digit.
        if (value > UINT32_MAX) return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

bool IsDaemonSaverCommand(std::span<const std::string> parameters) {
    return !parameters.empty() && parameters[0] == DaemonSaverSwitch;
}

tDaemonTarget ParseDaemonArguments(std::span<const std::string> arguments, const tEnvironment& environment) {
    tDaemonTarget target;
    std::optional<std::string> windowText;
    bool root = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // Only one dash is removed, so "--root" matches as "-root".
        if (argument.starts_with("--")) argument.remove_prefix(1);
        if (argument == "-root") {
            root = true;
        } else if (argument == "-window-id") {
            if (i + 1 == arguments.size()) {
                target.Error = "-window-id needs a window id";
                return target;
            }
            windowText = arguments[++i];
        } else if (argument.starts_with("-window-id=")) {
            // 11 is the length of "-window-id=".
            windowText = std::string{argument.substr(11)};
        } else {
            target.Error = "unknown argument \"";
            target.Error += arguments[i];
            target.Error += "\" (use -window-id ID or -root)";
            return target;
        }
    }
    if (!windowText) {
        windowText = environment(XScreenSaverWindowVariable);
        // A blank variable counts as unset.
        if (windowText && TrimBlanks(*windowText).empty()) windowText.reset();
    }
    // A malformed id is an error even when -root was given.
    if (windowText) {
        const auto id = ParseWindowId(*windowText);
        if (!id) target.Error = NotAWindowIdMessage(*windowText);
        else target.Window = *id;
        return target;
    }
    if (root) {
        target.Root = true;
        return target;
    }
    target.Error = "no window to draw in: give -window-id ID or -root, or set XSCREENSAVER_WINDOW";
    return target;
}

} // namespace kelvane
