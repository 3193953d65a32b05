// Random tape bytes fed to the cassette trap while the free ROM reads them: CLOAD
// (BASIC program tape) or SYSTEM (machine-language tape, then started), chosen by
// the first input byte. A ROM waiting for more tape is fine; the emulator itself must keep
// running and hand over to its host, never crash or stop responding.
#include <sstream>

#include "fuzz_input.h"
#include "machine/runner.h"

using namespace kelvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool system = (data[0] & 1) != 0;
    const fuzz::tMemoryFile tape(data + 1, size - 1);

    std::ostringstream out, err;
    tRunner runner{out, err};
    KELVANE_FUZZ_CHECK(runner.Start(std::nullopt, "/nonexistent") == ExitSuccess);
    const std::vector<tAction> script = {
        MakeAction(tActionKind::TapeIn, tape.Path()),
        MakeAction(tActionKind::Timeout, {}, 5),
        MakeAction(tActionKind::Until, "MEMORY SIZE?"),
        MakeAction(tActionKind::Type, "\\n"),
        MakeAction(tActionKind::Until, ">"),
        MakeAction(tActionKind::Type, system ? "SYSTEM\\n" : "CLOAD\\n"),
        MakeAction(tActionKind::Seconds, {}, 0.2),
        // SYSTEM: the name, then "/" to jump to whatever entry the tape gave.
        MakeAction(tActionKind::Type, system ? "A\\n/\\n" : "\\n"),
        MakeAction(tActionKind::Seconds, {}, 0.5),
    };
    // Booting to the prompt must work; after that the tape decides. Typing while
    // the ROM reads tape instead of the keyboard may time out: that ends the
    // action with a message, which is fine. Every action must return.
    constexpr size_t BootActions = 5;
    for (size_t i = 0; i < script.size(); ++i) {
        const int status = runner.Do(script[i]);
        if (i < BootActions) KELVANE_FUZZ_CHECK(status == ExitSuccess);
    }
    return 0;
}
