#pragma once
// How the program starts: the run mode chosen from the command line, and the lock
// that keeps a second instance started with a parameter from running.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/environment.h"

namespace kelvane {

enum class tRunMode {
    Normal,         // the console; boots the ROM or first loads ProgramFile
    Saver,          // full-screen screen saver
    Preview,        // draws a miniature machine into the window WindowHandle
    PasswordChange, // the screen-saver password dialog, then the end
    Configuration,  // nothing to configure: the program ends at once
};

struct tStartup {
    tRunMode Mode = tRunMode::Normal;
    // Take the single-instance lock before going on; a second instance started with a
    // parameter ends when the lock is held (every first parameter but A and C).
    bool SingleInstance = false;
    // Normal mode: parameter 1 as given, naming the program file to load (may be
    // empty or blank, which loads nothing).
    std::string ProgramFile;
    // Preview and password change: the text after ":" in the switch (even when
    // empty), else parameter 2 (empty when absent).
    std::string WindowHandle;
};

// A switch is, ignoring case, exactly "/X", "-X" or "X", optionally followed by ":"
// and a decimal number, with X one of A, C, P, S; after A and P (which take a window
// id) any text may follow the colon, an empty one included. Returns the upper-case
// letter and the text after the colon; nothing for any other parameter, so that
// "chess.cmd" or "space.cmd" name program files.
struct tSwitch {
    char Letter = 0;
    std::string Number;
    bool HasColon = false;
};
std::optional<tSwitch> ParseSwitch(std::string_view parameter);

// The start-up decision from the parameters after the program's own path.
tStartup DecideStartup(std::span<const std::string> parameters);

inline constexpr const char* SingleInstanceName = "XtnvujWchagQhdvxzbdk";

// The lock file: in $XDG_RUNTIME_DIR, else in a directory of this user's own
// inside $TMPDIR (or /tmp), never in the shared directory itself.
std::filesystem::path SingleInstanceLockPath(const tEnvironment& environment);

// Creates directory with mode 0700 when missing. True when it is a real directory
// (not a symlink) owned by this user and closed to everyone else afterwards.
bool MakePrivateDirectory(const std::filesystem::path& directory);

// An exclusive flock on the lock file (opened without following a symlink), held while the object lives. The kernel drops
// it when the process ends, so a crashed instance leaves no stale lock behind.
class tSingleInstanceLock {
public:
    enum class tResult {
        Acquired,      // this is the only instance
        HeldElsewhere, // another instance holds the lock
        Unavailable,   // the lock file cannot be opened: go on without a lock
    };

    tSingleInstanceLock() = default;
    tSingleInstanceLock(const tSingleInstanceLock&) = delete;
    tSingleInstanceLock& operator=(const tSingleInstanceLock&) = delete;
    ~tSingleInstanceLock() { Release(); }

    tResult Acquire(const std::filesystem::path& lockFile);
    void Release();
    bool Held() const { return Descriptor >= 0; }

private:
    int Descriptor = -1;
};

// The start-up sequence up to the windows: decides the mode and, where the sequence
// asks for it, takes the single-instance lock (which must outlive the program's run).
// EndNow: the program ends at once with ExitStatus, after printing Message (when not
// empty) on standard error. Configuration ends with 0; a second instance started
// with a parameter ends with 1. A lock file that cannot be opened does not stop the
// program: it runs without the lock and Message says so.
// A first parameter starting with "--" is an option: --help and --version end the
// program with Output on standard output; any other is a usage error (status 2).
struct tStartupGate {
    tStartup Startup;
    bool EndNow = false;
    int ExitStatus = 0;
    std::string Message;
    bool ShowUsage = false;   // print UsageText (on standard output when ExitStatus is 0)
    bool ShowVersion = false; // print the program's version on standard output
};

// A second instance started from the desktop has no terminal to say why it ends:
// its message then goes into a message box as well (not for the screen-saver modes).
bool GateMessageNeedsWindow(const tStartupGate& gate, bool errorIsTerminal);

// The usage text: the switches, the program-file parameter and the ROM files tried.
std::string UsageText(const std::vector<std::filesystem::path>& romFiles);
tStartupGate PassStartupGate(std::span<const std::string> parameters, tSingleInstanceLock& lock,
                             const tEnvironment& environment);

} // namespace kelvane
