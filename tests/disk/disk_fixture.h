#pragma once
// Small made-up disks for the image and controller tests: every byte tells which
// track, sector and offset it belongs to.
#include <cstdint>
#include <vector>

#include "disk/disk_image.h"
#include "disk/image_convert.h"

namespace kelvane::testing {

inline uint8_t PatternByte(int track, int sector, size_t offset) {
    return static_cast<uint8_t>(track * 16 + sector + offset * 7);
}

inline tFormattedSector MadeSector(int track, int sector, uint16_t size = 256, uint8_t mark = 0xFB, int side = 0) {
    tFormattedSector s;
    s.Id.Track = static_cast<uint8_t>(track);
    s.Id.Side = static_cast<uint8_t>(side);
    s.Id.Sector = static_cast<uint8_t>(sector);
    s.Id.DataSize = size;
    s.Id.SizeCode = static_cast<uint8_t>(size == 128 ? 0 : size == 256 ? 1 : size == 512 ? 2 : 3);
    s.Id.DataMark = mark;
    for (size_t i = 0; i < size; ++i) s.Data.push_back(PatternByte(track, sector, i));
    return s;
}

// Tracks of ten 256-byte sectors 0-9, the directory track's with mark FA.
inline std::vector<tFormattedSector> MadeDisk(int tracks) {
    std::vector<tFormattedSector> sectors;
    for (int t = 0; t < tracks; ++t)
        for (int s = 0; s < 10; ++s) sectors.push_back(MadeSector(t, s, 256, t == 17 ? 0xFA : 0xFB));
    return sectors;
}

} // namespace kelvane::testing
