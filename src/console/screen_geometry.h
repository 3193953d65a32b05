#pragma once
// Fitting the 64 x 16 cell grid, its font and the control panel to the console's
// client area. The window manager owns the frame, so all sizes here are of the
// client area: the control panel on top (TopMargin), the grid with a 4-pixel
// border on every side, and what lies below it (BottomMargin: the status bar and
// the grid's two borders).
#include "common/canvas.h"
#include "console/throttle.h"
#include "memory/video.h"

namespace kelvane {

inline constexpr int ScreenBorder = 4;
// The frame the layout's widths were measured with; positions stay relative to it.
inline constexpr int LayoutFrameWidth = 8;
inline constexpr int StandardCellWidth = 10;
inline constexpr int StandardCellHeight = 33;
inline constexpr int ControlPanelHeight = 45;
inline constexpr int StatusBarHeight = 19;

// Height below the grid for a status bar of the given height.
constexpr int BottomMarginFor(int statusBarHeight) { return statusBarHeight + 2 * ScreenBorder; }

constexpr int ClientWidthFor(int cellWidth) { return cellWidth * 64 + 2 * ScreenBorder; }
constexpr int ClientHeightFor(const tVideoGeometry& g) {
    return g.TopMargin + g.BottomMargin + g.CellHeight * 16;
}

struct tClientSize {
    int Width = 0;
    int Height = 0;
};

struct tGridArea {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// The grid with its border, in client coordinates: what a screenshot shows.
constexpr tGridArea GridAreaOf(const tVideoGeometry& g) {
    return {g.ScreenLeft, g.TopMargin + g.ScreenTop, ClientWidthFor(g.CellWidth), g.CellHeight * 16 + 2 * ScreenBorder};
}

// Cell geometry for a client area of the given size. With snap (the screen has
// room for the window and it is not the full-screen saver) the client area is to
// take the grid's exact size, which is returned; otherwise the grid is centred in
// it and the size is returned unchanged.
tClientSize FitScreenGeometry(tVideoGeometry& geometry, int clientWidth, int clientHeight,
                              bool snap);

// A maximised or full-screen window keeps the size it was given: the grid takes
// the largest cells of the standard cell's shape (10 x 33) that fit the client
// area, centred in it. Cells stay even by thirds, so every block is a whole number
// of pixels, and at a whole multiple of the standard size the screen is exactly
// that multiple of it.
void FitScaledScreenGeometry(tVideoGeometry& geometry, int clientWidth, int clientHeight);

// The largest font size at which "W" fits a cell, less one point.
void FitFont(tCanvas& canvas, const tVideoGeometry& geometry);

// Positions on the control panel that follow the window's width.
struct tControlLayout {
    int DebugButtonLeft = 0;
    int MaxLabelLeft = 0;
    int ScaleWidth = 0;
    bool ShowScale = true; // the scale, the handle, the "100x" label and the debugger button
};

inline constexpr int DebugButtonWidth = 26;

tControlLayout LayoutControls(int clientWidth);

} // namespace kelvane
