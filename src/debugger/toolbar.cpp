/*
 * Lists the toolbar commands with their control names, tooltips, shortcuts and positions, and
 * builds the set of enabled buttons from whether the machine is paused.
 */
#include "debugger/toolbar.h"

namespace kelvane {

const std::array<tCommandInfo, CommandCount> Commands{{
    {tCommand::Go, "cmdRun", "Go", "F5", 6},
    {tCommand::Pause, "cmdPause", "Pause", "Shift+F5", 34},
    {tCommand::StepOver, "cmdStepOver", "Step over", "F10", 66},
    {tCommand::TraceInto, "cmdStepIn", "Trace into", "F11", 94},
    {tCommand::RunToCursor, "cmdRunToCursor", "Run to cursor", "F4", 126},
    {tCommand::SetNext, "cmdSetPC", "Set next instruction", "Ctrl+Shift+F10", 154},
    {tCommand::ToggleBreakpoint, "cmdToggleBreakPoint", "Toggle breakpoint", "F9", 186},
    {tCommand::Find, "cmdSearch", "Find", "", 218},
    {tCommand::Load, "lodLoad", "Load", "", 250},
    {tCommand::Save, "savSave", "Save", "", 278},
    {tCommand::Edit, "cmdEdit", "Edit", "", 310},
    {tCommand::Hex, "cmdHEX", "Toggle hex dump screen", "", 342},
}};

// Add returns the set itself, so calls chain.
tCommandSet InitialButtons() { return tCommandSet{}.Add(tCommand::Edit).Add(tCommand::Hex); }

// Paused enables eleven buttons: Edit, Hex, ToggleBreakpoint and the eight run and memory
// commands. Running enables four: Edit, Hex, ToggleBreakpoint and Pause. Go and Pause are never
// enabled together.
tCommandSet UpdateButtons(bool paused) {
    tCommandSet set = InitialButtons();
    set.Add(tCommand::ToggleBreakpoint);
    if (paused) {
        for (tCommand c : {tCommand::Go, tCommand::StepOver, tCommand::TraceInto, tCommand::RunToCursor,
                           tCommand::SetNext, tCommand::Find, tCommand::Load, tCommand::Save})
            set.Add(c);
    } else {
        set.Add(tCommand::Pause);
    }
    return set;
}

} // namespace kelvane
