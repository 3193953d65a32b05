#pragma once
// The drawing seam: what video drawing needs from a surface. The Qt canvas paints
// into an off-screen image; tests record the calls; the headless runner has none.
#include <cstdint>
#include <string_view>

namespace kelvane {

using tColour = uint32_t; // 0x00RRGGBB

inline constexpr tColour ColourBlack = 0x000000;
inline constexpr tColour ColourWhite = 0xFFFFFF;

class tCanvas {
public:
    virtual ~tCanvas() = default;
    // Solid fill of [left, right) x [top, bottom).
    virtual void FillRect(int left, int top, int right, int bottom, tColour colour) = 0;
    // One character (the byte value in the single-byte code page) with its top-left
    // at (x, y), on an opaque box of the current fill colour.
    virtual void DrawGlyph(int x, int y, uint8_t code) = 0;
    virtual void SetFillColour(tColour colour) = 0;
    virtual void SetFontColour(tColour colour) = 0;
    virtual tColour FontColour() const = 0;
    // Font sizing, for fitting the font to the cell.
    virtual void SetFontSize(int points) = 0;
    virtual int FontSize() const = 0;
    virtual int TextWidth(std::string_view text) = 0;
    virtual int TextHeight(std::string_view text) = 0;
};

} // namespace kelvane
