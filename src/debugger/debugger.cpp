/*
 * Binds the listing, its editor, the register boxes and the break flags to one machine, and
 * carries out the window's commands on them. Most commands first commit any typed register boxes,
 * then change the CPU or memory and tell the view what to repaint. Runs go through RunCommand or
 * RunFromOutside, which raise RunDepth for the run's length. Running() reads that counter, so a
 * command issued from inside a run does not start a second loop. The memory's paused flag is what
 * Pause, Go and SwitchOn set or clear to hold the machine or let it go.
 */
#include "debugger/debugger.h"

#include <algorithm>

#include "common/strings.h"

namespace kelvane {

// Members are initialised in declaration order, and Editor takes Listing, so Listing must stay
// declared before Editor.
tDebugger::tDebugger(tMachine& machine)
    : Machine(machine), Listing(machine.Disassembler), Editor(Listing, machine.Memory, machine.Disassembler) {}

void tDebugger::SwitchOn() {
    Machine.Control.DebuggerActive = true;
    Machine.Memory.SetPaused(true);
}

// The flags are cleared before Cpu.Run, so the loop it starts runs freely; the quit flag is read
// only after that loop has returned.
bool tDebugger::SwitchOff() {
    Machine.Control.DebuggerActive = false;
    Machine.Memory.SetPaused(false);
    Machine.Cpu.Run();
    return Machine.Control.QuitRequested;
}

void tDebugger::SetButtons() {
    Buttons = UpdateButtons(Machine.Memory.Paused());
    if (View) View->ButtonsChanged(Buttons);
}

// A reset is applied only when no run is on the stack. It puts PC at 0, leaves any HALT and clears
// the request and NoYield.
void tDebugger::ApplyPendingReset() {
    // The power button pressed while the debugger holds the machine.
    if (Running() || !Machine.Memory.ResetRequest) return;
    Machine.Cpu.PC = 0x0000;
    Machine.Cpu.Halted = false;
    Machine.Memory.ResetRequest = false;
    Machine.Memory.NoYield = false;
}

void tDebugger::Refresh(bool moveListing) {
    // A box the user was still typing in keeps what was typed: it is taken first.
    Registers.CommitAll(Machine.Cpu);
    if (moveListing) Listing.GotoAddress(Machine.Cpu.PC);
    Registers.Show(Machine.Cpu);
    if (View) {
        View->ListingChanged();
        View->ShowRegisters();
        View->MemoryChanged();
    }
    SetButtons();
}

// A pending power-button reset is applied before the refresh, so the listing opens at address 0.
void tDebugger::Activated(bool keepListing) {
    CommitRegisters();
    ApplyPendingReset();
    Refresh(!keepListing);
}

// The buttons are updated before the loop starts so the window shows the running state during it.
// RunDepth brackets the loop so that nested commands see Running().
void tDebugger::RunCommand(bool paused) {
    Machine.Memory.SetPaused(paused);
    SetButtons();
    ++RunDepth;
    const tStopReport report = RunUntilStop(Machine.Cpu, BreakFlags);
    --RunDepth;
    LastEnd = report.End;
    // A closing program returns before Refresh, so the view is not touched.
    if (report.End == tRunEnd::Quit) return; // the program is closing: nothing to show
    Refresh();
    if (report.SteppedOver() && View) View->FocusStepOver();
}

// Shares RunCommand's bracketing and refresh, but the caller's function runs the loop.
tRunEnd tDebugger::RunFromOutside(const std::function<tRunEnd()>& run) {
    SetButtons();
    ++RunDepth;
    const tRunEnd end = run();
    --RunDepth;
    LastEnd = end;
    if (end != tRunEnd::Quit) Refresh();
    return end;
}

void tDebugger::Go() {
    CommitRegisters();
    if (Running()) {
        // A run held below a nested loop goes on when control returns to it.
        Machine.Memory.SetPaused(false);
        SetButtons();
        return;
    }
    RunCommand(false);
}

// Only the flag is set; a run in progress sees it at its next test.
void tDebugger::Pause() {
    Machine.Memory.SetPaused(true);
    SetButtons();
}

void tDebugger::TraceInto() {
    CommitRegisters();
    if (Running()) return;
    RunCommand(true);
}

void tDebugger::StepOver() {
    CommitRegisters();
    if (Running()) return;
    // A plain instruction that cannot be stepped over is traced like TraceInto. Otherwise a
    // BreakStepOver flag at the following address lets the run stop there.
    const tStepOver step = StepOverTarget(Machine.Memory, Machine.Cpu.PC);
    if (!step.Over) {
        RunCommand(true);
        return;
    }
    BreakFlags.Set(step.Next, BreakStepOver);
    RunCommand(false);
}

void tDebugger::RunToCursor() {
    CommitRegisters();
    if (Running()) return;
    // No address comes back when the listing is empty or the selected row is out of range; the
    // command then does nothing.
    const std::optional<uint16_t> address = Listing.RowAddress(Listing.SelectedRow);
    if (!address) return;
    BreakFlags.Set(*address, BreakCursor);
    RunCommand(false);
}

void tDebugger::SetNextInstruction() {
    CommitRegisters();
    if (Running()) return;
    const std::optional<uint16_t> address = Listing.RowAddress(Listing.SelectedRow);
    if (!address) return;
    Machine.Cpu.PC = *address;
    Machine.Cpu.Halted = false; // the processor leaves its HALT for the new instruction
    // Only the listing and the registers are repainted; unlike Refresh, the buttons and memory
    // views stay as they are.
    Listing.GotoAddress(*address);
    Registers.Show(Machine.Cpu);
    if (View) {
        View->ListingChanged();
        View->ShowRegisters();
    }
}

// The binary search needs BreakList kept sorted, and the text must be formatted as HexWord formats
// it.
bool tDebugger::IsBreakpoint(std::string_view addressText) const {
    return std::binary_search(BreakList.begin(), BreakList.end(), TrimBlanks(addressText));
}

void tDebugger::ToggleBreakpoint() {
    const std::optional<uint16_t> address = Listing.RowAddress(Listing.SelectedRow);
    if (!address) return;
    const std::string text = HexWord(*address);
    // lower_bound gives both the match test and the insertion point that keeps the list sorted.
    // The list and the flags are changed together.
    const auto at = std::lower_bound(BreakList.begin(), BreakList.end(), text);
    if (at != BreakList.end() && *at == text) {
        BreakList.erase(at);
        BreakFlags.Clear(*address, BreakUser);
    } else {
        BreakList.insert(at, text);
        BreakFlags.Set(*address, BreakUser);
    }
    if (View) View->ListingChanged();
}

void tDebugger::RegisterBoxLeft(int box) {
    const tRegisterEditor::tCommit commit = Registers.Commit(box, Machine.Cpu);
    if (!commit.Written || !View) return;
    View->ShowRegisters();
    // The listing follows PC only when the committed box changed it.
    if (commit.PcChanged) {
        Listing.GotoAddress(Machine.Cpu.PC);
        View->ListingChanged();
    }
}

void tDebugger::CommitRegisters() {
    const tRegisterEditor::tCommit commit = Registers.CommitAll(Machine.Cpu);
    // The listing moves to a changed PC even with no view attached.
    if (commit.PcChanged) Listing.GotoAddress(Machine.Cpu.PC);
    if (commit.Written && View) {
        View->ShowRegisters();
        View->ListingChanged();
    }
}

void tDebugger::FlagClicked(uint8_t mask) {
    Registers.ToggleFlag(Machine.Cpu, mask);
    if (View) View->ShowRegisters();
}

void tDebugger::SetEditMode(bool on) {
    // SetEditMode returns true when memory was restored; only then do the memory views need a
    // repaint.
    const bool restored = Editor.SetEditMode(on);
    if (View) {
        View->ListingChanged();
        if (restored) View->MemoryChanged();
    }
}

} // namespace kelvane
