#pragma once
// The 64 KB address space of the machine with its memory-mapped devices: the
// read-only ROM area, the keyboard matrix and the video memory.
#include <array>
#include <cstdint>
#include <functional>

#include "common/canvas.h"
#include "memory/keyboard_matrix.h"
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
    bool ResetRequest = false;
    bool YieldRequest = false;
    bool NoYield = false;
    // Counts the stores into video memory through WriteByte, so that a watcher
    // of the screen can tell whether it may have changed. Wraps.
    uint32_t VideoWrites = 0;
    std::array<uint8_t, 0x10000> Ram{};

    tKeyboardState& Keyboard;
    tVideoGeometry Geometry;

    uint8_t ReadByte(uint16_t address) const {
        if ((address & 0xFF00) == 0x3800) [[unlikely]]
            return Keyboard.MatrixValue(address);
        return Ram[address];
    }

    void WriteByte(uint16_t address, uint8_t value) {
        if (address >= 0x4000) [[likely]] {
            Ram[address] = value;
            return;
        }
        if (address >= VideoStart) WriteVideo(address, value);
    }

    // Video drawing (see video.cpp).
    void DrawCell(uint16_t address, uint8_t value, tCanvas& canvas);
    void UpdateCell(uint16_t address, uint8_t value, tCanvas& canvas);
    void RedrawScreen();
    void BackgroundRefreshStep();

private:
    void WriteVideo(uint16_t address, uint8_t value);
    void ApplyForeground(tCanvas& canvas) const;
    void PaintBlocks(int x, int y, uint8_t pattern, tColour colour, tCanvas& canvas) const;
    void FillCell(int x, int y, tColour colour, tCanvas& canvas) const;

    bool PausedValue = false;
};

} // namespace kelvane
