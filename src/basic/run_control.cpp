/*
 * Turns Z80 memory write watches into BASIC-level stops. Run sets watches on the second byte of
 * the current-line word and the saved-text-pointer word, and on the error bytes when BreakOnError
 * is set. It then calls RunUntilStop repeatedly, reading and clearing WatchHits after each return.
 * A line counts as started only after a statement-pointer write and an IsLineStart check.
 * CheckLine then refreshes each watched value and picks the stop kind. The Watches list keeps each
 * variable's last seen text between runs, and the write watches are removed whenever Run returns.
 */
#include "basic/run_control.h"

#include <algorithm>
#include <array>

#include "basic/variables.h"

namespace kelvane {
namespace {

// Each watch reports through its own bit in WatchHits, so one return from RunUntilStop can report
// several watches at once.
constexpr uint8_t LineBit = 1, StatementBit = 2, ErrorCodeBit = 4, ErrorLineBit = 8;
// A run that keeps ending on watches hands over itself at least this often
// (in emulated cycles, about 10 ms), so that the window and the runner's
// timeout still get their turn.
constexpr int32_t HandOverCycles = 17700;

} // namespace

std::string tBasicStop::Text() const {
    switch (Kind) {
    case tBasicStopKind::None: return "stopped";
    case tBasicStopKind::Breakpoint: return "breakpoint before line " + std::to_string(Line);
    case tBasicStopKind::Step:
    case tBasicStopKind::RunTo: return "stopped before line " + std::to_string(Line);
    case tBasicStopKind::Ended: return "the program ended after line " + std::to_string(Line);
    case tBasicStopKind::Variable:
        return Variable + " changed from " + OldValue + " to " + NewValue + ", before line " + std::to_string(Line);
    case tBasicStopKind::Error:
        return std::string(1, '?').append(ErrorCodeName(ErrorCode)).append(" ERROR (ERR ") +
               std::to_string(ErrorCode) + ") in line " + std::to_string(ErrorLine);
    }
    // Reached only for a Kind value outside the enumerators listed; the text is then empty.
    return {};
}

void tBasicRunControl::ToggleBreakpoint(uint16_t line) {
    // erase returns how many it removed, so zero means the line had no breakpoint and one is
    // added.
    if (!Breakpoints.erase(line)) Breakpoints.insert(line);
}

// Only the first character is checked here. A name that FindVariable cannot parse is still
// accepted and always reads "(none)".
bool tBasicRunControl::Watch(const std::string& name) {
    // A variable not made yet may be watched: it changes when the program makes it.
    if (name.empty() || !((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) return false;
    // Removing first keeps one entry per name; a repeated Watch moves the entry to the end with a
    // fresh value.
    Unwatch(name);
    Watches.push_back({name, WatchedValue(name)});
    return true;
}

void tBasicRunControl::Unwatch(const std::string& name) {
    // The match is on the exact text, so "a" and "A" are separate entries even though both find
    // the same variable.
    std::erase_if(Watches, [&](const tWatch& w) { return w.Name == name; });
}

std::vector<std::string> tBasicRunControl::Watched() const {
    std::vector<std::string> names;
    for (const auto& w : Watches) names.push_back(w.Name);
    return names;
}

// Combines the two tests Run uses to decide whether it sets any write watch.
bool tBasicRunControl::NeedsWatches(tBasicMode mode) const {
    return mode != tBasicMode::Go || !Breakpoints.empty() || !Watches.empty() || BreakOnError;
}

uint16_t tBasicRunControl::CurrentLine() const { return WordAt(Cpu.Memory.Ram, CurrentLinePointer); }

// "(none)" is also the starting value of a watch on a variable not yet made, so making it counts
// as a change. Every call rereads the variable tables from RAM.
std::string tBasicRunControl::WatchedValue(const std::string& name) const {
    const auto& ram = Cpu.Memory.Ram;
    const auto found = FindVariable(ram, name);
    if (!found) return "(none)";
    return ValueText(ram, found->Type, found->Address);
}

// The saved pointer must sit on a 00h, the two bytes after it must be nonzero, and the two after
// those must equal the line number just stored.
bool tBasicRunControl::IsLineStart(uint16_t line) const {
    const auto& ram = Cpu.Memory.Ram;
    const uint16_t text = WordAt(ram, SavedTextPointer);
    return ram[text] == 0 && WordAt(ram, static_cast<uint16_t>(text + 1)) != 0 &&
           WordAt(ram, static_cast<uint16_t>(text + 3)) == line;
}

// The first changed watch is the one reported; the others only take their new values. A breakpoint
// or the run-to target then overrides a Variable stop, although the variable fields stay filled
// in.
bool tBasicRunControl::CheckLine(tBasicMode mode, uint16_t target, uint16_t line, tBasicStop& stop) {
    stop.Line = line;
    // Every watch takes its new value, so that one change stops once.
    for (auto& w : Watches) {
        std::string value = WatchedValue(w.Name);
        if (value == w.Value) continue;
        if (stop.Kind == tBasicStopKind::None) {
            stop.Kind = tBasicStopKind::Variable;
            stop.Variable = w.Name;
            stop.OldValue = w.Value;
            stop.NewValue = value;
        }
        w.Value = std::move(value);
    }
    if (Breakpoints.contains(line)) stop.Kind = tBasicStopKind::Breakpoint;
    else if (mode == tBasicMode::RunToLine && line == target) stop.Kind = tBasicStopKind::RunTo;
    else if (mode == tBasicMode::StepLine && stop.Kind == tBasicStopKind::None) stop.Kind = tBasicStopKind::Step;
    return stop.Kind != tBasicStopKind::None;
}

tBasicStop tBasicRunControl::Run(tBreakFlags& flags, tBasicMode mode, uint16_t target) {
    tMemory& memory = Cpu.Memory;
    const tRunControl& control = Cpu.Control;
    std::vector<tMemory::tWriteWatch> watches;
    if (mode != tBasicMode::Go || !Breakpoints.empty() || !Watches.empty()) {
        watches.push_back({static_cast<uint16_t>(CurrentLinePointer + 1), LineBit});
        watches.push_back({static_cast<uint16_t>(SavedTextPointer + 1), StatementBit});
    }
    if (BreakOnError) {
        watches.push_back({ErrorCodeAddress, ErrorCodeBit});
        watches.push_back({static_cast<uint16_t>(ErrorLinePointer + 1), ErrorLineBit});
    }
    // Refreshing here means changes made while paused, for example by SetVariable, do not stop the
    // run at the first line start.
    for (auto& w : Watches) w.Value = WatchedValue(w.Name);
    memory.SetWriteWatches(watches);

    tBasicStop stop;
    uint16_t lastLine = CurrentLine();
    // A line store stops the run only after a statement-pointer write since the last line start.
    // This filters out the stores made by RETURN, NEXT and GOTO.
    bool statementSeen = false;
    uint8_t errorBits = 0;
    for (;;) {
        stop.Z80 = RunUntilStop(Cpu, flags);
        const uint8_t hits = memory.WatchHits;
        // Cleared after each read, so each return reports only the writes made since the previous
        // one.
        memory.WatchHits = 0;
        if (hits & StatementBit) statementSeen = true;
        if (hits & LineBit) {
            const uint16_t line = CurrentLine();
            if (line == DirectModeLine) {
                statementSeen = false;
                // Only StepLine stops on the way back to direct mode, and only when coming from a
                // program line. Other modes keep running.
                if (lastLine != DirectModeLine && mode == tBasicMode::StepLine) {
                    stop.Kind = tBasicStopKind::Ended;
                    stop.Line = lastLine;
                    break;
                }
                lastLine = line;
            } else if (statementSeen && IsLineStart(line)) {
                statementSeen = false;
                lastLine = line;
                if (CheckLine(mode, target, line, stop)) break;
            }
        }
        // ERR and ERL may be written in different returns, so the bits accumulate across the loop
        // until both have been seen.
        errorBits |= hits & (ErrorCodeBit | ErrorLineBit);
        if (errorBits == (ErrorCodeBit | ErrorLineBit)) {
            stop.Kind = tBasicStopKind::Error;
            stop.ErrorCode = memory.Ram[ErrorCodeAddress];
            stop.ErrorLine = WordAt(memory.Ram, ErrorLinePointer);
            stop.Line = stop.ErrorLine;
            break;
        }
        // A return with no watch hits means the Z80 loop ended for its own reason, so it ends this
        // run too. So does any end other than Stopped, a nonzero Hit, or a pause.
        if (!hits || stop.Z80.End != tRunEnd::Stopped || stop.Z80.Hit != 0 || memory.Paused()) break;
        if (control.CycleCount >= HandOverCycles && !memory.NoYield) Cpu.Host.HandOver();
        // Checked after the handover because the host may have quit, hidden the debugger or paused
        // the machine.
        if (control.QuitRequested || !control.DebuggerActive || memory.Paused()) {
            stop.Z80.End = control.QuitRequested ? tRunEnd::Quit
                           : control.DebuggerActive ? tRunEnd::Stopped : tRunEnd::Hidden;
            break;
        }
    }
    // Cleared on every exit, so a later run with no watches goes at full speed.
    memory.SetWriteWatches({});
    if (stop.Kind != tBasicStopKind::None) memory.SetPaused(true);
    return stop;
}

std::string ErrorCodeName(uint8_t err) {
    // In ERR order, two letters each.
    static constexpr std::string_view Codes = "NFSNRGODFCOVOMULBSDD/0IDTMOSLSSTCNNRRWUEMOFDL3";
    // The value is rounded down to even, so ERR 20 and 21 both read offset 20. An offset past the
    // table gives "UE".
    const size_t at = err / 2u * 2;
    return std::string(at + 2 <= Codes.size() ? Codes.substr(at, 2) : "UE");
}

int32_t FreeMemory(const tRamImage& ram) {
    // The subtraction is signed, so the result is negative when the free-memory start lies above
    // the string-space start.
    return static_cast<int32_t>(WordAt(ram, StringSpaceStartPointer)) - WordAt(ram, FreeStartPointer);
}

} // namespace kelvane
