#pragma once
// The command line of kelvane-run, the headless runner: a ROM choice, then actions
// carried out in the order given.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelvane {

inline constexpr const char* KelvaneVersion = "0.1.0";
inline constexpr double DefaultUntilTimeout = 30.0;

enum class tActionKind {
    Load,    // File
    Mem,     // File, Address
    Type,    // Text
    Seconds, // Number
    Until,   // Text
    Timeout, // Number: limit of the following --until actions
    TapeOut, // File
    TapeIn,  // File
    Screen,
    Regs,
    Dump,   // Address, Count bytes
    Disasm, // Address, Count instructions
    Asm,    // Text, Address when HasAddress
    Speed,  // Number: times the real machine's speed
    Printer, // File: printer output appended from here on
    Break,    // Address: run until PC reaches it
    BreakIo,  // Address..Count: run until the program reads or writes a device address there
    Trace,    // Count instructions, each printed
    StepOver, // one "Step over"
    Profile,  // File: cycles per address from here on, written at the end
    Eject,    // Count: the drive emptied
    // BASIC (see runner_basic.cpp)
    BasicList,   // the program in memory as LIST shows it
    BasicVars,   // every variable and array element
    BasicBreak,  // Count: run until that line is about to run
    BasicStep,   // run to the next line start
    BasicGo,     // run to a BASIC stop: variable watch or error
    BasicWatch,  // Text: a variable to watch from now on
    BasicErrors, // stop on errors from now on
    BasicSet,    // Text: NAME=VALUE
    BasToText,   // File: list a cassette file
    TextToBas,   // File, Target: tokenise a listing into a cassette file
};

// Whether an action is one of the BASIC ones above.
constexpr bool IsBasicAction(tActionKind kind) { return kind >= tActionKind::BasicList; }

struct tAction {
    tActionKind Kind = tActionKind::Screen;
    std::string Text; // file name or text
    uint16_t Address = 0;
    bool HasAddress = false;
    uint32_t Count = 0;
    double Number = 0;
    std::string Target; // the second file of --text-to-bas
};

// An action of the given kind with its text and number (what the parser makes of
// "--type TEXT", "--seconds N" ...).
tAction MakeAction(tActionKind kind, std::string_view text = {}, double number = 0);

// A disk in a drive from the start (--disk N FILE, --disk-protect N).
struct tDiskInsert {
    int Drive = 0;
    std::string File;
    bool Protect = false;
};

struct tRunnerOptions {
    std::optional<std::string> Rom;
    bool CompleteCpu = false; // --cpu complete: the complete Z80 instead of the as-specified one
    bool CpuGiven = false;    // --cpu named; else the machine's own (complete with the Expansion Interface)
    std::vector<tDiskInsert> Disks;
    std::vector<tAction> Actions;
    bool Help = false;
    bool Version = false;
};

struct tUsageError {
    std::string Text;
};

// The arguments after the program's own path. Values follow their option as the
// next argument or after "=" (--seconds=2).
std::variant<tRunnerOptions, tUsageError> ParseRunnerOptions(std::span<const std::string> arguments);

// The --help text.
std::string RunnerHelp();

} // namespace kelvane
