#pragma once
// The preview: a miniature machine drawing into a window of the desktop's screen-saver
// settings, with its own small loop, until that window is hidden.
#include <cstdint>

#include "common/canvas.h"
#include "machine/machine.h"
#include "memory/video.h"
#include "saver/saver.h"

namespace kelvane {

// Cell geometry for a preview window of width x height pixels: even cells at least 2
// wide, cells a multiple of 3 and at least 3 high, the grid centred, no margins.
tVideoGeometry PreviewGeometry(int width, int height);

// The largest font size whose text height fits height pixels (at least 1).
void FitFontHeight(tCanvas& canvas, int height);

// What the preview's loop needs from the window it draws in.
class tPreviewWindow : public tSaverWindow {
public:
    // The window is still shown (cheap: answered from the events seen so far).
    virtual bool Visible() = 0;
    // Processes pending window events and shows what was drawn.
    virtual void ProcessEvents() = 0;
    // Blocks until the given time, or earlier when an event arrives.
    virtual void WaitUntil(double seconds) = 0;
    // Monotonic clock, in seconds.
    virtual double NowSeconds() = 0;
};

inline constexpr int PreviewBatch = 101; // instructions between two looks at the window
// The preview keeps the full-screen saver's pace, so the demonstrations look the same
// and the host is not run flat out for a thumbnail.
inline constexpr int PreviewSpeed = 5;
// A preview further behind its pace than this gives up catching up.
inline constexpr double PreviewMaxLag = 0.020;
// It runs ahead of its pace by up to this much before it waits.
inline constexpr double PreviewWaitSlack = 0.002;

class tPreview {
public:
    // Sets the machine up for the window: embedded ROM (never the ROM file), video
    // drawn on canvas with the preview's geometry, font and colours.
    tPreview(tMachine& machine, tCanvas& canvas, tPreviewWindow& window, int width, int height, uint32_t seed);

    // Runs until the window is no longer visible.
    void Run();

    tSaver Saver;
    int64_t CyclesRun = 0; // emulated clock cycles since Run started

private:
    tMachine& Machine;
    tPreviewWindow& Window;
    int Width;
};

} // namespace kelvane
