#pragma once
// How a unit of delay is spent. The execution loop makes DelayCount do-nothing
// calls after each instruction; on a modern host those cost next to nothing, so
// on their own they could not hold the machine near its real speed without
// spinning the host's processor. Instead DelayCount selects a pace, and the host
// sleeps whenever the machine runs ahead of it:
//   0           no pace: flat out;
//   1 .. 10     150x down to 105x in steps of 5x;
//   11 .. 110   100x down to 1x in steps of 1x;
//   above 110   1/2x, 1/3x, ...
// Every whole speed of the throttle's scale is on this ladder, so the regulator,
// which measures whole multiples, finds a DelayCount that holds any target, and
// each further unit still slows the machine, as the regulator's rules expect.
#include <cstdint>

namespace kelvane {

class tPacer {
public:
    // The pace of a DelayCount, as a multiple of real speed; 0 for flat out.
    static double PaceFor(int32_t delayCount);

    // Cycles the host may let run before it looks at the clock again.
    static int64_t CheckCycles(int32_t delayCount);

    // Adds the cycles run since the last call, at the given DelayCount, and
    // returns how many seconds the machine is ahead of its pace (0 when it is not).
    double Account(int64_t cycles, int32_t delayCount, double now);

    // Starts a new pace interval: time spent not running (a dialog, a halted
    // processor) is not made up afterwards.
    void Restart(double now);

    // A machine further behind than this gives up catching up.
    static constexpr double MaxLag = 0.020;

private:
    double DueTime = 0; // when the cycles run so far are due at the pace
    int32_t Delay = -1; // DelayCount of the current interval; -1: none yet
    bool Started = false;
};

} // namespace kelvane
