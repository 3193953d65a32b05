// Boot of the free DOS in kelvane-run's machine, flat out: wall time per boot, and the
// emulated seconds it takes to reach its sign-on (a counter). Skipped without the disk.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "machine/runner.h"

using namespace kelvane;

namespace {

const std::filesystem::path SharedDisk = std::filesystem::path(KELVANE_BINARY_DIR) / ".." / ".." / "shared" / "disks" / "ld1-531.dsk";

void BM_BootFreeDosToSignOn(benchmark::State& state) {
    if (!std::filesystem::exists(SharedDisk)) {
        state.SkipWithError("no test disk beside the repository (../shared/disks/ld1-531.dsk)");
        return;
    }
    const auto copy = std::filesystem::temp_directory_path() / ("kelvane-boot-" + std::to_string(::getpid()) + ".dsk");
    std::filesystem::copy_file(SharedDisk, copy, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    double emulatedSeconds = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        tRunner runner{out, err};
        runner.Start(std::nullopt, std::filesystem::temp_directory_path());
        runner.InsertDisks({{0, copy.string(), false}});
        if (runner.Do(MakeAction(tActionKind::Until, "VER 5.3.1")) != ExitSuccess) {
            state.SkipWithError("the DOS did not sign on");
            break;
        }
        emulatedSeconds = static_cast<double>(runner.Machine().Control.Interrupts.Now()) / 1774080.0;
    }
    std::filesystem::remove(copy);
    state.counters["emulated_s"] = emulatedSeconds;
}

} // namespace

BENCHMARK(BM_BootFreeDosToSignOn)->Unit(benchmark::kMillisecond);
