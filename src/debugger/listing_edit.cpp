/*
 * Edits a listing row's instruction in place. BeginEdit records the row's text and, when the row
 * or its address is new, backs up BackupSize bytes of Ram from that address. TextChanged assembles
 * each new text at the backed-up address, puts the backup back, stores the new bytes and moves the
 * listing there; a text that does not assemble only sets Error, and HexText then shows the error
 * text for rows at that address. Cancel restores the backup, Leave and SetEditMode(false) do so
 * only while in error, and FocusIn retakes a clean backup from memory.
 */
#include "debugger/listing_edit.h"

#include "common/strings.h"

namespace kelvane {

void tListingEditor::TakeBackup(uint16_t address) {
    // The index wraps through uint16_t, so a backup taken at FFF8h runs on through 0000h. Error is
    // cleared because a fresh backup holds the bytes from before any attempt.
    for (int i = 0; i < BackupSize; ++i) EditBackup[static_cast<size_t>(i)] = Memory.Ram[static_cast<uint16_t>(address + i)];
    BackupAddress = address;
    Error = false;
}

// The backup goes back only where it was taken, whatever row now shows there.
void tListingEditor::RestoreBackup() {
    // Until a first backup is taken there is nothing to put back.
    if (!BackupAddress) return;
    for (int i = 0; i < BackupSize; ++i)
        Memory.Ram[static_cast<uint16_t>(*BackupAddress + i)] = EditBackup[static_cast<size_t>(i)];
    Error = false;
}

// Bytes as "3E 05": one byte per two-digit group at characters 0, 3, 6, ...
void tListingEditor::Store(uint16_t address, const std::string& hex) {
    // Steps of three skip the blank between groups: "3E 05" (size 5) reads at 0 and 3, writing 3Eh
    // then 05h. The address wraps past FFFFh.
    for (size_t at = 0; at < hex.size(); at += 3) {
        Memory.Ram[address] = static_cast<uint8_t>(HexToInt(std::string_view(hex).substr(at, 2)));
        address = static_cast<uint16_t>(address + 1);
    }
}

bool tListingEditor::SetEditMode(bool on) {
    bool changed = false;
    if (!on && Error) {
        RestoreBackup();
        changed = true;
    }
    Listing.LeadingZero = on;
    return changed;
}

std::optional<std::string> tListingEditor::BeginEdit(int row) {
    const std::optional<uint16_t> address = Listing.RowAddress(row);
    if (!address) return std::nullopt;
    const std::string text{TrimBlanks(Listing.MnemLines[static_cast<size_t>(row - 1)])};
    EditOrigText = text;
    // A rebuilt cache can put another address under the same row number, so the stored address is
    // compared as well as the row.
    if (row != EditRow || BackupAddress != address) {
        // Another row, or the cache was rebuilt under it: a row left in error
        // first gets its bytes back.
        if (Error) RestoreBackup();
        TakeBackup(*address);
        EditRow = row;
    }
    return text;
}

tListingEditor::tChange tListingEditor::TextChanged(int row, const std::string& text) {
    if (text == EditOrigText) return tChange::None;
    // The row no longer showing the backup's address means the listing moved under it; BeginEdit
    // then backs up the new address first.
    if (row != EditRow || !BackupAddress || Listing.RowAddress(row) != BackupAddress) {
        if (!BeginEdit(row)) return tChange::None;
    }
    EditOrigText = text;
    const uint16_t address = *BackupAddress;
    std::string hex;
    Disassembler.Assemble(text, HexWord(address), hex);
    if (TrimBlanks(hex).empty()) {
        Error = true;
        return tChange::Error;
    }
    // Without this, "NOP" typed after "LD A,5" would write one byte over the two of the earlier
    // attempt and leave its second byte in memory.
    RestoreBackup(); // undo the previous attempt on this row first
    Store(address, std::string{TrimBlanks(hex)});
    // Instruction lengths may have changed, so the listing is made to start a row exactly at the
    // edited address again.
    Listing.GotoAddress(address);
    return tChange::Assembled;
}

std::optional<uint16_t> tListingEditor::Cancel() {
    // EditRow starts at -1, so nothing is undone before a first edit.
    if (!BackupAddress || EditRow < 1) return std::nullopt;
    RestoreBackup();
    Listing.GotoAddress(*BackupAddress);
    return BackupAddress;
}

std::optional<uint16_t> tListingEditor::Leave() {
    if (!Error) return std::nullopt;
    return Cancel();
}

void tListingEditor::FocusIn() {
    // While in error memory holds the last good attempt, not the original bytes, so the old backup
    // is kept for Cancel to put back.
    if (EditMode() && EditRow >= 1 && BackupAddress && !Error) TakeBackup(*BackupAddress);
}

const std::string& tListingEditor::HexText(int row) const {
    static const std::string error = EditErrorText;
    const size_t i = static_cast<size_t>(row - 1);
    // The row is matched by its address text rather than its number, so the error follows the
    // address wherever it now stands in the grid.
    if (Error && BackupAddress && i < Listing.AddrLines.size() && Listing.AddrLines[i] == HexWord(*BackupAddress))
        return error;
    return Listing.HexLines[i];
}

} // namespace kelvane
