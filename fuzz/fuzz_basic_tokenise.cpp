// The tokeniser on any text: a listing either tokenises or names a line of
// it; every line it stores lists as text that tokenises to the same bytes.
#include "basic/program.h"
#include "basic/tokeniser.h"
#include "fuzz_input.h"

using namespace kelvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::AsText(data, size);
    const auto result = TokeniseListing(text);
    if (const auto* error = std::get_if<tListingError>(&result)) {
        KELVANE_FUZZ_CHECK(error->LineInFile >= 1 && !error->Problem.empty());
        return 0;
    }
    const auto& lines = std::get<std::vector<tBasicLine>>(result);
    for (size_t i = 0; i < lines.size(); ++i) {
        KELVANE_FUZZ_CHECK(i == 0 || lines[i].Number > lines[i - 1].Number);
        const std::string listed = ListLine(lines[i]);
        // LIST may show more than 240 characters (keywords are longer than their tokens).
        if (listed.size() > MaxTypedLine) continue;
        const auto again = TokeniseLine(listed);
        KELVANE_FUZZ_CHECK(std::holds_alternative<tBasicLine>(again));
        KELVANE_FUZZ_CHECK(std::get<tBasicLine>(again).Text == lines[i].Text);
    }
    (void)Tokenise(text);
    return 0;
}
