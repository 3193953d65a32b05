/*
 * Checks how the memory grid maps hex and ASCII cells to addresses and shows byte values, how
 * typing writes straight into Ram, how drags, clicks and keys set the selection, and how the
 * counter measures a selected range. Tests drive a grid built over a tMemory and keyboard state
 * through its mouse and key calls, then read SelStart, SelEnd and Selected.
 */
#include <gtest/gtest.h>

#include "console/recording_canvas.h"
#include "debugger/memory_grid.h"

using namespace kelvane;

namespace {

// Members are built in declaration order, so Keys exists before Memory takes it and Memory before
// Grid takes it. Reordering them would hand a constructor an unbuilt object.
class MemoryGridTest : public ::testing::Test {
protected:
    tKeyboardState Keys;
    tMemory Memory{Keys};
    tMemoryGrid Grid{Memory};

    // A drag in the hex grid from one address to another, as the mouse makes it.
    void Drag(uint16_t from, uint16_t to) {
        Grid.MouseDown(tGridKind::Hex, CellOfAddress(tGridKind::Hex, from), false);
        Grid.MouseMove(tGridKind::Hex, CellOfAddress(tGridKind::Hex, to));
        Grid.MouseUp();
    }
    std::string Counter(tCounterOperation operation = tCounterOperation::Count) {
        return CounterText(Memory, Grid.SelStart, Grid.SelEnd, operation).value_or("(none)");
    }
};

} // namespace

// Hex data columns run 1-16 and ASCII columns 0-15, with 16 bytes a row from row 1. So ASCII cell
// {3, 0x402} is (402h - 1) * 16 + 3 = 4013h.
TEST(MemoryGridCells, BothGridsCoverTheAddressSpaceFromRowOne) {
    struct {
        tGridKind Kind;
        tGridCell Cell;
        int32_t Address;
    } cases[] = {
        {tGridKind::Hex, {1, 1}, 0x0000},     {tGridKind::Hex, {16, 1}, 0x000F},
        {tGridKind::Hex, {1, 4096}, 0xFFF0},  {tGridKind::Hex, {16, 4096}, 0xFFFF},
        {tGridKind::Ascii, {0, 1}, 0x0000},   {tGridKind::Ascii, {15, 4096}, 0xFFFF},
        {tGridKind::Ascii, {3, 0x402}, 0x4013},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CellAddress(c.Kind, c.Cell), c.Address);
        EXPECT_EQ(CellOfAddress(c.Kind, static_cast<uint16_t>(c.Address)), c.Cell);
        EXPECT_TRUE(IsDataCell(c.Kind, c.Cell));
    }
    // Column 0 and row 0 of the hex grid are not data, nor is ASCII column 16.
    EXPECT_FALSE(IsDataCell(tGridKind::Hex, {0, 5})) << "the address column";
    EXPECT_FALSE(IsDataCell(tGridKind::Hex, {3, 0})) << "the header row";
    EXPECT_FALSE(IsDataCell(tGridKind::Ascii, {16, 5}));
}

// 20h-7Fh show as themselves, while other values below 80h and those from C0h up show as dots. 80h
// is blank, and 81h-BFh give a block pattern from the low six bits, so 95h gives 15h.
TEST(MemoryGridCells, AsciiCellsShowCharactersDotsAndBlockPatterns) {
    using tKind = tAsciiCellShape::tKind;
    struct {
        uint8_t Value;
        tKind Kind;
        char Character;
        uint8_t Blocks;
    } cases[] = {
        {0x41, tKind::Character, 'A', 0},    {0x20, tKind::Character, ' ', 0},
        {0x7F, tKind::Character, 0x7F, 0},   {0x0D, tKind::Character, '.', 0},
        {0x1F, tKind::Character, '.', 0},    {0xC0, tKind::Character, '.', 0},
        {0xFF, tKind::Character, '.', 0},    {0x80, tKind::Blank, ' ', 0},
        {0x81, tKind::Blocks, ' ', 0x01},    {0x95, tKind::Blocks, ' ', 0x15},
        {0xBF, tKind::Blocks, ' ', 0x3F},
    };
    for (const auto& c : cases) {
        const auto shape = AsciiCellShape(c.Value);
        EXPECT_EQ(shape.Kind, c.Kind) << int(c.Value);
        if (c.Kind == tKind::Character) {
            EXPECT_EQ(shape.Character, c.Character) << int(c.Value);
        }
        EXPECT_EQ(shape.Blocks, c.Blocks) << int(c.Value);
    }
}

