#pragma once
// Cell geometry of the 64 x 16 screen, in pixels.
#include <cstdint>

namespace kelvane {

inline constexpr uint16_t VideoStart = 0x3C00;
inline constexpr uint16_t VideoEnd = 0x3FFF;
inline constexpr int ScreenColumns = 64;
inline constexpr int ScreenRows = 16;

struct tVideoGeometry {
    int CellWidth = 10;   // even, >= 2
    int CellHeight = 33;  // multiple of 3, >= 3
    int BlockWidth = 5;   // CellWidth / 2
    int BlockHeight = 11; // CellHeight / 3
    int ScreenLeft = 0;
    int ScreenTop = 0;
    int TopMargin = 45;
    int BottomMargin = 72;
    int RefreshIndex = 0; // 0..1023, cell repainted by the next background refresh step

    // Top-left pixel of the cell of a video address.
    int CellX(uint16_t address) const {
        return ((address - VideoStart) % ScreenColumns) * CellWidth + 4 + ScreenLeft;
    }
    int CellY(uint16_t address) const {
        return ((address - VideoStart) / ScreenColumns) * CellHeight + 4 + TopMargin + ScreenTop;
    }
};

} // namespace kelvane
