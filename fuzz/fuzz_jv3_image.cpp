// Any bytes as a JV3 image: parsed, every sector read, written and formatted, and
// read through the controller, without a crash or a read out of bounds.
#include "fuzz_disk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kelvane::fuzz::ExerciseImage<kelvane::tJv3Image>(data, size);
    return 0;
}
