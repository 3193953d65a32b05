/*
 * Turns the command line into a run mode and, for the modes that need it, takes an exclusive flock
 * so that only one such instance runs. PassStartupGate is the entry point. It handles a leading
 * "--" option first, then calls DecideStartup, which matches ParseSwitch's result against the
 * SwitchRules table. Configuration ends at once. For a mode that asks for the lock, it finds the
 * lock path, checks or creates the private parent directory when XDG_RUNTIME_DIR is unset, and
 * calls Acquire on the caller's lock object, which keeps the descriptor until Release.
 */
#include "machine/startup.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <string>
#include <system_error>

namespace kelvane {

namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// True only for a non-empty run of digits, so after C or S an empty text behind the colon is
// refused.
bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// WantsHandle: the switch takes a window id, after a colon or as the next parameter.
// SingleInstance: the mode takes the lock.
struct tSwitchRule {
    char Letter;
    tRunMode Mode;
    bool SingleInstance;
    bool WantsHandle;
};

// A and C end the program before the lock is taken; S and P run under it.
constexpr std::array<tSwitchRule, 4> SwitchRules{{
    {'A', tRunMode::PasswordChange, false, true},
    {'C', tRunMode::Configuration, false, false},
    {'S', tRunMode::Saver, true, false},
    {'P', tRunMode::Preview, true, true},
}};

} // namespace

std::optional<tSwitch> ParseSwitch(std::string_view parameter) {
    std::string_view rest = parameter;
    // One leading '/' or '-' is dropped and the letter is matched ignoring case, so "-p:123" gives
    // 'P', Number "123" and HasColon true.
    if (!rest.empty() && (rest.front() == '/' || rest.front() == '-')) rest.remove_prefix(1);
    if (rest.empty()) return std::nullopt;
    const char letter = Upper(rest.front());
    rest.remove_prefix(1);
    const auto rule = std::find_if(SwitchRules.begin(), SwitchRules.end(),
                                   [letter](const tSwitchRule& r) { return r.Letter == letter; });
    if (rule == SwitchRules.end()) return std::nullopt;
    if (rest.empty()) return tSwitch{letter, {}, false};
    // Other text after a switch letter, as in "space.cmd" (S, then "pace.cmd"), makes the
    // parameter a program file instead.
    if (rest.front() != ':') return std::nullopt;
    rest.remove_prefix(1);
    // A window id after the colon is checked where it is used, so that "/P:" or
    // "/P:0x1A" reach the preview (and its usage error) instead of naming a file.
    if (!rule->WantsHandle && !AllDigits(rest)) return std::nullopt;
    return tSwitch{letter, std::string{rest}, true};
}

tStartup DecideStartup(std::span<const std::string> parameters) {
    tStartup startup;
    // With no parameters the defaults stand: Normal mode without the lock.
    if (parameters.empty()) return startup;
    const auto parsed = ParseSwitch(parameters[0]);
    // A parameter that is not a switch names the program file, and such a Normal start takes the
    // lock.
    if (!parsed) {
        startup.SingleInstance = true;
        startup.ProgramFile = parameters[0];
        return startup;
    }
    for (const auto& rule : SwitchRules) {
        if (rule.Letter != parsed->Letter) continue;
        startup.Mode = rule.Mode;
        startup.SingleInstance = rule.SingleInstance;
        // With a colon the handle is the text after it, even when empty ("/P:" gives "").
        // Otherwise it is the second parameter, so "/P 4711" gives "4711".
        if (rule.WantsHandle)
            startup.WindowHandle = parsed->HasColon      ? parsed->Number
                                   : parameters.size() > 1 ? parameters[1]
                                                           : std::string{};
    }
    return startup;
}

std::filesystem::path SingleInstanceLockPath(const tEnvironment& environment) {
    if (auto runtime = environment("XDG_RUNTIME_DIR"); runtime && !runtime->empty())
        return std::filesystem::path{*runtime} / SingleInstanceName;
    auto temp = environment("TMPDIR");
    const std::filesystem::path base = temp && !temp->empty() ? *temp : "/tmp";
    // The effective user id names a separate subdirectory for each user, for example
    // /tmp/kelvane-1000.
    return base / ("kelvane-" + std::to_string(::geteuid())) / SingleInstanceName;
}

bool MakePrivateDirectory(const std::filesystem::path& directory) {
    // EEXIST is accepted, so an existing directory goes through the same checks as a new one.
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat status {};
    // lstat: a symlink planted in the directory's place is refused, not followed.
    if (::lstat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    if (status.st_uid != ::geteuid()) return false;
    // Group or other permission bits are removed rather than refused; only a failing chmod fails
    // the check.
    if ((status.st_mode & 077) != 0 && ::chmod(directory.c_str(), 0700) != 0) return false;
    return true;
}

tSingleInstanceLock::tResult tSingleInstanceLock::Acquire(const std::filesystem::path& lockFile) {
    // Any lock already held is dropped first, so one object never keeps two descriptors open.
    Release();
    const int descriptor = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) return tResult::Unavailable;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before close can change it. Only EWOULDBLOCK counts as another holder; any
        // other failure means unavailable.
        const bool busy = errno == EWOULDBLOCK;
        ::close(descriptor);
        return busy ? tResult::HeldElsewhere : tResult::Unavailable;
    }
    Descriptor = descriptor;
    return tResult::Acquired;
}

