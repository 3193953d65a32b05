#include "console/key_event_queue.h"

namespace kelvane {

int64_t tCycleTotal::Read(int32_t cycleCount) {
    // A count below the last one seen was cleared in between and has counted up
    // from zero since.
    Total += cycleCount >= Seen ? cycleCount - Seen : cycleCount;
    Seen = cycleCount;
    return Total;
}

void tKeyEventQueue::KeyDown(const tHostKeyEvent& event, int64_t machineCycles) {
    Add(event, true, machineCycles);
}

void tKeyEventQueue::KeyUp(const tHostKeyEvent& event, int64_t machineCycles) {
    Add(event, false, machineCycles);
}

void tKeyEventQueue::Add(const tHostKeyEvent& event, bool down, int64_t machineCycles) {
    if (event.AutoRepeat) return; // a held key stays held; repeats change nothing
    Waiting.push_back({event, down});
    while (Waiting.size() > MaxPending) {
        Pass(Waiting.front(), machineCycles);
        Waiting.pop_front();
    }
    Deliver(machineCycles);
}

bool tKeyEventQueue::Due(const tWaitingEvent& waiting, int64_t machineCycles) const {
    if (waiting.Down) return !AnyRelease || machineCycles - LastRelease >= GapCycles;
    return !AnyPress || machineCycles - LastPress >= HoldCycles;
}

void tKeyEventQueue::Pass(const tWaitingEvent& waiting, int64_t machineCycles) {
    if (waiting.Down) {
        Mapping.HostKeyDown(waiting.Event);
        AnyPress = true;
        LastPress = machineCycles;
    } else {
        Mapping.HostKeyUp(waiting.Event);
        AnyRelease = true;
        LastRelease = machineCycles;
    }
}

void tKeyEventQueue::Deliver(int64_t machineCycles) {
    while (!Waiting.empty() && Due(Waiting.front(), machineCycles)) {
        Pass(Waiting.front(), machineCycles);
        Waiting.pop_front();
    }
}

void tKeyEventQueue::PassAll(int64_t machineCycles) {
    for (const tWaitingEvent& waiting : Waiting) Pass(waiting, machineCycles);
    Waiting.clear();
}

} // namespace kelvane
