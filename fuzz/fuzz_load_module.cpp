// Load modules of any content: ReadRecords stores bytes only where the records put
// them, and reading never runs past the input.
#include <vector>

#include "fuzz_input.h"
#include "machine/loader.h"
#include "memory/keyboard_matrix.h"
#include "memory/memory.h"

using namespace kelvane;

namespace {

tByteReader ReaderOver(const uint8_t* data, size_t size, size_t& position) {
    return [data, size, &position]() -> std::optional<uint8_t> {
        if (position >= size) return std::nullopt;
        return data[position++];
    };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tKeyboardState keyboard;
    static tMemory memory{keyboard};

    // Where the records say their data goes: walk them without storing anything.
    std::vector<bool> placed(0x10000, false);
    {
        size_t position = 0;
        const auto next = ReaderOver(data, size, position);
        tRecordReader records;
        while (auto record = records.Next(next)) {
            if (record->Transfer) break;
            for (size_t i = 0; i < record->Length; ++i) {
                if (!next()) break;
                const size_t target = record->Address + i;
                if (target <= 0xFFFF) placed[target] = true;
            }
        }
    }

    memory.Ram.fill(0xA5);
    size_t position = 0;
    ReadRecords(memory, ReaderOver(data, size, position));
    KELVANE_FUZZ_CHECK(position <= size);
    for (size_t a = 0; a < 0x10000; ++a)
        if (!placed[a]) KELVANE_FUZZ_CHECK(memory.Ram[a] == 0xA5);
    return 0;
}
