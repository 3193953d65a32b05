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
