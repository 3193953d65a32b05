// The runner's command line as an argv vector (arguments separated by NUL bytes)
// and the --type escapes: any input parses to options or a usage error, and every
// --type text that parses gives keys or an error text, never a crash.
#include <variant>
#include <vector>

#include "fuzz_input.h"
#include "machine/key_typist.h"
#include "machine/runner_options.h"

using namespace kelvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    arguments.push_back(current);

    const auto parsed = ParseRunnerOptions(arguments);
    if (const auto* error = std::get_if<tUsageError>(&parsed)) {
        KELVANE_FUZZ_CHECK(!error->Text.empty());
        return 0;
    }
    for (const auto& action : std::get<tRunnerOptions>(parsed).Actions) {
        if (action.Kind != tActionKind::Type) continue;
        const auto keys = ParseTypedText(action.Text);
        if (const auto* problem = std::get_if<std::string>(&keys)) KELVANE_FUZZ_CHECK(!problem->empty());
    }
    (void)ParseTypedText(fuzz::AsText(data, size));
    return 0;
}
