/*
 * Keeps the shared state of the hex and ASCII memory grids: the selected byte Current, a range
 * SelStart..SelEnd, the scroll position and the hex digit cursor. A mouse press starts a range at
 * a cell, moves extend SelEnd and the release settles it. Keys move Current through Step and
 * Select, and Select scrolls only as far as needed. In edit mode the mouse only selects, and typed
 * hex digits or characters go straight into Ram. CounterText reports a range's length or byte sum.
 */
#include "debugger/memory_grid.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

namespace kelvane {

namespace {

constexpr char Backspace = 0x08;
constexpr std::string_view HexDigits = "0123456789ABCDEF";

} // namespace

// 80h is blank; 81h..BFh are block graphics whose low six bits light the blocks (95h gives 15h,
// blocks 0, 2 and 4); control bytes and C0h and above show as '.'.
tAsciiCellShape AsciiCellShape(uint8_t value) {
    using tKind = tAsciiCellShape::tKind;
    if (value == 0x80) return {tKind::Blank, ' ', 0};
    if (value >= 0x81 && value <= 0xBF) return {tKind::Blocks, ' ', static_cast<uint8_t>(value & 0x3F)};
    if (value < 0x20 || value >= 0xC0) return {tKind::Character, '.', 0};
    return {tKind::Character, static_cast<char>(value), 0};
}

void tMemoryGrid::Select(uint16_t address) {
    Current = address;
    Nibble = 0;
    // Rows count from 1 below the header: 1234h lies in row 123h + 1 = 292.
    const int row = address / 16 + 1;
    if (row < Top) SetTopRow(row);
    else if (row > Top + Visible - 1) SetTopRow(row - Visible + 1);
}

void tMemoryGrid::ShowAddress(uint16_t address) {
    SetTopRow(address / 16 + 1);
    Select(address);
}

void tMemoryGrid::ClearRange() {
    SelStart = Current;
    SelEnd = NoRange;
}

// With 22 visible rows the top is at most 4075, so row 4096 (FFF0h) is the last one shown.
void tMemoryGrid::SetTopRow(int row) { Top = std::clamp(row, 1, MaxTopRow()); }

void tMemoryGrid::SetVisibleRows(int rows) {
    Visible = std::clamp(rows, 1, MemoryGridRows);
    // The top is clamped again because a larger view lowers MaxTopRow.
    SetTopRow(Top);
}

int tMemoryGrid::MaxTopRow() const { return MemoryGridRows - Visible + 1; }

bool tMemoryGrid::Highlighted(uint16_t address) const {
    // SelEnd at NoRange (-1), or below SelStart after an upward drag, makes the range test false
    // for every address.
    return address == Current || (SelStart <= address && address <= SelEnd);
}

bool tMemoryGrid::MouseDown(tGridKind kind, tGridCell cell, bool rightButton) {
    if (!IsDataCell(kind, cell)) return false;
    const auto address = static_cast<uint16_t>(CellAddress(kind, cell));
    // A new drag starts afresh, even on the cell where the last one ended.
    LastDragCol = LastDragRow = -2;
    if (EditMode) {
        if (!rightButton) Select(address);
        return false;
    }
    // A right click inside the range keeps it, so the popup can save it.
    if (rightButton && SelStart <= address && address <= SelEnd) return false;
    // Dropping a range of more than one byte needs a repaint.
    const bool rangeShown = SelEnd != NoRange && SelEnd != SelStart;
    SelStart = address;
    SelEnd = NoRange;
    Select(address);
    return rangeShown;
}

bool tMemoryGrid::MouseMove(tGridKind kind, tGridCell cell) {
    if (EditMode || cell.Row < 1) return false;
    const int offset = ColumnOffset(kind);
    // Pointer positions left or right of the byte columns count as the row's first or last byte.
    cell.Col = std::clamp(cell.Col, offset, 15 + offset);
    // LastDragCol holds the byte index plus one; the same cell again needs no repaint.
    if (cell.Col + 1 - offset == LastDragCol && cell.Row == LastDragRow) return false;
    // Past the bottom, CellAddress gives 10000h or more, so SelEnd is held at FFFFh until MouseUp
    // narrows it.
    if (cell.Row > Top + Visible - 1) cell.Row = DragPastBottomRow;
    LastDragCol = cell.Col + 1 - offset;
    LastDragRow = cell.Row;
    SelEnd = std::min(CellAddress(kind, cell), int32_t{0xFFFF});
    return true;
}

bool tMemoryGrid::MouseUp() {
    if (EditMode) return false;
    // With Top 1 and 22 rows, (1 + 22 - 2) * 16 + 15 = 15Fh, the last byte of row 22.
    if (LastDragRow == DragPastBottomRow) SelEnd = std::min((Top + Visible - 2) * 16 + 15, 0xFFFF);
    return SelEnd != NoRange;
}

tPopupEntries tMemoryGrid::PopupEntriesFor(int32_t address) const {
    if (EditMode) return {};
    // Saving needs a range under the pointer, its last byte as much as any other.
    return {SelStart <= address && address <= SelEnd, true};
}

void tMemoryGrid::Step(int delta) {
    const int target = Current + delta;
    // Targets outside the address space are ignored, so Left at 0000h does nothing.
    if (target >= 0 && target <= 0xFFFF) Select(static_cast<uint16_t>(target));
}

void tMemoryGrid::KeyDown(tGridKind, tGridMove move) {
    const bool arrow = move == tGridMove::Left || move == tGridMove::Right || move == tGridMove::Up ||
                       move == tGridMove::Down;
    // Only arrows drop the range; page, Home and End keep it.
    if (arrow && HasRange()) ClearRange();
    const int column = Current % 16;
    switch (move) {
    case tGridMove::Left: Step(-1); break;
    case tGridMove::Right: Step(1); break;
    case tGridMove::Up: Step(-16); break;
    case tGridMove::Down: Step(16); break;
    // PageUp stops in the first row at the same column: Current 25h with 22 rows gives max(37 -
    // 352, 5) = 5.
    case tGridMove::PageUp: Select(static_cast<uint16_t>(std::max(Current - 16 * Visible, column))); break;
    case tGridMove::PageDown: {
        // PageDown likewise stops in the last row, FFF0h plus the column.
        const int lastRowStart = 0xFFF0 + column;
        Select(static_cast<uint16_t>(std::min(Current + 16 * Visible, lastRowStart)));
        break;
    }
    case tGridMove::Home: Select(static_cast<uint16_t>(Current - column)); break;
    case tGridMove::End: Select(static_cast<uint16_t>(Current - column + 15)); break;
    }
}

void tMemoryGrid::EnterKey(tGridKind kind) {
    if (!EditMode) return;
    // At a row's end Enter goes to the next row's first byte without the range clearing that Right
    // does; on the last row it stays.
    if (Current % 16 == 15) {
        if (Current < 0xFFF0) Select(static_cast<uint16_t>(Current + 1));
        return;
    }
    KeyDown(kind, tGridMove::Right);
}

bool tMemoryGrid::TypeHex(char key) {
    if (!EditMode) return false;
    if (key == Backspace) {
        // Backspace after the high digit only returns the cursor to it; otherwise it moves to the
        // previous byte.
        if (Nibble == 1) Nibble = 0;
        else Step(-1);
        return true;
    }
    const auto digit = HexDigits.find(static_cast<char>(std::toupper(static_cast<unsigned char>(key))));
    if (digit == std::string_view::npos) return false;
    // The other digit is kept: on 3Ch, typing A gives ACh, then 5 gives A5h and moves on.
    const uint8_t value = Memory.ReadByte(Current);
    if (Nibble == 0) {
        Memory.Ram[Current] = static_cast<uint8_t>(digit << 4 | (value & 0x0F));
        Nibble = 1;
    } else {
        Memory.Ram[Current] = static_cast<uint8_t>((value & 0xF0) | digit);
        Nibble = 0;
        Step(1);
    }
    return true;
}

bool tMemoryGrid::TypeAscii(char key) {
    if (!EditMode) return false;
    const auto code = static_cast<unsigned char>(key);
    // Only 20h..7Fh or Backspace are taken; other keys return false and change nothing.
    if (key != Backspace && (code < 0x20 || code >= 0x80)) return false;
    // A hex digit typed later starts again at the high digit.
    Nibble = 0;
    if (key == Backspace) {
        Step(-1);
        return true;
    }
    Memory.Ram[Current] = code;
    Step(1);
    return true;
}

std::optional<std::string> CounterText(const tMemory& memory, int32_t selStart, int32_t selEnd,
                                       tCounterOperation operation) {
    if (selEnd == NoRange) return std::nullopt;
    uint64_t n = 0;
    // An upward drag leaves SelEnd below SelStart and counts 0.
    if (selEnd >= selStart) {
        if (operation == tCounterOperation::Count) {
            n = static_cast<uint64_t>(selEnd - selStart + 1);
        } else {
            for (int32_t a = selStart; a <= selEnd && a <= 0xFFFF; ++a)
                n += memory.ReadByte(static_cast<uint16_t>(a));
        }
    }
    char text[48];
    // The value is printed twice, decimal then hex: 10 gives "10d, Ah".
    std::snprintf(text, sizeof text, "%llud, %llXh", static_cast<unsigned long long>(n),
                  static_cast<unsigned long long>(n));
    return std::string{text};
}

} // namespace kelvane
