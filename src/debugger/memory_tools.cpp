/*
 * Runs the memory tools' commands against the debugger's machine, listing and grid, and asks the
 * user only through tMemoryDialogs. A search calls FindPattern from the address given by
 * FocusAddress or by the session's last hit, then moves the listing and the grids to the hit and
 * marks its bytes. Load and SetPcToSelection commit the register boxes before they write PC, and
 * every load ends in RefreshAfterLoad. The grid's SelStart and SelEnd hold the marked range, with
 * NoRange in SelEnd meaning none, and saving, setting PC and the counter read from it.
 */
#include "debugger/memory_tools.h"

#include <algorithm>

#include "common/strings.h"
#include "machine/loader.h"

namespace kelvane {

namespace {

constexpr const char* SearchCaption = "Search";
constexpr const char* LoadCaption = "Load";
constexpr const char* SaveCaption = "Save";

} // namespace

tMemoryTools::tMemoryTools(tDebugger& debugger, tMemoryDialogs& dialogs)
    : Debugger(debugger), Grid(debugger.Machine.Memory), Dialogs(dialogs) {}

// The grids count only while they are shown. Otherwise a grid focus falls through to the listing's
// selected row, and a row without an address gives 0, as no focus at all does.
uint16_t tMemoryTools::FocusAddress() {
    switch (LastView) {
    case tFocusView::HexGrid:
    case tFocusView::AsciiGrid:
        if (GridsShown) return Grid.Selected();
        [[fallthrough]];
    case tFocusView::Listing: return Debugger.Listing.RowAddress(Debugger.Listing.SelectedRow).value_or(0);
    case tFocusView::None: break;
    }
    return 0;
}

std::optional<uint16_t> tMemoryTools::Search(const std::string& pattern, tSearchSession& session) {
    const std::optional<uint16_t> hit =
        FindPattern(Debugger.Machine.Memory, pattern, session.StartAfter(FocusAddress()));
    if (!hit) return std::nullopt;
    session.Hit(*hit);
    // Rebuilt around the hit, so that a row starts exactly there.
    Debugger.Listing.Clear();
    Debugger.Listing.GotoAddress(*hit);
    // In edit mode the range is dropped rather than marked. The mark can run past FFFFh: a 4-byte
    // hit at FFFEh sets SelEnd to 10001h, and SelectedBlock cuts that back to FFFFh.
    if (Grid.EditMode) {
        Grid.SelStart = 0;
        Grid.SelEnd = NoRange;
    } else {
        Grid.SelStart = *hit;
        Grid.SelEnd = *hit + PatternByteCount(pattern) - 1;
    }
    if (GridsShown) Grid.ShowAddress(*hit);
    if (Debugger.View) {
        Debugger.View->ListingChanged();
        Debugger.View->MemoryChanged();
    }
    return hit;
}

void tMemoryTools::Find() {
    // One session serves the whole dialog, so each further "Search" scans on from the last hit,
    // whatever the views show by then.
    tSearchSession session;
    for (;;) {
        const std::optional<std::string> stream = Dialogs.AskSearch();
        if (!stream) return;
        const std::string pattern = SearchPattern(*stream);
        // A box without hex digits ends the dialog, just as Cancel does.
        if (pattern.empty()) return;
        Dialogs.Busy(true);
        const std::optional<uint16_t> hit = Search(pattern, session);
        Dialogs.Busy(false);
        if (!hit) {
            Dialogs.Message(tMessageKind::Question, SearchCaption, ByteStreamNotFoundText);
            return;
        }
    }
}

void tMemoryTools::Load() {
    // Register boxes still being typed in are taken first: the load's PC wins.
    Debugger.CommitRegisters();
    // The module range starts out empty, with lowest above highest. Only a successful module load
    // sets it, so a cancelled, failed or image load leaves no range.
    LoadLowest = 0xFFFF;
    LoadHighest = 0;
    const std::optional<std::string> chosen = Dialogs.ChooseLoadFile(LoadIntoMemoryRequest(LastLoadFile));
    // Blanks around the chosen name are dropped. A cancelled dialog or a blank name loads nothing,
    // but the views are still refreshed.
    const std::string name{chosen ? TrimBlanks(*chosen) : std::string_view{}};
    if (!name.empty()) {
        LastLoadFile = name;
        tZ80& cpu = Debugger.Machine.Cpu;
        if (IsLoadModuleName(name)) {
            const tModuleLoad load = LoadModuleIntoMemory(Debugger.Machine.Memory, name);
            if (load.Ok) {
                LoadLowest = load.LoadLowest;
                LoadHighest = load.LoadHighest;
                // Only a module with an entry point moves PC and leaves HALT. The grids then show
                // the entry point, or the lowest loaded address when there is none.
                if (load.EntryPoint) {
                    cpu.PC = *load.EntryPoint;
                    cpu.Halted = false;
                }
                if (GridsShown) Grid.ShowAddress(load.EntryPoint.value_or(load.LoadLowest));
            }
            Dialogs.Message(load.Ok ? tMessageKind::Information : tMessageKind::Error,
                            load.Ok ? "" : LoadCaption, load.Message);
        } else if (const std::optional<uint16_t> address = Dialogs.AskLoadAddress(LoadAddressCaption)) {
            const tImageLoad load = LoadMemoryImage(Debugger.Machine.Memory, name, *address);
            if (!load.Message.empty())
                Dialogs.Message(load.Ok ? tMessageKind::Information : tMessageKind::Error, LoadCaption,
                                load.Message);
        }
    }
    RefreshAfterLoad();
}

void tMemoryTools::RefreshAfterLoad() {
    // The listing starts afresh at PC, which shows in its top row.
    Debugger.Listing.StartAt(Debugger.Machine.Cpu.PC);
    if (GridsShown) Grid.ClearRange();
    Debugger.Refresh();
}

std::optional<tMemoryBlock> tMemoryTools::SelectedBlock() const {
    // With no range, or with an end before the start, there is no block.
    if (Grid.SelEnd == NoRange || Grid.SelEnd < Grid.SelStart) return std::nullopt;
    return tMemoryBlock{static_cast<uint16_t>(Grid.SelStart),
                        static_cast<uint16_t>(std::min(Grid.SelEnd, int32_t{0xFFFF}))};
}

void tMemoryTools::SaveBlock() {
    const std::optional<tMemoryBlock> block = SelectedBlock();
    if (!block) {
        Dialogs.Message(tMessageKind::Information, SaveCaption, NoBlockText);
        return;
    }
    tFileDialogRequest request;
    request.Title = SaveBlockTitle;
    request.Filter = SaveBlockFilter;
    // The name offered is the block's first and last address as HexWord writes them, joined by a
    // dash.
    request.FileName = HexWord(block->First) + "-" + HexWord(block->Last) + ".mem";
    const std::optional<std::string> chosen = Dialogs.ChooseSaveFile(request);
    // A cancelled dialog or a blank name writes nothing. SaveMemoryBlock gives back an error text,
    // or nothing on success.
    if (!chosen || TrimBlanks(*chosen).empty()) return;
    if (const auto error = SaveMemoryBlock(Debugger.Machine.Memory, block->First, block->Last, *chosen))
        Dialogs.Message(tMessageKind::Error, SaveCaption, *error);
}

void tMemoryTools::SetPcToSelection() {
    // The boxes are committed first, so the PC set below is not overwritten by a box still holding
    // older text.
    Debugger.CommitRegisters();
    tZ80& cpu = Debugger.Machine.Cpu;
    cpu.PC = static_cast<uint16_t>(Grid.SelStart);
    cpu.Halted = false; // the processor leaves a HALT for the new instruction
    Debugger.Refresh();
}

void tMemoryTools::EditModeChanged(bool on) {
    Grid.EditMode = on;
    // Switching edit mode off keeps whatever range there is.
    if (!on) return;
    Grid.SelStart = 0;
    Grid.SelEnd = NoRange;
}

void tMemoryTools::EditKeyReleased() {
    if (!Grid.EditMode) return;
    tListing& listing = Debugger.Listing;
    const int row = listing.SelectedRow;
    // SelectedRow counts from 1 while AddrLines counts from 0. A row outside the lines leaves the
    // listing where it is, but the range is still dropped.
    if (row >= 1 && row <= static_cast<int>(listing.AddrLines.size()))
        listing.GotoAddress(static_cast<uint16_t>(HexToInt(listing.AddrLines[static_cast<size_t>(row - 1)])));
    Grid.SelStart = 0;
    Grid.SelEnd = NoRange;
}

std::optional<std::string> tMemoryTools::Counter() const {
    return CounterText(Debugger.Machine.Memory, Grid.SelStart, Grid.SelEnd, Operation);
}

} // namespace kelvane
