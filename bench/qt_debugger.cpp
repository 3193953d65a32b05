// "Trace into" with every view of the debugger window refreshed: one
// instruction, the listing re-synchronised at PC, the registers and flags
// shown, and the whole window painted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include "console/qt/qt_host.h"
#include "debugger/qt/frm_z80.h"
#include "machine/machine.h"

namespace kelvane {
namespace {

void BM_TraceIntoWithRefresh(benchmark::State& state) {
    tQtHost host;
    tMachine machine(host);
    InitMachine(machine, {});
    machine.Cpu.PC = 0x0000;
    TfrmZ80 window(machine);
    window.Debugger().SwitchOn();
    window.show();
    window.Debugger().Activated();
    for (auto _ : state) {
        window.RunCommand(tCommand::TraceInto);
        QPixmap painted = window.grab(); // paints every control now
        benchmark::DoNotOptimize(painted);
    }
}
BENCHMARK(BM_TraceIntoWithRefresh)->Unit(benchmark::kMillisecond);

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
