// Emulated instructions per second of the processor: stepping through
// StepInstruction alone, and through the execution loop Run as the console
// runs programs (batches of 51 instructions between hand-overs).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "z80/z80.h"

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

// bench/z80_workloads.asm, assembled at 5000h.
constexpr uint16_t WorkloadsAt = 0x5000;
constexpr uint16_t Crc32Entry = 0x5000;
constexpr uint16_t ExerciserEntry = 0x5063;
constexpr uint16_t Crc32Result = 0x50C2;
constexpr uint16_t CrcTables = 0x5400; // four pages: byte 0..3 of each entry
constexpr uint16_t CrcData = 0x8000;
constexpr size_t CrcDataSize = 0x4000;
const std::vector<uint8_t> Workloads = {
    0x21, 0xFF, 0xFF, 0x22, 0xBE, 0x50, 0x22, 0xC0, 0x50, 0xFD, 0x21, 0x00, 0x80, 0x3E, 0x40, 0xD9,
    0x06, 0x00, 0xD9, 0xF5, 0xCD, 0x37, 0x50, 0xF1, 0x3D, 0x20, 0xF4, 0x2A, 0xBE, 0x50, 0xCD, 0x30,
    0x50, 0x22, 0xC2, 0x50, 0x2A, 0xC0, 0x50, 0xCD, 0x30, 0x50, 0x22, 0xC4, 0x50, 0xC3, 0x00, 0x50,
    0x7D, 0x2F, 0x6F, 0x7C, 0x2F, 0x67, 0xC9, 0xED, 0x4B, 0xC0, 0x50, 0xED, 0x5B, 0xBE, 0x50, 0xFD,
    0x7E, 0x00, 0xFD, 0x23, 0xAB, 0x6F, 0x26, 0x54, 0x7E, 0xAA, 0x5F, 0x24, 0x7E, 0xA9, 0x57, 0x24,
    0x7E, 0xA8, 0x4F, 0x24, 0x46, 0xD9, 0x05, 0xD9, 0x20, 0xE5, 0xED, 0x53, 0xBE, 0x50, 0xED, 0x43,
    0xC0, 0x50, 0xC9, 0x21, 0xFF, 0xFF, 0x22, 0xBE, 0x50, 0x22, 0xC0, 0x50, 0x31, 0xC6, 0x50, 0xF1,
    0xC1, 0xD1, 0xE1, 0x31, 0xF0, 0x5F, 0xDD, 0x21, 0xDE, 0x50, 0xFD, 0x21, 0xDE, 0x50, 0x80, 0xED,
    0x5A, 0xFD, 0x9E, 0x02, 0xDD, 0xCB, 0x01, 0x06, 0xCB, 0x29, 0x27, 0x14, 0x1F, 0x09, 0xED, 0xA1,
    0xDD, 0xCB, 0x03, 0x5E, 0xED, 0x44, 0x31, 0xDE, 0x50, 0xE5, 0xD5, 0xC5, 0xF5, 0x31, 0xF0, 0x5F,
    0xFD, 0x21, 0xD6, 0x50, 0xD9, 0x06, 0x0C, 0xD9, 0xCD, 0x37, 0x50, 0x21, 0xC6, 0x50, 0x11, 0xCE,
    0x50, 0x06, 0x08, 0xB7, 0x1A, 0x8E, 0x77, 0x23, 0x13, 0x10, 0xF9, 0xC3, 0x6C, 0x50, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC5, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0x13, 0x25,
    0x37, 0x49, 0x5B, 0x6D, 0x7F, 0x81, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x11, 0x22,
    0x33, 0x44, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00,
};

uint32_t CrcEntry(uint32_t index) {
    uint32_t crc = index;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    return crc;
}

// The workloads' code, their CRC tables and 16 KB of pseudo-random data.
void LoadWorkloads(tBenchMachine& m) {
    m.Load(WorkloadsAt, Workloads);
    for (uint32_t i = 0; i < 256; ++i)
        for (uint32_t b = 0; b < 4; ++b)
            m.Memory.Ram[CrcTables + b * 256 + i] = static_cast<uint8_t>(CrcEntry(i) >> (8 * b));
    uint32_t seed = 12345;
    for (size_t i = 0; i < CrcDataSize; ++i) {
        seed = seed * 1103515245u + 12345u;
        m.Memory.Ram[CrcData + i] = static_cast<uint8_t>(seed >> 16);
    }
}

uint32_t ExpectedCrc(const tBenchMachine& m) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < CrcDataSize; ++i) crc = (crc >> 8) ^ CrcEntry((crc ^ m.Memory.Ram[CrcData + i]) & 0xFF);
    return ~crc;
}

uint32_t Crc32Found(const tBenchMachine& m) {
    uint32_t crc = 0;
    for (int b = 3; b >= 0; --b) crc = crc << 8 | m.Memory.Ram[Crc32Result + b];
    return crc;
}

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
    LoadWorkloads(*m);
    m->Cpu.SP = 0x5FF0;
    m->Cpu.PC = Crc32Entry;
    RunBatches(state, *m);
    // A wrong sum means the workload is not the one measured.
    if (state.iterations() * BatchesPerRun * 51 > 400000 && Crc32Found(*m) != ExpectedCrc(*m)) {
        std::fprintf(stderr, "CRC-32 workload computed %08X, expected %08X\n", Crc32Found(*m), ExpectedCrc(*m));
        std::abort();
    }
}
BENCHMARK(BM_RunCrc32);

void BM_RunExerciser(benchmark::State& state) {
    auto m = std::make_unique<tBenchMachine>();
    LoadWorkloads(*m);
    m->Cpu.PC = ExerciserEntry;
    RunBatches(state, *m);
}
BENCHMARK(BM_RunExerciser);

} // namespace
} // namespace kelvane
