/*
 * Converts between handle positions and speeds at Step pixels per speed unit, rounding each
 * product by adding 0.5 and truncating.
 */
#include "console/throttle.h"

namespace kelvane {
namespace {
int Trunc(double value) { return static_cast<int>(value); } // toward zero
} // namespace

int tThrottleGeometry::ThrottleToSpeed(int handleLeft) const {
    // With the defaults, Step is 425 / 99 and HalfHandle is 4, so handle left 83 gives (3 + 83 -
    // 86) / Step + 0.5 = 0.5, which truncates to 0, and the result is speed 1.
    // HandleLeftForSpeed(1) maps back to 83.
    return Trunc((HalfHandle() - 1 + handleLeft - ScaleLeft) / Step() + 0.5) + 1;
}

int tThrottleGeometry::HandleLeftForSpeed(int speed) const {
    return ScaleLeft + 1 - HalfHandle() + Trunc((speed - 1) * Step() + 0.5);
}

int tThrottleGeometry::SnapToStep(int x) const {
    const int k = Trunc((x - ScaleLeft + Step() / 2) / Step());
    return ScaleLeft + Trunc(k * Step() + 0.5);
}

int tThrottleGeometry::DragHandleLeft(int mouseX) const {
    const int half = HalfHandle() - 1;
    const int candidate = SnapToStep(mouseX) - half;
    const int low = ScaleLeft - half;
    // The bounds keep the handle's middle pixel between the scale's first pixel and its last.
    const int high = ScaleLeft + ScaleWidth - half - 1;
    if (candidate <= low) return low;
    if (candidate >= high) return high;
    return candidate;
}

} // namespace kelvane
