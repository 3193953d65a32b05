#pragma once
// The memory grids of the debugger: a hex grid and an ASCII grid side by side, 16
// bytes a row over the whole address space, scrolling together and always on the
// same byte. This is their state and rules; the window only draws and forwards
// mouse and key events.
#include <cstdint>
#include <optional>
#include <string>

#include "memory/memory.h"

namespace kelvane {

enum class tGridKind { Hex, Ascii };

inline constexpr int MemoryGridRows = 4096;       // data rows 1..4096; row 0 is the header
inline constexpr int DragPastBottomRow = 4097;    // a drag below the visible rows
inline constexpr int32_t NoRange = -1;            // SelEnd when only the selected byte is marked

// Column 0 of the hex grid holds the row's address, so its bytes start at column 1.
constexpr int ColumnOffset(tGridKind kind) { return kind == tGridKind::Hex ? 1 : 0; }
constexpr int FirstByteColumn(tGridKind kind) { return ColumnOffset(kind); }
constexpr int LastByteColumn(tGridKind kind) { return 15 + ColumnOffset(kind); }

struct tGridCell {
    int Col = 0;
    int Row = 0;
    bool operator==(const tGridCell&) const = default;
};

// Address of a cell; only meaningful for data cells (row >= 1, a byte column).
constexpr int32_t CellAddress(tGridKind kind, tGridCell cell) {
    return (cell.Row - 1) * 16 + cell.Col - ColumnOffset(kind);
}
constexpr tGridCell CellOfAddress(tGridKind kind, uint16_t address) {
    return {address % 16 + ColumnOffset(kind), address / 16 + 1};
}
constexpr bool IsDataCell(tGridKind kind, tGridCell cell) {
    return cell.Row >= 1 && cell.Row <= MemoryGridRows && cell.Col >= FirstByteColumn(kind) &&
           cell.Col <= LastByteColumn(kind);
}

// What an ASCII cell shows for a byte.
struct tAsciiCellShape {
    enum class tKind { Character, Blank, Blocks } Kind = tKind::Character;
    char Character = '.';  // Character: what to draw
    uint8_t Blocks = 0;    // Blocks: bit k lights block k (0 top left .. 5 bottom right)
};
tAsciiCellShape AsciiCellShape(uint8_t value);

enum class tGridMove { Left, Right, Up, Down, PageUp, PageDown, Home, End };

// Which popup entries a right click enables: saving inside a range, setting PC
// anywhere; neither in edit mode.
struct tPopupEntries {
    bool SaveBlock = false;
    bool SetPC = false;
};

class tMemoryGrid {
public:
    explicit tMemoryGrid(tMemory& memory) : Memory(memory) {}

    int32_t SelStart = 0;
    int32_t SelEnd = 0;
    int Nibble = 0; // 0: the next hex digit replaces the high digit; 1: the low one
    int LastDragCol = -2;
    int LastDragRow = -2;
    bool EditMode = false;

    // The byte both grids have selected.
    uint16_t Selected() const { return Current; }
    // Selects a byte (the digit cursor goes back to the high digit) and scrolls
    // just enough to show it.
    void Select(uint16_t address);
    // Puts address in the top row and selects it, as search and load do.
    void ShowAddress(uint16_t address);
    // Drops any range: only the selected byte stays marked.
    void ClearRange();

    // Scrolling: the top row is kept so that the last row shown is at most FFF0h.
    int TopRow() const { return Top; }
    void SetTopRow(int row);
    int VisibleRows() const { return Visible; }
    void SetVisibleRows(int rows);
    int MaxTopRow() const;

    bool HasRange() const { return SelEnd != NoRange; }
    // Drawn white on navy: the selected byte and every byte of the range.
    bool Highlighted(uint16_t address) const;

    // Mouse (not a data cell: ignored). Each returns whether the grids need a repaint.
    bool MouseDown(tGridKind kind, tGridCell cell, bool rightButton);
    bool MouseMove(tGridKind kind, tGridCell cell);
    // Ends a drag; true when the counter should be updated.
    bool MouseUp();
    tPopupEntries PopupEntriesFor(int32_t address) const;

    // Keys. Enter in edit mode moves on like Right, to the next row at the row's end.
    void KeyDown(tGridKind kind, tGridMove move);
    void EnterKey(tGridKind kind);
    // Typing in edit mode; Backspace is 08h. Returns whether memory or the cursor changed.
    bool TypeHex(char key);
    bool TypeAscii(char key);

private:
    void Step(int delta); // moves the selected byte by delta, staying inside the address space

    tMemory& Memory;
    uint16_t Current = 0;
    int Top = 1;
    int Visible = 22;
};

// The counter box: the range's length ("Count") or the sum of its bytes ("Add"),
// as "4d, 4h". Nothing while no range exists; an empty range counts 0.
enum class tCounterOperation { Count, Add };
std::optional<std::string> CounterText(const tMemory& memory, int32_t selStart, int32_t selEnd,
                                       tCounterOperation operation);

} // namespace kelvane
