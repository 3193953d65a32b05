#pragma once
// The 64 KB address space of the machine with its memory-mapped devices: the
// read-only ROM area, the printer port, the keyboard matrix and the video memory.
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "common/canvas.h"
#include "memory/expansion_devices.h"
#include "memory/keyboard_matrix.h"
#include "memory/printer_port.h"
#include "memory/video.h"

namespace kelvane {

class tMemory {
public:
    // Console: the canvas of the console window, or none (preview, headless).
    explicit tMemory(tKeyboardState& keyboard, tCanvas* console = nullptr);

    // Shown by the status bar; every change is reported to OnPausedChanged.
    bool Paused() const { return PausedValue; }
    void SetPaused(bool value) {
        PausedValue = value;
        if (OnPausedChanged) OnPausedChanged();
    }
    std::function<void()> OnPausedChanged;

    tCanvas* Console = nullptr;       // the console's canvas; its font colour is the foreground
    tColour ConsoleFontColour = ColourWhite;
    tCanvas* PreviewCanvas = nullptr; // when set (preview mode), video writes draw here instead
    // Where video writes and the background refresh draw: the preview's canvas, else the console's.
    tCanvas* DrawingCanvas() const { return PreviewCanvas ? PreviewCanvas : Console; }
    bool ResetRequest = false;
    mutable bool YieldRequest = false; // also raised by an I/O watch hit on a read
    bool NoYield = false;
    // Counts the stores into video memory through WriteByte, so that a watcher
    // of the screen can tell whether it may have changed. Wraps.
    uint32_t VideoWrites = 0;
    std::array<uint8_t, 0x10000> Ram{};

    tKeyboardState& Keyboard;
    tVideoGeometry Geometry;
    // The processor's stack pointer, for telling a keyboard read made while the
    // ROM waits for a key (none: never so).
    const uint16_t* StackPointer = nullptr;

    // What the printer port answers and where its bytes go (none: they are dropped).
    uint8_t PrinterStatus = PrinterReadyStatus;
    tPrinter* Printer = nullptr;
    // The Expansion Interface's devices, when one is cabled (none: those addresses are
    // plain ROM-area bytes, and the printer port answers at 37E8h-37EBh only).
    tExpansionDevices* Expansion = nullptr;

    uint8_t ReadByte(uint16_t address) const {
        // One test covers every device that answers reads: the Expansion Interface's
        // (printer port included) and the keyboard matrix, 37E0h-38FFh.
        if (static_cast<uint16_t>(address - ExpansionStart) < KeyboardEnd + 1 - ExpansionStart) [[unlikely]]
            return ReadDevice(address);
        return Ram[address];
    }

    void WriteByte(uint16_t address, uint8_t value) {
        if (address >= 0x4000) [[likely]] {
            Ram[address] = value;
            if (static_cast<uint16_t>(address - WatchStart) < WatchSize) [[unlikely]]
                NoteWatchedWrite(address);
            return;
        }
        if (IoWatch.Contains(address)) NoteIo(address, value, true);
        if (address >= VideoStart)
            WriteVideo(address, value);
        else if ((address & ~(ExpansionEnd - ExpansionStart)) == ExpansionStart)
            WriteExpansion(address, value);
    }

    // Write watches on a few RAM addresses (the BASIC debugger's): a write to one
    // ORs its bits into WatchHits and raises YieldRequest, which ends the batch.
    // With none set a RAM write pays one range test that always fails.
    struct tWriteWatch {
        uint16_t Address = 0;
        uint8_t Bits = 0;
    };
    static constexpr size_t MaxWriteWatches = 8;
    void SetWriteWatches(std::span<const tWriteWatch> watches);
    uint8_t WatchHits = 0;

    // The I/O watch (the debugger's I/O breakpoints): the program's reads and writes
    // of device addresses First..Last are recorded in IoHit and raise YieldRequest,
    // which ends the batch. Only the device paths look at it: reads of 37E0h-38FFh
    // and writes below 4000h (video memory included); RAM and ROM reads never do.
    struct tIoWatch {
        uint16_t First = 1, Last = 0; // empty
        bool Contains(uint16_t address) const { return address >= First && address <= Last; }
    };
    struct tIoHit {
        bool Hit = false;
        bool Write = false;
        uint16_t Address = 0;
        uint8_t Value = 0; // the byte read or written (the first hit of the instruction)
    };
    tIoWatch IoWatch;
    mutable tIoHit IoHit;

    // Video drawing (see video.cpp).
    void DrawCell(uint16_t address, uint8_t value, tCanvas& canvas);
    void UpdateCell(uint16_t address, uint8_t value, tCanvas& canvas);
    void RedrawScreen();
    void BackgroundRefreshStep();

private:
    static constexpr uint16_t KeyboardStart = 0x3800;
    static constexpr uint16_t KeyboardEnd = 0x38FF;

    uint8_t ReadDevice(uint16_t address) const {
        const uint8_t value = ReadDeviceValue(address);
        if (IoWatch.Contains(address)) NoteIo(address, value, false);
        return value;
    }
    uint8_t ReadDeviceValue(uint16_t address) const {
        if (address >= KeyboardStart) return Keyboard.ProgramRead(address, InKeyWait());
        if (Expansion) return IsPrinterMirror(address) ? PrinterStatus : Expansion->ReadDevice(address);
        if (address >= PrinterPortStart && address <= PrinterPortEnd) return PrinterStatus;
        return Ram[address];
    }
    void NoteIo(uint16_t address, uint8_t value, bool write) const {
        if (!IoHit.Hit) IoHit = {true, write, address, value};
        YieldRequest = true;
    }
    // With an interface cabled, address bit 4 is not decoded: the port repeats at 37F8h.
    static bool IsPrinterMirror(uint16_t address) { return (address & 0xFFEC) == PrinterPortStart; }
    void WriteExpansion(uint16_t address, uint8_t value);
    bool InKeyWait() const;
    void WritePrinter(uint8_t value);
    void WriteVideo(uint16_t address, uint8_t value);
    void ApplyForeground(tCanvas& canvas) const;
    void PaintBlocks(int x, int y, uint8_t pattern, tColour colour, tCanvas& canvas) const;
    void FillCell(int x, int y, tColour colour, tCanvas& canvas) const;

    void NoteWatchedWrite(uint16_t address);

    bool PausedValue = false;
    uint16_t WatchStart = 0;
    uint32_t WatchSize = 0; // addresses WatchStart .. WatchStart + WatchSize - 1 are tested
    std::array<tWriteWatch, MaxWriteWatches> Watches{};
    size_t WatchCount = 0;
};

} // namespace kelvane