// The first digit replaces the high nibble (3Ch becomes 7Ch) and moves to the low one, and the
// second completes the byte and advances. Backspace steps back one digit, to the previous byte
// when on a high digit, and leaves memory alone.
TEST_F(MemoryGridTest, HexTypingReplacesOneDigitAtATime) {
    Grid.EditMode = true;
    Memory.Ram[0x5000] = 0x3C;
    Grid.Select(0x5000);
    EXPECT_TRUE(Grid.TypeHex('7'));
    EXPECT_EQ(Memory.Ram[0x5000], 0x7C);
    EXPECT_EQ(Grid.Nibble, 1);
    EXPECT_EQ(Grid.Selected(), 0x5000);
    EXPECT_TRUE(Grid.TypeHex('\b')) << "back to the high digit";
    EXPECT_EQ(Grid.Nibble, 0);
    EXPECT_EQ(Grid.Selected(), 0x5000);
    Grid.TypeHex('7');
    EXPECT_TRUE(Grid.TypeHex('a')) << "lower case counts";
    EXPECT_EQ(Memory.Ram[0x5000], 0x7A);
    EXPECT_EQ(Grid.Selected(), 0x5001);
    EXPECT_EQ(Grid.Nibble, 0);
    EXPECT_FALSE(Grid.TypeHex('G'));
    EXPECT_TRUE(Grid.TypeHex('\b')) << "on a high digit: the previous byte";
    EXPECT_EQ(Grid.Selected(), 0x5000);
    EXPECT_EQ(Memory.Ram[0x5000], 0x7A) << "Backspace changes no memory";

    Grid.EditMode = false;
    EXPECT_FALSE(Grid.TypeHex('1')) << "typing does nothing outside edit mode";
    EXPECT_EQ(Memory.Ram[0x5000], 0x7A);
}

// TypeAscii stores the whole byte even with Nibble at 1, then resets Nibble and advances. A
// control character such as 01h and a value such as E9h are refused.
TEST_F(MemoryGridTest, AsciiTypingStoresWholeBytesAndWrapsToTheNextRow) {
    Grid.EditMode = true;
    Grid.Select(0x500F);
    Grid.Nibble = 1;
    EXPECT_TRUE(Grid.TypeAscii('h'));
    EXPECT_EQ(Memory.Ram[0x500F], 0x68);
    EXPECT_EQ(Grid.Selected(), 0x5010) << "column 15 moves on to column 0 of the next row";
    EXPECT_EQ(Grid.Nibble, 0);
    EXPECT_FALSE(Grid.TypeAscii('\x01'));
    EXPECT_FALSE(Grid.TypeAscii(static_cast<char>(0xE9)));
    Grid.Select(0xFFFF);
    Grid.TypeAscii('Z');
    EXPECT_EQ(Memory.Ram[0xFFFF], 'Z');
    EXPECT_EQ(Grid.Selected(), 0xFFFF) << "the last byte stays";
    Grid.Select(0x0000);
    Grid.TypeAscii('\b');
    EXPECT_EQ(Grid.Selected(), 0x0000) << "nothing before the first byte";
}

// Edits go straight into Ram: the ROM can be patched, and the screen shows a
// changed video byte only when its cell is next drawn.
TEST_F(MemoryGridTest, EditsBypassTheAddressSpaceRules) {
    test::tRecordingCanvas canvas(700, 600);
    // This memory, unlike the fixture's, draws on a recording canvas, so any redraw the edits
    // caused would show up in Calls.
    tMemory withScreen{Keys, &canvas};
    tMemoryGrid grid{withScreen};
    grid.EditMode = true;
    grid.Select(0x0100);
    grid.TypeHex('C');
    grid.TypeHex('9');
    EXPECT_EQ(withScreen.Ram[0x0100], 0xC9);
    grid.Select(0x3C00);
    grid.TypeAscii('A');
    EXPECT_EQ(withScreen.Ram[0x3C00], 'A');
    EXPECT_TRUE(canvas.Calls.empty());
}

