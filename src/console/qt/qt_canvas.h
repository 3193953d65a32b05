#pragma once
// The console's drawing surface: an off-screen image that video drawing paints
// into and the window shows. Rectangles are written straight into the pixels;
// characters are rendered once per colour pair and size, then copied.
#include <QFont>
#include <QImage>
#include <QRect>
#include <array>

#include "common/canvas.h"

namespace kelvane {

class tQtCanvas final : public tCanvas {
public:
    tQtCanvas();

    // Gives the surface a new size, cleared to black.
    void Resize(int width, int height);
    const QImage& Image() const { return Surface; }

    // The area painted since the last call (empty when nothing was).
    QRect TakeDirty();

    // The font face used: "Courier New", else Liberation Mono, else any fixed-pitch font.
    static QFont ConsoleFont();

    void FillRect(int left, int top, int right, int bottom, tColour colour) override;
    void DrawGlyph(int x, int y, uint8_t code) override;
    void SetFillColour(tColour colour) override;
    void SetFontColour(tColour colour) override;
    tColour FontColour() const override { return Foreground; }
    void SetFontSize(int points) override;
    int FontSize() const override { return Font.pointSize(); }
    int TextWidth(std::string_view text) override;
    int TextHeight(std::string_view text) override;

    const QFont& CurrentFont() const { return Font; }

private:
    void MarkDirty(int left, int top, int right, int bottom);
    const QImage& Glyph(uint8_t code);
    void DropGlyphs();

    QImage Surface;
    QFont Font;
    tColour Foreground = ColourWhite;
    tColour Fill = ColourBlack;
    int DirtyLeft = 0, DirtyTop = 0, DirtyRight = 0, DirtyBottom = 0; // empty when right <= left

    // Rendered characters for the current colours and size; null until first used.
    std::array<QImage, 256> Glyphs;
    int GlyphWidth = 0, GlyphHeight = 0, GlyphAscent = 0;
};

} // namespace kelvane
