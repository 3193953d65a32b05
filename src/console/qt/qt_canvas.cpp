/*
 * Implements the console canvas over an RGB32 image. Fills are written straight into its rows;
 * characters are rendered once into a per-code cache of cell-sized images and then copied row by
 * row. Every write widens a single dirty rectangle, which the window collects and clears with
 * TakeDirty. Changing the fill colour, font colour or font size empties the cache, so the next
 * DrawGlyph renders with the new settings.
 */
#include "console/qt/qt_canvas.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstring>

namespace kelvane {
namespace {

// Sets the top byte to 0xFF so Qt's ARGB layout sees an opaque pixel.
QRgb Pixel(tColour colour) { return 0xFF000000u | colour; }

} // namespace

QFont tQtCanvas::ConsoleFont() {
    const QStringList families = QFontDatabase::families();
    for (const char* name : {"Courier New", "Liberation Mono"}) {
        // The family match ignores case, so an installed name capitalised differently still
        // counts.
        if (families.contains(QString::fromLatin1(name), Qt::CaseInsensitive)) {
            QFont font(QString::fromLatin1(name));
            font.setStyleHint(QFont::TypeWriter);
            return font;
        }
    }
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

// A 1x1 surface keeps the image non-null and gives the font metrics a paint device. DropGlyphs
// must follow setPointSize, or the cell would be measured at the default size.
tQtCanvas::tQtCanvas() : Surface(1, 1, QImage::Format_RGB32), Font(ConsoleFont()) {
    Surface.fill(Qt::black);
    Font.setPointSize(12);
    DropGlyphs();
}

void tQtCanvas::Resize(int width, int height) {
    // Sizes of zero or less become 1, so the surface is never a null image; all of it is marked
    // dirty so the window repaints it whole.
    Surface = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    Surface.fill(Qt::black);
    MarkDirty(0, 0, Surface.width(), Surface.height());
}

QRect tQtCanvas::TakeDirty() {
    if (DirtyRight <= DirtyLeft) return {};
    // QRect corners are inclusive, so a dirty span of 0..80 becomes x 0, width 80. Setting right
    // equal to left is the empty state.
    QRect dirty(QPoint(DirtyLeft, DirtyTop), QPoint(DirtyRight - 1, DirtyBottom - 1));
    DirtyRight = DirtyLeft = 0;
    return dirty;
}

void tQtCanvas::MarkDirty(int left, int top, int right, int bottom) {
    // The first mark after an empty state replaces the old corners rather than joining with the
    // stale zero ones.
    if (DirtyRight <= DirtyLeft) {
        DirtyLeft = left, DirtyTop = top, DirtyRight = right, DirtyBottom = bottom;
        return;
    }
    DirtyLeft = std::min(DirtyLeft, left);
    DirtyTop = std::min(DirtyTop, top);
    DirtyRight = std::max(DirtyRight, right);
    DirtyBottom = std::max(DirtyBottom, bottom);
}

void tQtCanvas::FillRect(int left, int top, int right, int bottom, tColour colour) {
    // Clips to the surface: FillRect(-5, 0, 10, 4) fills columns 0..9. An area wholly outside
    // returns without marking anything dirty.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, Surface.width());
    bottom = std::min(bottom, Surface.height());
    if (right <= left || bottom <= top) return;
    const QRgb pixel = Pixel(colour);
    for (int y = top; y < bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(Surface.scanLine(y));
        std::fill(line + left, line + right, pixel);
    }
    MarkDirty(left, top, right, bottom);
}

void tQtCanvas::DrawGlyph(int x, int y, uint8_t code) {
    const QImage& glyph = Glyph(code);
    const int left = std::max(x, 0), top = std::max(y, 0);
    // Clips the cell to the surface. A glyph at x = -3 copies from its column 3 into surface
    // column 0.
    const int right = std::min(x + glyph.width(), Surface.width());
    const int bottom = std::min(y + glyph.height(), Surface.height());
    if (right <= left || bottom <= top) return;
    // Glyph and surface share the RGB32 format, so each clipped row is one memcpy.
    const size_t bytes = static_cast<size_t>(right - left) * sizeof(QRgb);
    for (int row = top; row < bottom; ++row) {
        const auto* from = reinterpret_cast<const QRgb*>(glyph.constScanLine(row - y)) + (left - x);
        auto* to = reinterpret_cast<QRgb*>(Surface.scanLine(row)) + left;
        std::memcpy(to, from, bytes);
    }
    MarkDirty(left, top, right, bottom);
}

void tQtCanvas::SetFillColour(tColour colour) {
    // Equal colours return early, so repeated calls keep the cache.
    if (colour == Fill) return;
    Fill = colour;
    DropGlyphs();
}

void tQtCanvas::SetFontColour(tColour colour) {
    if (colour == Foreground) return;
    Foreground = colour;
    DropGlyphs();
}

void tQtCanvas::SetFontSize(int points) {
    if (points < 1 || points == Font.pointSize()) return;
    Font.setPointSize(points);
    DropGlyphs();
}

// Latin-1 decoding keeps byte values 0..255 the same characters that glyphs render.
int tQtCanvas::TextWidth(std::string_view text) {
    return QFontMetrics(Font, &Surface)
        .horizontalAdvance(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

// The height is the font's line height, whatever the text.
int tQtCanvas::TextHeight(std::string_view) { return QFontMetrics(Font, &Surface).height(); }

void tQtCanvas::DropGlyphs() {
    for (auto& glyph : Glyphs) glyph = QImage();
    const QFontMetrics metrics(Font, &Surface);
    // The cell is as wide as 'W', and at least 1 by 1. A zero size would make a null image, which
    // Glyph would render again on every call.
    GlyphWidth = std::max(metrics.horizontalAdvance(QLatin1Char('W')), 1);
    GlyphHeight = std::max(metrics.height(), 1);
    GlyphAscent = metrics.ascent();
}

const QImage& tQtCanvas::Glyph(uint8_t code) {
    QImage& glyph = Glyphs[code];
    if (!glyph.isNull()) [[likely]]
        return glyph;
    // A character on its opaque box, the size of the font's character cell.
    glyph = QImage(GlyphWidth, GlyphHeight, QImage::Format_RGB32);
    // Gives the glyph the surface's resolution, so it is drawn at the same scale the metrics were
    // measured with.
    glyph.setDotsPerMeterX(Surface.dotsPerMeterX());
    glyph.setDotsPerMeterY(Surface.dotsPerMeterY());
    glyph.fill(Pixel(Fill));
    // Control codes below 0x20 stay a plain box in the fill colour.
    if (code >= 0x20) {
        QPainter painter(&glyph);
        painter.setFont(Font);
        painter.setPen(QColor::fromRgb(Pixel(Foreground)));
        // Drawing at the ascent puts the baseline where the cell's top edge lines up with the
        // cell. Each code is drawn as the character with the same value.
        painter.drawText(0, GlyphAscent, QString(QChar(static_cast<char16_t>(code))));
    }
    return glyph;
}

} // namespace kelvane
