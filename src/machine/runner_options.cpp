/*
 * Turns kelvane-run's argument list into tRunnerOptions: machine settings plus an ordered list of
 * tAction values. --rom, --cpu and --disk are handled directly; every other option is looked up in
 * OptionRules, whose value parser checks the value and fills the action's Text, Number, Address or
 * Count. A value comes either inline after "=" or as the next argument, and the first bad value
 * ends parsing with a tUsageError. Machine settings are refused once an option whose rule has
 * UsesMachine set has been seen.
 */
#include "machine/runner_options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "machine/key_typist.h"

namespace kelvane {

namespace {

using tResult = std::variant<tAction, tUsageError>;
using tValueParser = tResult (*)(tActionKind, std::string_view option, std::string_view value);

// One row of the option table: the spelling matched against the argument, the action kind it
// makes, how its value is read, and whether it counts as a machine action for the ordering check.
struct tOptionRule {
    std::string_view Name;
    tActionKind Kind;
    tValueParser Parse; // nothing for options without a value
    bool UsesMachine;   // an action on the machine: --rom must come before it
};

tUsageError Error(std::string_view option, std::string_view text) {
    // Every usage error starts with the option, e.g. "--load: needs a file name".
    return {std::string{option} + ": " + std::string{text}};
}

// The error for a value of the wrong form: what the option needs, and what it got.
tUsageError Needs(std::string_view option, std::string_view form, std::string_view value) {
    // For --dump and value "xyz" this gives: --dump: needs ADDR:LEN, both hexadecimal, not "xyz".
    return Error(option, "needs " + std::string{form} + ", not \"" + std::string{value} + "\"");
}

std::optional<uint32_t> ParseHex(std::string_view text, uint32_t max) {
    // The 0x prefix is only stripped when digits follow it. A bare "0x" stays as it is, from_chars
    // stops at the 'x', and the end check rejects it.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    uint32_t value = 0;
    // Up to five digits, so 10000h, a whole 64 KB length, can be written. Longer text is refused
    // before from_chars could overflow.
    if (text.empty() || text.size() > 5) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // from_chars takes no sign or prefix and must use every character. "3C00" gives 3C00h, while
    // "3C00h" or "3G" are refused, as is any value above max.
    if (error != std::errc{} || end != text.data() + text.size() || value > max) return std::nullopt;
    return value;
}

// Up to four hexadecimal digits.
std::optional<uint16_t> ParseHexAddress(std::string_view text) {
    const auto value = ParseHex(text, 0xFFFF);
    if (!value) return std::nullopt;
    return static_cast<uint16_t>(*value);
}

std::optional<uint32_t> ParseDecimal(std::string_view text, uint32_t max) {
    uint32_t value = 0;
    // Decimal digits only, all of them consumed. A sign or an overflow makes from_chars fail, and
    // values above max are refused, so "65530" fails a max of 65529.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value > max) return std::nullopt;
    return value;
}

std::optional<double> ParseNumber(std::string_view text) {
    // strtod needs a NUL-terminated string, which a string_view does not promise, so the text is
    // copied first.
    const std::string copy{text};
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // The whole text must be read, so forms strtod accepts like "1.5" or "2e3" pass and "10s" does
    // not. Infinity, NaN and negative numbers are refused.
    if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

std::optional<int> DriveNumber(std::string_view value) {
    // Exactly one character from '0' to '3'. "4", "01" and "" are all refused.
    if (value.size() != 1 || value[0] < '0' || value[0] > '3') return std::nullopt;
    return value[0] - '0';
}

tResult DriveValue(tActionKind kind, std::string_view option, std::string_view value) {
    const auto drive = DriveNumber(value);
    if (!drive) return Error(option, "needs a drive number 0-3, not \"" + std::string{value} + "\"");
    tAction action = MakeAction(kind);
    // Count carries the drive number for --eject.
    action.Count = static_cast<uint32_t>(*drive);
    return action;
}

tResult FileValue(tActionKind kind, std::string_view option, std::string_view value) {
    if (value.empty()) return Error(option, "needs a file name");
    return MakeAction(kind, value);
}

// --until TEXT may span lines: \n is a line break and \\ a backslash.
tResult ScreenTextValue(tActionKind kind, std::string_view, std::string_view value) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && (value[i + 1] == 'n' || value[i + 1] == '\\')) {
            text += value[++i] == 'n' ? '\n' : '\\';
            continue;
        }
        text += value[i];
    }
    return MakeAction(kind, text);
}

