#pragma once
// The console's status bar: four panels of a black label and a coloured value.
#include <array>
#include <string>
#include <string_view>

#include "common/canvas.h"

namespace kelvane {

inline constexpr tColour ColourNavy = 0x000080;
inline constexpr tColour ColourMaroon = 0x800000;

enum tStatusPanelIndex : int { StatusPanel = 0, DebuggerPanel = 1, SpeedPanel = 2, KeyboardPanel = 3 };
inline constexpr std::array<int, 4> StatusPanelWidths = {120, 85, 110, 150};
// The last panel's value stops short of the bar's right edge (the size grip).
inline constexpr int KeyboardValueRightGap = 14;

struct tStatusState {
    bool Paused = false;
    bool DebuggerActive = false;
    int MeasuredSpeed = 0;
    int KeyboardMode = 1;
    bool Halted = false; // the processor waits after a HALT
};

struct tStatusPanelText {
    std::string_view Label;
    std::string Value;
    tColour ValueColour = ColourNavy;
};

tStatusPanelText StatusPanelText(int panel, const tStatusState& state);

// A panel's horizontal extent, as last drawn.
struct tPanelSpan {
    int Left = 0;
    int Right = -1;
    bool Contains(int x) const { return x >= Left && x <= Right; }
};

// What a double click at x on the status bar asks for.
struct tStatusClick {
    bool ToggleDebugger = false;
    bool ToggleKeyboard = false;
};
tStatusClick StatusBarDoubleClick(int x, const std::array<tPanelSpan, 4>& panels);

} // namespace kelvane
