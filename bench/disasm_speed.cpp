// The debugger's worst cases for the disassembler and the assembler:
// re-synchronising the listing around an address that is no row start (seven
// tries of 624 instructions and a fallback of 256) happens on every such
// scroll, and every key typed in edit mode assembles one instruction.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "disasm/disass_z80.h"
#include "memory/memory.h"

namespace {

using namespace kelvane;

constexpr int ListingRows = 624;
constexpr int SyncAttempts = 7;
constexpr int FallbackRows = 256;

// Fills the address space with code of every group: prefixes chosen from a
// table, then an operation byte and two operand bytes at random.
void FillWithVariedCode(tMemory& memory) {
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<uint8_t>(seed >> 24);
    };
    struct tPrefix {
        uint8_t Bytes[2];
        size_t Count;
    };
    constexpr tPrefix prefixes[] = {{{}, 0},           {{}, 0},          {{}, 0},     {{}, 0},
                                    {{0xDD}, 1},       {{0xFD}, 1},      {{0xED}, 1}, {{0xCB}, 1},
                                    {{0xDD, 0xCB}, 2}, {{0xFD, 0xCB}, 2}};
    size_t at = 0;
    auto put = [&](uint8_t byte) { memory.Ram[at++ % memory.Ram.size()] = byte; };
    while (at < memory.Ram.size()) {
        const auto& prefix = prefixes[next() % std::size(prefixes)];
        for (size_t i = 0; i < prefix.Count; ++i)
            put(prefix.Bytes[i]);
        for (int i = 0; i < 3; ++i)
            put(next());
    }
}

struct tMachine {
    tKeyboardState Keys;
    tMemory Memory{Keys};
    tDisassZ80 Disasm{Memory};
    tMachine() { FillWithVariedCode(Memory); }
};

// The listing's re-synchronisation when the address is never met: every try
// decodes a full listing, then the fallback decodes from the address itself.
void BM_ListingResync(benchmark::State& state) {
    tMachine machine;
    const bool leadingZero = state.range(0) != 0;
    uint16_t target = 0x2345;
    for (auto _ : state) {
        std::string addrText, hexText, mnemText;
        const uint16_t start = target < 0x200 ? 0 : static_cast<uint16_t>(target - 0x200);
        for (int attempt = 0; attempt < SyncAttempts; ++attempt) {
            uint16_t address = static_cast<uint16_t>(start + attempt);
            machine.Disasm.Disassemble(address, ListingRows, addrText, hexText, mnemText,
                                       leadingZero);
            benchmark::DoNotOptimize(mnemText.data());
        }
        uint16_t address = target;
        machine.Disasm.Disassemble(address, FallbackRows, addrText, hexText, mnemText, leadingZero);
        benchmark::DoNotOptimize(mnemText.data());
        target = static_cast<uint16_t>(target + 0x1111); // a different neighbourhood each time
    }
    state.SetItemsProcessed(state.iterations() * (SyncAttempts * ListingRows + FallbackRows));
}
BENCHMARK(BM_ListingResync)
    ->ArgName("LeadingZero")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One instruction per iteration, from a mix of groups, operand forms and failures.
void BM_AssembleOne(benchmark::State& state) {
    tMachine machine;
    constexpr std::array<std::string_view, 16> texts = {
        "NOP",           "LD A,05",           "LD  HL , (4000)", "JP 0C3A6",
        "JR NZ,4010",    "DJNZ -02",          "LD (IX+05),20",   "LD A,(IY-05)",
        "SET 7,(IX+05)", "SETLD B,3,(IY-02)", "ED 45",           "LD SP,(1234)",
        "RST 38",        "BIT 7,A",           "JP C3A6",         "OUT (0FE),A",
    };
    size_t index = 0;
    std::string hexText;
    for (auto _ : state) {
        machine.Disasm.Assemble(texts[index], "4000", hexText);
        benchmark::DoNotOptimize(hexText.data());
        index = (index + 1) % texts.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AssembleOne)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
