// kelvane-run's BASIC actions: the program and variables read from memory,
// BASIC run control, and cassette files to text and back.
#include <cstring>
#include <string>

#include "basic/program.h"
#include "basic/tokeniser.h"
#include "basic/variables.h"
#include "common/strings.h"
#include "common/whole_file.h"
#include "machine/rom_lookup.h"
#include "machine/runner.h"

namespace kelvane {
namespace {

// A CSAVE file is at most a leader and a whole memory's program.
constexpr size_t MaxCassetteFile = 0x20000;

// CLOAD "X" looks for the name; the file's first letter gives it, else A.
char CassetteName(const std::filesystem::path& file) {
    // The name is the file stem's first letter in upper case: "prog.bas" gives 'P' and "x1.bas"
    // gives 'X'. An empty stem, or one starting with a digit or any other non-letter, gives 'A'.
    const std::string stem = file.stem().string();
    const char first = stem.empty() ? 'A' : stem[0];
    if (first >= 'a' && first <= 'z') return static_cast<char>(first - 0x20);
    return first >= 'A' && first <= 'Z' ? first : 'A';
}

} // namespace

int tRunner::DoBasic(const tAction& action) {
    auto& ram = TheMachine.Memory.Ram;
    // The BASIC run control is made on the first BASIC action and then kept. This lets
    // --basic-watch and --basic-errors set up stops that later --basic-break, --basic-step and
    // --basic-go runs honour.
    if (!Basic) Basic = std::make_unique<tBasicRunControl>(TheMachine.Cpu);
    switch (action.Kind) {
    case tActionKind::BasicList: {
        const auto program = ReadProgram(ram);
        // The listing is printed even when the program is damaged, so the sound part still reaches
        // standard output before the problem goes to standard error.
        Out << ListProgram(program);
        if (program.Problem.empty()) return ExitSuccess;
        Err << "kelvane-run: --basic-list: the program is damaged: " << program.Problem << '\n';
        return ExitActionFailed;
    }
    case tActionKind::BasicVars: {
        const auto variables = ReadVariables(ram);
        Out << VariablesText(ram, variables);
        if (variables.Problem.empty()) return ExitSuccess;
        Err << "kelvane-run: --basic-vars: " << variables.Problem << '\n';
        return ExitActionFailed;
    }
    case tActionKind::BasicSet: {
        // AssignmentValue only accepts a value with an '=' after a non-empty name, so equals is
        // always found here. The value part may be empty, as in "A$=".
        const auto equals = action.Text.find('=');
        const std::string problem =
            SetVariable(ram, std::string_view(action.Text).substr(0, equals), std::string_view(action.Text).substr(equals + 1));
        if (problem.empty()) return ExitSuccess;
        Err << "kelvane-run: --basic-set: " << problem << '\n';
        return ExitActionFailed;
    }
    case tActionKind::BasicWatch:
        // Watch answers false for text that is not a variable name. That is treated as a usage
        // error (status 2), not a failed action.
        if (Basic->Watch(action.Text)) return ExitSuccess;
        Err << "kelvane-run: --basic-watch: " << Quoted(action.Text) << " is not a variable name\n";
        return ExitUsage;
    case tActionKind::BasicErrors: Basic->BreakOnError = true; return ExitSuccess;
    case tActionKind::BasicBreak:
        // Count holds the line number, which BasicLineValue keeps within 0-65529, so it fits a
        // uint16_t.
        return BasicRun(tBasicMode::RunToLine, static_cast<uint16_t>(action.Count), "--basic-break");
    case tActionKind::BasicStep: return BasicRun(tBasicMode::StepLine, 0, "--basic-step");
    case tActionKind::BasicGo: return BasicRun(tBasicMode::Go, 0, "--basic-go");
    case tActionKind::BasToText: {
        // MaxCassetteFile is passed as the read limit. An unreadable file is a usage error, as the
        // help text says of files that cannot be read.
        const auto bytes = ReadFileStart(action.Text, MaxCassetteFile);
        if (!bytes) {
            Err << "kelvane-run: cannot read " << Quoted(action.Text) << '\n';
            return ExitUsage;
        }
        const auto program = ReadCassetteProgram(*bytes);
        Out << ListProgram(program);
        if (program.Problem.empty()) return ExitSuccess;
        Err << "kelvane-run: --bas-to-text: " << Quoted(action.Text) << ": " << program.Problem << '\n';
        return ExitActionFailed;
    }
    case tActionKind::TextToBas: {
        const auto bytes = ReadFileStart(action.Text, MaxCassetteFile);
        if (!bytes) {
            Err << "kelvane-run: cannot read " << Quoted(action.Text) << '\n';
            return ExitUsage;
        }
        const auto lines = TokeniseListing(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        // On a tokenising error the error names the listing's line and its problem, and the output
        // file is never opened.
        if (const auto* error = std::get_if<tListingError>(&lines)) {
            Err << "kelvane-run: --text-to-bas: " << action.Text << ", line " << error->LineInFile << ": "
                << error->Problem << "; nothing written\n";
            return ExitActionFailed;
        }
        // Target is the OUT argument that the option parser took after IN; its first letter names
        // the program for CLOAD.
        const auto image = CassetteImage(std::get<std::vector<tBasicLine>>(lines), CassetteName(action.Target));
        // WriteWholeFile reports success as 0 and failure as an errno value, which strerror turns
        // into the message.
        const int error = WriteWholeFile(action.Target, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
        if (error == 0) return ExitSuccess;
        Err << "kelvane-run: cannot write " << Quoted(action.Target) << ": " << std::strerror(error) << '\n';
        return ExitActionFailed;
    }
    default: break;
    }
    return ExitSuccess;
}

// As DebugRun: the debugger's loop until a BASIC stop, or the timeout.
int tRunner::BasicRun(tBasicMode mode, uint16_t line, std::string_view option) {
    auto& control = TheMachine.Control;
    // The run ends by cycle count at now plus the timeout, so a program that never reaches a BASIC
    // stop still returns.
    Stop = tStop::Cycles;
    StopCycles = EmulatedCycles() + TimeoutCycles();
    RestartThrottle();
    control.DebuggerActive = true;
    TheMachine.Memory.SetPaused(false);
    tBasicStop stop;
    // A Z80 breakpoint of an earlier --break is not this run's business: go on past it.
    do stop = Basic->Run(BreakFlags, mode, line);
    while (stop.Kind == tBasicStopKind::None && stop.Z80.End == tRunEnd::Stopped && !TheMachine.Memory.Paused());
    // Debugger mode is switched off, the pause cleared and any quit request dropped, so the
    // actions that follow run normally.
    control.DebuggerActive = false;
    TheMachine.Memory.SetPaused(false);
    control.QuitRequested = false;
    // A BASIC stop prints where it stopped and succeeds. Anything else counts as a timeout and
    // reports the line BASIC had reached.
    if (stop.Kind != tBasicStopKind::None) {
        Out << stop.Text() << '\n';
        return ExitSuccess;
    }
    Err << "kelvane-run: " << option << ": no BASIC stop within " << UntilTimeout << " emulated seconds (line "
        << Basic->CurrentLine() << ")\n";
    return ExitActionFailed;
}

} // namespace kelvane
