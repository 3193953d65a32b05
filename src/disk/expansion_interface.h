#pragma once
// The Expansion Interface as the processor sees it at 37E0h-37FFh: the interrupt
// status latch with the 40 Hz clock, the drive-select latch, the cassette select and
// the FD1771. Time is the machine's emulated clock, read from the interrupt lines,
// which also carry the clock's and the controller's requests to the processor.
#include <cstdint>
#include <functional>

#include "common/interrupt_lines.h"
#include "disk/fd1771.h"
#include "memory/expansion_devices.h"

namespace kelvane {

namespace ei {
inline constexpr uint64_t ClockCycles = 1774080 / 40; // the real-time clock's period, 25 ms
inline constexpr uint8_t ClockBit = 0x80, ControllerBit = 0x40;
// Interrupt status with nothing pending: the six low lines float high.
inline constexpr uint8_t IdleStatus = 0x3F;
} // namespace ei

class tExpansionInterface final : public tExpansionDevices {
public:
    // Cables the interface to the machine's lines: its sources go to /INT and its
    // next event to the device deadline (serviced by Service).
    void Connect(tInterruptLines& lines);
    // The deadline's call: brings the clock and the controller up to now.
    void Service();

    uint8_t ReadDevice(uint16_t address) override;
    void WriteDevice(uint16_t address, uint8_t value) override;

    // The same with the time given.
    uint8_t Read(uint16_t address, uint64_t now);
    void Write(uint16_t address, uint8_t value, uint64_t now);

    // Power-on and RESET: the controller answers only when drive 0 holds a disk, so a
    // machine without a boot disk starts BASIC instead of waiting for one.
    void PowerOn(uint64_t now);
    bool ControllerPresent() const { return Present; }

    // Which sources drive /INT now (ei::ClockBit, ei::ControllerBit).
    uint8_t InterruptSources(uint64_t now);
    // The next cycle at which a source may rise: the clock's next tick or the controller's next event.
    uint64_t NextEvent(uint64_t now) const;

    uint8_t CassetteSelect = 0; // 37E4h bit 0: deck 1 or 2
    tFd1771 Controller;

private:
    void UpdateLines(uint64_t now);
    tInterruptLines* Lines = nullptr;
    bool ClockPending(uint64_t now) const { return now / ei::ClockCycles > ClockAcknowledged; }
    uint64_t ClockAcknowledged = 0; // the last tick the processor has seen
    bool Present = false;
};

} // namespace kelvane
