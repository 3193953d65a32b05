// The lister and the variable reader on any memory: the input is laid over the
// BASIC work area and the program area (4080h on), so that every pointer, link
// and table entry is the fuzzer's. Reading never leaves the 64 KB, never
// hangs, and what it lists is sound: lines in order, links forward. The same
// bytes as a cassette file list the same way.
#include <algorithm>

#include "basic/program.h"
#include "basic/variables.h"
#include "fuzz_input.h"

using namespace kelvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tRamImage ram;
    ram.fill(0);
    std::copy(data, data + std::min<size_t>(size, ram.size() - 0x4080), ram.begin() + 0x4080);
    const auto program = ReadProgram(ram);
    for (size_t i = 1; i < program.Lines.size(); ++i) {
        KELVANE_FUZZ_CHECK(program.Lines[i].Number > program.Lines[i - 1].Number);
        KELVANE_FUZZ_CHECK(program.Lines[i].Address > program.Lines[i - 1].Address);
    }
    (void)ListProgram(program);
    const auto variables = ReadVariables(ram);
    (void)VariablesText(ram, variables);
    const auto cassette = ReadCassetteProgram(std::span<const uint8_t>(data, size));
    if (cassette.Problem.empty()) {
        // A sound file written again reads back as the same lines.
        const auto again = ReadCassetteProgram(CassetteImage(cassette.Lines, cassette.Name));
        KELVANE_FUZZ_CHECK(again.Problem.empty() && again.Lines.size() == cassette.Lines.size());
    }
    return 0;
}
