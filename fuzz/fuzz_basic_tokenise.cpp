// The tokeniser on any text: a listing either tokenises or names a line of
// it; a stored line listed and typed again is stored the same from the second
// time on (the first may lose a colon typed before ELSE, which LIST hides, as
// on the machine).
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
        // LIST may show more than 240 characters (keywords are longer than their tokens).
        const std::string listed = ListLine(lines[i]);
        if (listed.size() > MaxTypedLine) continue;
        const auto once = TokeniseLine(listed);
        KELVANE_FUZZ_CHECK(std::holds_alternative<tBasicLine>(once));
        const std::string relisted = ListLine(std::get<tBasicLine>(once));
        if (relisted.size() > MaxTypedLine) continue;
        const auto twice = TokeniseLine(relisted);
        KELVANE_FUZZ_CHECK(std::holds_alternative<tBasicLine>(twice));
        KELVANE_FUZZ_CHECK(std::get<tBasicLine>(twice).Text == std::get<tBasicLine>(once).Text);
    }
    (void)Tokenise(text);
    return 0;
}
