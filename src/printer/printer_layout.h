#pragma once
// Where the printer window's controls sit for each paper width. The window's
// width is the outer width, frame included; the list leaves the frame 16 pixels.
#include <functional>
#include <string_view>

#include "printer/line_assembler.h"

namespace kelvane {

inline constexpr std::string_view Offer132Columns = "Change to 132 columns";
inline constexpr std::string_view Offer80Columns = "Change to 80 columns";

struct tPrinterLayout {
    int Columns;
    int ListWidth;
    int WindowWidth;
    int PrintLeft;
    int ClearLeft;
    int SaveLeft;
    std::string_view ColumnsCaption; // offers the other width
};

tPrinterLayout PrinterLayoutFor(int columns);

// The width the columns button switches to: it offers 132 columns until pressed.
int ColumnsAfterClick(std::string_view columnsCaption);

// The font size, in points, at which a line of the given width fills at most
// pageWidthPoints in a fixed-pitch font (advance 0.6 em), never above 10 points.
double PrintFontPoints(double pageWidthPoints, int columns);

// The largest size at most startPoints at which measure(points), the width of the
// widest line as the output device draws it, fits available (same unit as measure).
// Rounded glyph advances make the width grow in steps, so the size is narrowed
// down by measuring rather than by proportion alone.
double FitFontPoints(double startPoints, double available, const std::function<double(double points)>& measure);

} // namespace kelvane