tResult TypedTextValue(tActionKind kind, std::string_view option, std::string_view value) {
    // The text is checked here so a character without a key is a usage error. The action still
    // holds the text as given, not the parsed keys.
    const auto keys = ParseTypedText(value);
    if (auto* error = std::get_if<std::string>(&keys)) return Error(option, *error);
    return MakeAction(kind, value);
}

// Emulated seconds are counted in cycles, which must fit a 64-bit count with room to
// spare; a billion seconds is over thirty years of the machine's time.
constexpr double MaxSeconds = 1e9;
// Slower than this the machine does nothing useful, and the pauses between hand-overs
// would grow without bound.
constexpr double MinSpeed = 0.001;

tResult NumberInRange(tActionKind kind, std::string_view option, std::string_view value, bool zeroAllowed,
                      double low, double high, std::string_view range) {
    const auto number = ParseNumber(value);
    // Zero is checked apart from low, so --timeout can refuse 0 while taking 0.5. For --speed, low
    // is MinSpeed, so 0.0005 is refused with the "of 0.001 or more" message.
    if (!number || (!zeroAllowed && *number == 0) || *number < low || *number > high)
        return Needs(option, "a number " + std::string{range}, value);
    tAction action = MakeAction(kind);
    action.Number = *number;
    return action;
}

tResult SecondsValue(tActionKind kind, std::string_view option, std::string_view value) {
    return NumberInRange(kind, option, value, true, 0, MaxSeconds, "from 0 to 1000000000");
}

tResult TimeoutValue(tActionKind kind, std::string_view option, std::string_view value) {
    return NumberInRange(kind, option, value, false, 0, MaxSeconds, "above 0 and up to 1000000000");
}

tResult SpeedValue(tActionKind kind, std::string_view option, std::string_view value) {
    // The upper bound is the largest double, so any finite speed of 0.001 or more is taken.
    return NumberInRange(kind, option, value, false, MinSpeed, std::numeric_limits<double>::max(),
                         "of 0.001 or more");
}

tResult FileAtAddressValue(tActionKind kind, std::string_view option, std::string_view value) {
    const auto at = value.rfind('@');
    const auto address = at == std::string_view::npos ? std::nullopt : ParseHexAddress(value.substr(at + 1));
    if (!address || at == 0) return Needs(option, "FILE@ADDR with a hexadecimal ADDR", value);
    tAction action = MakeAction(kind, value.substr(0, at));
    action.Address = *address;
    action.HasAddress = true;
    return action;
}

// ADDR:N with a hexadecimal ADDR and N read by parseCount, at most 10000h.
tResult AddressAndCount(tActionKind kind, std::string_view option, std::string_view value,
                        std::optional<uint32_t> (*parseCount)(std::string_view, uint32_t), std::string_view form) {
    // Both parts need the colon, and the count may be up to 10000h. For --dump, "3C00:400" gives
    // Address 3C00h and Count 400h (1024 bytes); for --disasm, "3C00:20" gives 20 instructions.
    const auto colon = value.find(':');
    const auto address = colon == std::string_view::npos ? std::nullopt : ParseHexAddress(value.substr(0, colon));
    const auto count = colon == std::string_view::npos ? std::nullopt : parseCount(value.substr(colon + 1), 0x10000);
    if (!address || !count) return Needs(option, form, value);
    tAction action = MakeAction(kind);
    action.Address = *address;
    action.Count = *count;
    return action;
}

