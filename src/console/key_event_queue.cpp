#include "console/key_event_queue.h"

namespace kelvane {

int64_t tCycleTotal::Read(int32_t cycleCount) {
    // A count below the last one seen was cleared in between and has counted up
    // from zero since.
    Total += cycleCount >= Seen ? cycleCount - Seen : cycleCount;
    Seen = cycleCount;
    return Total;
}

namespace {

// A key by its place on the keyboard, or by its code where the host gives no place.
uint32_t KeyIdentity(const tHostKeyEvent& event) {
    return event.ScanCode != 0 ? event.ScanCode : 0x10000u + event.LayoutCode;
}

bool IsDesktopKey(const tHostKeyEvent& event) {
    for (tKeyCode code : {vk::Alt, vk::Control})
        if (event.PositionCode == code || event.LayoutCode == code) return true;
    return event.DesktopModifier;
}

} // namespace

bool tKeyEventQueue::KeyDown(const tHostKeyEvent& event, int64_t machineCycles) {
    if (IsDesktopKey(event)) {
        DesktopKeys.insert(KeyIdentity(event));
        return false;
    }
    Add(event, true, machineCycles);
    return true;
}

void tKeyEventQueue::KeyUp(const tHostKeyEvent& event, int64_t machineCycles) {
    if (DesktopKeys.erase(KeyIdentity(event)) != 0) return;
    Add(event, false, machineCycles);
}

void tKeyEventQueue::LoseKeys() {
    Waiting.clear();
    HeldSince.clear();
    Tapped.clear();
    DesktopKeys.clear();
    Mapping.ReleaseAllKeys();
}

bool tKeyEventQueue::IsRepeat(const tHostKeyEvent& event, bool down) {
    const uint32_t key = KeyIdentity(event);
    const auto held = HeldSince.find(key);
    if (down) {
        // The press after a tap's release is real too; any other press the host
        // calls a repeat is one of a key held all along.
        if (event.AutoRepeat && Tapped.erase(key) == 0) return true;
        HeldSince[key] = event.TimeMs;
        return false;
    }
    if (!event.AutoRepeat) {
        if (held != HeldSince.end()) HeldSince.erase(held);
        Tapped.erase(key);
        return false;
    }
    // Released so soon after its press that no repeat can have started: a tap.
    if (held == HeldSince.end() || event.TimeMs - held->second >= MinRepeatDelayMs) return true;
    HeldSince.erase(held);
    Tapped.insert(key);
    return false;
}

void tKeyEventQueue::Add(const tHostKeyEvent& event, bool down, int64_t machineCycles) {
    if (IsRepeat(event, down)) return; // a held key stays held; repeats change nothing
    tHostKeyEvent real = event;
    real.AutoRepeat = false;
    Waiting.push_back({real, down});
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
