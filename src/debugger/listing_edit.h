#pragma once
// In-place assembly in the listing: each change of a row's instruction text is
// assembled and written into memory at once; the bytes from before the edit are
// kept, with the address they came from, for undo.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "debugger/listing.h"
#include "disasm/disass_z80.h"
#include "memory/memory.h"

namespace kelvane {

inline constexpr const char* EditErrorText = "*** ERROR ***";

class tListingEditor {
public:
    tListingEditor(tListing& listing, tMemory& memory, const tDisassZ80& disassembler)
        : Listing(listing), Memory(memory), Disassembler(disassembler) {}

    static constexpr int BackupSize = 11;

    enum class tChange {
        None,      // the text is the one already taken
        Assembled, // new bytes are in memory; the listing moved to the row
        Error,     // the text does not assemble; memory keeps the last good bytes
    };

    // Edit mode on or off; switching it off puts back the bytes of a row left in
    // error. Returns whether memory changed.
    bool SetEditMode(bool on);
    bool EditMode() const { return Listing.LeadingZero; }

    // The editor's text for a row (its instruction text); a row other than the
    // one being edited, or standing at another address since, takes a new backup.
    // None when the row has no address.
    std::optional<std::string> BeginEdit(int row);
    // The editor text of the row changed.
    tChange TextChanged(int row, const std::string& text);
    // Escape: puts the backup back. Returns the address to re-show, if any.
    std::optional<uint16_t> Cancel();
    // Leaving the row (up, down, enter) or the listing: a row left in error gets
    // its backup back. Returns the address to re-show when it did.
    std::optional<uint16_t> Leave();
    // Entering the listing again: the backup is taken afresh from memory, since
    // other views may have changed those bytes meanwhile.
    void FocusIn();

    // The Hex column of a row: its bytes, or the error text while the row's
    // address holds a failed edit.
    const std::string& HexText(int row) const;
    bool InError() const { return Error; }

    int EditRow = -1;
    std::string EditOrigText = "*******";
    std::array<uint8_t, BackupSize> EditBackup{};
    std::optional<uint16_t> BackupAddress; // where EditBackup was taken

private:
    void TakeBackup(uint16_t address);
    void RestoreBackup();
    void Store(uint16_t address, const std::string& hex);

    tListing& Listing;
    tMemory& Memory;
    const tDisassZ80& Disassembler;
    bool Error = false;
};

} // namespace kelvane
