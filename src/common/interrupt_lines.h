#pragma once
// The interrupt lines of the processor as the devices see them, and the
// machine's emulated clock. One instance per machine (tRunControl::Interrupts),
// shared by the processor and every device that interrupts or keeps time; the
// devices include only this header.
//
// Maskable interrupt (/INT). The line is the OR of its sources, one bit each
// (IntClock, IntController, ...). A device raises its bit and keeps it raised
// until the program acknowledges it the way the device wants (typically by
// reading a status port), then lowers it: the line is level triggered. In the
// complete processor mode an interrupt is accepted at the first instruction
// boundary where the line is up and IFF1 is set; the as-specified mode never
// accepts one (the line may still be raised, nothing happens).
//
// Non-maskable interrupt (NMI). RaiseNmi records an edge; the processor
// accepts it at the next instruction boundary (complete mode) and clears
// NmiPending itself.
//
// Noticing. Raise, RaiseNmi and a ScheduleAt that moves the deadline earlier
// set the attention flag (the run loops' StopWord): a running batch then looks
// at the lines after the current instruction, not at the end of the batch.
// Nothing is looked at per instruction while no line is up.
//
// The clock. Now() counts emulated clock cycles since the machine was built
// and never goes back. It is the processor's cycle counter (which the speed
// regulator and the runner read and clear) plus what was counted before its
// last clear. Whoever clears or sets the counter does it through Rebase (or
// tRunControl::TakeCycles); adding to it (time passing) needs nothing. Now()
// is exact within an instruction's handler, e.g. in a port read.
//
// The device deadline. A device that needs servicing at an emulated time (a
// periodic tick, a controller's next byte) calls ScheduleAt(cycle). In the
// complete mode the processor calls the service function (set by the machine)
// at the first instruction boundary at or after the earliest scheduled cycle,
// after clearing the deadline to NoEvent; the service function calls back
// every device whose time has come, and each asks again with ScheduleAt for
// its next time. A service call may come early or more than once; devices
// compare Now() with their own time. The as-specified mode does not service:
// devices that must work there too catch up from Now() when the program
// touches their ports.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace kelvane {

// Source bits of the maskable line.
inline constexpr uint32_t IntClock = 1u << 0;      // the expansion interface's 40 Hz tick
inline constexpr uint32_t IntController = 1u << 1; // the floppy disk controller

class tInterruptLines {
public:
    static constexpr uint64_t NoEvent = std::numeric_limits<uint64_t>::max();
    using tServiceFunction = void (*)(void* context);

    // Stand-alone (device tests): its own attention flag and cycle counter.
    tInterruptLines() : Attention(&OwnAttention), Counter(&OwnCounter) {}
    // Inside a machine: the run loops' stop word and the processor's cycle counter.
    tInterruptLines(bool& attention, int32_t& counter) : Attention(&attention), Counter(&counter) {}
    tInterruptLines(const tInterruptLines&) = delete;
    tInterruptLines& operator=(const tInterruptLines&) = delete;

    // ---- The maskable line ----
    void Raise(uint32_t source) {
        IntSources |= source;
        *Attention = true;
    }
    void Lower(uint32_t source) { IntSources &= ~source; }
    bool IntRaised() const { return IntSources != 0; }
    uint32_t Sources() const { return IntSources; }

    // ---- NMI ----
    void RaiseNmi() {
        NmiPending = true;
        *Attention = true;
    }
    bool NmiPending = false; // an edge not yet accepted; the processor clears it

    // ---- The clock ----
    uint64_t Now() const { return Base + (static_cast<uint32_t>(*Counter) - static_cast<uint32_t>(CounterAtBase)); }
    // The counter is about to be set to value (0 to clear it): Now() goes on unchanged.
    void Rebase(int32_t value) {
        Base = Now();
        CounterAtBase = value;
    }
    // The counter as it stands becomes the base: keeps Now() exact when
    // nobody clears the counter for a long time (called once per batch).
    void Sync() { Rebase(*Counter); }
    // The counter itself, for loops that compare it with a deadline.
    const int32_t& CycleCounter() const { return *Counter; }

    // ---- The device deadline ----
    // Asks for a service call at cycle (the earliest of all asks wins).
    void ScheduleAt(uint64_t cycle) {
        if (cycle >= NextEvent) return;
        NextEvent = cycle;
        *Attention = true;
    }
    uint64_t NextEventAt() const { return NextEvent; }
    bool EventDue() const { return NextEvent != NoEvent && Now() >= NextEvent; }
    // Cycles until the deadline as a count for the run loop (clamped; 0 when due).
    int32_t CyclesToEvent() const {
        if (NextEvent == NoEvent) return std::numeric_limits<int32_t>::max();
        const uint64_t now = Now();
        if (now >= NextEvent) return 0;
        return static_cast<int32_t>(std::min<uint64_t>(NextEvent - now, 1u << 30));
    }
    void SetService(tServiceFunction function, void* context) {
        Service = function;
        ServiceContext = context;
    }
    // The processor's call: clears the deadline, then services.
    void ServiceDevices() {
        NextEvent = NoEvent;
        if (Service) Service(ServiceContext);
    }

    // Power-on: no NMI edge pending. The lines belong to their devices and
    // the clock and the deadline run on; devices reset lower their own bits.
    void Reset() { NmiPending = false; }

private:
    uint32_t IntSources = 0;
    bool* Attention;
    const int32_t* Counter;
    uint64_t Base = 0;
    int32_t CounterAtBase = 0;
    uint64_t NextEvent = NoEvent;
    tServiceFunction Service = nullptr;
    void* ServiceContext = nullptr;
    bool OwnAttention = false;
    int32_t OwnCounter = 0;
};

} // namespace kelvane
