#pragma once
// Host key events on their way to the keyboard mapping. The ROM sees a key only
// if it is held while the ROM scans the matrix (and the ROM pauses after each key
// it accepts), and sees a key pressed again only if it found it released in
// between. A press and its release that reach the window in the same hand-over,
// or a typist faster than the machine at a low speed, would be lost: such events
// wait here, in their order, until the machine has run long enough. Events at a
// person's pace pass straight through. Time is the machine's, in clock cycles.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <set>

#include "console/keyboard_mapping.h"
#include "console/speed_regulator.h"

namespace kelvane {

// A running total of the machine's cycles, read from the run flags' CycleCount,
// which the speed regulator clears now and then.
class tCycleTotal {
public:
    int64_t Read(int32_t cycleCount);

private:
    int64_t Total = 0;
    int32_t Seen = 0;
};

class tKeyEventQueue {
public:
    // Machine time from a press to any later release: the ROM's pause after a
    // key (about 51 ms) and one scan.
    static constexpr int64_t HoldCycles = static_cast<int64_t>(0.060 / SecondsPerCycle);
    // Machine time from a release to the next press, so that a key typed twice is
    // seen released in between.
    static constexpr int64_t GapCycles = static_cast<int64_t>(0.020 / SecondsPerCycle);
    // Beyond this many waiting events the oldest go through at once.
    static constexpr std::size_t MaxPending = 256;

    explicit tKeyEventQueue(tKeyboardMapping& mapping) : Mapping(mapping) {}

    // The machine has neither Alt nor Ctrl: those keys, and any key pressed while
    // one of them is held, belong to the desktop (menus, shortcuts). Returns false
    // for such a key; its release is dropped too.
    bool KeyDown(const tHostKeyEvent& event, int64_t machineCycles);
    void KeyUp(const tHostKeyEvent& event, int64_t machineCycles);
    // The window lost the keyboard: keys released elsewhere send no release here,
    // so nothing may stay held, and nothing typed before may still arrive.
    void LoseKeys();

    // No desktop repeats a key sooner than this after its press. A release and
    // press the host takes for its auto-repeat that come sooner are a real tap.
    static constexpr uint32_t MinRepeatDelayMs = 100;
    // Passes on the waiting events whose time has come.
    void Deliver(int64_t machineCycles);
    // Passes on every waiting event now.
    void PassAll(int64_t machineCycles);

    std::size_t Pending() const { return Waiting.size(); }

private:
    struct tWaitingEvent {
        tHostKeyEvent Event;
        bool Down = false;
    };
    void Add(const tHostKeyEvent& event, bool down, int64_t machineCycles);
    // Whether an event the host calls auto-repeat is one: only while the key is
    // held since a real press. Updates what is held.
    bool IsRepeat(const tHostKeyEvent& event, bool down);
    bool Due(const tWaitingEvent& waiting, int64_t machineCycles) const;
    void Pass(const tWaitingEvent& waiting, int64_t machineCycles);

    tKeyboardMapping& Mapping;
    std::deque<tWaitingEvent> Waiting;
    // Keys held since a real press, with the time of that press; and keys left to
    // the desktop. Both by KeyIdentity.
    std::map<uint32_t, uint32_t> HeldSince;
    std::set<uint32_t> Tapped; // released by a tap, the host's repeat press still to come
    std::set<uint32_t> DesktopKeys;
    bool AnyPress = false, AnyRelease = false;
    int64_t LastPress = 0;   // machine time of the last press passed on
    int64_t LastRelease = 0; // machine time of the last release passed on
};

} // namespace kelvane
