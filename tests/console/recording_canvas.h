#pragma once
// A canvas for tests: keeps the pixels it was asked to paint and a log of the calls.
#include <map>
#include <string>
#include <vector>

#include "common/canvas.h"

namespace kelvane::test {

class tRecordingCanvas : public tCanvas {
public:
    struct tCall {
        enum tKind { Fill, Glyph } Kind;
        int Left, Top, Right, Bottom; // glyphs: the box they cover
        tColour Colour;               // glyphs: the fill colour behind them
        uint8_t Code = 0;
    };

    tRecordingCanvas(int width, int height) : Width(width), Height(height), Pixels(width * height, Unpainted) {}

    static constexpr tColour Unpainted = 0x123456;
    // The box a glyph covers, as a host font's character cell would.
    int GlyphWidth = 8, GlyphHeight = 20;

    void FillRect(int left, int top, int right, int bottom, tColour colour) override {
        Calls.push_back({tCall::Fill, left, top, right, bottom, colour});
        Paint(left, top, right, bottom, colour);
    }
    void DrawGlyph(int x, int y, uint8_t code) override {
        Calls.push_back({tCall::Glyph, x, y, x + GlyphWidth, y + GlyphHeight, Fill, code});
        Paint(x, y, x + GlyphWidth, y + GlyphHeight, Fill);
    }
    void SetFillColour(tColour colour) override { Fill = colour; }
    void SetFontColour(tColour colour) override { Font = colour; }
    tColour FontColour() const override { return Font; }
    void SetFontSize(int points) override { Size = points; }
    int FontSize() const override { return Size; }
    // A font whose "W" grows by a pixel per point in width, two in height.
    int TextWidth(std::string_view) override { return Size; }
    int TextHeight(std::string_view) override { return 2 * Size; }

    tColour At(int x, int y) const { return Pixels[y * Width + x]; }
    void ForgetPixels() { std::fill(Pixels.begin(), Pixels.end(), Unpainted); Calls.clear(); }

    std::vector<tCall> Calls;
    tColour Fill = ColourBlack;
    tColour Font = ColourWhite;
    int Size = 10;

private:
    void Paint(int left, int top, int right, int bottom, tColour colour) {
        for (int y = std::max(top, 0); y < std::min(bottom, Height); ++y)
            for (int x = std::max(left, 0); x < std::min(right, Width); ++x) Pixels[y * Width + x] = colour;
    }
    int Width, Height;
    std::vector<tColour> Pixels;
};

} // namespace kelvane::test
