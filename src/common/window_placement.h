#pragma once
// Where a secondary window (the debugger, the printer) opens: beside the console
// rather than over its menus and toolbar, on the side where the screen has room.
namespace kelvane {

struct tScreenRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
};

struct tScreenPoint {
    int X = 0, Y = 0;
    bool operator==(const tScreenPoint&) const = default;
};

// The top-left corner for a window of width x height (frame included) next to
// anchor (the console's frame), right of it when it fits on screen, else left of
// it, top edges aligned and kept on the screen. With room on neither side it
// goes to the screen's right edge: over the anchor's right end, whose menus and
// toolbar start at the left.
tScreenPoint PlaceBeside(const tScreenRect& anchor, int width, int height, const tScreenRect& screen);

} // namespace kelvane
