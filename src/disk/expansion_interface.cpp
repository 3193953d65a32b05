/*
 * Maps processor reads and writes in the interface's address range onto the interrupt status
 * latch, the drive-select latch, the cassette select and the FD1771, then recomputes the interrupt
 * requests after every access. ReadDevice and WriteDevice take the time from the connected lines
 * (0 when none are connected), do the access through Read or Write, and then UpdateLines raises or
 * lowers the clock and controller requests and schedules the next deadline. Service, called at
 * that deadline, repeats the update. A clock tick stays pending from its boundary until the status
 * register is read.
 */
#include "disk/expansion_interface.h"

#include <algorithm>

namespace kelvane {

namespace {

// Address bit 4 is not decoded: 37F0h-37FFh repeat 37E0h-37EFh.
int Register(uint16_t address) { return address & 0x0F; }

} // namespace

// Acknowledging the current tick means no clock request is pending until the next boundary: with
// ClockCycles 44352, power-on at cycle 100000 acknowledges tick 2, so the first request comes at
// 133056. Present is set only here, so a disk put in drive 0 later is not seen until the next
// PowerOn.
void tExpansionInterface::PowerOn(uint64_t now) {
    Controller.Reset();
    Controller.Advance(now);
    ClockAcknowledged = now / ei::ClockCycles;
    Present = Controller.Drives[0].Image != nullptr;
    UpdateLines(now);
}

void tExpansionInterface::Connect(tInterruptLines& lines) {
    Lines = &lines;
    // The lambda captures nothing and gets back to this instance through the pointer passed with
    // it.
    lines.SetService([](void* self) { static_cast<tExpansionInterface*>(self)->Service(); }, this);
    UpdateLines(lines.Now());
}

void tExpansionInterface::Service() {
    if (Lines) UpdateLines(Lines->Now());
}

void tExpansionInterface::UpdateLines(uint64_t now) {
    if (!Lines) return;
    const uint8_t sources = InterruptSources(now);
    if (sources & ei::ClockBit) Lines->Raise(IntClock);
    else Lines->Lower(IntClock);
    if (sources & ei::ControllerBit) Lines->Raise(IntController);
    else Lines->Lower(IntController);
    const uint64_t next = NextEvent(now);
    // Nothing is scheduled when no event is due, for example a pending tick with no controller:
    // the line stays raised until a status read, whose ReadDevice updates the lines again.
    if (next != fdc::Never) Lines->ScheduleAt(next);
}

uint8_t tExpansionInterface::ReadDevice(uint16_t address) {
    const uint64_t now = Lines ? Lines->Now() : 0;
    const uint8_t value = Read(address, now);
    UpdateLines(now);
    return value;
}

void tExpansionInterface::WriteDevice(uint16_t address, uint8_t value) {
    const uint64_t now = Lines ? Lines->Now() : 0;
    Write(address, value, now);
    UpdateLines(now);
}

uint8_t tExpansionInterface::InterruptSources(uint64_t now) {
    Controller.Advance(now);
    return static_cast<uint8_t>((ClockPending(now) ? ei::ClockBit : 0) | (Controller.Interrupt() ? ei::ControllerBit : 0));
}

uint64_t tExpansionInterface::NextEvent(uint64_t now) const {
    // While a tick is pending, later ticks add nothing because the request is already latched
    // until read. Otherwise the deadline is the next boundary: now 50000 gives 2 × 44352 = 88704.
    const uint64_t tick = ClockPending(now) ? fdc::Never : (now / ei::ClockCycles + 1) * ei::ClockCycles;
    return std::min(tick, Present ? Controller.NextEvent() : fdc::Never);
}

uint8_t tExpansionInterface::Read(uint16_t address, uint64_t now) {
    const int reg = Register(address);
    if (reg < 4) { // interrupt status; reading it acknowledges the clock
        const uint8_t value = static_cast<uint8_t>(ei::IdleStatus | InterruptSources(now));
        // The tick is acknowledged after the value is built, so this read still shows the clock
        // bit it clears.
        ClockAcknowledged = now / ei::ClockCycles;
        return value;
    }
    if (reg >= 12 && Present) return Controller.Read(reg - 12, now);
    // Registers 4-11 read as 0xFF.
    return 0xFF; // cassette select is write only; no controller: open bus
}

void tExpansionInterface::Write(uint16_t address, uint8_t value, uint64_t now) {
    const int reg = Register(address);
    // Writes to registers 8-11 are dropped.
    if (reg < 4) Controller.Select(value, now);
    else if (reg < 8) CassetteSelect = value & 1;
    else if (reg >= 12 && Present) Controller.Write(reg - 12, value, now);
}

} // namespace kelvane
