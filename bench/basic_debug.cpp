// The BASIC debugger's cost. A prime sieve runs for two emulated seconds a
// time: in the console's loop (full speed), in the debugger's loop with the
// BASIC run control and nothing set, and with a line breakpoint (on a line it
// never reaches) and a variable watch (on a variable that does not change).
// The counter "emulated_x" is emulated seconds per wall second; compare the
// three. Then the refresh of a window's listing and variables for a program
// of 500 lines with 200 variables.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "basic/program.h"
#include "basic/tokeniser.h"
#include "basic/variables.h"
#include "machine/runner.h"

namespace kelvane {
namespace {

constexpr double RunSeconds = 2;

const char* const Sieve =
    "10 DIM F%(500):N=500\\n"
    "20 FOR I=2 TO N:F%(I)=1:NEXT\\n"
    "30 FOR I=2 TO N:IF F%(I)=0 THEN 60\\n"
    "40 FOR J=I+I TO N STEP I:F%(J)=0:NEXT\\n"
    "60 NEXT\\n"
    "70 C=C+1:GOTO 20\\n"
    "RUN\\n";

struct tSieve {
    std::ostringstream Out, Err;
    tRunner Runner{Out, Err};
    bool Ok = true;

    tSieve() {
        Ok = Runner.Start(std::string(KELVANE_BINARY_DIR) + "/rom/image1.bin", KELVANE_BINARY_DIR) == ExitSuccess;
        for (const auto& [kind, text] : std::vector<std::pair<tActionKind, std::string>>{
                 {tActionKind::Until, "MEMORY SIZE?"}, {tActionKind::Type, "\\n"}, {tActionKind::Until, "READY"},
                 {tActionKind::Type, Sieve}})
            Ok = Ok && Runner.Do(MakeAction(kind, text)) == ExitSuccess;
    }
    void Do(tActionKind kind, std::string_view text = {}, double number = 0) {
        Runner.Do(MakeAction(kind, text, number));
    }
};

void Report(benchmark::State& state, const tSieve& sieve) {
    if (!sieve.Ok) state.SkipWithError("the sieve did not start");
    state.counters["emulated_x"] =
        benchmark::Counter(RunSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SieveFullSpeed(benchmark::State& state) {
    tSieve sieve;
    for (auto _ : state) sieve.Do(tActionKind::Seconds, {}, RunSeconds);
    Report(state, sieve);
}

void BM_SieveBasicDebuggerNothingSet(benchmark::State& state) {
    tSieve sieve;
    sieve.Do(tActionKind::Timeout, {}, RunSeconds);
    for (auto _ : state) sieve.Do(tActionKind::BasicGo); // ends at the timeout
    Report(state, sieve);
}

void BM_SieveBasicDebuggerBreakpointAndWatch(benchmark::State& state) {
    tSieve sieve;
    sieve.Do(tActionKind::Timeout, {}, RunSeconds);
    sieve.Do(tActionKind::BasicWatch, "N");
    tAction toLine = MakeAction(tActionKind::BasicBreak);
    toLine.Count = 9000;
    for (auto _ : state) sieve.Runner.Do(toLine); // never reached: ends at the timeout
    Report(state, sieve);
}

// 500 lines and 200 variables (150 simple of every type, 50 arrays of 4
// elements) laid out as the interpreter lays them out.
tRamImage BigProgram() {
    tRamImage ram{};
    std::string listing;
    for (int n = 1; n <= 500; ++n)
        listing += std::to_string(n * 10) + " IF A" + std::to_string(n % 10) + "<>B THEN PRINT \"LINE\";" +
                   std::to_string(n) + ":GOSUB 100 ELSE X=X*2+SIN(Y)\n";
    const auto lines = std::get<std::vector<tBasicLine>>(TokeniseListing(listing));
    const auto image = CassetteImage(lines, 'A');
    std::copy(image.begin() + 260, image.end(), ram.begin() + DefaultProgramStart);
    uint32_t at = DefaultProgramStart + static_cast<uint32_t>(image.size() - 260);
    const auto word = [&ram](uint16_t pointer, uint32_t value) {
        ram[pointer] = static_cast<uint8_t>(value);
        ram[pointer + 1] = static_cast<uint8_t>(value >> 8);
    };
    word(ProgramStartPointer, DefaultProgramStart);
    word(ProgramEndPointer, at);
    const uint8_t types[] = {2, 3, 4, 8};
    for (int v = 0; v < 150; ++v) {
        const uint8_t type = types[v % 4];
        ram[at] = type;
        ram[at + 1] = static_cast<uint8_t>('0' + v % 10);
        ram[at + 2] = static_cast<uint8_t>('A' + v / 10);
        ram[at + 3 + type - 1] = type == 3 ? 0 : 0x81; // 1 as a number, an empty string
        at += 3u + type;
    }
    word(ArraysStartPointer, at);
    for (int v = 0; v < 50; ++v) {
        const uint8_t type = types[v % 4];
        ram[at] = type;
        ram[at + 1] = static_cast<uint8_t>('0' + v % 10);
        ram[at + 2] = static_cast<uint8_t>('A' + v / 10);
        word(static_cast<uint16_t>(at + 3), 1 + 2 + 4u * type);
        ram[at + 5] = 1;
        word(static_cast<uint16_t>(at + 6), 4);
        at += 8u + 4u * type;
    }
    word(FreeStartPointer, at);
    word(StringSpaceStartPointer, 0xF000);
    return ram;
}

void BM_ListingAndVariablesRefresh(benchmark::State& state) {
    const tRamImage ram = BigProgram();
    size_t size = 0;
    for (auto _ : state) {
        const auto program = ReadProgram(ram);
        const auto variables = ReadVariables(ram);
        std::string text = ListProgram(program) + VariablesText(ram, variables);
        size = program.Lines.size() * 1000 + variables.Simple.size() + variables.Arrays.size();
        if (!program.Problem.empty() || !variables.Problem.empty()) state.SkipWithError("damaged");
        benchmark::DoNotOptimize(text);
    }
    state.counters["lines_x1000_plus_variables"] = static_cast<double>(size);
}

BENCHMARK(BM_SieveFullSpeed)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_SieveBasicDebuggerNothingSet)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_SieveBasicDebuggerBreakpointAndWatch)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_ListingAndVariablesRefresh)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kelvane
