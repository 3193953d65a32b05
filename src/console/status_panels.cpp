/*
 * Turns the console state into each status panel's label, value and colour, and maps a double
 * click's x onto the panel spans recorded at the last draw.
 */
#include "console/status_panels.h"

namespace kelvane {

tStatusPanelText StatusPanelText(int panel, const tStatusState& state) {
    // The first text is shown in navy and the alternative in maroon.
    auto pick = [](bool first, std::string_view a, std::string_view b) {
        return tStatusPanelText{{}, std::string(first ? a : b), first ? ColourNavy : ColourMaroon};
    };
    tStatusPanelText text;
    switch (panel) {
    case StatusPanel:
        // When the machine is both paused and halted, "Paused" is shown.
        text = pick(!state.Paused && !state.Halted, "Running", state.Paused ? "Paused" : "Halted");
        text.Label = " Status: ";
        break;
    case DebuggerPanel:
        text = pick(state.DebuggerActive, "ON", "OFF");
        text.Label = " Debugger: ";
        break;
    case SpeedPanel:
        text.Label = " Actual Speed: ";
        text.Value = std::to_string(state.MeasuredSpeed) + "x";
        // Speeds below 2, including the 0 shown for an idle interval, are drawn in maroon.
        text.ValueColour = state.MeasuredSpeed < 2 ? ColourMaroon : ColourNavy;
        break;
    default:
        // Any index other than the first three lands here; keyboard mode 1 reads "Host" and every
        // other value "Trs-80".
        text = pick(state.KeyboardMode == 1, "Host", "Trs-80");
        text.Label = " Keyboard: ";
        break;
    }
    return text;
}

tStatusClick StatusBarDoubleClick(int x, const std::array<tPanelSpan, 4>& panels) {
    tStatusClick click;
    // A double click on either of the first two panels toggles the debugger.
    click.ToggleDebugger = panels[StatusPanel].Contains(x) || panels[DebuggerPanel].Contains(x);
    click.ToggleKeyboard = panels[KeyboardPanel].Contains(x);
    return click;
}

} // namespace kelvane
