// In-place assembly in the listing: writing, errors, undo, and undo after the
// cache was rebuilt under the edited row.
#include "debugger_fixture.h"

#include "common/strings.h"

namespace kelvane::testing {
namespace {

// Each case starts in edit mode with the listing at 4000h, where memory holds only zeros, which
// decode as NOP.
struct Edit : tDebugFixture {
    tListingEditor& Editor = Debugger.Editor;
    tListing& Listing = Debugger.Listing;
    Edit() {
        Debugger.SetEditMode(true);
        Listing.GotoAddress(0x4000);
    }
    // The listing row that currently shows this address.
    int Row(uint16_t address) { return Listing.FindRow(address); }
};

TEST_F(Edit, AssembledTextIsStoredAndTheNextRowFollows) {
    const int row = Row(0x4000);
    EXPECT_EQ(Editor.BeginEdit(row), "NOP");
    // LD A,5 assembles to 3Eh 05h and is written at once, without a separate confirm step.
    EXPECT_EQ(Editor.TextChanged(row, "LD A,5"), tListingEditor::tChange::Assembled);
    EXPECT_EQ(Memory.Ram[0x4000], 0x3E);
    EXPECT_EQ(Memory.Ram[0x4001], 0x05);
    Listing.PrepareRow(row);
    // Re-decoding shows 4002 at this index, where the two bytes of LD A,5 end.
    EXPECT_EQ(Listing.AddrLines[static_cast<size_t>(row)], "4002");
    // The same text again is not reassembled and reports no change.
    EXPECT_EQ(Editor.TextChanged(row, "LD A,5"), tListingEditor::tChange::None);
}

TEST_F(Edit, EachAttemptUndoesThePreviousOneFirst) {
    const int row = Row(0x4000);
    Editor.BeginEdit(row);
    // LD HL,1234 takes three bytes and INC A one; the two bytes INC A no longer covers are put
    // back from the backup.
    Editor.TextChanged(row, "LD HL,1234");
    Editor.TextChanged(row, "INC A");
    EXPECT_EQ(Memory.Ram[0x4000], 0x3C);
    EXPECT_EQ(Memory.Ram[0x4001], 0x00) << "the longer attempt's bytes are gone";
    EXPECT_EQ(Memory.Ram[0x4002], 0x00);
}

TEST_F(Edit, ErrorKeepsTheLastGoodBytesAndEscapeRestoresTheOriginal) {
    const int row = Row(0x4000);
    Editor.BeginEdit(row);
    Editor.TextChanged(row, "LD A,5");
    // The trailing Q fails to assemble, and memory keeps the bytes of the last good attempt.
    EXPECT_EQ(Editor.TextChanged(row, "LD A,5Q"), tListingEditor::tChange::Error);
    EXPECT_EQ(Editor.HexText(row), "*** ERROR ***");
    EXPECT_EQ(Memory.Ram[0x4000], 0x3E);
    // A repaint re-decodes the row; the error survives it.
    Listing.PrepareRow(row);
    EXPECT_EQ(Editor.HexText(row), "*** ERROR ***");

    // Cancel returns the row's address and restores the bytes saved when editing began.
    EXPECT_EQ(Editor.Cancel(), uint16_t{0x4000});
    EXPECT_EQ(Memory.Ram[0x4000], 0x00);
    EXPECT_EQ(Memory.Ram[0x4001], 0x00);
    EXPECT_FALSE(Editor.InError());
    Listing.PrepareRow(row);
    EXPECT_EQ(Editor.HexText(row), "00");
}

TEST_F(Edit, LeavingAnErrorRowOrSwitchingEditModeOffPutsTheBytesBack) {
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        Debugger.SetEditMode(true);
        const int row = Row(0x4000);
        Editor.BeginEdit(row);
        Editor.TextChanged(row, "CPL");
        Editor.TextChanged(row, "XYZ");
        ASSERT_TRUE(Editor.InError());
        // Leave returns a value when it leaves an error row; after a good assembly it returns none
        // and the bytes stay.
        if (way == 0) EXPECT_TRUE(Editor.Leave().has_value());
        else Debugger.SetEditMode(false);
        EXPECT_EQ(Memory.Ram[0x4000], 0x00);
        EXPECT_FALSE(Editor.InError());
    }
    // Leaving a row that assembled keeps the new bytes.
    Debugger.SetEditMode(true);
    const int row = Row(0x4000);
    Editor.BeginEdit(row);
    Editor.TextChanged(row, "CPL");
    EXPECT_FALSE(Editor.Leave().has_value());
    EXPECT_EQ(Memory.Ram[0x4000], 0x2F);
}

TEST_F(Edit, SwitchingEditModeOffAfterARowAssembledKeepsItsNewBytes) {
    const int row = Row(0x4000);
    Editor.BeginEdit(row);
    ASSERT_EQ(Editor.TextChanged(row, "LD A,5"), tListingEditor::tChange::Assembled);
    const int repaints = View.MemoryRepaints;
    Debugger.SetEditMode(false);
    EXPECT_EQ(Memory.Ram[0x4000], 0x3E);
    EXPECT_EQ(Memory.Ram[0x4001], 0x05);
    // The bytes are kept, so no memory repaint is requested.
    EXPECT_EQ(View.MemoryRepaints, repaints) << "memory did not change";
    EXPECT_FALSE(Editor.EditMode());
}

TEST_F(Edit, UndoAfterARebuildWritesOnlyWhereTheBackupCameFrom) {
    Poke(0x4000, {0x11, 0x22, 0x33});
    // Clearing and going back to 4000h rebuilds the cache over 11h 22h 33h, so the backup taken
    // next holds those bytes.
    Listing.Clear();
    Listing.GotoAddress(0x4000);
    const int row = Row(0x4000);
    Editor.BeginEdit(row);
    Editor.TextChanged(row, "XOR A");
    // A run, a search or a load rebuilds the cache: the row now shows another address.
    Listing.GotoAddress(0x9001);
    ASSERT_NE(Listing.AddrLines[static_cast<size_t>(row - 1)], "4000");
    Poke(0x9000, {0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77});
    const auto at = Editor.Cancel();
    EXPECT_EQ(at, uint16_t{0x4000});
    EXPECT_EQ(Memory.Ram[0x4000], 0x11);
    EXPECT_EQ(Memory.Ram[0x4001], 0x22);
    for (uint16_t a = 0x9000; a < 0x900D; ++a) EXPECT_EQ(Memory.Ram[a], 0x77) << HexWord(a);

    // Editing the same row number at its new address takes a new backup there.
    Listing.GotoAddress(0x9000);
    const int again = Row(0x9000);
    Editor.BeginEdit(again);
    // BeginEdit takes its backup from the address the row shows now.
    EXPECT_EQ(Editor.BackupAddress, uint16_t{0x9000});
}

TEST_F(Edit, BackupWrapsAtTheTopOfMemory) {
    Listing.GotoAddress(0xFFFE);
    const int row = Row(0xFFFE);
    Poke(0x0000, {0xAA, 0xBB});
    Editor.BeginEdit(row);
    // The three bytes 01h 34h 12h run over FFFEh and FFFFh and wrap to 0000h, so the backup must
    // wrap there too.
    Editor.TextChanged(row, "LD BC,1234");
    EXPECT_EQ(Memory.Ram[0xFFFE], 0x01);
    EXPECT_EQ(Memory.Ram[0xFFFF], 0x34);
    EXPECT_EQ(Memory.Ram[0x0000], 0x12);
    Editor.Cancel();
    EXPECT_EQ(Memory.Ram[0x0000], 0xAA);
    EXPECT_EQ(Memory.Ram[0x0001], 0xBB);
}

TEST_F(Edit, RomCanBePatchedInPlace) {
    Listing.GotoAddress(0x0000);
    Editor.BeginEdit(Row(0x0000));
    Editor.TextChanged(Row(0x0000), "HALT");
    // The editor writes straight into Ram, so addresses from 0000h can be changed like any others.
    EXPECT_EQ(Memory.Ram[0x0000], 0x76);
}

TEST_F(Edit, FocusInTakesTheBackupAfresh) {
    const int row = Row(0x4000);
    Editor.BeginEdit(row);
    Editor.TextChanged(row, "CPL");
    // FocusIn takes a new backup, so Cancel restores 2Fh (CPL) instead of the original 00h.
    Editor.FocusIn(); // CPL is now what Escape goes back to
    Editor.TextChanged(row, "NEG");
    Editor.Cancel();
    EXPECT_EQ(Memory.Ram[0x4000], 0x2F);
}

} // namespace
} // namespace kelvane::testing
