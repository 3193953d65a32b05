#pragma once
// New blank disks: unformatted, for a DOS's FORMAT to lay tracks on, or formatted
// single density with ten empty 256-byte sectors a track, written whole or not at all.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "disk/disk_image.h"

namespace kelvane {

struct tBlankDisk {
    tImageFormat Format = tImageFormat::Jv1;
    int Tracks = 40;        // 35, 40 or 80
    int Sides = 1;          // 2 only for JV3 and DMK
    bool Formatted = false; // sectors 0-9 of E5h bytes on every track and side
};

// Which sides a format can hold.
inline int MaxSides(tImageFormat format) { return format == tImageFormat::Jv1 ? 1 : 2; }

// The image file's bytes. An unformatted JV1 or JV3 is the file without sectors
// (JV1 has no way to record an unformatted track); an unformatted DMK has its
// tracks, empty.
std::vector<uint8_t> BuildBlankDisk(const tBlankDisk& disk);

// Writes a blank disk through a temporary file and a rename. False with problem
// naming the file and the reason; nothing is left behind then.
bool WriteBlankDisk(const std::filesystem::path& file, const tBlankDisk& disk, std::string& problem);

} // namespace kelvane
