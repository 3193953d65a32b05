/*
 * Sets up and paces the miniature machine for a preview window. The constructor fits the cell
 * geometry and font to the window and points memory at the canvas instead of a console. Run then
 * steps the CPU in batches, sleeps when ahead of the emulated pace, gives up lag beyond a bound,
 * and advances the title on a timer.
 */
#include "saver/preview.h"

#include <algorithm>

#include "console/speed_regulator.h"

namespace kelvane {

tVideoGeometry PreviewGeometry(int width, int height) {
    tVideoGeometry g;
    g.TopMargin = 0;
    g.BottomMargin = 0;
    // Ten pixels of width stay outside the 64 cells. For example, 650 x 200 gives cells 10 x 12,
    // ScreenLeft 0, ScreenTop 4 and blocks 5 x 4.
    g.CellWidth = std::max((width - 10) / 64 / 2 * 2, 2);
    g.ScreenLeft = (width - (g.CellWidth * 64 + 10)) / 2;
    g.CellHeight = std::max(height / 16 / 3 * 3, 3);
    g.ScreenTop = (height - g.CellHeight * 16) / 2;
    g.BlockHeight = g.CellHeight / 3;
    g.BlockWidth = g.CellWidth / 2;
    return g;
}

void FitFontHeight(tCanvas& canvas, int height) {
    int size = std::max(height, 1);
    canvas.SetFontSize(size);
    while (size > 1 && canvas.TextHeight("W") > height) canvas.SetFontSize(--size);
}

tPreview::tPreview(tMachine& machine, tCanvas& canvas, tPreviewWindow& window, int width, int height, uint32_t seed)
    : Saver(tSaverKind::Preview, machine, canvas, window, seed), Machine(machine), Window(window), Width(width) {
    tMemory& memory = machine.Memory;
    machine.Control.PreviewMode = true;
    memory.Console = nullptr;
    memory.PreviewCanvas = &canvas;
    memory.Geometry = PreviewGeometry(width, height);
    canvas.SetFillColour(ColourWhite);
    FitFontHeight(canvas, memory.Geometry.CellHeight);
    InitMachine(machine, {}); // the embedded ROM, patched as always
    Saver.PlaceTitle(width);
}

void tPreview::Run() {
    tZ80& cpu = Machine.Cpu;
    tRunControl& control = Machine.Control;
    double lastTitle = Window.NowSeconds();
    double due = lastTitle;
    control.TakeCycles();
    while (Window.Visible()) {
        for (int i = 0; i < PreviewBatch; ++i) cpu.StepInstruction();
        Machine.Memory.BackgroundRefreshStep();

        CyclesRun += control.CycleCount;
        due += static_cast<double>(control.CycleCount) * SecondsPerCycle / PreviewSpeed;
        control.TakeCycles();
        double now = Window.NowSeconds();
        // Lets due fall at most PreviewMaxLag behind the clock. After a stall the loop then
        // resumes its pace instead of running flat out to catch up.
        due = std::max(due, now - PreviewMaxLag);
        // Sleeps only when more than PreviewWaitSlack ahead, so short gaps are not spent on a wait
        // call.
        if (due > now + PreviewWaitSlack) {
            Window.WaitUntil(due);
            now = Window.NowSeconds();
        }
        Window.ProcessEvents();
        if (now - lastTitle > TitleStepSeconds) {
            lastTitle = now;
            Saver.TitleStep(Width);
        }
    }
}

} // namespace kelvane
