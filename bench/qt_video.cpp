// Drawing the machine's screen through the desktop canvas: video-memory writes
// (a mix of text and block graphics, each write a change) and full redraws.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <array>

#include "console/qt/qt_canvas.h"
#include "console/screen_geometry.h"
#include "memory/memory.h"

namespace kelvane {
namespace {

// Text and graphics in turn, so that writes cross between the two classes too.
constexpr std::array<uint8_t, 12> Mix = {0x41, 0x95, 0x4B, 0xBF, 0x31, 0x80, 0x5A, 0xAA, 0x2A, 0x83, 0x3F, 0x9C};

struct tScreen {
    tScreen() : Memory(Keyboard, &Canvas) {
        Memory.Geometry.BottomMargin = BottomMarginFor(StatusBarHeight);
        Canvas.Resize(ClientWidthFor(Memory.Geometry.CellWidth), ClientHeightFor(Memory.Geometry));
        FitFont(Canvas, Memory.Geometry);
    }
    tKeyboardState Keyboard;
    tQtCanvas Canvas;
    tMemory Memory;
};

void BM_VideoCellWrites(benchmark::State& state) {
    tScreen screen;
    uint32_t i = 0;
    for (auto _ : state) {
        // Every pass over the screen moves each cell on to the next value of the mix.
        const uint32_t cell = i % 1024;
        screen.Memory.WriteByte(static_cast<uint16_t>(VideoStart + cell), Mix[(i / 1024 + cell) % Mix.size()]);
        ++i;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    benchmark::DoNotOptimize(screen.Canvas.TakeDirty());
}
BENCHMARK(BM_VideoCellWrites);

void BM_RedrawScreen(benchmark::State& state) {
    tScreen screen;
    for (uint32_t cell = 0; cell < 1024; ++cell)
        screen.Memory.Ram[VideoStart + cell] = Mix[cell % Mix.size()];
    for (auto _ : state) screen.Memory.RedrawScreen();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1024);
}
BENCHMARK(BM_RedrawScreen)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kelvane

int main(int argc, char** argv) {
    // Fonts need a GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
