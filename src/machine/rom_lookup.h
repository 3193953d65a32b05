#pragma once
// Where a ROM image file ("Romimage.mem": raw bytes from 0000h) is looked for, and
// how one (or the start of any file) is read.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/environment.h"

namespace kelvane {

inline constexpr const char* RomFileName = "Romimage.mem";
inline constexpr size_t MaxRomFileSize = 0x10000;

// The directory of the running program: from /proc/self/exe, else from argv0 up to
// its last "/" (empty when it has none, meaning the current directory).
std::filesystem::path ProgramDirectory(std::string_view argv0);

// The ROM files to try, in order: beside the program; then
// $XDG_DATA_HOME/kelvane/ (default ~/.local/share/kelvane/); then kelvane/ in every
// directory of $XDG_DATA_DIRS (default /usr/local/share:/usr/share). Relative XDG
// entries are ignored, as the XDG base directory rules ask.
std::vector<std::filesystem::path> RomSearchPath(const std::filesystem::path& programDir,
                                                 const tEnvironment& environment);

struct tRomFile {
    enum class tStatus { Missing, Unusable, Ok };
    tStatus Status = tStatus::Missing;
    std::vector<uint8_t> Bytes; // when Ok: 1 to 65,536 bytes
    std::string Problem;        // when Unusable: one line naming the file and the reason
};

// The first bytes of a file, at most limit of them, so that a device that never
// ends is read only as far as needed. Nothing for a directory or a file that cannot
// be opened or read.
std::optional<std::vector<uint8_t>> ReadFileStart(const std::filesystem::path& file, size_t limit);

// Reads a ROM image file. Missing: nothing there. Unusable: it exists but cannot be
// read, is empty or is larger than the address space.
tRomFile ReadRomFile(const std::filesystem::path& file);

} // namespace kelvane
