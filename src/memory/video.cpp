/*
 * Turns video-memory bytes into screen cells on a canvas. Codes 80h-BFh are a 2 x 3 grid of blocks
 * whose six low bits say which blocks are lit; every other code is drawn as a glyph. DrawCell
 * paints a cell from scratch. UpdateCell repaints only what differs from the byte already in Ram,
 * using a table built at compile time that splits each of the 64 block patterns into a few
 * rectangles. RedrawScreen repaints all 1024 cells on the console, while BackgroundRefreshStep
 * repaints one cell per call and walks the whole screen in turn.
 */
#include <array>

#include "memory/memory.h"

namespace kelvane {
namespace {

// A rectangle of blocks: columns [c0, c1), rows [r0, r1) of the 2 x 3 grid.
struct tBlockRect {
    uint8_t c0, r0, c1, r1;
};
struct tPatternRects {
    std::array<tBlockRect, 6> Rects{};
    uint8_t Count = 0;
};

constexpr bool BlockOn(unsigned pattern, unsigned col, unsigned row) {
    return (pattern >> (row * 2 + col)) & 1;
}

// A fixed decomposition of each block pattern into few rectangles: vertical runs in
// the left column, widened over the right column where it has the same run, then
// the vertical runs left in the right column.
constexpr tPatternRects Decompose(unsigned pattern) {
    // Bit row*2+col of the pattern is one block. For example 0Dh (bits 0, 2, 3) gives {0,0,1,2}
    // for the left run of rows 0-1, which cannot widen because block (1,0) is off, and then
    // {1,1,2,2} for the right block of row 1.
    tPatternRects out;
    unsigned painted = 0;
    for (unsigned col = 0; col < 2; ++col) {
        for (unsigned row = 0; row < 3;) {
            // Blocks already covered by a widened left-column rectangle are skipped, so no block
            // is painted twice.
            if (!BlockOn(pattern, col, row) || (painted >> (row * 2 + col)) & 1) {
                ++row;
                continue;
            }
            unsigned end = row;
            while (end < 3 && BlockOn(pattern, col, end) && !((painted >> (end * 2 + col)) & 1)) ++end;
            bool wide = col == 0;
            // A run is widened only when every one of its rows is lit in the right column too. The
            // right column is never marked painted before this point, so it needs no painted test.
            for (unsigned r = row; wide && r < end; ++r) wide = BlockOn(pattern, 1, r);
            for (unsigned r = row; r < end; ++r) {
                painted |= 1u << (r * 2 + col);
                if (wide) painted |= 1u << (r * 2 + 1);
            }
            out.Rects[out.Count++] = {static_cast<uint8_t>(col), static_cast<uint8_t>(row),
                                      static_cast<uint8_t>(wide ? 2 : col + 1), static_cast<uint8_t>(end)};
            // The scan resumes below the run just taken, because the block at end is off or
            // already covered.
            row = end;
        }
    }
    return out;
}

constexpr std::array<tPatternRects, 64> BuildDecompositions() {
    std::array<tPatternRects, 64> table{};
    for (unsigned p = 0; p < 64; ++p) table[p] = Decompose(p);
    return table;
}

// Each rectangle covers at least one lit block, so six entries always suffice. For example 3Fh
// becomes the single rectangle {0,0,2,3}.
constexpr auto PatternRects = BuildDecompositions();

bool IsGraphics(uint8_t value) { return value >= 0x80 && value <= 0xBF; }

} // namespace

void tMemory::ApplyForeground(tCanvas& canvas) const {
    // The console's font colour is applied to whichever canvas is drawn on, the preview's
    // included. Without a console, the canvas keeps its own font colour.
    if (Console) canvas.SetFontColour(ConsoleFontColour);
}

void tMemory::PaintBlocks(int x, int y, uint8_t pattern, tColour colour, tCanvas& canvas) const {
    const auto& g = Geometry;
    // Masking with 3Fh drops bit 7, so the table index stays within 0..63.
    const auto& rects = PatternRects[pattern & 0x3F];
    for (unsigned i = 0; i < rects.Count; ++i) {
        const auto& r = rects.Rects[i];
        // Block units are scaled by the geometry. With 5 x 11 pixel blocks, {0,0,2,3} fills
        // x..x+10 and y..y+33, which is the whole cell.
        canvas.FillRect(x + r.c0 * g.BlockWidth, y + r.r0 * g.BlockHeight, x + r.c1 * g.BlockWidth,
                        y + r.r1 * g.BlockHeight, colour);
    }
}

void tMemory::FillCell(int x, int y, tColour colour, tCanvas& canvas) const {
    canvas.FillRect(x, y, x + Geometry.CellWidth, y + Geometry.CellHeight, colour);
}

void tMemory::DrawCell(uint16_t address, uint8_t value, tCanvas& canvas) {
    ApplyForeground(canvas);
    const int x = Geometry.CellX(address);
    const int y = Geometry.CellY(address);
    const tColour fg = canvas.FontColour();
    // The all-off and all-on patterns are each a single fill.
    if (value == 0x80) {
        FillCell(x, y, ColourBlack, canvas);
    } else if (value == 0xBF) {
        FillCell(x, y, fg, canvas);
    } else if (IsGraphics(value)) {
        // Bit k is the block at column k % 2, row k / 2, the same order BlockOn and the rectangle
        // table use.
        for (int k = 0; k < 6; ++k) {
            const int col = k % 2, row = k / 2;
            const int left = x + col * Geometry.BlockWidth, top = y + row * Geometry.BlockHeight;
            canvas.FillRect(left, top, left + Geometry.BlockWidth, top + Geometry.BlockHeight,
                            (value >> k) & 1 ? fg : ColourBlack);
        }
    } else {
        // The glyph's box is smaller than the cell: whatever the cell showed
        // before (graphics put there behind the drawing's back) must not show
        // around it.
        FillCell(x, y, ColourBlack, canvas);
        canvas.SetFillColour(ColourBlack);
        canvas.DrawGlyph(x, y, value);
    }
}

void tMemory::UpdateCell(uint16_t address, uint8_t value, tCanvas& canvas) {
    // The old byte is read from Ram, so this must run before the new byte is stored. If it ran
    // afterwards, old would equal value and nothing would be drawn.
    uint8_t old = Ram[address];
    if (old == value) return;
    // A space and the all-off block pattern are treated as looking alike, so switching between
    // them draws nothing.
    if ((old == 0x80 && value == 0x20) || (old == 0x20 && value == 0x80)) return;
    ApplyForeground(canvas);
    const int x = Geometry.CellX(address);
    const int y = Geometry.CellY(address);
    if (IsGraphics(value)) {
        // A space counts as all blocks off, so only the new value's lit blocks get painted.
        if (old == 0x20) old = 0x80;
        uint8_t set, clear;
        if (IsGraphics(old)) {
            // Only the blocks that change are painted. For example, going from 85h (blocks 0, 2)
            // to 86h (blocks 1, 2), the XOR is 03h, so set is 82h (block 1 lit) and clear is 81h
            // (block 0 blackened).
            set = static_cast<uint8_t>(((value ^ old) & value) | 0x80);
            clear = static_cast<uint8_t>(((value ^ old) & old) | 0x80);
        } else {
            set = value;
            // Coming from a glyph, every block is repainted: the lit ones through set, and all the
            // others through the complement. For example 85h gives clear BAh, which is blocks 1,
            // 3, 4 and 5.
            clear = static_cast<uint8_t>(((value ^ 0xBF) & 0xBF) | 0x80);
        }
        PaintBlocks(x, y, set, canvas.FontColour(), canvas);
        PaintBlocks(x, y, clear, ColourBlack, canvas);
        return;
    }
    canvas.SetFillColour(ColourBlack);
    // A former block pattern is wiped first because the glyph's box does not cover the whole cell.
    // 80h needs no wipe since it is already black.
    if (old >= 0x81 && old <= 0xBF) FillCell(x, y, ColourBlack, canvas);
    canvas.DrawGlyph(x, y, value);
}

void tMemory::RedrawScreen() {
    if (!Console) return;
    // The cells are read through ReadByte, which for video addresses returns the Ram bytes.
    for (uint32_t a = VideoStart; a <= VideoEnd; ++a) {
        const auto address = static_cast<uint16_t>(a);
        DrawCell(address, ReadByte(address), *Console);
    }
}

void tMemory::BackgroundRefreshStep() {
    // The index advances before drawing and wraps from 1023 to 0. It advances even when there is
    // no canvas, so the sweep keeps its place.
    Geometry.RefreshIndex = (Geometry.RefreshIndex + 1) % 1024;
    tCanvas* canvas = DrawingCanvas();
    if (!canvas) return;
    const auto address = static_cast<uint16_t>(VideoStart + Geometry.RefreshIndex);
    DrawCell(address, ReadByte(address), *canvas);
}

} // namespace kelvane
