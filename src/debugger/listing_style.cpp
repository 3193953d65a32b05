/*
 * Picks a listing cell's colours by precedence: the selected row (except the fixed column 0), then
 * the PC row, then a breakpoint row. Edit mode then adjusts the instruction column 2.
 */
#include "debugger/listing_style.h"

namespace kelvane {

tCellStyle ListingCellStyle(int column, const tRowState& row) {
    tCellStyle style;
    if (row.Selected && column > 0) {
        style = {false, ListingNavy, ColourWhite};
    } else if (row.IsPc) {
        style = {false, ListingYellow, row.IsBreakpoint ? ListingRed : ColourBlack};
    } else if (row.IsBreakpoint) {
        style = {false, ListingRed, ColourWhite};
    }
    if (row.EditMode && column == 2) {
        // Column 2 gets EditBackground only when no row rule chose colours; a selected, PC or
        // breakpoint row keeps its background but gets black text.
        if (style.OwnColours) style = {false, EditBackground, ColourBlack};
        style.Text = ColourBlack;
    }
    return style;
}

} // namespace kelvane
