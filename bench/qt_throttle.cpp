// The desktop program's speed control, measured on the running window with the
// free ROM idling at its prompt: how fast a throttled machine settles and how
// much of a host core it uses, and how fast it runs when the target is out of
// reach, against the headless kelvane-run. Run it under Xvfb (xvfb-run) to see
// the desktop's real costs; without a display it uses the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "console/qt/frm_console.h"
#include "console/qt/qt_host.h"
#include "console/speed_regulator.h"

namespace kelvane {
namespace {

// Counts every cycle the machine runs, beside the regulator, which clears its count.
class tCountingHost : public tQtHost {
public:
    void Watch(tRunControl& control) {
        Control = &control;
        Last = control.CycleCount;
    }
    void HandOver() override {
        Count();
        tQtHost::HandOver();
        Last = Control->CycleCount;
    }
    void WaitForEvent() override {
        Count();
        tQtHost::WaitForEvent();
        Last = Control->CycleCount;
    }
    double Cycles = 0;

private:
    void Count() {
        Cycles += static_cast<uint32_t>(Control->CycleCount - Last);
        Last = Control->CycleCount;
    }
    tRunControl* Control = nullptr;
    int32_t Last = 0;
};

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct tRunResult {
    std::vector<double> WindowSpeeds; // measured speed of each window after the target was set
    double SettleSeconds = -1;        // until every later window stays within 5% of the target
    double CpuShare = 0;              // of one core, over the second half of the run
};

constexpr double WindowSeconds = 0.25;
constexpr double BootSeconds = 1.0;

// Boots the window, sets the target after BootSeconds and samples the speed.
tRunResult RunConsole(int32_t target, double seconds) {
    tCountingHost host;
    tConsoleOptions options;
    TfrmConsole console(host, options);
    host.Watch(console.Machine().Control);
    console.show();

    tRunResult result;
    QElapsedTimer clock;
    clock.start();
    double lastCycles = 0, lastTime = 0, cpuStart = 0, cpuStartTime = 0;
    bool targetSet = false;
    QTimer sampler;
    sampler.setInterval(static_cast<int>(WindowSeconds * 1000));
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const double now = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        if (!targetSet && now >= BootSeconds) {
            if (target <= 100)
                console.SpeedToThrottle(target);
            else
                console.Regulator().TargetSpeed = target; // beyond the scale: never reached
            targetSet = true;
            lastCycles = host.Cycles;
            lastTime = now;
            return;
        }
        if (!targetSet) return;
        result.WindowSpeeds.push_back((host.Cycles - lastCycles) * SecondsPerCycle / (now - lastTime));
        lastCycles = host.Cycles;
        lastTime = now;
        if (cpuStartTime == 0 && now >= BootSeconds + seconds / 2) {
            cpuStart = CpuSeconds();
            cpuStartTime = now;
        }
        if (now >= BootSeconds + seconds) {
            result.CpuShare = (CpuSeconds() - cpuStart) / (now - cpuStartTime);
            console.close();
        }
    });
    sampler.start();
    QApplication::exec();

    const auto& speeds = result.WindowSpeeds;
    for (size_t i = speeds.size(); i-- > 0;) {
        if (std::abs(speeds[i] - target) > 0.05 * target) {
            result.SettleSeconds = static_cast<double>(i + 1) * WindowSeconds;
            break;
        }
        result.SettleSeconds = 0;
    }
    return result;
}

double Mean(const std::vector<double>& values, size_t from) {
    double sum = 0;
    for (size_t i = from; i < values.size(); ++i) sum += values[i];
    return values.size() > from ? sum / static_cast<double>(values.size() - from) : 0;
}

void BM_Throttled(benchmark::State& state) {
    const auto target = static_cast<int32_t>(state.range(0));
    tRunResult result;
    for (auto _ : state) {
        result = RunConsole(target, 8.0);
        state.SetIterationTime(8.0);
    }
    const size_t half = result.WindowSpeeds.size() / 2;
    double low = 1e9, high = 0;
    for (size_t i = half; i < result.WindowSpeeds.size(); ++i) {
        low = std::min(low, result.WindowSpeeds[i]);
        high = std::max(high, result.WindowSpeeds[i]);
    }
    state.counters["speed_x"] = Mean(result.WindowSpeeds, half);
    state.counters["low_x"] = low;
    state.counters["high_x"] = high;
    state.counters["settle_s"] = result.SettleSeconds; // -1: never left the band
    state.counters["cpu_pct"] = 100 * result.CpuShare;
}
BENCHMARK(BM_Throttled)->Arg(1)->Arg(10)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Flat out: a target no machine reaches, against kelvane-run with no throttle.
void BM_Unthrottled(benchmark::State& state) {
    tRunResult result;
    double headless = 0;
    for (auto _ : state) {
        result = RunConsole(1000000, 6.0);
        const std::filesystem::path runner =
            std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "src/app/kelvane-run";
        const double emulated = 2000;
        QElapsedTimer clock;
        clock.start();
        const std::string command = runner.string() + " --seconds " + std::to_string(emulated) + " > /dev/null";
        if (std::system(command.c_str()) == 0) headless = emulated / (static_cast<double>(clock.nsecsElapsed()) / 1e9);
        state.SetIterationTime(6.0);
    }
    const double desktop = Mean(result.WindowSpeeds, result.WindowSpeeds.size() / 2);
    state.counters["desktop_x"] = desktop;
    state.counters["kelvane_run_x"] = headless;
    state.counters["ratio_pct"] = headless > 0 ? 100 * desktop / headless : 0;
}
BENCHMARK(BM_Unthrottled)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
} // namespace kelvane

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