// A drag from 4010h to 4013h selects both ends, four bytes. Add sums them: FFh + FFh + 2Eh + 00h =
// 556 = 22Ch.
TEST_F(MemoryGridTest, DragSelectsARangeAndTheCounterMeasuresIt) {
    Drag(0x4010, 0x4013);
    EXPECT_EQ(Grid.SelStart, 0x4010);
    EXPECT_EQ(Grid.SelEnd, 0x4013);
    for (uint16_t a : {uint16_t{0x4010}, uint16_t{0x4011}, uint16_t{0x4013}}) EXPECT_TRUE(Grid.Highlighted(a)) << a;
    EXPECT_FALSE(Grid.Highlighted(0x4014));
    EXPECT_EQ(Counter(), "4d, 4h");

    Memory.Ram[0x4010] = 0xFF;
    Memory.Ram[0x4011] = 0xFF;
    Memory.Ram[0x4012] = 0x2E;
    Memory.Ram[0x4013] = 0x00;
    EXPECT_EQ(Counter(tCounterOperation::Add), "556d, 22Ch");

    Grid.KeyDown(tGridKind::Hex, tGridMove::Right);
    EXPECT_EQ(Grid.SelEnd, NoRange) << "an arrow key leaves only the selected byte";
    EXPECT_EQ(Counter(), "(none)");

    Drag(0x4013, 0x4010);
    EXPECT_EQ(Counter(), "0d, 0h") << "a drag that ends before its start is an empty range";
    EXPECT_EQ(Counter(tCounterOperation::Add), "0d, 0h");
}

// The sum is 2, from the key slot, not the 55h stored in Ram at 3801h. So the counter reads the
// keyboard area through the keyboard state.
TEST_F(MemoryGridTest, TheCounterReadsTheKeyboardAreaAsTheProcessorWould) {
    Memory.Ram[0x3801] = 0x55;
    Keys.KeySlots[0] = {0x02, 0x01}; // row 0 column 1: "A"
    EXPECT_EQ(CounterText(Memory, 0x3801, 0x3801, tCounterOperation::Add), "2d, 2h");
}

TEST_F(MemoryGridTest, ANewDragStartsAfreshOnTheCellWhereTheLastOneEnded) {
    Drag(0x4010, 0x4013);
    Grid.MouseDown(tGridKind::Hex, CellOfAddress(tGridKind::Hex, 0x4013), false);
    Grid.MouseMove(tGridKind::Hex, CellOfAddress(tGridKind::Hex, 0x4013));
    Grid.MouseUp();
    EXPECT_EQ(Grid.SelStart, 0x4013);
    EXPECT_EQ(Grid.SelEnd, 0x4013);
}

// With 20 rows in view, moving to row 25 marks the drag as past the bottom. The end then falls on
// column 15 of row 20, 19 * 16 + 15 = 13Fh, not on the column under the mouse.
TEST_F(MemoryGridTest, DraggingBelowTheVisibleRowsEndsOnTheLastVisibleRow) {
    Grid.SetVisibleRows(20);
    Grid.MouseDown(tGridKind::Ascii, {2, 1}, false);
    Grid.MouseMove(tGridKind::Ascii, {5, 25});
    EXPECT_EQ(Grid.LastDragRow, DragPastBottomRow);
    EXPECT_TRUE(Grid.MouseUp());
    EXPECT_EQ(Grid.SelStart, 0x0002);
    EXPECT_EQ(Grid.SelEnd, 19 * 16 + 15);

    // A top of 4096 is clamped to 4096 - 20 + 1 = 4077, the top that still fills the view.
    Grid.SetTopRow(MemoryGridRows); // clamped: the last row shown is FFF0h
    EXPECT_EQ(Grid.TopRow(), MemoryGridRows - 20 + 1);
    Grid.MouseDown(tGridKind::Hex, CellOfAddress(tGridKind::Hex, 0xFFF0), false);
    Grid.MouseMove(tGridKind::Hex, {16, MemoryGridRows + 3});
    EXPECT_LE(Grid.SelEnd, 0xFFFF);
    Grid.MouseUp();
    EXPECT_EQ(Grid.SelEnd, 0xFFFF);
}