tResult DumpValue(tActionKind kind, std::string_view option, std::string_view value) {
    return AddressAndCount(kind, option, value, ParseHex, "ADDR:LEN, both hexadecimal");
}

tResult DisasmValue(tActionKind kind, std::string_view option, std::string_view value) {
    return AddressAndCount(kind, option, value, ParseDecimal, "ADDR:COUNT, a hexadecimal address and a decimal count");
}

tResult AsmValue(tActionKind kind, std::string_view option, std::string_view value) {
    // The address is optional: "LD A,5" keeps the whole text with HasAddress left as MakeAction
    // set it. "LD A,5@7000" splits at the last '@'. An '@' followed by something that is not
    // hexadecimal is refused rather than kept as part of the text.
    tAction action = MakeAction(kind, value);
    if (const auto at = value.rfind('@'); at != std::string_view::npos) {
        const auto address = ParseHexAddress(value.substr(at + 1));
        if (!address) return Needs(option, "TEXT@ADDR with a hexadecimal ADDR", value);
        action.Text = std::string{value.substr(0, at)};
        action.Address = *address;
        action.HasAddress = true;
    }
    return action;
}

tResult BreakValue(tActionKind kind, std::string_view option, std::string_view value) {
    const auto address = ParseHexAddress(value);
    if (!address) return Needs(option, "a hexadecimal address", value);
    tAction action = MakeAction(kind);
    action.Address = *address;
    action.HasAddress = true;
    return action;
}

