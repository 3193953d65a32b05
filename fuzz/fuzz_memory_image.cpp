// Files of any size as ROM images and as memory images. A ROM file is used when it
// holds 1 to 65,536 bytes, else the embedded ROM; a memory image lands byte for
// byte from its address and nothing past FFFFh. The first two bytes are the address.
#include <sstream>

#include "fuzz_input.h"
#include "machine/machine.h"
#include "machine/runner.h"

using namespace kelvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint16_t address = static_cast<uint16_t>(data[0] << 8 | data[1]);
    const fuzz::tMemoryFile file(data + 2, size - 2);
    const size_t length = size - 2;

    std::ostringstream out, err;
    tRunner runner{out, err};
    const std::vector<std::filesystem::path> romFiles{file.Path()};
    const tInitReport report = InitMachine(runner.Machine(), romFiles);
    const bool usable = length >= 1 && length <= 0x10000;
    KELVANE_FUZZ_CHECK((report.Source == tRomSource::File) == usable);
    KELVANE_FUZZ_CHECK(report.Problems.empty() == usable);

    auto& ram = runner.Machine().Memory.Ram;
    const auto before = ram;
    tAction copy;
    copy.Kind = tActionKind::Mem;
    copy.Text = file.Path();
    copy.Address = address;
    KELVANE_FUZZ_CHECK(runner.Do(copy) == ExitSuccess);
    const size_t landed = std::min(length, size_t{0x10000} - address);
    for (size_t a = 0; a < 0x10000; ++a) {
        const bool inside = a >= address && a < address + landed;
        KELVANE_FUZZ_CHECK(ram[a] == (inside ? data[2 + a - address] : before[a]));
    }
    return 0;
}
