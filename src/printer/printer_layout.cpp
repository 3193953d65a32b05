/*
 * Works out the printer window's layout from the paper width, and the print font size from the
 * page width. Any width other than 132 gets the 80-column layout. For 80 columns: list 569, window
 * 585, Print at 496, Clear at 416, Save at 336, with a caption offering 132.
 */
#include "printer/printer_layout.h"

#include <algorithm>

namespace kelvane {

namespace {

constexpr int NarrowListWidth = 569;
constexpr int WideListWidth = 933;
constexpr int FrameWidth = 16;
constexpr int PrintFromRight = 89;
constexpr int ButtonStep = 80;
constexpr double FixedPitchAdvance = 0.6;
constexpr double LargestPrintPoints = 10;

} // namespace

tPrinterLayout PrinterLayoutFor(int columns) {
    const bool wide = columns == WideColumns;
    const int list = wide ? WideListWidth : NarrowListWidth;
    const int window = list + FrameWidth;
    const int print = window - PrintFromRight;
    return {wide ? WideColumns : NarrowColumns,
            list,
            window,
            print,
            print - ButtonStep,
            print - 2 * ButtonStep,
            wide ? Offer80Columns : Offer132Columns};
}

int ColumnsAfterClick(std::string_view columnsCaption) {
    return columnsCaption == Offer132Columns ? WideColumns : NarrowColumns;
}

double PrintFontPoints(double pageWidthPoints, int columns) {
    // Each character advances 0.6 em. For example, a 468-point page at 80 columns gives 468 / 48 =
    // 9.75 points, and wider pages are capped at 10.
    return std::min(LargestPrintPoints, pageWidthPoints / (columns * FixedPitchAdvance));
}

double FitFontPoints(double startPoints, double available, const std::function<double(double points)>& measure) {
    constexpr int Attempts = 40;
    constexpr double Shrink = 0.98; // when scaling alone does not get below the edge
    double points = startPoints;
    for (int i = 0; i < Attempts; ++i) {
        const double width = measure(points);
        if (width <= available) return points;
        // Each try scales by available/width but shrinks at least 2%. For example, 700 measured
        // against 600 available scales by 0.857, while 610 against 600 takes the 0.98 floor. After
        // 40 tries the last size is returned even if it still does not fit.
        points = std::min(points * Shrink, points * available / width);
    }
    return points;
}

} // namespace kelvane
