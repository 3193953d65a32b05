// HexToInt never fails: every text gives a number, and blanks around it do not count.
#include "common/strings.h"
#include "fuzz_input.h"

using namespace kelvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::AsText(data, size);
    const int32_t value = HexToInt(text);
    KELVANE_FUZZ_CHECK(HexToInt(" " + text + "\r\n") == value);
    KELVANE_FUZZ_CHECK(HexToInt(TrimBlanks(text)) == value);
    return 0;
}
