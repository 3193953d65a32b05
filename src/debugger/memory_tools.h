#pragma once
// The debugger's memory tools: the grids' selection, the search from the view
// that had the focus last, loading a file into memory, saving a block, setting
// PC from the grids, the counter, and the listing's re-synchronisation after a
// byte typed into the grids. The window supplies its dialogs through
// tMemoryDialogs and forwards its grids' events; the rules live here.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/host.h"
#include "debugger/debugger.h"
#include "debugger/memory_grid.h"
#include "debugger/memory_load.h"
#include "debugger/memory_search.h"

namespace kelvane {

inline constexpr const char* SaveBlockTitle = " Save Block To Disk";
inline constexpr const char* SaveBlockFilter = "Memory Image (*.mem)|*.mem";
inline constexpr const char* LoadAddressCaption = "Adresse de lecture";
inline constexpr const char* NoBlockText = "Select the bytes to save first: drag over them in the memory grids.";

// The view that had the keyboard focus last decides where a search starts.
enum class tFocusView { None = 0, Listing = 1, HexGrid = 2, AsciiGrid = 3 };

enum class tMessageKind { Information, Question, Error };

// What the tools ask of the user. The window answers with its dialogs, tests
// with a script.
class tMemoryDialogs {
public:
    virtual ~tMemoryDialogs() = default;
    // The search dialog, shown modally: the byte-stream box's text after
    // "Search", nothing after "Cancel".
    virtual std::optional<std::string> AskSearch() = 0;
    // The load-address dialog, after its caption was set: the address typed, none
    // when cancelled.
    virtual std::optional<uint16_t> AskLoadAddress(std::string_view caption) = 0;
    virtual std::optional<std::string> ChooseLoadFile(const tFileDialogRequest& request) = 0;
    virtual std::optional<std::string> ChooseSaveFile(const tFileDialogRequest& request) = 0;
    virtual void Message(tMessageKind kind, std::string_view caption, std::string_view text) = 0;
    // The busy cursor while a search runs.
    virtual void Busy(bool on) = 0;
};

// A block of memory, first and last address included.
struct tMemoryBlock {
    uint16_t First = 0;
    uint16_t Last = 0;
};

class tMemoryTools {
public:
    tMemoryTools(tDebugger& debugger, tMemoryDialogs& dialogs);

    tDebugger& Debugger;
    tMemoryGrid Grid;
    tFocusView LastView = tFocusView::None;
    bool GridsShown = false; // the "HEX" button is down
    tCounterOperation Operation = tCounterOperation::Count;
    uint16_t LoadLowest = 0xFFFF; // the range the last load module covered
    uint16_t LoadHighest = 0;

    // "Find": the search dialog until it is cancelled or a search finds nothing.
    // Each "Search" starts after the previous hit.
    void Find();
    // One scan for a pattern; a hit moves the listing and the grids to it and
    // marks it. The address scanned after is the view's, or the last hit's.
    std::optional<uint16_t> Search(const std::string& pattern, tSearchSession& session);
    // The address of the view that had the focus last (the search starts after it).
    uint16_t FocusAddress();

    // "Load": a load module with its report, any other file at a typed address.
    // A cancelled dialog loads nothing; the views are refreshed in every case.
    void Load();
    // Saves the selected range as a memory image ("Save block to disk..." and the
    // toolbar's "Save"). Nothing is written when the dialog is cancelled.
    void SaveBlock();
    // "Set PC to address": PC at the range's first address.
    void SetPcToSelection();
    // The selected range; none while there is no range or it is empty.
    std::optional<tMemoryBlock> SelectedBlock() const;

    // Edit mode switched on or off: on drops the range.
    void EditModeChanged(bool on);
    // A key released in a grid in edit mode: the listing is re-synchronised at its
    // selected row so that it shows the changed code; the range is dropped. The
    // window then resets the listing's editor.
    void EditKeyReleased();
    // The counter box's text; none while there is no range.
    std::optional<std::string> Counter() const;

private:
    void RefreshAfterLoad();
    void ShowInGrids(uint16_t address);

    tMemoryDialogs& Dialogs;
    std::string LastLoadFile; // the file dialog offers the last file chosen
};

} // namespace kelvane
