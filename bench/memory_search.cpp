// The debugger's memory search over the whole address space when nothing
// matches: once over varied bytes, and once over memory that matches every
// candidate's first bytes, the scan's worst case.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "debugger/memory_search.h"
#include "memory/memory.h"

namespace kelvane {
namespace {

void FillVaried(tMemory& memory) {
    uint32_t x = 12345;
    for (auto& byte : memory.Ram) {
        x = x * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(x >> 16);
    }
}

void BM_SearchNoHitVaried(benchmark::State& state) {
    tKeyboardState keys;
    tMemory memory{keys};
    FillVaried(memory);
    // Seven bytes whose run the varied memory does not hold.
    const std::string pattern = SearchPattern("3E 00 CD 34 12 C9 76");
    if (FindPattern(memory, pattern, 1)) state.SkipWithError("the pattern is in memory");
    for (auto _ : state) benchmark::DoNotOptimize(FindPattern(memory, pattern, 1));
}
BENCHMARK(BM_SearchNoHitVaried)->Unit(benchmark::kMicrosecond);

void BM_SearchNoHitWorstCase(benchmark::State& state) {
    tKeyboardState keys;
    tMemory memory{keys};
    memory.Ram.fill(0x3E);
    const std::string pattern = SearchPattern("3E 3E 3E 3E 3E 3E 3E 00");
    for (auto _ : state) benchmark::DoNotOptimize(FindPattern(memory, pattern, 1));
}
BENCHMARK(BM_SearchNoHitWorstCase)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kelvane
