// The listing cache: synchronisation, extension, refresh after memory changes.
#include "debugger_fixture.h"

#include "common/strings.h"

namespace kelvane::testing {
namespace {

using Listing = tDebugFixture;

TEST_F(Listing, GotoZeroOnAnEmptyCacheDecodes624FromZero) {
    tListing& listing = Debugger.Listing;
    listing.GotoAddress(0x0000);
    EXPECT_EQ(listing.AddrLines.size(), 624u);
    EXPECT_EQ(listing.AddrLines.front(), "0000");
    EXPECT_EQ(listing.SelectedRow, 1);
    EXPECT_EQ(listing.TopRow, 1);
    EXPECT_EQ(listing.LastSyncDecoded(), 624);
}

TEST_F(Listing, GotoLowAddressStartsAtZero) {
    tListing& listing = Debugger.Listing;
    listing.GotoAddress(0x0100);
    EXPECT_EQ(listing.AddrLines.front(), "0000");
    EXPECT_EQ(listing.SelectedRow, 0x101);
    EXPECT_EQ(listing.TopRow, 0x101 - listing.VisibleRows / 2 + 1) << "centred";
}

TEST_F(Listing, GotoInsideAnInstructionRebuildsSoThatARowStartsThere) {
    // JP C3C3 over and over: three-byte rows, so only every third start lines up.
    for (uint32_t a = 0x7C00; a < 0x8400; ++a) Memory.Ram[a] = 0xC3;
    tListing& listing = Debugger.Listing;
    listing.GotoAddress(0x8000);
    const uint64_t generation = listing.Generation();
    ASSERT_EQ(listing.FindRow(0x8001), 0);
    listing.GotoAddress(0x8001);
    EXPECT_GT(listing.Generation(), generation);
    // 8001h - 200h = 7E01h is 512 bytes before it: the third start (7E03h) lines up.
    EXPECT_EQ(listing.AddrLines.front(), "7E03");
    EXPECT_EQ(listing.LastSyncDecoded(), 3 * 624);
    const int row = listing.FindRow(0x8001);
    ASSERT_GT(row, 0);
    EXPECT_EQ(listing.SelectedRow, row);
}

TEST_F(Listing, GotoARowStartOnlyScrolls) {
    tListing& listing = Debugger.Listing;
    listing.GotoAddress(0x8000);
    const uint64_t generation = listing.Generation();
    const int row = listing.FindRow(0x8005);
    listing.GotoAddress(0x8005);
    EXPECT_EQ(listing.Generation(), generation);
    EXPECT_EQ(listing.SelectedRow, row);
    EXPECT_EQ(listing.LastSyncDecoded(), 0);
    // Out of view: centred.
    const int far = listing.FindRow(0x8060);
    ASSERT_GT(far, listing.TopRow + listing.VisibleRows);
    listing.GotoAddress(0x8060);
    EXPECT_EQ(listing.TopRow, far - listing.VisibleRows / 2 + 1);
}

// Memory of NOPs: row r is address r - 1. Rows 1-21 are in view.
TEST_F(Listing, GotoScrollsOnlyWhenTheRowIsOutOfView) {
    tListing& listing = Debugger.Listing;
    const int visible = listing.VisibleRows;
    const struct {
        int Row;
        int Top; // after the goto, from the top row 100
    } cases[] = {
        {100, 100},                                     // the first visible row
        {100 + visible - 1, 100},                       // the last visible row
        {100 + visible, 100 + visible - visible / 2 + 1}, // just below: centred
        {99, 99 - visible / 2 + 1},                     // just above: centred
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Row);
        listing.GotoAddress(0x0000);
        listing.TopRow = 100;
        listing.GotoAddress(static_cast<uint16_t>(c.Row - 1));
        EXPECT_EQ(listing.SelectedRow, c.Row);
        EXPECT_EQ(listing.TopRow, c.Top);
    }
}

TEST_F(Listing, UnreachableAddressFallsBackTo256FromItself) {
    // NOPs bring every start into step with 8000h, and 8001h is inside JP there.
    Poke(0x8000, {0xC3, 0x00, 0x00});
    tListing& listing = Debugger.Listing;
    listing.GotoAddress(0x8001);
    EXPECT_EQ(listing.AddrLines.front(), "8001");
    EXPECT_EQ(listing.AddrLines.size(), 256u);
    EXPECT_EQ(listing.SelectedRow, 1);
    EXPECT_EQ(listing.LastSyncDecoded(), 7 * 624 + 256) << "the worst case";
}

TEST_F(Listing, DrawingBeyondTheCacheExtendsBy100) {
    tListing& listing = Debugger.Listing;
    listing.GotoAddress(0x0000);
    EXPECT_TRUE(listing.PrepareRow(625));
    EXPECT_EQ(listing.AddrLines.size(), 724u);
    EXPECT_EQ(listing.AddrLines[624], HexWord(static_cast<uint16_t>(HexToInt(listing.AddrLines[623]) + 1)));
    EXPECT_FALSE(tListing(Machine.Disassembler).PrepareRow(1)) << "an empty cache draws nothing";
}

TEST_F(Listing, ALongerInstructionRedecodesTheRowsAfterIt) {
    tListing& listing = Debugger.Listing;
    listing.GotoAddress(0x8000);
    const int row = listing.FindRow(0x8000);
    Poke(0x8000, {0x21, 0x34, 0x12}); // NOP becomes LD HL,1234
    listing.PrepareRow(row);
    const auto i = static_cast<size_t>(row - 1);
    EXPECT_EQ(listing.MnemLines[i], "LD HL,1234");
    EXPECT_EQ(listing.AddrLines[i + 1], "8003");
    EXPECT_EQ(listing.AddrLines.size(), i + 1 + 100);
}

TEST_F(Listing, LeadingZeroFollowsEditMode) {
    Poke(0x8000, {0xC3, 0xA6, 0xC3});
    tListing& listing = Debugger.Listing;
    listing.GotoAddress(0x8000);
    const int row = listing.FindRow(0x8000);
    EXPECT_EQ(listing.MnemLines[static_cast<size_t>(row - 1)], "JP C3A6");
    Debugger.SetEditMode(true);
    listing.PrepareRow(row);
    EXPECT_EQ(listing.MnemLines[static_cast<size_t>(row - 1)], "JP 0C3A6");
}

TEST_F(Listing, RowAddressNeedsARow) {
    tListing& listing = Debugger.Listing;
    EXPECT_EQ(listing.RowAddress(1), std::nullopt);
    listing.GotoAddress(0xFF00);
    EXPECT_EQ(listing.RowAddress(0), std::nullopt);
    EXPECT_EQ(listing.RowAddress(tListing::RowCount + 1), std::nullopt);
    // The cache wraps past FFFFh to 0000h as it grows.
    const auto last = listing.RowAddress(tListing::RowCount);
    ASSERT_TRUE(last.has_value());
}

} // namespace
} // namespace kelvane::testing
