// The drawing of video memory on a canvas: what a write paints, and the grid
// geometry and font fitting for a window size.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "console/screen_geometry.h"
#include "memory/memory.h"
#include "recording_canvas.h"

namespace kelvane {
namespace {

using test::tRecordingCanvas;

constexpr tColour Foreground = 0xA0B0C0;
// Video memory holds 64 bytes per row from 3C00h, so this is byte 133 of the screen.
constexpr uint16_t Cell = 0x3C00 + 64 * 2 + 5; // row 2, column 5

class VideoDrawing : public ::testing::Test {
protected:
    // Memory takes the keyboard and the canvas, so WriteByte paints straight onto this canvas; 700
    // x 650 leaves room around the standard 648 x 600 client area.
    VideoDrawing() : Canvas(700, 650), Memory(Keyboard, &Canvas) {
        Memory.ConsoleFontColour = Foreground;
    }

    // Puts a byte into video memory without drawing, then forgets all painting.
    void Preset(uint8_t value) {
        // Storing into Ram directly bypasses WriteByte, so nothing is painted; ForgetPixels then
        // clears both the recorded pixels and the call list, so later checks see only what the
        // write under test did.
        Memory.Ram[Cell] = value;
        Canvas.ForgetPixels();
    }

    // The cell's top-left pixel, taken from the same geometry the drawing code uses.
    int X() const { return Memory.Geometry.CellX(Cell); }
    int Y() const { return Memory.Geometry.CellY(Cell); }

    // Colour of block k (0..5) of the cell, if all its pixels agree; else Unpainted-1.
    tColour Block(int k) const {
        const auto& g = Memory.Geometry;
        // Blocks sit two across and three down, so k % 2 picks the column and k / 2 the row; for
        // example, k = 3 is the right block of the middle row.
        const int left = X() + (k % 2) * g.BlockWidth, top = Y() + (k / 2) * g.BlockHeight;
        const tColour first = Canvas.At(left, top);
        for (int y = top; y < top + g.BlockHeight; ++y)
            for (int x = left; x < left + g.BlockWidth; ++x)
                if (Canvas.At(x, y) != first) return 0xFFFFFFFF;
        return first;
    }

