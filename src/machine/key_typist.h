#pragma once
// Types text on the machine's keyboard by holding keys in the key slots for set
// stretches of emulated time, slowly enough for the ROM's debounced keyboard scan.
#include <cstdint>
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
// {RIGHT}. Gives the error text instead when something has no key.
std::variant<std::vector<tMachineKey>, std::string> ParseTypedText(std::string_view text);

struct tKeyTiming {
    // The ROM waits about 51 ms after a key before it scans again and sees a key only
    // when it goes from up to down, so a key is held well past one scan and the gap
    // outlasts the debounce wait plus a scan.
    double HoldMs = 50;
    double GapMs = 100;
    double ShiftLeadMs = 10; // SHIFT goes down first, so the scan that sees the key sees it too
};

class tKeyTypist {
public:
    explicit tKeyTypist(tKeyTiming timing = {}) : Timing(timing) {}

    // Starts typing keys at emulated time now (in cycles).
    void Start(const std::vector<tMachineKey>& keys, int64_t now);

    // Puts the keys due at emulated time now into the slots. Once typing is done the
    // slots are left alone.
    void Advance(int64_t now, tKeyboardState& keyboard);

    bool Done() const { return Next >= Steps.size(); }

private:
    struct tStep {
        int64_t Start;          // emulated time the step begins
        tMachineKey Keys[2];    // held during the step
        int Count;
    };

    tKeyTiming Timing;
    std::vector<tStep> Steps; // the last step releases everything
    size_t Next = 0;
};

} // namespace kelvane
