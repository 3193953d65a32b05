// The memory tools driven as the window drives them, with the dialogs scripted.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <iterator>

#include "debugger/memory_tools.h"
#include "debugger_fixture.h"
#include "machine/temp_dir.h"

namespace kelvane::testing {
namespace {

// Stands in for the window's dialogs. Each ask returns the answer the test set beforehand, and
// each request, caption and message is recorded so the test can check what the tools asked for and
// what they said.
class tScriptedDialogs : public tMemoryDialogs {
public:
    std::deque<std::optional<std::string>> Searches; // answers of the search dialog; then Cancel
    std::optional<uint16_t> Address;                 // answer of the load-address dialog
    std::optional<std::string> LoadFile, SaveFile;
    std::vector<tFileDialogRequest> LoadRequests, SaveRequests;
    std::vector<std::string> AddressCaptions;
    struct tShown {
        tMessageKind Kind;
        std::string Caption, Text;
    };
    std::vector<tShown> Messages;
    // Nesting count of the busy cursor: Busy(true) adds one and Busy(false) takes one away, so 0
    // means every busy call was matched by its release.
    int BusyNow = 0;

    std::optional<std::string> AskSearch() override {
        // The check runs before the answer is taken, so a search that leaves the busy cursor on
        // when it returns to the dialog fails here, not only at the end of the command.
        EXPECT_EQ(BusyNow, 0) << "the normal cursor is back when the dialog opens";
        if (Searches.empty()) return std::nullopt;
        auto answer = Searches.front();
        Searches.pop_front();
        return answer;
    }
    // The caption is recorded even when the answer is nullopt, so an empty list shows that no
    // address was asked for, which is different from an address dialog that was cancelled.
    std::optional<uint16_t> AskLoadAddress(std::string_view caption) override {
        AddressCaptions.emplace_back(caption);
        return Address;
    }
    // Both file choosers return the same preset answer on each call until the test resets it; the
    // stored request lets a test check the title, filter and offered file name.
    std::optional<std::string> ChooseLoadFile(const tFileDialogRequest& request) override {
        LoadRequests.push_back(request);
        return LoadFile;
    }
    std::optional<std::string> ChooseSaveFile(const tFileDialogRequest& request) override {
        SaveRequests.push_back(request);
        return SaveFile;
    }
    void Message(tMessageKind kind, std::string_view caption, std::string_view text) override {
        Messages.push_back({kind, std::string(caption), std::string(text)});
    }
    void Busy(bool on) override { BusyNow += on ? 1 : -1; }
};

struct MemoryTools : tDebugFixture {
    tScriptedDialogs Dialogs;
    // Declared after Dialogs because members are built in declaration order: Dialogs must already
    // exist when Tools is constructed from Debugger and Dialogs.
    tMemoryTools Tools{Debugger, Dialogs};
    tTempDir Dir;

