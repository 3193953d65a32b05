#pragma once
// The debugger's disassembly listing: a cache of decoded rows that starts a
// little before the address of interest and grows downward as rows are shown,
// plus the grid's scroll position and selected row. Row r (1-based, as the grid
// counts below its header) is line r - 1 of the three lists.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "disasm/disass_z80.h"

namespace kelvane {

class tListing {
public:
    explicit tListing(const tDisassZ80& disassembler) : Disassembler(disassembler) {}

    static constexpr int RowCount = 65534;         // data rows of the grid
    static constexpr int SyncInstructions = 624;   // decoded per synchronisation attempt
    static constexpr int SyncAttempts = 7;
    static constexpr int SyncFallback = 256;       // decoded from the address itself
    static constexpr int ExtendInstructions = 100; // decoded per extension

    std::vector<std::string> AddrLines, HexLines, MnemLines;
    bool LeadingZero = false; // edit mode: numbers that start with a letter get a 0

    // View state, as the grid shows it.
    int TopRow = 1;
    int VisibleRows = 21;
    int SelectedRow = 1;

    // Makes a row start exactly at address (rebuilding the cache when none does),
    // scrolls it into view and selects it.
    void GotoAddress(uint16_t address);
    // Row of the address, or 0 when no row of the cache starts there.
    int FindRow(uint16_t address) const;
    // Extends the cache until it holds row (no-op on an empty cache).
    void Extend(int row);
    // What drawing a row does first: extend the cache to it, and re-decode a row
    // that already existed so that the listing follows memory changes (an
    // instruction that changed length re-decodes every row after it).
    // False when the row has nothing to show (empty cache).
    bool PrepareRow(int row);
    // The address of a row, extending the cache to it first; none on an empty cache
    // or outside the grid.
    std::optional<uint16_t> RowAddress(int row);
    void Clear();
    // The cache decoded afresh from address, its first row selected at the top.
    void StartAt(uint16_t address);

    // Bumped by every rebuild: rows then stand for other addresses.
    uint64_t Generation() const { return Rebuilds; }
    // Instructions decoded by the last GotoAddress (benchmarks and tests).
    int LastSyncDecoded() const { return SyncDecoded; }

private:
    void Rebuild(uint16_t address);
    void Append(uint16_t from, int count);
    void ScrollTo(int row);

    const tDisassZ80& Disassembler;
    std::string AddrText, HexText, MnemText; // reused decode buffers
    uint64_t Rebuilds = 0;
    int SyncDecoded = 0;
};

// Splits a CR LF separated text into its lines, appending them to lines.
void AppendLines(std::string_view text, std::vector<std::string>& lines);
// Bytes of a Hex line: the number of blanks plus one.
int ByteCount(std::string_view hexLine);

} // namespace kelvane
