#include "memory/memory.h"

#include <algorithm>

namespace kelvane {

tMemory::tMemory(tKeyboardState& keyboard, tCanvas* console) : Console(console), Keyboard(keyboard) {}

void tMemory::WriteExpansion(uint16_t address, uint8_t value) {
    if (Expansion) {
        if (IsPrinterMirror(address)) WritePrinter(value);
        else Expansion->WriteDevice(address, value);
    } else if (address >= PrinterPortStart && address <= PrinterPortEnd) {
        WritePrinter(value);
    }
}

void tMemory::SetWriteWatches(std::span<const tWriteWatch> watches) {
    WatchCount = std::min(watches.size(), MaxWriteWatches);
    WatchSize = 0;
    WatchHits = 0;
    if (WatchCount == 0) return;
    uint16_t low = 0xFFFF, high = 0;
    for (size_t i = 0; i < WatchCount; ++i) {
        Watches[i] = watches[i];
        low = std::min(low, watches[i].Address);
        high = std::max(high, watches[i].Address);
    }
    WatchStart = low;
    WatchSize = uint32_t{high} - low + 1;
}

void tMemory::NoteWatchedWrite(uint16_t address) {
    for (size_t i = 0; i < WatchCount; ++i)
        if (Watches[i].Address == address) {
            WatchHits |= Watches[i].Bits;
            YieldRequest = true;
        }
}

// The ROM waits for a key in its routine at 0049h, which calls the scan at 002Bh
// until a key comes (on every ROM: the data table at 0050h leaves it seven
// bytes). So a read of the matrix from inside that wait has, near the top of the
// stack, a return address just behind a CALL 002Bh within 0049h-004Fh. A program
// busy between statements calls the same scan from elsewhere.
bool tMemory::InKeyWait() const {
    constexpr uint16_t WaitStart = 0x0049, WaitEnd = 0x0050;
    constexpr int StackWords = 16; // the scan's own calls and saved registers lie above
    if (!StackPointer) return false;
    for (int word = 0; word < StackWords; ++word) {
        const auto at = static_cast<uint16_t>(*StackPointer + 2 * word);
        const auto back = static_cast<uint16_t>(Ram[at] | Ram[static_cast<uint16_t>(at + 1)] << 8);
        if (back >= WaitStart + 3 && back <= WaitEnd && Ram[back - 3] == 0xCD && Ram[back - 2] == 0x2B &&
            Ram[back - 1] == 0x00)
            return true;
    }
    return false;
}

void tMemory::WritePrinter(uint8_t value) {
    if (Printer) Printer->PrintByte(value);
}

void tMemory::WriteVideo(uint16_t address, uint8_t value) {
    // Bit-6 rule of the character generator: with bits 7 and 5 clear, bit 6 is set.
    if ((value & 0xA0) == 0) value |= 0x40;
    ++VideoWrites;
    if (tCanvas* canvas = DrawingCanvas()) UpdateCell(address, value, *canvas); // compares with the old byte: before the store
    Ram[address] = value;
}

} // namespace kelvane
