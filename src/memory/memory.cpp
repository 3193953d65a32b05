#include "memory/memory.h"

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
