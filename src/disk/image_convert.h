#pragma once
// Builds image files from sectors: converting one format into another, and the
// small made-up disks of tests.
#include <cstdint>
#include <vector>

#include "disk/disk_image.h"

namespace kelvane {

// Every sector of an image, track by track (side 0, then side 1), in rotation order.
std::vector<tFormattedSector> CollectSectors(const tDiskImage& image);

// The sectors given (their Id.Track/Side/Sector/DataMark/DataSize and Data) as a file.
std::vector<uint8_t> BuildJv1(const std::vector<tFormattedSector>& sectors);
std::vector<uint8_t> BuildJv3(const std::vector<tFormattedSector>& sectors, bool writeProtected = false);
// DMK keeps single density stored once per byte when singleBytes, else twice.
std::vector<uint8_t> BuildDmk(const std::vector<tFormattedSector>& sectors, bool singleBytes = true,
                              bool writeProtected = false);

// A track's sectors as the Write track byte stream a formatting program sends.
std::vector<uint8_t> FormatStream(const std::vector<tFormattedSector>& sectors);

} // namespace kelvane
