// Emulated instructions per second of the processor: stepping through
// StepInstruction alone, and through the execution loop Run as the console
// runs programs (batches of 51 instructions between hand-overs). The Run
// benchmarks also run in the complete processor mode (the ...Complete ones),
// side by side with the as-specified mode, with no interrupt source.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "z80/z80.h"
#include "z80_workloads.h"

namespace kelvane {
namespace {

// Clears the cycle count at every hand-over, as the speed regulator does, and
// ends the run after Batches hand-overs.
class tIdleHost : public tHost {
public:
    tRunControl* Control = nullptr;
    int Batches = 0;
    int HandOvers = 0;
    void HandOver() override {
        Control->CycleCount = 0;
        if (++HandOvers >= Batches) Control->QuitRequested = true;
    }
    void WaitForEvent() override {}
    std::optional<std::string> ChooseSaveFile(const tFileDialogRequest&) override { return {}; }
    std::optional<std::string> ChooseOpenFile(const tFileDialogRequest&) override { return {}; }
    void ReportError(std::string_view) override {}
    double NowSeconds() override { return 0.0; }
};

class tIdleCassette : public tCassettePort {
public:
    void MotorControl(uint8_t) override {}
    void SaveByte(uint8_t) override {}
    uint8_t LoadByte() override { return 0xFF; }
};

struct tBenchMachine {
    tKeyboardState Keyboard;
    tMemory Memory{Keyboard};
    tRunControl Control;
    tIdleHost Host;
    tIdleCassette Cassette;
    tZ80 Cpu{Memory, Control, Host, Cassette};

    tBenchMachine() { Host.Control = &Control; }
    void Load(uint16_t address, const std::vector<uint8_t>& bytes) {
        for (uint8_t b : bytes) Memory.Ram[address++] = b;
    }
};

// An endless loop in RAM mixing loads, 8/16-bit arithmetic, INC/DEC, JR,
// DJNZ, JP, CALL/RET, PUSH/POP, (IX+d) operands and CB operations.
const std::vector<uint8_t> MixedLoop = {
    0xDD, 0x21, 0x00, 0x90, // 8000 LD IX,9000h
    0x06, 0x10,             // 8004 LD B,16
    0xDD, 0x7E, 0x00,       // 8006 inner: LD A,(IX+0)
    0x81,                   // 8009 ADD A,C
    0xDD, 0x77, 0x01,       // 800A LD (IX+1),A
    0x0C,                   // 800D INC C
    0x1D,                   // 800E DEC E
    0x21, 0x34, 0x92,       // 800F LD HL,9234h
    0x19,                   // 8012 ADD HL,DE
    0xE5,                   // 8013 PUSH HL
    0xCD, 0x40, 0x80,       // 8014 CALL 8040h
    0xD1,                   // 8017 POP DE
    0xE6, 0x0F,             // 8018 AND 0Fh
    0xB2,                   // 801A OR D
    0xAD,                   // 801B XOR L
    0xFE, 0x80,             // 801C CP 80h
    0x30, 0x01,             // 801E JR NC,8021h
    0x23,                   // 8020 INC HL
    0xCB, 0x02,             // 8021 RLC D
    0xCB, 0x3B,             // 8023 SRL E
    0xCB, 0x5F,             // 8025 BIT 3,A
    0xDD, 0x23,             // 8027 INC IX
    0x10, 0xDB,             // 8029 DJNZ inner
    0xC3, 0x00, 0x80,       // 802B JP 8000h
};
const std::vector<uint8_t> MixedSubroutine = {
    0x7E, // 8040 LD A,(HL)
    0x3C, // 8041 INC A
    0x98, // 8042 SBC A,B
    0xC9, // 8043 RET
};

const std::vector<uint8_t> BlockMoveLoop = {
    0x21, 0x00, 0x90, // 8000 LD HL,9000h
    0x11, 0x00, 0xA0, // 8003 LD DE,A000h
    0x01, 0x00, 0x10, // 8006 LD BC,1000h
    0xED, 0xB0,       // 8009 LDIR
    0xC3, 0x00, 0x80, // 800B JP 8000h
};

constexpr int StepsPerIteration = 1000;

// MIPS counts per second of this thread's CPU time, which other processes on
// a shared machine do not inflate; MIPS_wall counts per elapsed second.
void RunSteps(benchmark::State& state, tBenchMachine& m) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int i = 0; i < StepsPerIteration; ++i) m.Cpu.StepInstruction();
        m.Control.CycleCount = 0; // as the speed regulator does
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(m.Cpu.AF.Word);
    const double millions = static_cast<double>(state.iterations()) * StepsPerIteration / 1e6;
    state.counters["MIPS"] = benchmark::Counter(millions, benchmark::Counter::kIsRate);
    state.counters["MIPS_wall"] = millions / elapsed.count();
}

using namespace bench;

