#include "console/pacer.h"

#include "console/speed_regulator.h"

namespace kelvane {

double tPacer::PaceFor(int32_t delayCount) {
    if (delayCount <= 0) return 0;
    if (delayCount <= 10) return 100.0 + 5.0 * (11 - delayCount);
    if (delayCount <= 110) return 111.0 - delayCount;
    return 1.0 / (delayCount - 109);
}

int64_t tPacer::CheckCycles(int32_t delayCount) {
    const double pace = PaceFor(delayCount);
    if (pace == 0) return 20000;
    // About 25 us of emulated time at the pace.
    const double cycles = pace * 25e-6 / SecondsPerCycle;
    return cycles < 16 ? 16 : static_cast<int64_t>(cycles);
}

void tPacer::Restart(double now) {
    DueTime = now;
    Started = true;
}

double tPacer::Account(int64_t cycles, int32_t delayCount, double now) {
    if (!Started) Restart(now);
    const double pace = PaceFor(delayCount);
    if (delayCount != Delay) {
        // A new pace starts from where the old one left the machine, ahead or
        // slightly behind; flat out has no such place.
        if (Delay <= 0) DueTime = now;
        Delay = delayCount;
    }
    if (pace == 0) {
        DueTime = now;
        return 0;
    }
    DueTime += static_cast<double>(cycles) * SecondsPerCycle / pace;
    if (DueTime < now - MaxLag) DueTime = now - MaxLag;
    return DueTime > now ? DueTime - now : 0;
}

} // namespace kelvane
