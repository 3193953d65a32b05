#pragma once
// Colours of the listing's cells: the PC row, breakpoint rows, the selected
// row and edit mode.
#include "common/canvas.h"

namespace kelvane {

inline constexpr tColour ListingNavy = 0x000080;
inline constexpr tColour ListingYellow = 0xFFFF00;
inline constexpr tColour ListingRed = 0xFF0000;
// The instruction column and the memory grids in edit mode: set apart from the
// white of the normal mode at a glance.
inline constexpr tColour EditBackground = 0xD8F0D8;

struct tCellStyle {
    // The grid's own colours (the fixed column's or the data columns'), or these.
    bool OwnColours = true;
    tColour Background = ColourWhite;
    tColour Text = ColourBlack;
};

struct tRowState {
    bool Selected = false;
    bool IsPc = false;
    bool IsBreakpoint = false;
    bool EditMode = false;
};

tCellStyle ListingCellStyle(int column, const tRowState& row);

} // namespace kelvane