// ADDR or ADDR-ADDR: Address the first, Count the last.
tResult IoRangeValue(tActionKind kind, std::string_view option, std::string_view value) {
    // Without a dash, substr(0, npos) is the whole value and the range is that one address.
    // "37E0-37EF" gives Address 37E0h and Count 37EFh (the last address, not a length). A range
    // that runs backwards, such as "37EF-37E0", is refused.
    const size_t dash = value.find('-');
    const auto first = ParseHexAddress(value.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : ParseHexAddress(value.substr(dash + 1));
    if (!first || !last || *last < *first) return Needs(option, "a hexadecimal address or range ADDR-ADDR", value);
    tAction action = MakeAction(kind);
    action.Address = *first;
    action.HasAddress = true;
    action.Count = *last;
    return action;
}

// Each traced instruction prints a line; a million is more than anyone reads.
constexpr uint32_t MaxTrace = 1000000;

tResult TraceValue(tActionKind kind, std::string_view option, std::string_view value) {
    const auto count = ParseDecimal(value, MaxTrace);
    // ParseDecimal caps the count at MaxTrace, and zero is refused on its own, so the count runs
    // from 1 to 1000000.
    if (!count || *count == 0) return Needs(option, "a decimal count from 1 to 1000000", value);
    tAction action = MakeAction(kind);
    action.Count = *count;
    return action;
}

tResult BasicLineValue(tActionKind kind, std::string_view option, std::string_view value) {
    // 65529 is the top line number this option accepts. Count carries the line, and DoBasic
    // narrows it to 16 bits.
    const auto line = ParseDecimal(value, 65529);
    if (!line) return Needs(option, "a line number from 0 to 65529", value);
    tAction action = MakeAction(kind);
    action.Count = *line;
    return action;
}

tResult TextValue(tActionKind kind, std::string_view option, std::string_view value) {
    if (value.empty()) return Error(option, "needs a value");
    return MakeAction(kind, value);
}

tResult AssignmentValue(tActionKind kind, std::string_view option, std::string_view value) {
    const auto equals = value.find('=');
    // The '=' must exist and not come first, so the name is never empty. DoBasic relies on this
    // when it splits the text.
    if (equals == std::string_view::npos || equals == 0) return Needs(option, "NAME=VALUE", value);
    return MakeAction(kind, value);
}

// Options are matched by exact spelling. UsesMachine is false for the options that only set up
// later runs or work on files alone (timeout, speed, tape, printer, profile, cassette conversion),
// so those may appear before --rom, --cpu or --disk.
constexpr auto OptionRules = std::to_array<tOptionRule>({
    {"--load", tActionKind::Load, FileValue, true},
    {"--mem", tActionKind::Mem, FileAtAddressValue, true},
    {"--type", tActionKind::Type, TypedTextValue, true},
    {"--seconds", tActionKind::Seconds, SecondsValue, true},
    {"--until", tActionKind::Until, ScreenTextValue, true},
    {"--timeout", tActionKind::Timeout, TimeoutValue, false},
    {"--tape-out", tActionKind::TapeOut, FileValue, false},
    {"--tape-in", tActionKind::TapeIn, FileValue, false},
    {"--screen", tActionKind::Screen, nullptr, true},
    {"--regs", tActionKind::Regs, nullptr, true},
    {"--dump", tActionKind::Dump, DumpValue, true},
    {"--disasm", tActionKind::Disasm, DisasmValue, true},
    {"--asm", tActionKind::Asm, AsmValue, true},
    {"--speed", tActionKind::Speed, SpeedValue, false},
    {"--printer", tActionKind::Printer, FileValue, false},
    {"--break", tActionKind::Break, BreakValue, true},
    {"--break-io", tActionKind::BreakIo, IoRangeValue, true},
    {"--trace", tActionKind::Trace, TraceValue, true},
    {"--step-over", tActionKind::StepOver, nullptr, true},
    {"--basic-list", tActionKind::BasicList, nullptr, true},
    {"--basic-vars", tActionKind::BasicVars, nullptr, true},
    {"--basic-break", tActionKind::BasicBreak, BasicLineValue, true},
    {"--basic-step", tActionKind::BasicStep, nullptr, true},
    {"--basic-go", tActionKind::BasicGo, nullptr, true},
    {"--basic-watch", tActionKind::BasicWatch, TextValue, true},
    {"--basic-errors", tActionKind::BasicErrors, nullptr, true},
    {"--basic-set", tActionKind::BasicSet, AssignmentValue, true},
    {"--bas-to-text", tActionKind::BasToText, FileValue, false},
    {"--text-to-bas", tActionKind::TextToBas, FileValue, false},
    {"--eject", tActionKind::Eject, DriveValue, true},
    {"--profile", tActionKind::Profile, FileValue, false},
});

} // namespace

