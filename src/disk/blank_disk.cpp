/*
 * Builds the bytes of a new blank disk image and writes them to a file. BuildBlankDisk either
 * makes a list of empty sectors (ten 256-byte sectors of E5h per track and side) and hands it to
 * the format's own builder, or, when the disk is unformatted, builds an image with no sectors.
 * WriteBlankDisk writes the whole result in one call and turns a nonzero error code into a
 * message.
 */
#include "disk/blank_disk.h"

#include <algorithm>
#include <cstring>

#include "common/whole_file.h"
#include "disk/image_convert.h"
#include "disk/image_formats.h"

namespace kelvane {

namespace {

constexpr int SectorsPerTrack = 10;
constexpr uint8_t EmptyByte = 0xE5; // what a format fills sectors with

// Header bytes 1-4 give the track count, the track length (low byte first) and the options. Each
// of the tracks times sides records is a zeroed pointer table, so no sector is found, followed by
// FFh up to the track length; 40 tracks on two sides give 80 records.
std::vector<uint8_t> UnformattedDmk(int tracks, int sides) {
    constexpr size_t length = 0x0CC0; // single density, one byte each
    std::vector<uint8_t> bytes(tDmkImage::HeaderSize, 0);
    bytes[1] = static_cast<uint8_t>(tracks);
    bytes[2] = static_cast<uint8_t>(length);
    bytes[3] = static_cast<uint8_t>(length >> 8);
    bytes[4] = static_cast<uint8_t>((sides == 1 ? tDmkImage::OptionSingleSided : 0) | tDmkImage::OptionSingleDensity);
    for (int track = 0; track < tracks * sides; ++track) {
        bytes.resize(bytes.size() + tDmkImage::TableSize, 0); // no ID marks
        bytes.resize(bytes.size() + length - tDmkImage::TableSize, 0xFF);
    }
    return bytes;
}

} // namespace

std::vector<uint8_t> BuildBlankDisk(const tBlankDisk& disk) {
    // A request for two JV1 sides, or for zero sides, becomes one side.
    const int sides = std::clamp(disk.Sides, 1, MaxSides(disk.Format));
    if (!disk.Formatted) {
        switch (disk.Format) {
        case tImageFormat::Jv1: return {};
        case tImageFormat::Jv3: return BuildJv3({});
        case tImageFormat::Dmk: return UnformattedDmk(disk.Tracks, sides);
        }
    }
    std::vector<tFormattedSector> sectors;
    for (int track = 0; track < disk.Tracks; ++track)
        for (int side = 0; side < sides; ++side)
            for (int sector = 0; sector < SectorsPerTrack; ++sector) {
                tFormattedSector s;
                s.Id.Track = static_cast<uint8_t>(track);
                s.Id.Side = static_cast<uint8_t>(side);
                s.Id.Sector = static_cast<uint8_t>(sector);
                // 256 bytes agrees with the default size code 1 in tSectorId.
                s.Data.assign(256, EmptyByte);
                sectors.push_back(std::move(s));
            }
    switch (disk.Format) {
    case tImageFormat::Jv1: return BuildJv1(sectors);
    case tImageFormat::Jv3: return BuildJv3(sectors);
    case tImageFormat::Dmk: return BuildDmk(sectors);
    }
    // Reached only if Format holds a value outside the three named formats.
    return {};
}

bool WriteBlankDisk(const std::filesystem::path& file, const tBlankDisk& disk, std::string& problem) {
    const std::vector<uint8_t> bytes = BuildBlankDisk(disk);
    const int error = WriteWholeFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (error == 0) return true;
    problem = "Cannot write the blank disk " + QuotedPath(file) + ": " + std::strerror(error);
    return false;
}

} // namespace kelvane
