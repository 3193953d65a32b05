#pragma once
// The debugger's commands over one machine: breakpoints, the run commands, the
// listing with its in-place editor and the register boxes. The window shows
// what this holds and forwards the user's actions here; the headless runner
// and the tests drive it the same way.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "debugger/listing.h"
#include "debugger/listing_edit.h"
#include "debugger/registers.h"
#include "debugger/toolbar.h"
#include "machine/machine.h"
#include "z80/debug_run.h"

namespace kelvane {

// What the window does when the debugger's state changed.
class tDebuggerView {
public:
    virtual ~tDebuggerView() = default;
    virtual void ShowRegisters() = 0;                   // boxes and flag panels from Registers
    virtual void ListingChanged() = 0;                  // repaint the listing at its view state
    virtual void ButtonsChanged(tCommandSet enabled) = 0;
    virtual void FocusStepOver() = 0;                   // a step over ended at its marker
    virtual void MemoryChanged() = 0;                   // repaint the memory views, if shown
};

class tDebugger {
public:
    explicit tDebugger(tMachine& machine);
    tDebugger(const tDebugger&) = delete;
    tDebugger& operator=(const tDebugger&) = delete;

    tMachine& Machine;
    tBreakFlags BreakFlags;
    std::vector<std::string> BreakList; // user breakpoints as "4000", sorted
    tListing Listing;
    tListingEditor Editor;
    tRegisterEditor Registers;
    tDebuggerView* View = nullptr;
    tCommandSet Buttons = InitialButtons();

    // The debugger switch of the console.
    void SwitchOn();
    // Returns once the console loop that the switch starts has returned; true
    // when the program is closing.
    bool SwitchOff();

    // The window became active: listing at PC, registers, buttons. An activation
    // by a click into the listing keeps the listing where the user aimed.
    void Activated(bool keepListing = false);

    // Toolbar commands. Run commands do nothing while a run is on the stack,
    // except Go, which lets a held run go on; Pause stops it at its next test.
    void Go();
    void Pause();
    void TraceInto();
    void StepOver();
    void RunToCursor();
    void SetNextInstruction();
    void ToggleBreakpoint();

    bool Running() const { return RunDepth > 0; }
    bool IsBreakpoint(std::string_view addressText) const;
    // The last run's end (the program is closing: the window refreshes nothing).
    tRunEnd LastRunEnd() const { return LastEnd; }

    // Register boxes: a box lost the focus; a flag panel was clicked.
    void RegisterBoxLeft(int box);
    void FlagClicked(uint8_t mask);
    // Boxes the user changed reach the machine before any command runs.
    void CommitRegisters();

    // Edit mode on or off (the "Edit" button and popup entry).
    void SetEditMode(bool on);

    // Listing, registers, buttons and memory views after a run or a change of PC;
    // moveListing false leaves the listing's rows and selection as they are.
    void Refresh(bool moveListing = true);

    // A run of another view's on this loop (the BASIC window's): it counts as
    // the debugger's own, so that no second loop starts beneath it, and the
    // views are refreshed after it as after a run command. Returns how it ended.
    tRunEnd RunFromOutside(const std::function<tRunEnd()>& run);

private:
    void RunCommand(bool paused);
    void SetButtons();
    void ApplyPendingReset();

    int RunDepth = 0;
    tRunEnd LastEnd = tRunEnd::Stopped;
};

} // namespace kelvane
