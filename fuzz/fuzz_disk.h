#pragma once
// Shared by the disk-image fuzz targets: the input parsed as one layout (detection
// bypassed, so every input reaches that parser), then every sector read, a sector
// written and a track formatted, and the controller reading through it.
#include <memory>
#include <string>

#include "disk/fd1771.h"
#include "disk/image_convert.h"
#include "disk/image_formats.h"
#include "fuzz_input.h"

namespace kelvane::fuzz {

template <typename tImage>
void ExerciseImage(const uint8_t* data, size_t size) {
    auto image = std::make_unique<tImage>();
    image->File = tImageFile{std::vector<uint8_t>(data, data + size)};
    std::string reason;
    if (!image->Parse(reason)) {
        KELVANE_FUZZ_CHECK(!reason.empty());
        return;
    }
    KELVANE_FUZZ_CHECK(image->Tracks() >= 0 && image->Tracks() <= 255);
    for (int track = 0; track <= image->Tracks(); ++track)
        for (int side = 0; side < 2; ++side) {
            for (const auto& id : image->Ids(track, side)) {
                std::vector<uint8_t> bytes(id.DataSize);
                image->ReadData(id, bytes);
            }
            image->ReadTrack(track, side);
        }
    // A sector write and a format, then the same image read again.
    const auto ids = image->Ids(0, 0);
    if (!ids.empty()) image->WriteData(ids.front(), std::vector<uint8_t>(ids.front().DataSize, 0x5A), 0xFA);
    std::vector<tFormattedSector> track;
    for (int s = 0; s < 10; ++s) {
        tFormattedSector sector;
        sector.Id.Track = 1;
        sector.Id.Sector = static_cast<uint8_t>(s);
        sector.Data.assign(256, 0xE5);
        track.push_back(sector);
    }
    image->WriteTrack(1, 0, FormatStream(track));
    // Through the controller: restore, read address and a read of sector 0.
    tFd1771 fdc;
    fdc.Drives[0].Image = std::move(image);
    uint64_t now = 0;
    fdc.Select(1, now);
    for (const uint8_t command : {uint8_t{0x0C}, uint8_t{0xC0}, uint8_t{0x88}, uint8_t{0xE0}}) {
        fdc.Write(0, command, now += 20);
        for (int polls = 0; polls < 20000 && (fdc.Read(0, now += 100) & fdc::Busy); ++polls) fdc.Read(3, now);
    }
}

} // namespace kelvane::fuzz
