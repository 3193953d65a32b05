#include "console/speed_regulator.h"

#include <cmath>
#include <limits>

namespace kelvane {

bool tSpeedRegulator::MeasureSpeed(int32_t cycles, double seconds, int32_t& speed) {
    if (!(seconds > 0)) return false;
    const double value = cycles * SecondsPerCycle / seconds;
    if (!std::isfinite(value) || value > std::numeric_limits<int32_t>::max() ||
        value < std::numeric_limits<int32_t>::min())
        return false;
    // nearbyint rounds in the current mode, which is to nearest with halves to even.
    speed = static_cast<int32_t>(std::nearbyint(value));
    return true;
}

tSpeedRegulator::tStepResult tSpeedRegulator::Step(int refreshIndex, double now) {
    tStepResult result;
    const bool displayTick = refreshIndex % SpeedDisplayPeriod == 0;
    if (Control.CycleCount == 0) { // nothing ran: the next interval starts now
        LastMeasureTime = now;
        // Halted, or held by a dialog or the debugger: the speed is 0, not the
        // last one measured.
        if (displayTick && !RanSinceDisplay) {
            MeasuredSpeed = 0;
            result.Measured = result.ShowSpeed = true;
        }
        if (displayTick) RanSinceDisplay = false;
        return result;
    }
    RanSinceDisplay = !displayTick;
    const bool regulating =
        MeasuredSpeed != TargetSpeed && TargetSpeed != 0 && TargetSpeed <= PeakSpeed;
    if (!displayTick && !regulating) return result;

    int32_t speed = 0;
    if (!MeasureSpeed(Control.CycleCount, now - LastMeasureTime, speed)) return result;
    MeasuredSpeed = speed;
    result.Measured = true;
    Control.TakeCycles();
    LastMeasureTime = now;
    NotePeak();
    result.ShowSpeed = displayTick;

    if (TargetSpeed == 0 || MeasuredSpeed == TargetSpeed) return result;
    int32_t& delay = Control.DelayCount;
    if (TargetSpeed > PeakSpeed && delay > 0)
        delay = 0; // beyond anything measured: run flat out
    else if (TargetSpeed > MeasuredSpeed && delay > 0)
        --delay;
    else if (MeasuredSpeed > TargetSpeed)
        ++delay;
    return result;
}

} // namespace kelvane
