#pragma once
// Measures the emulated speed as a multiple of the real machine's (one clock
// cycle every 0.565 us) and steers DelayCount toward the target speed.
#include <cstdint>

#include "z80/run_control.h"

namespace kelvane {

inline constexpr double SecondsPerCycle = 5.65E-7;

// Ticks between two displays of the measured speed (RefreshIndex multiples).
inline constexpr int SpeedDisplayPeriod = 64;

class tSpeedRegulator {
public:
    explicit tSpeedRegulator(tRunControl& control) : Control(control) {}

    int32_t TargetSpeed = 100; // 0 switches regulation off
    int32_t MeasuredSpeed = 0;
    int32_t PeakSpeed = 0;
    double LastMeasureTime = 0; // seconds, on the host's clock

    // What a regulation step asks the window to show.
    struct tStepResult {
        bool Measured = false;    // MeasuredSpeed was updated
        bool ShowSpeed = false;   // the speed label, the scale and the status bar are due
    };

    // One regulation step of the 1 ms timer, after the background refresh has
    // advanced refreshIndex. now: the host's clock in seconds. A display interval
    // in which nothing ran shows the speed 0.
    tStepResult Step(int refreshIndex, double now);

    // The speed of cycles counted over an interval, rounded half to even; nothing
    // when the interval is empty or the result does not fit.
    static bool MeasureSpeed(int32_t cycles, double seconds, int32_t& speed);

    void NotePeak() {
        if (PeakSpeed < MeasuredSpeed) PeakSpeed = MeasuredSpeed;
    }

private:
    tRunControl& Control;
    bool RanSinceDisplay = false; // cycles were counted since the last display tick
};

} // namespace kelvane
