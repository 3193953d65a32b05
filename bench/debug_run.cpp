// The debugger's run loop against the console's, flat out on the free ROM
// (boot, then its keyboard wait loop), and the listing's worst-case
// synchronisation.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "debugger/listing.h"
#include "machine/machine.h"
#include "z80/debug_run.h"

namespace kelvane {
namespace {

// Counts hand-overs and stops the loop after a fixed number of them, the same
// way for both loops (a flag that the loop tests after the hand-over).
class tCountingHost : public tHost {
public:
    int Remaining = 0;
    bool* StopFlag = nullptr;
    tMemory* PauseTarget = nullptr;
    void HandOver() override {
        if (--Remaining > 0) return;
        if (StopFlag) *StopFlag = true;
        if (PauseTarget) PauseTarget->SetPaused(true);
    }
    void WaitForEvent() override { HandOver(); }
    std::optional<std::string> ChooseSaveFile(const tFileDialogRequest&) override { return {}; }
    std::optional<std::string> ChooseOpenFile(const tFileDialogRequest&) override { return {}; }
    void ReportError(std::string_view) override {}
    double NowSeconds() override { return 0.0; }
};

constexpr int HandOversPerIteration = 2000; // about 100,000 instructions

struct tBench {
    tCountingHost Host;
    std::unique_ptr<tMachine> Machine = std::make_unique<tMachine>(Host);
    tBreakFlags Flags;
    tBench() {
        InitMachine(*Machine, {});
        Machine->Cpu.PC = 0x0000;
    }
};

void Report(benchmark::State& state, int64_t instructions, double seconds) {
    state.counters["MIPS"] = benchmark::Counter(static_cast<double>(instructions) / 1e6, benchmark::Counter::kIsRate);
    state.counters["MIPS_wall"] = static_cast<double>(instructions) / 1e6 / seconds;
}

// Instructions per hand-over are 51 in both loops; counting hand-overs counts work.
void BM_ConsoleLoop(benchmark::State& state) {
    tBench b;
    b.Host.StopFlag = &b.Machine->Control.QuitRequested;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        b.Host.Remaining = HandOversPerIteration;
        b.Machine->Control.QuitRequested = false;
        b.Machine->Cpu.Run();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    Report(state, static_cast<int64_t>(state.iterations()) * HandOversPerIteration * 51, elapsed.count());
}
BENCHMARK(BM_ConsoleLoop);

void BM_DebuggerGo(benchmark::State& state) {
    tBench b;
    b.Machine->Control.DebuggerActive = true;
    b.Host.PauseTarget = &b.Machine->Memory;
    b.Flags.Set(0x7FFF, BreakUser); // a breakpoint elsewhere costs nothing more
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        b.Host.Remaining = HandOversPerIteration;
        b.Machine->Memory.SetPaused(false);
        RunUntilStop(b.Machine->Cpu, b.Flags);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    Report(state, static_cast<int64_t>(state.iterations()) * HandOversPerIteration * 51, elapsed.count());
}
BENCHMARK(BM_DebuggerGo);

// The worst case: none of the seven attempts lines up (NOPs, and the target
// inside a JP), so 7 x 624 + 256 instructions are decoded.
void BM_ListingSyncWorstCase(benchmark::State& state) {
    tBench b;
    for (uint32_t a = 0x7000; a < 0x9000; ++a) b.Machine->Memory.Ram[a] = 0x00;
    b.Machine->Memory.Ram[0x8000] = 0xC3;
    tListing listing(b.Machine->Disassembler);
    for (auto _ : state) {
        listing.Clear();
        listing.GotoAddress(0x8001);
    }
    if (listing.LastSyncDecoded() != 7 * 624 + 256) state.SkipWithError("not the worst case");
}
BENCHMARK(BM_ListingSyncWorstCase)->Unit(benchmark::kMicrosecond);

// Synchronising on ROM code, where an early attempt usually lines up.
void BM_ListingSyncRom(benchmark::State& state) {
    tBench b;
    tListing listing(b.Machine->Disassembler);
    uint16_t address = 0x0301;
    for (auto _ : state) {
        listing.Clear();
        listing.GotoAddress(address);
        address = static_cast<uint16_t>(0x0200 + (address * 7) % 0x2C00);
    }
}
BENCHMARK(BM_ListingSyncRom)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kelvane
