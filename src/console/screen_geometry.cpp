/*
 * Fits the 64 x 16 grid to a client area and derives the cell, block and font sizes and the
 * control-panel positions from it. FitScreenGeometry rounds the free room down to even cell widths
 * and to cell heights in multiples of three; it then either shrinks the client area to the grid
 * (snap) or centres the grid in it. FitScaledScreenGeometry keeps the standard cell's shape
 * instead. Both fill the same tVideoGeometry fields, which FitFont then reads to size the canvas
 * font.
 */
#include "console/screen_geometry.h"

#include <algorithm>

namespace kelvane {

tClientSize FitScreenGeometry(tVideoGeometry& g, int clientWidth, int clientHeight, bool snap) {
    tClientSize size{clientWidth, clientHeight};

    // The width left inside the two borders is divided over 64 cells and rounded down to even, so
    // BlockWidth is a whole pixel count: a 720-pixel client gives 712 / 64 = 11, which becomes 10.
    g.CellWidth = (clientWidth - 2 * ScreenBorder) / 64 / 2 * 2;
    // A client too narrow for the border still gets 2-pixel cells; without snap, ScreenLeft can
    // then come out negative.
    if (g.CellWidth < 2) g.CellWidth = 2;
    if (snap) {
        size.Width = ClientWidthFor(g.CellWidth);
        g.ScreenLeft = 0;
    } else {
        g.ScreenLeft = (clientWidth - ClientWidthFor(g.CellWidth)) / 2;
    }

    // Rounded down to a multiple of 3 so each cell holds three whole block rows: with TopMargin 45
    // and BottomMargin 27, 600 pixels give 528 / 16 = 33.
    g.CellHeight = (clientHeight - (g.TopMargin + g.BottomMargin)) / 16 / 3 * 3;
    if (g.CellHeight < 3) g.CellHeight = 3;
    if (snap) {
        size.Height = ClientHeightFor(g);
        g.ScreenTop = 0;
    } else {
        g.ScreenTop = (clientHeight - ClientHeightFor(g)) / 2;
    }

    // Blocks are set only after both cell sizes are final, each cell being 2 blocks wide and 3
    // blocks high.
    g.BlockHeight = g.CellHeight / 3;
    g.BlockWidth = g.CellWidth / 2;
    return size;
}

void FitScaledScreenGeometry(tVideoGeometry& g, int clientWidth, int clientHeight) {
    // The max(0, ...) keeps a client smaller than its borders and margins from giving negative
    // cell counts.
    const int cellsWide = std::max(0, clientWidth - 2 * ScreenBorder) / 64;
    const int cellsHigh = std::max(0, clientHeight - g.TopMargin - g.BottomMargin) / 16;
    // The widest even cell whose height, in the standard's proportion, still fits.
    int width = std::max(2, cellsWide / 2 * 2);
    // Rounds cellWidth * 33 / 10 to the nearest pixel, then down to a multiple of 3, with at least
    // 3: width 10 gives 33 and width 20 gives 66, while width 12 gives 40, which becomes 39.
    const auto heightFor = [](int cellWidth) {
        return std::max(3, (cellWidth * StandardCellHeight + StandardCellWidth / 2) / StandardCellWidth / 3 * 3);
    };
    while (width > 2 && heightFor(width) > cellsHigh) width -= 2;
    // If even 2-pixel cells are too high, the loop stops at width 2 and the grid overflows the
    // client, centred with negative offsets.
    g.CellWidth = width;
    g.CellHeight = heightFor(width);
    g.ScreenLeft = (clientWidth - ClientWidthFor(g.CellWidth)) / 2;
    g.ScreenTop = (clientHeight - ClientHeightFor(g)) / 2;
    g.BlockHeight = g.CellHeight / 3;
    g.BlockWidth = g.CellWidth / 2;
}

// The font grows while "W" fits and then shrinks until it fits. If it fits up to 14, the first
// loop stops at 15, the second drops to 14 and the last step leaves 13.
void FitFont(tCanvas& canvas, const tVideoGeometry& g) {
    // Bounds keep a canvas without usable metrics from looping for ever.
    constexpr int MinSize = 1, MaxSize = 400;
    auto fits = [&] {
        return canvas.TextWidth("W") <= g.CellWidth && canvas.TextHeight("W") <= g.CellHeight;
    };
    while (fits() && canvas.FontSize() < MaxSize) canvas.SetFontSize(canvas.FontSize() + 1);
    while (!fits() && canvas.FontSize() > MinSize) canvas.SetFontSize(canvas.FontSize() - 1);
    if (canvas.FontSize() > MinSize) canvas.SetFontSize(canvas.FontSize() - 1);
}

// Positions are taken from the right edge of the frame-inclusive width. With client 600 the width
// is 608, the button sits at 570, the label limit at 536 and the scale is 536 - 7 - 86 = 443 wide.
tControlLayout LayoutControls(int clientWidth) {
    const int width = clientWidth + LayoutFrameWidth;
    tControlLayout layout;
    layout.DebugButtonLeft = width - 12 - DebugButtonWidth;
    layout.MaxLabelLeft = layout.DebugButtonLeft - 34;
    layout.ScaleWidth = layout.MaxLabelLeft - 7 - ScaleLeft;
    // Below 250 pixels there is no room for the scale group, so it is hidden.
    layout.ShowScale = width >= 250;
    return layout;
}

} // namespace kelvane
