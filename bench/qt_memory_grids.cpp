// One step of the memory grids' scroll bar: the top row moves by one and both
// grids (and the scroll bar) are painted again, as dragging the bar does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QScrollBar>
#include <QToolButton>

#include "console/qt/qt_host.h"
#include "debugger/qt/frm_z80.h"
#include "debugger/qt/memory_grids.h"
#include "machine/machine.h"

namespace kelvane {
namespace {

void BM_GridScrollStep(benchmark::State& state) {
    tQtHost host;
    tMachine machine(host);
    InitMachine(machine, {});
    TfrmZ80 window(machine);
    window.Debugger().SwitchOn();
    window.show();
    window.Button(tCommand::Hex)->click();
    tMemoryView& view = *window.MemoryArea;
    QPixmap target(view.size());
    QScrollBar& bar = *view.scrASCII;
    // Through the ROM, the video memory and RAM: text, block graphics and zeros.
    int row = 1;
    for (auto _ : state) {
        row = row >= bar.maximum() ? 1 : row + 1;
        bar.setValue(row);
        view.render(&target);
    }
    benchmark::DoNotOptimize(target);
}
BENCHMARK(BM_GridScrollStep)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelvane

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