std::variant<tRunnerOptions, tUsageError> ParseRunnerOptions(std::span<const std::string> arguments) {
    tRunnerOptions options;
    bool machineUsed = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        std::optional<std::string_view> inlineValue;
        // Only arguments starting with "--" are split, and at the first '=': "--until=A=B" gives
        // option "--until" with value "A=B". "-h=x" is not split.
        if (const auto equals = argument.find('='); argument.starts_with("--") && equals != std::string_view::npos) {
            inlineValue = argument.substr(equals + 1);
            argument = argument.substr(0, equals);
        }
        // --help and --version only set flags; parsing goes on, and later arguments can still
        // cause a usage error.
        if (argument == "--help" || argument == "-h") {
            options.Help = true;
            continue;
        }
        if (argument == "--version") {
            options.Version = true;
            continue;
        }
        // Without an inline value the next argument is taken whatever it looks like, and i moves
        // past it: "--type --screen" types the text "--screen".
        const auto takeValue = [&]() -> std::optional<std::string_view> {
            if (inlineValue) return inlineValue;
            if (i + 1 < arguments.size()) return arguments[++i];
            return std::nullopt;
        };
        if (argument == "--rom") {
            const auto value = takeValue();
            // A missing or empty file name is reported before the order check; --cpu, just below,
            // checks the order first.
            if (!value || value->empty()) return Error(argument, "needs a file name");
            if (machineUsed) return Error(argument, "must come before the actions");
            options.Rom = std::string{*value};
            continue;
        }
        if (argument == "--cpu") {
            const auto value = takeValue();
            if (machineUsed) return Error(argument, "must come before the actions");
            if (!value || (*value != "specified" && *value != "complete"))
                return Error(argument, "needs \"specified\" or \"complete\"");
            options.CompleteCpu = *value == "complete";
            options.CpuGiven = true;
            continue;
        }
        // --disk takes a drive and a file, --disk-protect only a drive. With "--disk=1 a.dsk" the
        // drive comes inline and the file is still the next argument. A protect entry has an empty
        // file name and the protect flag set.
        if (argument == "--disk" || argument == "--disk-protect") {
            const auto value = takeValue();
            const auto drive = value ? DriveNumber(*value) : std::nullopt;
            if (!drive) return Error(argument, "needs a drive number 0-3");
            if (machineUsed) return Error(argument, "must come before the actions");
            if (argument == "--disk-protect") {
                options.Disks.push_back({*drive, {}, true});
                continue;
            }
            // The disk file is always taken from the next argument, even when the drive was given
            // inline.
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) return Error(argument, "needs a drive number and a file name");
            options.Disks.push_back({*drive, arguments[++i], false});
            continue;
        }
        const tOptionRule* rule = nullptr;
        // The search goes on after a match, but each name occurs once in the table, so the match
        // found is the only one.
        for (const auto& candidate : OptionRules)
            if (candidate.Name == argument) rule = &candidate;
        if (!rule) {
            // Anything starting with '-' and not in the table is an unknown option; any other word
            // is a stray argument.
            if (argument.starts_with("-")) return tUsageError{"unknown option " + std::string{argument}};
            return tUsageError{"unexpected argument \"" + std::string{argument} + "\""};
        }
        // Options without a parser keep this bare action. For those, an inline value such as
        // "--screen=x" is an error, and a following argument is left to be read as the next
        // option.
        tResult parsed = MakeAction(rule->Kind);
        if (rule->Parse) {
            const auto value = takeValue();
            if (!value) return Error(argument, "needs a value");
            parsed = rule->Parse(rule->Kind, argument, *value);
        } else if (inlineValue) {
            return Error(argument, "takes no value");
        }
        if (auto* error = std::get_if<tUsageError>(&parsed)) return *error;
        // --text-to-bas needs a second file: the parser took IN as Text, and OUT is the next
        // argument, which must be non-empty.
        if (rule->Kind == tActionKind::TextToBas) { // IN.txt OUT.bas
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) return Error(argument, "needs IN.txt OUT.bas");
            std::get<tAction>(parsed).Target = arguments[++i];
        }
        options.Actions.push_back(std::get<tAction>(parsed));
        // Once any machine action has appeared the flag stays set, so every later --rom, --cpu or
        // --disk is refused.
        machineUsed = machineUsed || rule->UsesMachine;
    }
    return options;
}

