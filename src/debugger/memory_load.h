#pragma once
// Loading files into the emulated memory from the debugger, and saving a block of
// it: load modules record by record with a report of what they covered, any other
// file byte for byte from a typed address.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "memory/memory.h"

namespace kelvane {

struct tModuleLoad {
    bool Ok = false;
    std::string Message;                // the report, or why nothing was loaded
    uint16_t LoadLowest = 0xFFFF;       // every record's address counts, the ending one too
    uint16_t LoadHighest = 0;           // the last byte a data record carried
    std::optional<uint16_t> EntryPoint; // none without a transfer record
    size_t Dropped = 0;                 // bytes that would have gone past FFFFh
};

// Reads a load module into Ram. A file that cannot be read, or is empty, changes
// nothing and gives the reason.
tModuleLoad LoadModuleIntoMemory(tMemory& memory, const std::filesystem::path& file);

struct tImageLoad {
    bool Ok = false;
    std::string Message; // why nothing was loaded, or what was dropped
    size_t Stored = 0;
    size_t Dropped = 0;
};

// Copies a whole file into Ram from address on; bytes past FFFFh are dropped.
tImageLoad LoadMemoryImage(tMemory& memory, const std::filesystem::path& file, uint16_t address);

// The load-address box holds at most four hexadecimal digits and nothing else.
bool IsLoadAddressText(std::string_view text);

// Writes Ram[first..last] to file as a memory image. The bytes go to a temporary
// file beside it that replaces file only once complete, so a failure leaves no
// partial file. Nothing on success, else why it failed.
std::optional<std::string> SaveMemoryBlock(const tMemory& memory, uint16_t first, uint16_t last,
                                           const std::filesystem::path& file);

} // namespace kelvane
