#pragma once
// The throttle handle on the speed scale: which speed a handle position stands
// for, and where the handle goes for a speed. All in control-panel pixels.
namespace kelvane {

// Left of the speed scale; it stays put when the window's width changes.
inline constexpr int ScaleLeft = 86;

struct tThrottleGeometry {
    int ScaleLeft = kelvane::ScaleLeft;
    int ScaleWidth = 425; // width of the speed scale
    int ScaleMin = 1;
    int ScaleMax = 100;
    int HandleWidth = 9;

    // Pixels per speed unit.
    double Step() const { return static_cast<double>(ScaleWidth) / (ScaleMax - ScaleMin); }
    int HalfHandle() const { return HandleWidth / 2; }

    int ThrottleToSpeed(int handleLeft) const;
    int HandleLeftForSpeed(int speed) const;
    // The scale position of the speed step nearest to x.
    int SnapToStep(int x) const;
    // Where a drag to mouse position x puts the handle: on a step, kept over the scale.
    int DragHandleLeft(int mouseX) const;
};

} // namespace kelvane
