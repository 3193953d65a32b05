// BASIC programs on the built ROM, timed in emulated seconds from ENTER on RUN
// to the ROM's READY routine: the counter "emulated_s" is what to compare with
// the real machine; the wall time only says how long the emulation took.
// The garbage collection case fills a 1,000-byte string space and collects it
// ten times; its counter "per_collection_s" is the emulated time of one.
#include <benchmark/benchmark.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "machine/runner.h"

namespace kelvane {
namespace {

const std::string RomDir = std::string(KELVANE_BINARY_DIR) + "/rom";
constexpr double CyclesPerSecond = 1769912.0;

// The READY routine's address from the ROM's symbol file, as kelvane-run's --break takes it.
std::string ReadyAddress() {
    std::ifstream in(RomDir + "/kelvane_rom.sym");
    const std::regex entry(R"(^B_READY\s+EQU\s+0*([0-9A-F]{1,4})H)");
    std::string line;
    std::smatch match;
    while (std::getline(in, line))
        if (std::regex_search(line, match, entry)) return match[1];
    return {};
}

// Emulated seconds of RUN for the program; negative when it did not reach READY.
double RunSeconds(const std::vector<std::string>& lines) {
    static const std::string ready = ReadyAddress();
    if (ready.empty()) return -1;
    std::string typed;
    for (const auto& line : lines) typed += line + "\\n";
    const std::vector<std::string> arguments{
        "--rom", RomDir + "/image1.bin", "--until", "MEMORY SIZE?", "--type", "\\n", "--until", "READY", "--type",
        typed + "RUN", "--regs", "--type", "\\n", "--timeout", "300", "--break", ready, "--regs"};
    std::ostringstream out, err;
    if (RunHeadless(arguments, RomDir, out, err) != 0) return -1;
    const std::regex cycles(R"(Cycles=(\d+))");
    std::vector<double> counts;
    const std::string text = out.str();
    for (auto it = std::sregex_iterator(text.begin(), text.end(), cycles); it != std::sregex_iterator(); ++it)
        counts.push_back(std::stod((*it)[1]));
    return counts.size() == 2 ? (counts[1] - counts[0]) / CyclesPerSecond : -1;
}

void Report(benchmark::State& state, const std::vector<std::string>& lines) {
    double seconds = 0;
    for (auto _ : state) seconds = RunSeconds(lines);
    if (seconds < 0) state.SkipWithError("the program did not reach READY");
    state.counters["emulated_s"] = seconds;
}

// Level II: 39.2 s.
void BM_FloatLoop(benchmark::State& state) {
    Report(state, {"10 A=0:FOR I=1 TO 1000:A=A*1.0001+0.5:NEXT", "20 PRINT A"});
}
// Level II: 15.9 s.
void BM_Functions(benchmark::State& state) {
    Report(state, {"10 A=0:FOR I=1 TO 200:A=A+SQR(I)+SIN(I):NEXT", "20 PRINT A"});
}
// Level II: 13.8 s.
void BM_IntegerLoop(benchmark::State& state) {
    Report(state, {"10 DEFINT A-Z:A=0:FOR I=1 TO 2000:A=A+I AND 255:NEXT", "20 PRINT A"});
}

// The four kinds of work that were slowest against Level II (a Catalan-numbers
// listing 1.58 times Level II's time, a SIN/TAB plot 1.34, an eight-queens
// search 1.14, a double-precision factor search 1.12), each as a small program.
// Printing numbers from 1 to 1E+33 and below 1E-10.
void BM_NumberPrinting(benchmark::State& state) {
    Report(state, {"10 C=1:FOR N=0 TO 60:PRINT N;C;C/7;-C*1E-20:C=C*(4*N+2)/(N+2):NEXT"});
}
// A sine wave plotted with TAB.
void BM_SineTabPlot(benchmark::State& state) {
    Report(state, {"10 FOR I=0 TO 150:PRINT TAB(30+25*SIN(I/5));\"*\":NEXT"});
}
// Double-precision division and INT.
void BM_DoubleDivision(benchmark::State& state) {
    Report(state, {"10 DEFDBL A-Z:N=1234567:FOR D=2 TO 400:Q=N/D:R=Q-INT(Q):NEXT"});
}
// GOSUB and RETURN with array elements read and written.
void BM_GosubArrays(benchmark::State& state) {
    Report(state, {"10 DIM A(15),B(15):FOR I=1 TO 1500:GOSUB 100:NEXT:END",
                   "100 J=I AND 15:A(J)=A(J)+1:B(15-J)=A(J):RETURN"});
}

// 1,000 bytes of string space: 50 live strings of 10 bytes between 50 dropped
// ones, then ten collections (FRE("") collects first).
const std::vector<std::string> FillStrings{
    "10 CLEAR 1000:DIM A$(49):FOR I=0 TO 49:A$(I)=STRING$(10,65):B$=STRING$(10,66):NEXT"};

void BM_GarbageCollection(benchmark::State& state) {
    auto collecting = FillStrings;
    collecting.push_back("20 FOR J=1 TO 10:X=FRE(\"\"):NEXT");
    double fill = 0, collect = 0;
    for (auto _ : state) {
        fill = RunSeconds(FillStrings);
        collect = RunSeconds(collecting);
    }
    if (fill < 0 || collect < 0) state.SkipWithError("the program did not reach READY");
    state.counters["per_collection_s"] = (collect - fill) / 10;
}

BENCHMARK(BM_FloatLoop)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Functions)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IntegerLoop)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NumberPrinting)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SineTabPlot)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DoubleDivision)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GosubArrays)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GarbageCollection)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace kelvane