// A right-click inside the range keeps it, and the popup offers Save Block and Set PC there, but
// not outside it or in edit mode. A right-click outside clears the range, selects the clicked byte
// and returns true.
TEST_F(MemoryGridTest, RightClickKeepsTheRangeItLandsIn) {
    Drag(0x4010, 0x4013);
    Grid.MouseDown(tGridKind::Ascii, CellOfAddress(tGridKind::Ascii, 0x4011), true);
    EXPECT_EQ(Grid.SelEnd, 0x4013);
    const auto inside = Grid.PopupEntriesFor(0x4011);
    EXPECT_TRUE(inside.SaveBlock);
    EXPECT_TRUE(inside.SetPC);
    EXPECT_TRUE(Grid.PopupEntriesFor(0x4013).SaveBlock) << "the range's last byte saves it too";
    EXPECT_FALSE(Grid.PopupEntriesFor(0x4014).SaveBlock);
    Grid.EditMode = true;
    EXPECT_FALSE(Grid.PopupEntriesFor(0x4011).SaveBlock) << "edit mode offers neither";
    EXPECT_FALSE(Grid.PopupEntriesFor(0x4011).SetPC);
    Grid.EditMode = false;
    EXPECT_TRUE(Grid.MouseDown(tGridKind::Ascii, CellOfAddress(tGridKind::Ascii, 0x5000), true))
        << "a shown range is cleared";
    EXPECT_EQ(Grid.SelStart, 0x5000);
    EXPECT_EQ(Grid.SelEnd, NoRange);
    EXPECT_EQ(Grid.Selected(), 0x5000);
}

// A page is the visible rows (22); the column stays, and the ends of memory stop
// a page on the first or last row.
TEST_F(MemoryGridTest, PageKeysMoveAPageInTheColumnAndHomeAndEndGoToTheRowsEnds) {
    // A page is 22 rows of 16 bytes, 160h, so 4005h - 160h = 3EA5h. From 0105h the move stops on
    // the first row at 0005h, and from FF05h on the last row at FFF5h.
    ASSERT_EQ(Grid.VisibleRows(), 22);
    const struct {
        uint16_t From;
        tGridMove Move;
        uint16_t To;
    } cases[] = {
        {0x4005, tGridMove::PageUp, 0x3EA5},   {0x0105, tGridMove::PageUp, 0x0005},
        {0x0005, tGridMove::PageUp, 0x0005},   {0x4005, tGridMove::PageDown, 0x4165},
        {0xFF05, tGridMove::PageDown, 0xFFF5}, {0x4005, tGridMove::Home, 0x4000},
        {0x4005, tGridMove::End, 0x400F},      {0xFFF0, tGridMove::End, 0xFFFF},
    };
    for (const auto& c : cases) {
        Grid.Select(c.From);
        Grid.KeyDown(tGridKind::Hex, c.Move);
        EXPECT_EQ(Grid.Selected(), c.To) << std::hex << c.From << " move " << static_cast<int>(c.Move);
        EXPECT_LE(Grid.TopRow(), c.To / 16 + 1) << "in view";
        EXPECT_GE(Grid.TopRow() + Grid.VisibleRows() - 1, c.To / 16 + 1) << "in view";
    }
}

// Right and Left cross row ends in either grid, and moves past 0000h or FFFFh do nothing. Enter in
// edit mode steps to the next byte on its high digit and stays at FFFFh.
TEST_F(MemoryGridTest, KeysMoveAcrossRowEndsAndStopAtTheEndsOfMemory) {
    Grid.Select(0x400F);
    Grid.KeyDown(tGridKind::Hex, tGridMove::Right);
    EXPECT_EQ(Grid.Selected(), 0x4010);
    Grid.KeyDown(tGridKind::Ascii, tGridMove::Left);
    EXPECT_EQ(Grid.Selected(), 0x400F);
    Grid.Select(0x0000);
    Grid.KeyDown(tGridKind::Hex, tGridMove::Left);
    Grid.KeyDown(tGridKind::Hex, tGridMove::Up);
    EXPECT_EQ(Grid.Selected(), 0x0000);
    Grid.Select(0xFFFF);
    Grid.KeyDown(tGridKind::Hex, tGridMove::Right);
    Grid.KeyDown(tGridKind::Hex, tGridMove::Down);
    EXPECT_EQ(Grid.Selected(), 0xFFFF);
    EXPECT_EQ(Grid.TopRow() + Grid.VisibleRows() - 1, MemoryGridRows) << "scrolled to show it";

    Grid.EditMode = true;
    Grid.Select(0x400F);
    Grid.Nibble = 1;
    Grid.EnterKey(tGridKind::Hex);
    EXPECT_EQ(Grid.Selected(), 0x4010);
    EXPECT_EQ(Grid.Nibble, 0) << "a new byte starts on its high digit";
    Grid.EnterKey(tGridKind::Hex);
    EXPECT_EQ(Grid.Selected(), 0x4011);
    Grid.Select(0xFFFF);
    Grid.EnterKey(tGridKind::Hex);
    EXPECT_EQ(Grid.Selected(), 0xFFFF);
}
