#pragma once
// Types text on the machine's keyboard, paced by the machine itself: each key is
// held until the running program has read it, and the next one is pressed only
// after the program has seen the last one let go and waits for a key again in the
// ROM's wait-for-key routine. So no key is lost however busy the program is
// (Level II BASIC throws away keys it finds while it runs), and typing goes as
// fast as the program takes keys. Serves kelvane-run --type and the console's paste.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "memory/key_by_char.h"
#include "memory/keyboard_matrix.h"

namespace kelvane {

// One emulated second of the machine: 0.565 microseconds a cycle.
inline constexpr int64_t CyclesPerSecond = 1'769'912;

constexpr int64_t CyclesForMilliseconds(double ms) {
    return static_cast<int64_t>(ms * static_cast<double>(CyclesPerSecond) / 1000.0 + 0.5);
}

// The keys of a text: printable characters by MachineKeyForChar, and the escapes
// \n (ENTER), \\ (a backslash), {ENTER}, {BREAK}, {CLEAR}, {UP}, {DOWN}, {LEFT},
// {RIGHT}, {SHIFTUP} (SHIFT held with up arrow). Gives the error text instead when something has no key.
std::variant<std::vector<tMachineKey>, std::string> ParseTypedText(std::string_view text);

// How a key is named in messages: its character, or ENTER, BREAK, SHIFT-A ...
std::string KeyName(const tMachineKey& key);

class tKeyTypist {
public:
    // Scans that see a held key before it is let go: a ROM may read the row again
    // after its debounce pause before it takes the key.
    static constexpr uint32_t HeldReads = 2;
    // After a scan first sees a key the ROM pauses 3,500 counts of 26 cycles (about
    // 51 ms) before it scans again; the key stays down at least that long.
    static constexpr int64_t DebounceCycles = CyclesForMilliseconds(55);
    // A program that took a key and went busy (ENTER on RUN) does not scan again
    // soon; seen once, the key is let go after this long.
    static constexpr int64_t SettleCycles = CyclesForMilliseconds(150);
    // A program that never scans but reads the key's row on its own (a game
    // polling the arrow keys) has the key after this long; shorter, and a key
    // typed while BASIC runs would go to its BREAK test instead of to the prompt.
    static constexpr int64_t PollSettleCycles = CyclesPerSecond;
    // After a key, the next one (but BREAK) waits until the ROM waits for a key
    // again: a busy BASIC (Level II) scans once per statement and throws away any
    // key but BREAK. A program that never waits in the ROM's routine (a game
    // reading keys on its own) gets the key after this long.
    static constexpr int64_t BusySettleCycles = 2 * CyclesPerSecond;

    // Queues keys behind those not yet typed. now: emulated time in cycles.
    void Type(const std::vector<tMachineKey>& keys, int64_t now);

    // Moves the typing on at emulated time now, from the reads the program has made
    // since the last call; called at every hand-over while typing.
    void Advance(int64_t now, tKeyboardState& keyboard);

    // Drops the keys not yet typed and lets go of the one held (which counts as
    // typed: the program may have taken it).
    void Cancel(tKeyboardState& keyboard, int64_t now);

    // Every key typed and let go (the program may not have seen the last release yet;
    // more keys wait for that).
    bool Done() const { return Pending.empty() && State != tState::Holding; }

    // How long the typist has waited for the program to read the keyboard, in cycles:
    // since the key held was pressed, or since the last key was let go while the same
    // key waits to be pressed again. 0 when it waits for nothing.
    int64_t WaitedCycles(int64_t now) const;

    // Keys let go and keys given since the typist last started from idle.
    std::size_t Typed() const { return TypedCount; }
    std::size_t Total() const { return TotalCount; }
    // The key held or waiting to be pressed next; only when not Done.
    tMachineKey NextKey() const { return State == tState::Holding ? Current : Pending.front(); }

private:
    enum class tState { Idle, Holding, Releasing };

    void Press(tKeyboardState& keyboard);
    void Release(tKeyboardState& keyboard, int64_t now);
    bool Holds(const tKeyboardState& keyboard) const;
    bool Seen(const tKeyReadWatch& watch, int64_t now);
    bool SeenLetGo(const tKeyReadWatch& watch, int64_t now) const;
    bool InputAwaited(const tKeyReadWatch& watch, int64_t now) const;

    std::deque<tMachineKey> Pending;
    tMachineKey Current;
    tState State = tState::Idle;
    int64_t Since = 0;        // when the current wait began
    int64_t FirstReadAt = -1; // when a scan was first seen reading the held key
    int64_t FirstPollAt = -1; // when any read of its row was first seen
    std::size_t TypedCount = 0, TotalCount = 0;
};

} // namespace kelvane