    // 0xDEAD is returned only when the selected row has no address, so a check against a real
    // address fails visibly instead of matching zero.
    uint16_t ListingAddress() { return Debugger.Listing.RowAddress(Debugger.Listing.SelectedRow).value_or(0xDEAD); }
    // Reads the whole file as bytes; a file that cannot be opened gives an empty vector, so a
    // missing file shows up as a failed comparison.
    static std::vector<uint8_t> ReadAll(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(MemoryTools, SearchAgainFindsTheNextHitThenReportsNotFound) {
    Poke(0x1000, {0x3E, 0x00});
    Poke(0x2000, {0x3E, 0x00});
    // With the grids shown, each hit also moves the grids' selection and scroll, which the Grid
    // checks below rely on.
    Tools.GridsShown = true;
    // The first answer is lower case yet still finds the bytes. The fourth answer is left over, so
    // the size check proves the command stopped after the not-found report instead of asking
    // again.
    Dialogs.Searches = {"3e 00", "3E 00", "3E 00", "3E 00"};
    // With no view focused yet the Part's start (0001h each time) would find 1000h forever.
    ASSERT_EQ(Tools.LastView, tFocusView::None);
    Tools.Find();
    EXPECT_EQ(Dialogs.Searches.size(), 1u) << "two hits, the third search finds nothing and ends the command";
    ASSERT_EQ(Dialogs.Messages.size(), 1u);
    EXPECT_EQ(Dialogs.Messages[0].Text, "Byte Stream Not Found!");
    EXPECT_EQ(Dialogs.Messages[0].Caption, "Search");
    EXPECT_EQ(Dialogs.Messages[0].Kind, tMessageKind::Question);
    // Every Busy(true) during the three searches was matched by a Busy(false).
    EXPECT_EQ(Dialogs.BusyNow, 0);
    // The last hit stays shown: listing, range and grids at 2000h.
    EXPECT_EQ(ListingAddress(), 0x2000);
    // The hit's two bytes form the range, from start 2000h to end 2001h, with the end inclusive.
    EXPECT_EQ(Tools.Grid.SelStart, 0x2000);
    EXPECT_EQ(Tools.Grid.SelEnd, 0x2001);
    EXPECT_EQ(Tools.Grid.Selected(), 0x2000);
    // Grid rows hold 16 bytes and count from 1: 2000h / 16 = 200h = 512, plus 1 puts row 513 at
    // the top.
    EXPECT_EQ(Tools.Grid.TopRow(), 0x2000 / 16 + 1);
}

TEST_F(MemoryTools, EachSearchShowsItsHitAndCancellingEndsQuietly) {
    Poke(0x1000, {0x3E, 0x00});
    Poke(0x2000, {0x3E, 0x00});
    // One session carries the position between calls. Each Search with the same session continues
    // after the previous hit and returns nullopt once no later match exists.
    tSearchSession session;
    const std::string pattern = SearchPattern("3E 00");
    EXPECT_EQ(Tools.Search(pattern, session), 0x1000);
    EXPECT_EQ(ListingAddress(), 0x1000);
    EXPECT_EQ(Tools.Grid.SelEnd, 0x1001);
    EXPECT_EQ(Tools.Search(pattern, session), 0x2000);
    EXPECT_EQ(Tools.Search(pattern, session), std::nullopt);

    // A new command starts after the focused view's address, never on it.
    Tools.LastView = tFocusView::Listing;
    // The listing has the focus at 1000h, itself a hit, so a fresh session skips it and finds
    // 2000h.
    SelectAddress(0x1000);
    tSearchSession fresh;
    EXPECT_EQ(Tools.Search(pattern, fresh), 0x2000);

    // Edit mode marks no range; a single digit marks none either.
    Tools.EditModeChanged(true);
    // Each sub-case takes its own session so it starts from the focused address, not after an
    // earlier hit.
    tSearchSession inEdit;
    SelectAddress(0x0000);
    EXPECT_EQ(Tools.Search(pattern, inEdit), 0x1000);
    // In edit mode the hit's cell is selected, but SelEnd stays NoRange, so no range is marked.
    EXPECT_EQ(Tools.Grid.SelEnd, NoRange);
    Tools.EditModeChanged(false);
    Memory.Ram[0x0800] = 0x05;
    tSearchSession single;
    SelectAddress(0x0000);
    // A single hex digit gives a one-byte pattern, here matching 05h at 0800h.
    EXPECT_EQ(Tools.Search(SearchPattern("5"), single), 0x0800);
    EXPECT_LT(Tools.Grid.SelEnd, Tools.Grid.SelStart) << "an empty range: only the cell is marked";

    // Cancel, an empty box and a box without hex digits end without a message.
    for (const auto& answer : {std::optional<std::string>{}, std::optional<std::string>{"  "},
                               std::optional<std::string>{"xyz"}}) {
        // One answer per pass. After it the deque is empty, so a second ask would get Cancel and
        // the loop would still end.
        Dialogs.Searches = {answer};
        Tools.Find();
    }
    EXPECT_TRUE(Dialogs.Messages.empty());
}

TEST_F(MemoryTools, TheSearchStartsAfterTheViewThatHadTheFocusLast) {
    // The listing and the grid are set to different addresses so each case shows which view
    // supplied the start.
    SelectAddress(0x0300);
    Tools.Grid.Select(0x4567);
    struct {
        tFocusView View;
        bool Shown;
        uint16_t Address;
    } cases[] = {
        {tFocusView::None, true, 0x0000},     {tFocusView::Listing, true, 0x0300},
        {tFocusView::HexGrid, true, 0x4567},  {tFocusView::AsciiGrid, true, 0x4567},
        {tFocusView::HexGrid, false, 0x0300}, {tFocusView::AsciiGrid, false, 0x0300},
    };
    // With the grids hidden, a grid that last had the focus falls back to the listing's address;
    // None gives 0000h whatever is selected.
    for (const auto& c : cases) {
        Tools.LastView = c.View;
        Tools.GridsShown = c.Shown;
        EXPECT_EQ(Tools.FocusAddress(), c.Address) << static_cast<int>(c.View) << c.Shown;
    }
}

TEST_F(MemoryTools, LoadingAModuleReportsItAndMovesPcAndTheViews) {
    // One 256-byte record of RETs at 5200h, then the transfer record to 5200h.
    std::vector<uint8_t> module(4 + 256 + 4, 0xC9);
    // The 264-byte buffer is filled with C9h, then its first and last four bytes are overwritten
    // by the two headers, leaving the 256 bytes between them as data.
    const uint8_t head[] = {0x01, 0x02, 0x00, 0x52}, tail[] = {0x02, 0x02, 0x00, 0x52};
    std::copy(std::begin(head), std::end(head), module.begin());
    std::copy(std::begin(tail), std::end(tail), module.end() - 4);
    Dialogs.LoadFile = Dir.Write("program.TRS", module).string();
    Tools.GridsShown = true;
    Tools.Load();
    ASSERT_EQ(Dialogs.LoadRequests.size(), 1u);
    EXPECT_EQ(Dialogs.LoadRequests[0].Title, " Load Into Memory");
    EXPECT_EQ(Dialogs.LoadRequests[0].FilterIndex, 3);
    ASSERT_EQ(Dialogs.Messages.size(), 1u);
    EXPECT_EQ(Dialogs.Messages[0].Caption, "");
    EXPECT_EQ(Dialogs.Messages[0].Text,
              "Smallest address loaded: 5200\r\nLargest address loaded : 52FF\r\n\r\nEntry point: 5200\r\n");
    // The span covers the 256 data bytes: 5200h + 255 = 52FFh.
    EXPECT_EQ(Tools.LoadLowest, 0x5200);
    EXPECT_EQ(Tools.LoadHighest, 0x52FF);
    EXPECT_EQ(Cpu.PC, 0x5200);
    EXPECT_EQ(Memory.Ram[0x52FF], 0xC9);
    EXPECT_EQ(ListingAddress(), 0x5200);
    EXPECT_EQ(Debugger.Listing.TopRow, Debugger.Listing.SelectedRow) << "the PC row at the top";
    EXPECT_EQ(Tools.Grid.Selected(), 0x5200);
    EXPECT_EQ(Tools.Grid.SelEnd, NoRange);
    EXPECT_TRUE(Dialogs.AddressCaptions.empty()) << "a load module asks for no address";

    // Cancelled the next time: nothing is loaded again (the last file is only offered).
    Memory.Ram[0x5200] = 0x00;
    // PC is moved away so the checks below show that the cancelled load does not set it.
    Cpu.PC = 0x6000;
    Dialogs.LoadFile.reset();
    Tools.Load();
    // The second dialog offers the full path of the file loaded before.
    EXPECT_EQ(Dialogs.LoadRequests[1].FileName, (Dir / "program.TRS").string());
    EXPECT_EQ(Memory.Ram[0x5200], 0x00);
    EXPECT_EQ(Cpu.PC, 0x6000);
    EXPECT_EQ(ListingAddress(), 0x6000) << "the listing is refreshed from PC all the same";
    EXPECT_EQ(Debugger.Listing.TopRow, Debugger.Listing.SelectedRow);
    EXPECT_EQ(Dialogs.Messages.size(), 1u);
}

TEST_F(MemoryTools, AModuleWithoutEntryPointOrRecordsSaysSo) {
    Cpu.PC = 0x6000;
    // The file holds one data record and no transfer record. The data is still loaded, as the byte
    // checked at 7001h shows, while the report says there is no entry point.
    Dialogs.LoadFile = Dir.Write("noentry.cmd", {0x01, 0x04, 0x00, 0x70, 0x11, 0x22}).string();
    Tools.Load();
    ASSERT_EQ(Dialogs.Messages.size(), 1u);
    EXPECT_NE(Dialogs.Messages[0].Text.find("No entry point"), std::string::npos) << Dialogs.Messages[0].Text;
    EXPECT_EQ(Cpu.PC, 0x6000) << "PC is left alone";
    EXPECT_EQ(Memory.Ram[0x7001], 0x22);

    // A zero-length file is reported as an Error message that names the file.
    Dialogs.LoadFile = Dir.Write("empty.cmd", {}).string();
    Tools.Load();
    ASSERT_EQ(Dialogs.Messages.size(), 2u);
    EXPECT_EQ(Dialogs.Messages[1].Kind, tMessageKind::Error);
    EXPECT_NE(Dialogs.Messages[1].Text.find("empty.cmd"), std::string::npos);
    EXPECT_EQ(Cpu.PC, 0x6000);
}

TEST_F(MemoryTools, AMemoryImageGoesToTheTypedAddress) {
    Cpu.PC = 0x6000;
    Dialogs.LoadFile = Dir.Write("image.mem", {0x11, 0x22, 0x33}).string();
    Dialogs.Address = 0x8000;
    Tools.Load();
    // A memory image carries no address of its own, so the address dialog is asked with this
    // caption, and the bytes go in order from the typed address.
    EXPECT_EQ(Dialogs.AddressCaptions, std::vector<std::string>{"Adresse de lecture"});
    EXPECT_EQ(Memory.Ram[0x8000], 0x11);
    EXPECT_EQ(Memory.Ram[0x8002], 0x33);
    EXPECT_EQ(Cpu.PC, 0x6000);
    EXPECT_TRUE(Dialogs.Messages.empty());

    // Cancelling the address dialog loads nothing.
    Dialogs.Address.reset();
    // A new byte value, so a load that wrongly happened would show as 99h at 8000h.
    Dialogs.LoadFile = Dir.Write("other", {0x99}).string();
    Tools.Load();
    EXPECT_EQ(Memory.Ram[0x8000], 0x11);
    EXPECT_TRUE(Dialogs.Messages.empty());

    // Past FFFFh the rest is dropped and counted; a file that cannot be read is named.
    Dialogs.Address = 0xFFFF;
    Dialogs.LoadFile = Dir.Write("long.mem", {0x44, 0x55, 0x66}).string();
    Tools.Load();
    EXPECT_EQ(Memory.Ram[0xFFFF], 0x44);
    EXPECT_EQ(Memory.Ram[0x0000], 0x00) << "no wrap into the ROM";
    ASSERT_EQ(Dialogs.Messages.size(), 1u);
    EXPECT_NE(Dialogs.Messages[0].Text.find("2 bytes"), std::string::npos) << Dialogs.Messages[0].Text;
    // This path is never written, so opening it fails and the Error message names it.
    Dialogs.LoadFile = (Dir / "missing.mem").string();
    Tools.Load();
    ASSERT_EQ(Dialogs.Messages.size(), 2u);
    EXPECT_EQ(Dialogs.Messages[1].Kind, tMessageKind::Error);
    EXPECT_NE(Dialogs.Messages[1].Text.find("missing.mem"), std::string::npos);
}

TEST_F(MemoryTools, ASavedBlockLoadsBackAndNothingIsWrittenWithoutARange) {
    Poke(0x4010, {0xDE, 0xAD, 0xBE, 0xEF});
    // A press on 4010h, a drag to 4013h and a release mark the range 4010h to 4013h, four bytes
    // with the end inclusive.
    Tools.Grid.MouseDown(tGridKind::Hex, CellOfAddress(tGridKind::Hex, 0x4010), false);
    Tools.Grid.MouseMove(tGridKind::Hex, CellOfAddress(tGridKind::Hex, 0x4013));
    Tools.Grid.MouseUp();
    const auto file = Dir / "block.mem";
    Dialogs.SaveFile = file.string();
    Tools.SaveBlock();
    ASSERT_EQ(Dialogs.SaveRequests.size(), 1u);
    EXPECT_EQ(Dialogs.SaveRequests[0].Filter, "Memory Image (*.mem)|*.mem");
    // The offered name is built from the range's first and last address.
    EXPECT_EQ(Dialogs.SaveRequests[0].FileName, "4010-4013.mem");
    EXPECT_EQ(ReadAll(file), (std::vector<uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}));

    Dialogs.LoadFile = file.string();
    Dialogs.Address = 0x9000;
    Tools.Load();
    EXPECT_EQ(Memory.Ram[0x9000], 0xDE);
    EXPECT_EQ(Memory.Ram[0x9003], 0xEF);

    // Cancelled: nothing written. No range: told so, no dialog.
    Dialogs.SaveFile.reset();
    // A new two-byte range is marked so the save dialog does come up, and is then cancelled.
    Tools.Grid.MouseDown(tGridKind::Hex, CellOfAddress(tGridKind::Hex, 0x4010), false);
    Tools.Grid.MouseMove(tGridKind::Hex, CellOfAddress(tGridKind::Hex, 0x4011));
    Tools.Grid.MouseUp();
    Tools.SaveBlock();
    // Only block.mem is in the directory, so the cancelled save created no file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path), {}), 1);
    // A key move leaves no range, so SaveBlock only shows NoBlockText; SaveRequests therefore
    // stays at two.
    Tools.Grid.KeyDown(tGridKind::Hex, tGridMove::Right);
    Tools.SaveBlock();
    EXPECT_EQ(Dialogs.SaveRequests.size(), 2u);
    ASSERT_EQ(Dialogs.Messages.size(), 1u);
    EXPECT_EQ(Dialogs.Messages[0].Text, NoBlockText);
}

TEST_F(MemoryTools, SetPcTakesTheRangesFirstAddress) {
    // A drag in the ASCII grid marks 7123h to 7130h. SetPcToSelection takes the first address, not
    // the cell where the drag ended.
    Tools.Grid.MouseDown(tGridKind::Ascii, CellOfAddress(tGridKind::Ascii, 0x7123), false);
    Tools.Grid.MouseMove(tGridKind::Ascii, CellOfAddress(tGridKind::Ascii, 0x7130));
    Tools.Grid.MouseUp();
    // Halted is set first to show that setting PC also clears it.
    Cpu.Halted = true;
    Tools.SetPcToSelection();
    EXPECT_EQ(Cpu.PC, 0x7123);
    EXPECT_FALSE(Cpu.Halted);
    EXPECT_EQ(ListingAddress(), 0x7123);
    EXPECT_EQ(Debugger.Registers.Texts[static_cast<size_t>(RegisterBoxIndex("txtPC"))], "7123");
}

TEST_F(MemoryTools, ATypedByteShowsInTheListingAtItsSelectedRow) {
    SelectAddress(0x5000);
    // Turning edit mode on clears the range.
    Tools.EditModeChanged(true);
    EXPECT_EQ(Tools.Grid.SelEnd, NoRange);
    Tools.Grid.Select(0x5000);
    // Two hex digits complete one byte at the selected cell: C then 3 give C3h at 5000h.
    Tools.Grid.TypeHex('C');
    Tools.Grid.TypeHex('3');
    Tools.EditKeyReleased();
    const int row = Debugger.Listing.SelectedRow;
    EXPECT_EQ(ListingAddress(), 0x5000);
    // PrepareRow fills the row's text; MnemLines is indexed from 0 while rows count from 1, hence
    // row - 1.
    ASSERT_TRUE(Debugger.Listing.PrepareRow(row));
    EXPECT_EQ(Debugger.Listing.MnemLines[static_cast<size_t>(row - 1)].substr(0, 2), "JP");
    EXPECT_EQ(Debugger.Listing.FindRow(0x5003), row + 1) << "the rows after it follow the new length";
}

TEST_F(MemoryTools, TheCounterFollowsTheOperation) {
    Poke(0x4010, {0xFF, 0xFF, 0x2E});
    // Before any mouse action the counter reads 1 in decimal and in hex.
    EXPECT_EQ(Tools.Counter(), "1d, 1h") << "0000h starts marked as a one-byte range";
    Tools.Grid.MouseDown(tGridKind::Hex, CellOfAddress(tGridKind::Hex, 0x4010), false);
    // While the button is still down, the counter shows nothing.
    EXPECT_EQ(Tools.Counter(), std::nullopt);
    Tools.Grid.MouseMove(tGridKind::Hex, CellOfAddress(tGridKind::Hex, 0x4012));
    EXPECT_TRUE(Tools.Grid.MouseUp());
    // 4010h to 4012h inclusive is 3 bytes.
    EXPECT_EQ(Tools.Counter(), "3d, 3h");
    Tools.Operation = tCounterOperation::Add;
    // With Add the counter sums the range's bytes: FFh + FFh + 2Eh = 255 + 255 + 46 = 556 = 22Ch.
    EXPECT_EQ(Tools.Counter(), "556d, 22Ch");
}

} // namespace
} // namespace kelvane::testing
