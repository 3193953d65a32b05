#pragma once
// The Expansion Interface's parallel printer port at 37E8h-37EBh: a read gives the
// printer's status, a write hands it a byte.
#include <cstdint>

namespace kelvane {

inline constexpr uint16_t PrinterPortStart = 0x37E8;
inline constexpr uint16_t PrinterPortEnd = 0x37EB;
// Not busy, paper in, selected, no fault; the four low lines float high.
inline constexpr uint8_t PrinterReadyStatus = 0x3F;

// Whatever the port is cabled to: the printer window, a file, a test.
class tPrinter {
public:
    virtual ~tPrinter() = default;
    virtual void PrintByte(uint8_t value) = 0;
};

} // namespace kelvane