tStartupGate PassStartupGate(std::span<const std::string> parameters, tSingleInstanceLock& lock,
                             const tEnvironment& environment) {
    tStartupGate gate;
    // Only the first parameter is tested. --help and --version end with status 0, while any other
    // "--" option ends with status 2 and shows the usage.
    if (!parameters.empty() && parameters[0].starts_with("--")) {
        gate.EndNow = true;
        gate.ShowVersion = parameters[0] == "--version";
        gate.ShowUsage = !gate.ShowVersion;
        if (parameters[0] != "--help" && !gate.ShowVersion) {
            gate.ExitStatus = 2;
            gate.Message = "kelvane: unknown option " + parameters[0];
        }
        return gate;
    }
    gate.Startup = DecideStartup(parameters);
    if (gate.Startup.Mode == tRunMode::Configuration) {
        gate.EndNow = true;
        return gate;
    }
    // Password change and a Normal start without parameters return here without a lock.
    if (!gate.Startup.SingleInstance) return gate;
    const auto path = SingleInstanceLockPath(environment);
    const auto runtime = environment("XDG_RUNTIME_DIR");
    const bool inRuntimeDirectory = runtime && !runtime->empty();
    // XDG_RUNTIME_DIR is used as given; only the directory under TMPDIR or /tmp is checked. A
    // failed check leaves the program running without the lock.
    if (!inRuntimeDirectory && !MakePrivateDirectory(path.parent_path())) {
        gate.Message = "kelvane: " + path.parent_path().string() +
                       " is not a private directory of this user; not checking for another instance";
        return gate;
    }
    // On success the caller's object keeps the lock after this returns.
    switch (lock.Acquire(path)) {
    case tSingleInstanceLock::tResult::Acquired: break;
    case tSingleInstanceLock::tResult::HeldElsewhere:
        gate.EndNow = true;
        gate.ExitStatus = 1;
        gate.Message = "kelvane: another Kelvane started with a parameter is already running";
        break;
    case tSingleInstanceLock::tResult::Unavailable:
        gate.Message = "kelvane: cannot open the lock file " + path.string() + "; not checking for another instance";
        break;
    }
    return gate;
}

// True only for a Normal start ended by a held lock (status 1 with a message) when errorIsTerminal
// is false.
bool GateMessageNeedsWindow(const tStartupGate& gate, bool errorIsTerminal) {
    // A screen saver turned away must not put a window over the desktop it guards.
    return gate.EndNow && gate.ExitStatus == 1 && !gate.Message.empty() && !errorIsTerminal &&
           gate.Startup.Mode == tRunMode::Normal;
}

std::string UsageText(const std::vector<std::filesystem::path>& romFiles) {
    std::string text =
        "Usage: kelvane [PROGRAM-FILE | /S | /P HANDLE | /A HANDLE | /C]\n"
        "       kelvane --saver [-window-id ID | -root]\n"
        "       kelvane --help | --version\n"
        "\n"
        "Emulates a TRS-80 Model I with a Z80 debugger.\n"
        "\n"
        "  PROGRAM-FILE  a disk program (.cmd, .trs) loaded and run at start\n"
        "  /S            full-screen screen saver\n"
        "  /P HANDLE     screen-saver preview in the X11 window HANDLE (decimal or 0x hex)\n"
        "  /A HANDLE     screen-saver password change (left to the desktop's screen locker)\n"
        "  /C            screen-saver configuration (there is none; ends at once)\n"
        "  --saver       the screen saver in a screen-saver daemon's window: -window-id ID,\n"
        "                or -root (the window in XSCREENSAVER_WINDOW, else the root window)\n"
        "  --help        show this text\n"
        "  --version     show the version\n"
        "Switches may also be written with - or as the bare letter, in any case.\n"
        "\n"
        "The ROM image is read from the first of these files that exists; without\n"
        "one the built-in free ROM is used:\n";
    // The ROM paths are listed in the given order, one indented path per line.
    for (const auto& file : romFiles) text += "  " + file.string() + "\n";
    return text;
}

void tSingleInstanceLock::Release() {
    // A lock never taken or already released is left alone, so Acquire and the destructor can both
    // call this.
    if (Descriptor < 0) return;
    ::close(Descriptor); // closing the only descriptor drops the lock
    Descriptor = -1;
}

} // namespace kelvane
