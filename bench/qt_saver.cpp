// The screen saver's goals: how soon the first demonstration is on the screen, how
// long a demonstration switch takes with its fade, and how much of a host core each
// saver mode uses. The modes run as the real program on a private X server (Xvfb);
// the switch is timed in this process on a console dressed as the saver.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <fstream>
#include <sstream>

#include "../tests/saver/qt/x11_session.h"
#include "console/qt/frm_console.h"
#include "console/qt/qt_host.h"
#include "saver/qt/full_screen_saver.h"

namespace kelvane {
namespace {

using test::tProcess;
using test::tX11Session;

constexpr double MeasureSeconds = 20.0;

// User and system time of a process so far, in seconds.
double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; fields >> field && index <= 15; ++index)
        if (index == 14 || index == 15) ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The share of one core a process uses over the measuring time.
double CpuShare(const tProcess& process) {
    const double before = CpuSeconds(process.Id());
    std::this_thread::sleep_for(std::chrono::duration<double>(MeasureSeconds));
    return (CpuSeconds(process.Id()) - before) / MeasureSeconds;
}

// A demonstration's colour: the boot screen and the title before the first switch
// are dim grey, the demonstrations at least 777777h.
bool ShowsADemonstration(const std::vector<uint32_t>& pixels) {
    for (uint32_t pixel : pixels)
        if (((pixel >> 16) & 0xFF) >= 0x77 || ((pixel >> 8) & 0xFF) >= 0x77 || (pixel & 0xFF) >= 0x77) return true;
    return false;
}

void BM_FullScreen(benchmark::State& state) {
    for (auto _ : state) {
        tX11Session session;
        if (!session.Start(1280, 1024)) {
            state.SkipWithError("Xvfb is not installed");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        auto saver = session.StartKelvane({"/S"});
        const bool up = test::Eventually([&] { return !session.FullScreenWindows().empty(); }, std::chrono::seconds(10));
        state.counters["window_s"] = up ? static_cast<double>(clock.elapsed()) / 1000 : -1;
        // A band across the middle of the screen, below the title, read often.
        const bool shown = test::Eventually(
            [&] { return ShowsADemonstration(session.Pixels(session.Screen->root, 400, 200)); },
            std::chrono::seconds(10), std::chrono::milliseconds(10));
        state.counters["first_demo_s"] = shown ? static_cast<double>(clock.elapsed()) / 1000 : -1;
        state.counters["cpu_pct"] = 100 * CpuShare(*saver);
        state.SetIterationTime(MeasureSeconds);
    }
}
BENCHMARK(BM_FullScreen)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Arguments: the window's width and height; daemon: 1 for the daemon's saver,
// 0 for the preview.
void BM_InWindow(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const bool daemon = state.range(2) != 0;
    for (auto _ : state) {
        tX11Session session;
        if (!session.Start(1280, 1024)) {
            state.SkipWithError("Xvfb is not installed");
            return;
        }
        const uint32_t window = session.CreateWindow(width, height);
        auto saver = daemon ? session.StartKelvane({"--saver", "-window-id", test::Hex(window)})
                            : session.StartKelvane({"/P", test::Hex(window)});
        if (!session.Animates(window)) {
            state.SkipWithError("nothing was drawn");
            return;
        }
        state.counters["cpu_pct"] = 100 * CpuShare(*saver);
        state.SetIterationTime(MeasureSeconds);
    }
}
BENCHMARK(BM_InWindow)
    ->ArgNames({"width", "height", "daemon"})
    ->Args({152, 112, 0})
    ->Args({640, 480, 0})
    ->Args({1200, 960, 1}) // whole on the screen, where its pixels can be read back
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// One demonstration switch, fade included, on a full-size console.
void BM_DemoSwitch(benchmark::State& state) {
    tQtHost host;
    tConsoleOptions options;
    options.SaverMode = true;
    options.StartMachine = false;
    TfrmConsole console(host, options);
    tFullScreenSaver saver(console, false, 1u);
    saver.Dress();
    console.resize(1280, 1024);
    console.show();
    QCoreApplication::processEvents();
    for (auto _ : state) saver.Saver.DemoSwitch();
}
BENCHMARK(BM_DemoSwitch)->Iterations(8)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelvane

int main(int argc, char** argv) {
    // The switch is timed on a window-less console; the modes use their own server.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
