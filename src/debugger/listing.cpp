/*
 * Holds a disassembly as three parallel line vectors for addresses, hex bytes and mnemonics. Row n
 * is index n - 1, and 0 means not found. GotoAddress finds the row for an address or rebuilds the
 * listing around it. Extend and RowAddress decode further rows on demand up to RowCount.
 * PrepareRow decodes one row again after a change and drops the rows that no longer line up.
 */
#include "debugger/listing.h"

#include <algorithm>

#include "common/strings.h"

namespace kelvane {

// Splits on CRLF and always adds at least one line: an empty text adds one empty line, and a
// trailing CRLF adds an empty last line. "a\r\nb" adds "a" and "b".
void AppendLines(std::string_view text, std::vector<std::string>& lines) {
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return;
        start = end + 2;
    }
}

// Bytes are separated by single spaces, so "3E 01" counts 2.
int ByteCount(std::string_view hexLine) {
    return static_cast<int>(std::count(hexLine.begin(), hexLine.end(), ' ')) + 1;
}

// A linear search on text, so the address must be formatted the way the disassembler writes it;
// the result is 1-based, or 0 when absent.
int tListing::FindRow(uint16_t address) const {
    const std::string text = HexWord(address);
    const auto found = std::find(AddrLines.begin(), AddrLines.end(), text);
    return found == AddrLines.end() ? 0 : static_cast<int>(found - AddrLines.begin()) + 1;
}

void tListing::Clear() {
    AddrLines.clear();
    HexLines.clear();
    MnemLines.clear();
}

void tListing::StartAt(uint16_t address) {
    Clear();
    Append(address, ExtendInstructions);
    SelectedRow = 1;
    TopRow = 1;
}

void tListing::Append(uint16_t from, int count) {
    Disassembler.Disassemble(from, count, AddrText, HexText, MnemText, LeadingZero);
    AppendLines(AddrText, AddrLines);
    AppendLines(HexText, HexLines);
    AppendLines(MnemText, MnemLines);
}

// For 0x4005 the attempts start at 0x3E05, 0x3E06 and so on, and the first one that lands on
// 0x4005 is kept. Addresses below 0x200 start from 0. SyncDecoded adds up the instructions decoded
// across the attempts.
void tListing::Rebuild(uint16_t address) {
    ++Rebuilds;
    SyncDecoded = 0;
    // Starting a little before the target at successive byte offsets lets one
    // attempt fall into step with the instruction boundaries that lead to it.
    const uint16_t base = address < 0x200 ? 0 : static_cast<uint16_t>(address - 0x200);
    for (int attempt = 0; attempt < SyncAttempts; ++attempt) {
        Clear();
        Append(static_cast<uint16_t>(base + attempt), SyncInstructions);
        SyncDecoded += SyncInstructions;
        if (FindRow(address) != 0) break;
    }
    // When no attempt lines up, decoding starts at the address itself, which puts it on the first
    // row.
    if (FindRow(address) == 0) {
        Clear();
        Append(address, SyncFallback);
        SyncDecoded += SyncFallback;
    }
    SelectedRow = 1;
    TopRow = 1;
}

void tListing::ScrollTo(int row) {
    // A row outside the visible window is brought near the middle: with 20 visible rows, row 50
    // gives TopRow 41. TopRow never goes below 1.
    if (row < TopRow || row > TopRow + VisibleRows - 1) TopRow = std::max(1, row - VisibleRows / 2 + 1);
    SelectedRow = row;
}

void tListing::GotoAddress(uint16_t address) {
    // Reset so SyncDecoded reports only this call's decoding, which is none when the row already
    // exists.
    SyncDecoded = 0;
    if (FindRow(address) == 0) Rebuild(address);
    ScrollTo(FindRow(address));
}

void tListing::Extend(int row) {
    if (AddrLines.empty()) return;
    // Never decodes past RowCount, whatever row is asked for.
    row = std::min(row, RowCount);
    while (static_cast<int>(AddrLines.size()) < row) {
        // The next instruction starts after the last row's bytes; the 16-bit cast wraps past FFFF.
        const int next = HexToInt(AddrLines.back()) + ByteCount(HexLines.back());
        Append(static_cast<uint16_t>(next), ExtendInstructions);
    }
}

bool tListing::PrepareRow(int row) {
    if (AddrLines.empty() || row < 1 || row > RowCount) return false;
    const bool existed = row <= static_cast<int>(AddrLines.size());
    Extend(row);
    // Rows just decoded by Extend are already current, so only an existing row is decoded again.
    if (!existed) return true;

    const size_t i = static_cast<size_t>(row - 1);
    uint16_t next = static_cast<uint16_t>(HexToInt(AddrLines[i]));
    Disassembler.Disassemble(next, 1, AddrText, HexText, MnemText, LeadingZero);
    AddrLines[i] = AddrText;
    HexLines[i] = HexText;
    MnemLines[i] = MnemText;
    // If the row after i does not start at HexWord(next), every row after i is dropped and
    // decoding starts again from next.
    if (i + 1 < AddrLines.size() && AddrLines[i + 1] != HexWord(next)) {
        // The instruction changed length: the rows after it are out of step.
        AddrLines.resize(i + 1);
        HexLines.resize(i + 1);
        MnemLines.resize(i + 1);
        Append(next, ExtendInstructions);
    }
    return true;
}

std::optional<uint16_t> tListing::RowAddress(int row) {
    if (AddrLines.empty() || row < 1 || row > RowCount) return std::nullopt;
    // Rows not yet decoded are decoded first, so any row up to RowCount has an address.
    Extend(row);
    return static_cast<uint16_t>(HexToInt(AddrLines[static_cast<size_t>(row - 1)]));
}

} // namespace kelvane
