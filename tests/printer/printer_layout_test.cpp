// The printer window's two widths, and the print size that fits a line on the page.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "printer/printer_layout.h"

using namespace kelvane;

TEST(PrinterLayout, TheTwoWidthsPlaceListWindowAndButtons) {
    const tPrinterLayout narrow = PrinterLayoutFor(NarrowColumns), wide = PrinterLayoutFor(WideColumns);
    EXPECT_EQ((std::array{narrow.ListWidth, narrow.WindowWidth, narrow.PrintLeft, narrow.ClearLeft, narrow.SaveLeft}),
              (std::array{569, 585, 496, 416, 336}));
    EXPECT_EQ((std::array{wide.ListWidth, wide.WindowWidth, wide.PrintLeft, wide.ClearLeft, wide.SaveLeft}),
              (std::array{933, 949, 860, 780, 700}));
    EXPECT_EQ(narrow.ColumnsCaption, "Change to 132 columns");
    EXPECT_EQ(wide.ColumnsCaption, "Change to 80 columns");
    // The button offers the other width; any caption but the first offer goes back to 80.
    EXPECT_EQ(ColumnsAfterClick(narrow.ColumnsCaption), WideColumns);
    EXPECT_EQ(ColumnsAfterClick(wide.ColumnsCaption), NarrowColumns);
    EXPECT_EQ(ColumnsAfterClick(""), NarrowColumns);
}

TEST(PrinterLayout, PrintSizeFitsTheLineAndStaysReadable) {
    // A4 less margins is about 523 points wide.
    EXPECT_DOUBLE_EQ(PrintFontPoints(523, NarrowColumns), 10) << "80 columns fit at 10 points";
    const double wide = PrintFontPoints(523, WideColumns);
    EXPECT_LE(wide * 0.6 * WideColumns, 523.0001);
    EXPECT_GT(wide, 6);
}

TEST(PrinterLayout, FittedSizeKeepsTheWidestLineInsideDespiteRoundedAdvances) {
    // A device that rounds each glyph's advance up to whole pixels at 96 dpi: a
    // size found by proportion alone ends a few glyphs past the edge.
    const auto measure = [](int columns) {
        return [columns](double points) { return columns * std::ceil(points * 0.6 * 96 / 72); };
    };
    for (const int columns : {NarrowColumns, WideColumns}) {
        for (const double available : {794.0 - 96, 1123.0 - 96}) { // A4 portrait and landscape, less margins
            const double start = PrintFontPoints(available * 72 / 96, columns);
            if (columns == WideColumns) {
                EXPECT_GT(measure(columns)(start), available) << "the fault this guards against, in " << available;
            }
            const double fitted = FitFontPoints(start, available, measure(columns));
            EXPECT_LE(measure(columns)(fitted), available) << columns << " columns in " << available;
            EXPECT_GT(fitted, start * 0.8) << "not shrunk further than needed";
        }
    }
    EXPECT_DOUBLE_EQ(FitFontPoints(10, 500, [](double points) { return points * 40; }), 10) << "fits as it is";
}