    // Declared before Memory because Memory's constructor takes both, and members are built in
    // declaration order.
    tKeyboardState Keyboard;
    tRecordingCanvas Canvas;
    tMemory Memory;
};

TEST_F(VideoDrawing, CellPositionFollowsMarginsAndOffsets) {
    // With the standard 10 x 33 cells and a 4-pixel margin, X = 5 * 10 + 4 = 54; Y adds the
    // 45-pixel control panel above, giving 2 * 33 + 4 + 45 = 115.
    EXPECT_EQ(X(), 5 * 10 + 4);
    EXPECT_EQ(Y(), 2 * 33 + 4 + 45);
    Memory.Geometry.ScreenLeft = 7;
    Memory.Geometry.ScreenTop = 3;
    EXPECT_EQ(X(), 5 * 10 + 4 + 7);
    EXPECT_EQ(Y(), 2 * 33 + 4 + 45 + 3);
}

TEST_F(VideoDrawing, WritesThatChangeNothingVisiblePaintNothing) {
    // Rewriting the same text or graphics byte must not repaint, and swapping empty graphics (80h)
    // with a space (20h) in either direction paints nothing either.
    const std::pair<uint8_t, uint8_t> cases[] = {{0x41, 0x41}, {0x85, 0x85}, {0x80, 0x20}, {0x20, 0x80}};
    for (auto [before, after] : cases) {
        Preset(before);
        Memory.WriteByte(Cell, after);
        EXPECT_TRUE(Canvas.Calls.empty()) << std::hex << int(after) << " over " << int(before);
        // The byte is stored even when nothing is drawn.
        EXPECT_EQ(Memory.Ram[Cell], after);
    }
}

TEST_F(VideoDrawing, GraphicsOverTextPaintsEveryBlock) {
    // A glyph may have left pixels anywhere in the cell, so a graphics byte over text repaints all
    // six blocks: bit 0 of 81h lights block 0 and the other five are painted black.
    Preset(0x41);
    Memory.WriteByte(Cell, 0x81);
    EXPECT_EQ(Block(0), Foreground);
    for (int k = 1; k < 6; ++k) EXPECT_EQ(Block(k), ColourBlack) << "block " << k;
}

TEST_F(VideoDrawing, GraphicsOverGraphicsPaintsOnlyTheChangedBlocks) {
    // 81h and 83h differ only in bit 1, so only block 1 is touched and the other blocks stay
    // unpainted.
    Preset(0x81);
    Memory.WriteByte(Cell, 0x83);
    EXPECT_EQ(Block(1), Foreground);
    for (int k : {0, 2, 3, 4, 5}) EXPECT_EQ(Block(k), tRecordingCanvas::Unpainted) << "block " << k;

    Canvas.ForgetPixels();
    Memory.WriteByte(Cell, 0x81);
    EXPECT_EQ(Block(1), ColourBlack);
    for (int k : {0, 2, 3, 4, 5}) EXPECT_EQ(Block(k), tRecordingCanvas::Unpainted) << "block " << k;
}

TEST_F(VideoDrawing, EveryGraphicsChangeLeavesTheCellAsAFullDrawWould) {
    // Old and new patterns over all values, against a full DrawCell of the new one.
    for (int before = 0x80; before <= 0xBF; before += 7) {
        for (int after = 0x80; after <= 0xBF; ++after) {
            Memory.Ram[Cell] = static_cast<uint8_t>(before);
            Canvas.ForgetPixels();
            // Painting the old pattern in full first means any block the write skips already shows
            // its old colour, so the result is only right if every changed block was repainted.
            Memory.DrawCell(Cell, static_cast<uint8_t>(before), Canvas);
            Memory.WriteByte(Cell, static_cast<uint8_t>(after));
            for (int k = 0; k < 6; ++k)
                ASSERT_EQ(Block(k), (after >> k) & 1 ? Foreground : ColourBlack)
                    << std::hex << after << " over " << before << " block " << k;
        }
    }
}

TEST_F(VideoDrawing, TextOverGraphicsBlacksTheCellFirst) {
    Preset(0x95);
    Memory.WriteByte(Cell, 0x41);
    // Going from graphics to text takes exactly two calls: a black fill of the whole 10 x 33 cell,
    // then the glyph, whose box is drawn in the background colour.
    ASSERT_EQ(Canvas.Calls.size(), 2u);
    EXPECT_EQ(Canvas.Calls[0].Kind, tRecordingCanvas::tCall::Fill);
    EXPECT_EQ(Canvas.Calls[0].Colour, ColourBlack);
    EXPECT_EQ(Canvas.Calls[0].Right - Canvas.Calls[0].Left, 10);
    EXPECT_EQ(Canvas.Calls[0].Bottom - Canvas.Calls[0].Top, 33);
    EXPECT_EQ(Canvas.Calls[1].Kind, tRecordingCanvas::tCall::Glyph);
    EXPECT_EQ(Canvas.Calls[1].Code, 0x41);
    EXPECT_EQ(Canvas.Calls[1].Colour, ColourBlack);

    // 80h has no lit blocks, so no fill is needed before the glyph.
    Preset(0x80); // empty graphics: the glyph alone
    Memory.WriteByte(Cell, 0x41);
    ASSERT_EQ(Canvas.Calls.size(), 1u);
    EXPECT_EQ(Canvas.Calls[0].Kind, tRecordingCanvas::tCall::Glyph);
}

// Bytes put into video memory directly (a loader, the debugger) reach the canvas
// only through the full redraw and the background refresh.
class ScreenRefresh : public VideoDrawing {
protected:
    ScreenRefresh() {
        // Codes run from 20h to 7Fh, so every cell draws as text, and neighbouring cells get
        // different codes, which lets a glyph at the wrong cell show up.
        for (int i = 0; i < 1024; ++i) Memory.Ram[VideoStart + i] = static_cast<uint8_t>(0x20 + (i * 7) % 0x60);
        Canvas.ForgetPixels();
    }
    // The cell index (0..1023) a glyph call painted, from where it was painted.
    int CellOf(const tRecordingCanvas::tCall& call) const {
        const auto& g = Memory.Geometry;
        // Inverts CellX and CellY: the offset from cell 0, divided by the cell size; for example,
        // Left = CellX(VideoStart) + 50 with 10-pixel cells gives column 5.
        const int column = (call.Left - g.CellX(VideoStart)) / g.CellWidth;
        const int row = (call.Top - g.CellY(VideoStart)) / g.CellHeight;
        return row * ScreenColumns + column;
    }
    void ExpectGlyphsAt(const std::vector<int>& cells) const {
        // Fill calls are dropped, and only the glyphs are compared, in the order they were
        // painted.
        std::vector<tRecordingCanvas::tCall> glyphs; // each after the fill that clears its cell
        for (const auto& call : Canvas.Calls)
            if (call.Kind == tRecordingCanvas::tCall::Glyph) glyphs.push_back(call);
        ASSERT_EQ(glyphs.size(), cells.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            const auto& call = glyphs[i];
            EXPECT_EQ(call.Kind, tRecordingCanvas::tCall::Glyph);
            EXPECT_EQ(CellOf(call), cells[i]) << "call " << i;
            EXPECT_EQ(call.Code, Memory.Ram[VideoStart + cells[i]]) << "call " << i;
        }
    }
};

TEST_F(ScreenRefresh, RedrawDrawsEveryCellOnceInAddressOrder) {
    Memory.RedrawScreen();
    std::vector<int> all(1024);
    for (int i = 0; i < 1024; ++i) all[i] = i;
    ExpectGlyphsAt(all);
}

TEST_F(ScreenRefresh, BackgroundStepDrawsTheNextCellAndWrapsAt1024) {
    // After step n, RefreshIndex is n mod 1024 and the one glyph painted is at that cell, so step
    // 1 draws cell 1 and step 1024 wraps to cell 0; running to 1030 covers the wrap.
    for (int step = 1; step <= 1030; ++step) {
        Canvas.ForgetPixels();
        Memory.BackgroundRefreshStep();
        EXPECT_EQ(Memory.Geometry.RefreshIndex, step % 1024);
        ExpectGlyphsAt({step % 1024});
        // Stops at the first failing step instead of reporting up to a thousand more.
        if (::testing::Test::HasFailure()) FAIL() << "at step " << step;
    }
}

TEST_F(VideoDrawing, TextOverFullGraphicsLeavesNothingLitAroundTheGlyph) {
    // By a write, and by a full draw (repaint, background refresh) of a cell
    // whose byte was changed directly.
    const std::pair<const char*, std::function<void(uint8_t)>> paths[] = {
        {"write", [this](uint8_t value) { Memory.WriteByte(Cell, value); }},
        {"full draw", [this](uint8_t value) { Memory.DrawCell(Cell, value, Canvas); }},
    };
    for (const auto& [name, draw] : paths) {
        // Starting blank, BFh lights every block; the text written next must then clear the whole
        // cell, not just the glyph's box.
        Preset(0x20);
        draw(0xBF);
        draw(0x41);
        const auto& g = Memory.Geometry;
        int lit = 0;
        for (int y = Y(); y < Y() + g.CellHeight; ++y) {
            for (int x = X(); x < X() + g.CellWidth; ++x) {
                // The glyph box is the canvas's GlyphWidth x GlyphHeight at the cell's top-left;
                // every pixel of the cell outside it must be black.
                const bool inGlyph = x < X() + Canvas.GlyphWidth && y < Y() + Canvas.GlyphHeight;
                if (!inGlyph) lit += Canvas.At(x, y) != ColourBlack;
            }
        }
        EXPECT_EQ(lit, 0) << name;
        ASSERT_FALSE(Canvas.Calls.empty());
        // The glyph must be the last call, so no later fill paints over it.
        EXPECT_EQ(Canvas.Calls.back().Kind, tRecordingCanvas::tCall::Glyph) << name;
        EXPECT_EQ(Canvas.Calls.back().Code, 0x41) << name;
    }
}

TEST_F(VideoDrawing, DrawCellPaintsEachClassCompletely) {
    struct tCase {
        uint8_t Value;
        std::array<tColour, 6> Blocks;
    };
    const tColour F = Foreground, B = ColourBlack;
    // Bit k lights block k: A9h has bits 0, 3 and 5 set (blocks 0, 3, 5 lit), and 96h has bits 1,
    // 2 and 4 set (its complement within the six blocks).
    const tCase cases[] = {{0x80, {B, B, B, B, B, B}}, {0xBF, {F, F, F, F, F, F}},
                           {0xA9, {F, B, B, F, B, F}}, {0x96, {B, F, F, B, F, B}}};
    for (const auto& c : cases) {
        Canvas.ForgetPixels();
        Memory.DrawCell(Cell, c.Value, Canvas);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(Block(k), c.Blocks[k]) << std::hex << int(c.Value) << " block " << k;
    }
    Canvas.ForgetPixels();
    // A white fill left on the canvas must not leak into the text cell: every block is still
    // painted, and the glyph's box comes out black in the font colour.
    Canvas.Fill = ColourWhite;
    Memory.DrawCell(Cell, 0x5A, Canvas);
    for (int k = 0; k < 6; ++k) EXPECT_NE(Block(k), tRecordingCanvas::Unpainted) << "text, block " << k;
    ASSERT_EQ(Canvas.Calls.back().Kind, tRecordingCanvas::tCall::Glyph);
    EXPECT_EQ(Canvas.Calls.back().Code, 0x5A);
    EXPECT_EQ(Canvas.Calls.back().Colour, ColourBlack); // opaque box in the background colour
    EXPECT_EQ(Canvas.Font, Foreground);
}

// Inputs are the client size and the Snap flag; expected are the cell size, the client size
// returned, and the grid's offsets.
struct tGeometryCase {
    const char* Name;
    int ClientWidth, ClientHeight;
    bool Snap;
    int CellWidth, CellHeight, Width, Height, ScreenLeft, ScreenTop;
};

class ScreenGeometry : public ::testing::TestWithParam<tGeometryCase> {};

TEST_P(ScreenGeometry, FitsCellsToTheClientArea) {
    const auto& c = GetParam();
    tVideoGeometry g;
    g.TopMargin = ControlPanelHeight;
    g.BottomMargin = BottomMarginFor(StatusBarHeight);
    // Width is 64 cells plus 8 pixels and height is 72 pixels plus 16 cells; cells are shrunk to
    // an even width and a height divisible by 3, with a floor of 2 x 3. For example, 900 gives
    // (900 - 8) / 64 = 13, rounded down to 12, so the width becomes 776; with Snap off, 1000 x 800
    // gives 14 x 45 cells, a 904 x 792 grid, and offsets 96 / 2 = 48 and 8 / 2 = 4.
    const tClientSize size = FitScreenGeometry(g, c.ClientWidth, c.ClientHeight, c.Snap);
    EXPECT_EQ(g.CellWidth, c.CellWidth);
    EXPECT_EQ(g.CellHeight, c.CellHeight);
    EXPECT_EQ(g.BlockWidth, c.CellWidth / 2);
    EXPECT_EQ(g.BlockHeight, c.CellHeight / 3);
    EXPECT_EQ(size.Width, c.Width);
    EXPECT_EQ(size.Height, c.Height);
    EXPECT_EQ(g.ScreenLeft, c.ScreenLeft);
    EXPECT_EQ(g.ScreenTop, c.ScreenTop);
}

// Case names become part of the test names, which is why they use underscores instead of spaces.
std::string CaseName(const ::testing::TestParamInfo<tGeometryCase>& param) { return param.param.Name; }

// Standard client area: 648 x 600 = 45 (panel) + 4 + 16 x 33 + 4 + 19 (status bar).
INSTANTIATE_TEST_SUITE_P(
    Sizes, ScreenGeometry,
    ::testing::Values(tGeometryCase{"standard", 648, 600, true, 10, 33, 648, 600, 0, 0},
                      tGeometryCase{"wider_snaps_to_the_grid", 910, 700, true, 14, 39, 904, 696, 0, 0},
                      tGeometryCase{"odd_cell_widths_round_down", 900, 700, true, 12, 39, 776, 696, 0, 0},
                      tGeometryCase{"just_short_of_a_step", 775, 647, true, 10, 33, 648, 600, 0, 0},
                      tGeometryCase{"narrow", 100, 600, true, 2, 33, 136, 600, 0, 0},
                      tGeometryCase{"very_low", 648, 40, true, 10, 3, 648, 120, 0, 0},
                      tGeometryCase{"no_room_centres_the_grid", 1000, 800, false, 14, 45, 1000, 800, 48, 4},
                      tGeometryCase{"no_room_and_too_small", 100, 40, false, 2, 3, 100, 40, -18, -40}),
    CaseName);

// Maximised or full screen: the standard cell's shape, as large as fits, centred.
TEST(ScaledScreenGeometry, KeepsTheShapeAndTakesWholeMultiplesWhereTheyFit) {
    struct {
        const char* Name;
        int ClientWidth, ClientHeight;
        int CellWidth, CellHeight;
    } cases[] = {
        {"the standard size", 648, 600, 10, 33},
        {"twice the standard", 1288, 1128, 20, 66},
        {"full HD, the height decides", 1920, 1055, 18, 57},
        {"wide but low", 1920, 600, 10, 33},
        {"narrow but high", 800, 1200, 12, 39},
        {"smaller than the smallest", 100, 80, 2, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        tVideoGeometry g;
        g.TopMargin = ControlPanelHeight;
        g.BottomMargin = BottomMarginFor(StatusBarHeight);
        FitScaledScreenGeometry(g, c.ClientWidth, c.ClientHeight);
        EXPECT_EQ(g.CellWidth, c.CellWidth);
        EXPECT_EQ(g.CellHeight, c.CellHeight);
        // The cell stays an exact two blocks wide and three blocks high.
        EXPECT_EQ(g.BlockWidth * 2, g.CellWidth);
        EXPECT_EQ(g.BlockHeight * 3, g.CellHeight);
        // Centred: the same room on either side (to a pixel).
        const int spareWidth = c.ClientWidth - ClientWidthFor(g.CellWidth);
        const int spareHeight = c.ClientHeight - ClientHeightFor(g);
        // The spare room is split by integer division, so an odd spare pixel goes to the right or
        // bottom side.
        EXPECT_EQ(g.ScreenLeft, spareWidth / 2);
        EXPECT_EQ(g.ScreenTop, spareHeight / 2);
        // Only the 2-pixel minimum cell may overflow the client area, leaving a negative spare.
        if (c.CellWidth > 2) {
            EXPECT_GE(spareWidth, 0);
            EXPECT_GE(spareHeight, 0);
        }
    }
}

TEST(FontFitting, TakesTheLargestSizeThatFitsLessOnePoint) {
    tVideoGeometry g; // 10 x 33 cells
    // Starting below, near and above the answer must all end at the same size.
    for (int start : {1, 6, 30}) {
        test::tRecordingCanvas canvas(1, 1);
        canvas.Size = start;
        FitFont(canvas, g);
        EXPECT_EQ(canvas.Size, 9) << "from " << start; // "W" fits up to 10 points; one less
    }
    g.CellWidth = 40;
    g.CellHeight = 21; // now the height limits: 2 x size <= 21 up to 10 points
    test::tRecordingCanvas canvas(1, 1);
    FitFont(canvas, g);
    EXPECT_EQ(canvas.Size, 9);
}

TEST(FontFitting, StaysPositiveForTheSmallestCells) {
    tVideoGeometry g;
    g.CellWidth = 2;
    g.CellHeight = 3;
    test::tRecordingCanvas canvas(1, 1);
    FitFont(canvas, g);
    // Cells of 2 x 3 fit no size at all, yet the font is kept at one point.
    EXPECT_EQ(canvas.Size, 1);
}

TEST(ControlLayout, FollowsTheWindowWidth) {
    const tControlLayout standard = LayoutControls(648);
    // At the standard width, the debug button sits 30 pixels from the right edge, and the scale is
    // the 491 pixels the throttle geometry uses.
    EXPECT_EQ(standard.DebugButtonLeft, 618);
    EXPECT_EQ(standard.MaxLabelLeft, 584);
    EXPECT_EQ(standard.ScaleWidth, 491);
    EXPECT_TRUE(standard.ShowScale);
    EXPECT_TRUE(LayoutControls(242).ShowScale);
    // The scale is shown down to a width of 242 and hidden from 241 down.
    EXPECT_FALSE(LayoutControls(241).ShowScale);
}

} // namespace
} // namespace kelvane
