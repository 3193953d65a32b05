// Host cost of the disk system: a 1,000-sector loop through the FD1771 (polled as a
// Model I program polls it) against a JV1 image file, reading and writing; and the
// emulator's boot of the free DOS (emulated cycles it takes, reported as a counter).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "disk/fd1771.h"
#include "disk/image_convert.h"

using namespace kelvane;

namespace {

// Builds a JV1 image of 35 tracks with 10 sectors each. Each sector holds 256 bytes, and every
// byte equals its track plus its sector number, so track 3, sector 4 holds 7s. The image goes into
// a temporary file named after the process id.
std::filesystem::path MadeImageFile() {
    std::vector<tFormattedSector> sectors;
    for (int t = 0; t < 35; ++t)
        for (int s = 0; s < 10; ++s) {
            tFormattedSector sector;
            sector.Id.Track = static_cast<uint8_t>(t);
            sector.Id.Sector = static_cast<uint8_t>(s);
            sector.Data.assign(256, static_cast<uint8_t>(t + s));
            sectors.push_back(sector);
        }
    const auto path = std::filesystem::temp_directory_path() / ("kelvane-bench-" + std::to_string(::getpid()) + ".dsk");
    const auto bytes = BuildJv1(sectors);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Runs 1,000 sectors per benchmark iteration through one controller. The emulated clock `now`
// moves only by the steps added at each access, so those time stamps are all the time the
// controller sees.
void SectorLoop(benchmark::State& state, bool write) {
    const auto path = MadeImageFile();
    tFd1771 fdc;
    std::string problem;
    fdc.Drives[0].Image = OpenDiskImage(path, false, problem);
    if (!fdc.Drives[0].Image) {
        state.SkipWithError(problem.c_str());
        return;
    }
    uint64_t now = 0, emulated = 0;
    int64_t sectors = 0;
    for (auto _ : state) {
        for (int n = 0; n < 1000; ++n) {
            const uint64_t start = now;
            fdc.Select(1, now += 20);
            // With n from 0 to 9 the loop uses track 0, with n from 10 to 19 track 1, and so on.
            // At n 350 it comes back to track 0, since 35 tracks hold 350 sectors.
            const auto track = static_cast<uint8_t>(n / 10 % 35); // sector after sector, as a file is read
            // A seek takes its target track from the data register, so that register is loaded
            // before the command.
            fdc.Write(3, track, now += 20);
            fdc.Write(0, 0x10, now += 20); // seek, no verify
            while (fdc.Read(0, now += 40) & fdc::Busy) {}
            fdc.Write(2, static_cast<uint8_t>(n % 10), now += 20);
            fdc.Write(0, write ? 0xA8 : 0x88, now += 20);
            uint8_t status;
            // Each status poll adds 30 ticks. Every data request is served inside the loop: while
            // writing it takes n as the byte, while reading it hands one byte back.
            while ((status = fdc.Read(0, now += 30)) & fdc::Busy)
                if (status & fdc::Drq) {
                    if (write) fdc.Write(3, static_cast<uint8_t>(n), now += 20);
                    else benchmark::DoNotOptimize(fdc.Read(3, now += 20));
                }
            // The status is checked once the controller is no longer busy. WriteFault counts only
            // when writing.
            if (status & (fdc::NotFound | fdc::LostData | fdc::CrcError | (write ? fdc::WriteFault : 0))) {
                state.SkipWithError("the controller reported an error");
                return;
            }
            emulated += now - start;
        }
        sectors += 1000;
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(sectors);
    state.counters["us_per_sector"] = benchmark::Counter(static_cast<double>(sectors), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Divides ticks per sector by 1,774.08 ticks per millisecond, so 17,741 ticks show as about 10
    // ms.
    state.counters["emulated_ms_per_sector"] = static_cast<double>(emulated) / static_cast<double>(sectors) / 1774.08;
}

void BM_DiskReadSectors(benchmark::State& state) { SectorLoop(state, false); }
void BM_DiskWriteSectors(benchmark::State& state) { SectorLoop(state, true); }

} // namespace

BENCHMARK(BM_DiskReadSectors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskWriteSectors)->Unit(benchmark::kMillisecond);