std::string RunnerHelp() {
    // The limits the help states, such as 0.001, 1000000000, 1-1000000 and 0-3, are the ones the
    // value parsers above enforce, so changing one means changing the other.
    return R"(Usage: kelvane-run [--rom FILE] [--cpu specified|complete] ACTION...

Runs the Kelvane TRS-80 Model I emulator without a window and carries out the
actions in the order given. The machine starts as the desktop program starts
it: blank screen, the ROM image loaded and patched, PC at 0000h. Nothing runs
except during --type, --seconds and --until; each run continues at PC.

Machine:
  --rom FILE            use FILE as the ROM image (raw bytes from 0000h) instead
                        of looking for Romimage.mem beside the program, in
                        $XDG_DATA_HOME/kelvane and in $XDG_DATA_DIRS/kelvane, or
                        the built-in ROM; must come before the actions
  --cpu MODE            the processor: "specified" (default without disks), the
                        processor as this machine specifies it, or "complete", a
                        real Z80 with interrupts, R, the I/O group and the
                        undocumented flags; must come before the actions
  --disk N FILE         put the disk image FILE (JV1, JV3 or DMK) in drive N (0-3);
                        any --disk makes the machine one with the Expansion
                        Interface: 48 KB, the 40 Hz clock and the controller,
                        and the complete processor (unless --cpu says
                        otherwise); with a disk in drive 0 the machine boots
                        from it, else BASIC starts; must come before the actions
  --disk-protect N      write protect the disk in drive N
  --eject N             take the disk out of drive N
  --load FILE           load a load module (.cmd or .trs); execution continues
                        at its entry point
  --mem FILE@ADDR       copy the raw bytes of FILE into memory from hexadecimal
                        ADDR (bytes beyond FFFFh are dropped)

Running (emulated time: one second is 1,769,912 clock cycles):
  --type TEXT           type TEXT on the keyboard, as fast as the running
                        program takes keys: each key is held until the program
                        has read it and the ROM's debounce pause is over, the
                        next is pressed once the program has seen it let go,
                        so no pauses are needed between lines; a program that
                        does not read the keyboard for the timeout fails the
                        action; escapes: \n ENTER,
                        {ENTER} {BREAK} {CLEAR} {UP} {DOWN} {LEFT} {RIGHT}
                        {SHIFTUP} (SHIFT and up arrow), and
                        \\ a backslash, which this machine has no key for (a
                        character without a key is a usage error); letters are
                        typed without SHIFT (the machine is upper case),
                        !"#$%&'()*+<=>? with SHIFT
  --seconds N           run N emulated seconds (fractions allowed, at most
                        1000000000)
  --until TEXT          run until TEXT appears on the screen; if it has not
                        appeared within the timeout, print the screen to
                        standard error and exit with status 1; the screen's
                        lines are searched without their trailing blanks, and
                        \n in TEXT matches a line break ('READY\n>'), \\ a
                        backslash
  --timeout N           emulated seconds the following --until, --break and
                        --step-over actions wait at most, and the following
                        --type actions wait for the program to read a key
                        (default 30)
  --speed N             hold N times the real machine's speed, N 0.001 or more
                        (default: as fast as possible)

Debugging (the debugger's run control, without its window):
  --break ADDR          run until PC reaches hexadecimal ADDR (the instruction
                        there has not run yet); the first instruction always
                        runs, so a PC already at ADDR runs until it comes back;
                        exit with status 1 if the timeout passes first
  --break-io ADDR[-ADDR]  run until the program reads or writes a memory-mapped
                        device address in the hexadecimal range (reads of
                        37E0h-38FFh, writes below 4000h: the Expansion
                        Interface and its controller at 37E0h-37EFh, the
                        printer, the keyboard, the video memory); stops after
                        the instruction that made the access, prints the access
                        and the registers; the first instruction counts like
                        any other; status 1 if the timeout passes first
  --trace N             execute N instructions (decimal), printing for each,
                        before it runs, its address, bytes and text as --disasm
                        does; then the registers as --regs does
  --step-over           one "Step over": a CALL, CALL cc, RST or LDIR at PC runs
                        until the instruction after it is reached (status 1 if
                        the timeout passes first); any other instruction is
                        executed alone
  --profile FILE        from here on, count the emulated cycles spent at each
                        instruction address in the runs of --type, --seconds
                        and --until; at the end of the run write FILE with one
                        line per address that ran, most cycles first: the
                        address, its cycles, its share of all counted cycles in
                        percent and the instruction there (a file that cannot
                        be written fails the run); emulation is slower while
                        it counts

BASIC (the interpreter's program, variables and lines, read from its RAM):
  --basic-list          the program in memory as LIST shows it; a damaged
                        program is listed as far as it is sound, the problem
                        goes to standard error and the status is 1
  --basic-vars          every variable as NAME = value (suffix $ % #, none for
                        single precision), every array element as
                        NAME(i,j) = value, values as PRINT shows them, strings
                        in quotes
  --basic-set NAME=VALUE  change a variable or element (A, B$, N%(2,1)):
                        numbers of any form that fits; a string only within its
                        length and only when it is held in string space
  --basic-watch NAME    from now on the BASIC runs below stop when NAME's value
                        has changed, before the next line starts
  --basic-errors        from now on the BASIC runs below stop on an error,
                        before its message is printed
  --basic-break LINE    run until BASIC line LINE is about to run (or a watch
                        or error stop comes first); status 1 on the timeout
  --basic-step          run until the next line is about to run, or the
                        program has ended; status 1 on the timeout
  --basic-go            run until a watch or error stop; status 1 on the timeout
                        each of these three prints where it stopped
  --bas-to-text FILE    print the listing of a CSAVE cassette file (.bas)
  --text-to-bas IN OUT  tokenise the listing IN (one numbered line a line,
                        "^" for the up arrow) into the cassette file OUT that
                        CLOAD takes, named by OUT's first letter; lines are
                        sorted as typing them would; a bad line is named with
                        its problem and nothing is written (status 1)

Cassette (the ROM's CSAVE and CLOAD):
  --tape-out FILE       answer the cassette save dialog with FILE
  --tape-in FILE        answer the cassette load dialog with FILE
                        without these a save or load is cancelled; a save
                        appends .bas to a FILE whose fourth character from the
                        end is not a "." (prog becomes prog.bas); a device or
                        a pipe (/dev/stdout) is written as named; the bytes are
                        the raw cassette stream, also known as a .cas image

Printer (the port at 37E8h, where LPRINT and LLIST print):
  --printer FILE        append what the machine prints from here on to FILE,
                        a line as each printed line ends: carriage return or
                        line feed ends a line (CR LF ends one), form feed adds
                        an empty line, a line over 80 characters goes on in the
                        next line, other control codes are left out; a line
                        still open at the end is written too. Without it the
                        printer is ready and what is printed is dropped

Output (standard output):
  --screen              the screen: 16 lines of 64 characters; block graphics
                        as Unicode sextant characters, other codes outside
                        20h-7Fh as "."
  --regs                registers, flags and the emulated cycle count
  --dump ADDR:LEN       LEN bytes from ADDR as hex lines (both hexadecimal)
  --disasm ADDR:COUNT   COUNT instructions (decimal) from hexadecimal ADDR: the
                        address, the bytes and the instruction text
  --asm TEXT[@ADDR]     the bytes that the instruction TEXT assembles to at
                        hexadecimal ADDR; a text that does not assemble prints a
                        message on standard error

  --help                show this text
  --version             show the version

Exit status: 0 when every action succeeded, 1 when an action failed (an
--until, --break or --step-over timed out, an --asm text did not assemble, a
cassette or printer file could not be written), 2 for a usage error, a file
that cannot be read (a --tape-in file included) or a --printer file that
cannot be opened. After a cassette failure the machine runs on and the
remaining actions are still carried out.

Examples:
  kelvane-run --until 'MEMORY SIZE?' --type '\n' --until '>' \
              --type 'PRINT 6*7\n' --until ' 42' --screen
  kelvane-run --load game.cmd --seconds 10 --screen --regs
  kelvane-run --load game.cmd --break 6000 --trace 20 --step-over --regs
  kelvane-run --until 'MEMORY SIZE?' --type '\n' --until '>' --tape-out prog.bas \
              --type '10 PRINT "HI"\n' --type 'CSAVE "A"\n' --until 'CSAVE "A"\nREADY'
)";
}

tAction MakeAction(tActionKind kind, std::string_view text, double number) {
    // Only Kind, Text and Number are set here; Address, Count, HasAddress and Target keep
    // tAction's defaults until a value parser or ParseRunnerOptions sets them. Calls that give
    // only the kind use the default text and number declared with this function.
    tAction action;
    action.Kind = kind;
    action.Text = std::string{text};
    action.Number = number;
    return action;
}

} // namespace kelvane
