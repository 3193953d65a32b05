// The headless runner on a long program that keeps writing to the screen:
// the same emulated time run with --seconds and with an --until whose text
// never appears. Waiting for a text should cost next to nothing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "machine/runner.h"
#include "z80_workloads.h"

namespace kelvane {
namespace {

constexpr const char* EmulatedSeconds = "30";

// Memory images: a jump to the exerciser-like workload at 0000h, and the
// workload with its tables from 5000h.
struct tImages {
    std::filesystem::path Dir = std::filesystem::temp_directory_path() / "kelvane_bench_runner_until";
    std::string Start = (Dir / "start.bin").string();
    std::string Workload = (Dir / "workload.bin").string();

    tImages() {
        std::filesystem::create_directories(Dir);
        const char jump[] = {'\xC3', static_cast<char>(bench::ExerciserEntry & 0xFF),
                             static_cast<char>(bench::ExerciserEntry >> 8)};
        std::ofstream(Start, std::ios::binary).write(jump, sizeof jump);
        std::array<uint8_t, 0x10000> ram{};
        bench::LoadWorkloads(ram);
        std::ofstream(Workload, std::ios::binary)
            .write(reinterpret_cast<const char*>(ram.data() + bench::WorkloadsAt), bench::CrcTables + 0x400 - bench::WorkloadsAt);
    }
};

void RunScript(benchmark::State& state, const std::vector<std::string>& wait, int expectedStatus) {
    static const tImages images;
    std::vector<std::string> arguments = {"--mem", images.Start + "@0", "--mem", images.Workload + "@5000"};
    arguments.insert(arguments.end(), wait.begin(), wait.end());
    for (auto _ : state) {
        std::ostringstream out, err;
        const int status = RunHeadless(arguments, images.Dir, out, err);
        if (status != expectedStatus) state.SkipWithError(("exit status " + std::to_string(status)).c_str());
    }
}

void BM_RunSeconds(benchmark::State& state) { RunScript(state, {"--seconds", EmulatedSeconds}, 0); }
BENCHMARK(BM_RunSeconds)->Unit(benchmark::kMillisecond);

void BM_RunUntilNeverShown(benchmark::State& state) {
    RunScript(state, {"--timeout", EmulatedSeconds, "--until", "NEVER SHOWN"}, 1);
}
BENCHMARK(BM_RunUntilNeverShown)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelvane
