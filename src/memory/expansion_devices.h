#pragma once
// The Expansion Interface's own devices at 37E0h-37FFh (interrupt status and drive
// select, cassette select, the floppy controller, and their mirrors), reached through
// tMemory when an interface is cabled. The printer port stays with tMemory.
#include <cstdint>

namespace kelvane {

inline constexpr uint16_t ExpansionStart = 0x37E0;
inline constexpr uint16_t ExpansionEnd = 0x37FF;

class tExpansionDevices {
public:
    virtual ~tExpansionDevices() = default;
    virtual uint8_t ReadDevice(uint16_t address) = 0;
    virtual void WriteDevice(uint16_t address, uint8_t value) = 0;
};

} // namespace kelvane