constexpr int BatchesPerRun = 2000;

// One Run of BatchesPerRun batches per iteration; with DelayCount 0 each
// batch is 51 instructions, and Run starts with two single steps.
void RunBatches(benchmark::State& state, tBenchMachine& m) {
    const int64_t perRun = 2 + int64_t{BatchesPerRun} * 51;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        m.Control.QuitRequested = false;
        m.Host.HandOvers = 0;
        m.Host.Batches = BatchesPerRun;
        m.Cpu.Run();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(m.Cpu.AF.Word);
    const double millions = static_cast<double>(state.iterations() * perRun) / 1e6;
    state.counters["MIPS"] = benchmark::Counter(millions, benchmark::Counter::kIsRate);
    state.counters["MIPS_wall"] = millions / elapsed.count();
}

void StartMixed(tBenchMachine& m) {
    m.Load(0x8000, MixedLoop);
    m.Load(0x8040, MixedSubroutine);
    m.Cpu.SP = 0xF000;
    m.Cpu.PC = 0x8000;
}

void StartBlockMove(tBenchMachine& m) {
    m.Load(0x8000, BlockMoveLoop);
    m.Cpu.PC = 0x8000;
}

void BM_MixedWorkload(benchmark::State& state) {
    auto m = std::make_unique<tBenchMachine>();
    StartMixed(*m);
    RunSteps(state, *m);
}
BENCHMARK(BM_MixedWorkload);

void BM_BlockMove(benchmark::State& state) {
    auto m = std::make_unique<tBenchMachine>();
    StartBlockMove(*m);
    RunSteps(state, *m);
}
BENCHMARK(BM_BlockMove);

void BM_RunMixed(benchmark::State& state) {
    auto m = std::make_unique<tBenchMachine>();
    StartMixed(*m);
    RunBatches(state, *m);
}
BENCHMARK(BM_RunMixed);

void BM_RunBlockMove(benchmark::State& state) {
    auto m = std::make_unique<tBenchMachine>();
    StartBlockMove(*m);
    RunBatches(state, *m);
}
BENCHMARK(BM_RunBlockMove);

void BM_RunCrc32(benchmark::State& state) {
    auto m = std::make_unique<tBenchMachine>();
    LoadWorkloads(m->Memory.Ram);
    m->Cpu.SP = WorkloadStack;
    m->Cpu.PC = Crc32Entry;
    RunBatches(state, *m);
    // A wrong sum means the workload is not the one measured.
    const auto& ram = m->Memory.Ram;
    if (state.iterations() * BatchesPerRun * 51 > 400000 && Crc32Found(ram) != ExpectedCrc(ram)) {
        std::fprintf(stderr, "CRC-32 workload computed %08X, expected %08X\n", Crc32Found(ram), ExpectedCrc(ram));
        std::abort();
    }
}
BENCHMARK(BM_RunCrc32);

void BM_RunExerciser(benchmark::State& state) {
    auto m = std::make_unique<tBenchMachine>();
    LoadWorkloads(m->Memory.Ram);
    m->Cpu.PC = ExerciserEntry;
    RunBatches(state, *m);
}
BENCHMARK(BM_RunExerciser);

// The same workloads in the complete mode.
std::unique_ptr<tBenchMachine> CompleteMachine() {
    auto m = std::make_unique<tBenchMachine>();
    m->Cpu.SetMode(tCpuMode::Complete);
    return m;
}

void BM_RunMixedComplete(benchmark::State& state) {
    auto m = CompleteMachine();
    StartMixed(*m);
    RunBatches(state, *m);
}
BENCHMARK(BM_RunMixedComplete);

void BM_RunBlockMoveComplete(benchmark::State& state) {
    auto m = CompleteMachine();
    StartBlockMove(*m);
    RunBatches(state, *m);
}
BENCHMARK(BM_RunBlockMoveComplete);

void BM_RunCrc32Complete(benchmark::State& state) {
    auto m = CompleteMachine();
    LoadWorkloads(m->Memory.Ram);
    m->Cpu.SP = WorkloadStack;
    m->Cpu.PC = Crc32Entry;
    RunBatches(state, *m);
    const auto& ram = m->Memory.Ram;
    if (state.iterations() * BatchesPerRun * 51 > 400000 && Crc32Found(ram) != ExpectedCrc(ram)) {
        std::fprintf(stderr, "CRC-32 workload computed %08X, expected %08X\n", Crc32Found(ram), ExpectedCrc(ram));
        std::abort();
    }
}
BENCHMARK(BM_RunCrc32Complete);

void BM_RunExerciserComplete(benchmark::State& state) {
    auto m = CompleteMachine();
    LoadWorkloads(m->Memory.Ram);
    m->Cpu.PC = ExerciserEntry;
    RunBatches(state, *m);
}
BENCHMARK(BM_RunExerciserComplete);

} // namespace
} // namespace kelvane
