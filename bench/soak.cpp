// Soak run: the four demonstrations and a BASIC program that fills and clears
// memory, 30 emulated minutes in all, deterministic from a cold start (the machine
// has no other source of chance). Meant for a sanitizer build:
//   cmake -S . -B build-sanitize -DKELVANE_SANITIZE=ON -DKELVANE_GUI=OFF && cmake --build build-sanitize
//   build-sanitize/bench/kelvane_soak [emulated minutes, default 30]
// Prints the emulated and wall-clock time of each part; any sanitizer finding ends it.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "machine/machine.h"
#include "machine/runner.h"

using namespace kelvane;

namespace {

// Runs the actions on a freshly started machine; false (with the runner's messages)
// when one fails.
bool RunPart(const std::string& name, const std::vector<tAction>& actions, int demo = 0) {
    const auto start = std::chrono::steady_clock::now();
    std::ostringstream out, err;
    tRunner runner{out, err};
    if (runner.Start(std::nullopt, "/nonexistent") != ExitSuccess) return false;
    if (demo != 0) LoadDemoProgram(runner.Machine(), demo);
    for (const auto& action : actions) {
        if (runner.Do(action) != ExitSuccess) {
            std::cerr << name << ": failed\n" << err.str();
            return false;
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << name << ": " << static_cast<double>(runner.EmulatedCycles()) / CyclesPerSecond / 60.0
              << " emulated minutes in " << wall << " s\n"
              << out.str();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const double minutes = argc > 1 ? std::atof(argv[1]) : 30.0;
    const double slice = minutes * 60.0 / 6.0; // a sixth to each demo, a third to BASIC
    for (int demo = 2; demo <= 5; ++demo)
        if (!RunPart("demonstration " + std::to_string(demo), {MakeAction(tActionKind::Seconds, {}, slice)}, demo))
            return 1;
    const std::string program = "10 FOR A=20000 TO 32000:POKE A,A AND 255:NEXT\\n"
                                "20 FOR A=32000 TO 20000 STEP -1:POKE A,0:NEXT\\n"
                                "30 N=N+1:PRINT N;:GOTO 10\\n";
    const bool basic = RunPart("BASIC fill and clear",
                               {MakeAction(tActionKind::Until, "MEMORY SIZE?"), MakeAction(tActionKind::Type, "\\n"),
                                MakeAction(tActionKind::Until, ">"), MakeAction(tActionKind::Type, program),
                                MakeAction(tActionKind::Type, "RUN\\n"), MakeAction(tActionKind::Seconds, {}, 2 * slice),
                                MakeAction(tActionKind::Screen)});
    return basic ? 0 : 1;
}
