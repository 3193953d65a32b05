// Cell colours of the listing.
#include <gtest/gtest.h>

#include "debugger/listing_style.h"

namespace kelvane {
namespace {

// Each case styles one column of a row whose state is, in order, selected, PC, breakpoint and edit
// mode. PC colours win over selection in the address column, a breakpoint under the PC gets red
// text, and in edit mode the hex column keeps its own colours.
TEST(ListingStyle, PcBreakpointSelectionAndEditMode) {
    struct tCase {
        const char* Name;
        int Column;
        tRowState Row;
        bool Own;
        tColour Background, Text;
    };
    const tCase cases[] = {
        {"plain", 1, {}, true, 0, 0},
        {"PC", 1, {false, true, false, false}, false, ListingYellow, ColourBlack},
        {"breakpoint", 2, {false, false, true, false}, false, ListingRed, ColourWhite},
        {"PC on a breakpoint", 0, {false, true, true, false}, false, ListingYellow, ListingRed},
        {"selected", 1, {true, false, false, false}, false, ListingNavy, ColourWhite},
        {"selected PC keeps its address cell", 0, {true, true, false, false}, false, ListingYellow, ColourBlack},
        {"selected breakpoint address", 0, {true, false, true, false}, false, ListingRed, ColourWhite},
        {"edit mode instruction", 2, {false, false, false, true}, false, EditBackground, ColourBlack},
        {"edit mode PC instruction", 2, {false, true, false, true}, false, ListingYellow, ColourBlack},
        {"edit mode hex column", 1, {false, false, false, true}, true, 0, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const tCellStyle style = ListingCellStyle(c.Column, c.Row);
        EXPECT_EQ(style.OwnColours, c.Own);
        // Background and Text are compared only when the style does not keep its own colours.
        if (!c.Own) {
            EXPECT_EQ(style.Background, c.Background);
            EXPECT_EQ(style.Text, c.Text);
        }
    }
}

} // namespace
} // namespace kelvane
