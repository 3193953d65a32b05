/*
 * Builds the BASIC window's listing, variable rows and status line from the machine's RAM, and
 * runs BASIC through the Z80 debugger's RunFromOutside so that the run counts as that debugger's
 * own. Every command that changes something ends in Refresh, which rebuilds all three collections
 * and tells the view. The button states follow the memory's paused flag and the console's
 * DebuggerActive flag.
 */
#include "debugger/basic_debugger.h"

#include "common/strings.h"

namespace kelvane {
namespace {

const char* TypeName(tBasicType type) {
    switch (type) {
    case tBasicType::Integer: return "integer";
    case tBasicType::String: return "string";
    case tBasicType::Single: return "single";
    case tBasicType::Double: return "double";
    }
    // A value outside the four enumerators gets an empty type name.
    return "";
}

std::string Shown(const tRamImage& ram, tBasicType type, uint16_t address) {
    std::string value = ValueText(ram, type, address);
    return type == tBasicType::String ? Quoted(value) : value;
}


} // namespace

// The status reads "Running" or "Stopped", then ", direct mode" or ", line n", then the last error
// or "none", then the free memory. An error line of 0 means no error.
std::string BasicStatus(const tRamImage& ram, bool paused) {
    const uint16_t line = WordAt(ram, CurrentLinePointer);
    std::string status = paused ? "Stopped" : "Running";
    status += line == DirectModeLine ? std::string(", direct mode") : ", line " + std::to_string(line);
    const uint16_t errorLine = WordAt(ram, ErrorLinePointer);
    status += " | Last error: ";
    if (errorLine == 0) status += "none";
    else {
        // The error's name is framed by '?' and " ERROR"; " IN n" is left out when the error came
        // in direct mode.
        status.append(1, '?').append(ErrorCodeName(ram[ErrorCodeAddress])).append(" ERROR");
        if (errorLine != DirectModeLine) status += " IN " + std::to_string(errorLine);
    }
    return status + " | Free: " + std::to_string(FreeMemory(ram)) + " bytes";
}

tBasicDebugger::tBasicDebugger(tDebugger& z80) : Z80(z80), Control(z80.Machine.Cpu) {}

// The buttons are Go, Pause, StepLine and RunToLine in that order. Go, StepLine and RunToLine need
// the debugger on with memory paused, Pause needs it on and running, and all four are off while
// the debugger is off.
tBasicButtons tBasicDebugger::Buttons() const {
    const bool paused = Z80.Machine.Memory.Paused() && Z80.Machine.Control.DebuggerActive;
    return {paused, !paused && Z80.Machine.Control.DebuggerActive, paused, paused};
}

void tBasicDebugger::Refresh() {
    const auto& ram = Z80.Machine.Memory.Ram;
    const uint16_t current = Control.CurrentLine();
    const auto program = ReadProgram(ram);
    Listing.clear();
    for (const auto& line : program.Lines)
        Listing.push_back({line.Number, ListLine(line), line.Number == current, Control.Breakpoints.contains(line.Number)});
    // A damaged program still lists the lines that were read, then one row numbered 0 that names
    // the problem.
    if (!program.Problem.empty()) Listing.push_back({0, std::string("(damaged: ").append(program.Problem).append(1, ')'), false, false});

    const auto variables = ReadVariables(ram);
    Variables.clear();
    for (const auto& v : variables.Simple) Variables.push_back({v.Name, TypeName(v.Type), Shown(ram, v.Type, v.Address)});
    for (const auto& a : variables.Arrays) {
        // The header's index is taken before it is pushed, so each element row can point back to
        // it.
        const int parent = static_cast<int>(Variables.size());
        std::string shape;
        for (const auto size : a.Dimensions) {
            if (!shape.empty()) shape += ',';
            // Each dimension is shown as its size less one, that is, its highest subscript: sizes
            // {11, 6} give "(10,5)".
            shape += std::to_string(size - 1);
        }
        Variables.push_back({a.Name + "(" + shape + ")", TypeName(a.Type), std::to_string(a.Elements()) + " elements",
                             -1, a.Elements()});
        // Each element's address steps by the type's numeric value. The sum is cast to 16 bits, so
        // it wraps past the top of memory.
        for (uint32_t i = 0; i < a.Elements(); ++i)
            Variables.push_back({a.Name + SubscriptText(a, i), TypeName(a.Type),
                                 Shown(ram, a.Type, static_cast<uint16_t>(a.Address + i * static_cast<uint32_t>(a.Type))),
                                 parent, 0});
    }
    // A damaged variable area adds one row that names the problem, after the rows that were read.
    if (!variables.Problem.empty()) Variables.push_back({"(damaged)", "", variables.Problem});
    Status = BasicStatus(ram, Z80.Machine.Memory.Paused());
    if (!LastStop.empty()) Status += " | " + LastStop;
    if (View) View->BasicChanged();
}

// Edited register boxes are committed first. While a run is already on the stack, nothing starts.
void tBasicDebugger::RunBasic(tBasicMode mode, uint16_t line) {
    Z80.CommitRegisters();
    if (Z80.Running()) return;
    tBasicStop stop;
    // Memory is unpaused before the run, or the loop would hold at once.
    Z80.Machine.Memory.SetPaused(false);
    Z80.RunFromOutside([&] {
        stop = Control.Run(Z80.BreakFlags, mode, line);
        return stop.Z80.End;
    });
    // When the program is closing, nothing is refreshed.
    if (stop.Z80.End == tRunEnd::Quit) return;
    // A stop of kind None clears the last-stop text instead of keeping the previous one.
    LastStop = stop.Kind == tBasicStopKind::None ? std::string{} : stop.Text();
    Refresh();
}

void tBasicDebugger::Go() {
    if (Z80.Running()) {
        // The Z80 debugger unpauses the held run, and its loop goes on once control returns to it.
        Z80.Go(); // a held run goes on
        return;
    }
    RunBasic(tBasicMode::Go, 0);
}

void tBasicDebugger::Pause() {
    Z80.Pause();
    Refresh();
}

void tBasicDebugger::StepLine() { RunBasic(tBasicMode::StepLine, 0); }

void tBasicDebugger::RunToLine(uint16_t line) { RunBasic(tBasicMode::RunToLine, line); }

void tBasicDebugger::ToggleBreakpoint(uint16_t line) {
    Control.ToggleBreakpoint(line);
    Refresh();
}

// The view is refreshed whether or not the change succeeded; the returned text is empty on
// success.
std::string tBasicDebugger::SetValue(const std::string& name, const std::string& value) {
    std::string problem = SetVariable(Z80.Machine.Memory.Ram, name, value);
    Refresh();
    return problem;
}

} // namespace kelvane
