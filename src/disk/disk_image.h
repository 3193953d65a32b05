#pragma once
// A disk image as the controller sees it: for each track and side, the sector IDs
// passing the head in rotation order, and each sector's data. JV1, JV3 and DMK
// files each answer through this; the controller never sees a file layout.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "disk/image_file.h"

namespace kelvane {

enum class tImageFormat { Jv1, Jv3, Dmk };
const char* ImageFormatName(tImageFormat format);

// One sector's ID field and what the image knows of its data field.
struct tSectorId {
    uint8_t Track = 0, Side = 0, Sector = 0, SizeCode = 1; // as recorded in the ID field
    uint8_t DataMark = 0xFB;          // F8h-FBh
    bool DoubleDensity = false;       // an FD1771 never finds these
    bool IdCrcError = false;
    bool DataCrcError = false;
    bool HasData = true;              // an ID without a data field (DMK)
    uint16_t DataSize = 256;          // bytes in the data field
    uint16_t Position = 0;            // byte times from the index hole to the ID mark
    uint32_t Handle = 0;              // the image's own reference to the sector
};

// A sector as a Write track command laid it down: ID, data mark and data.
struct tFormattedSector {
    tSectorId Id;
    std::vector<uint8_t> Data;
};

// Reads the byte stream of a Write track command (F7h = two CRC bytes, F8h-FBh data
// marks, FEh ID mark) into the sectors it formats, with IBM size codes.
std::vector<tFormattedSector> ParseFormattedTrack(std::span<const uint8_t> stream);

// The bytes a single-density track shows to Read track, built from IDs and data;
// idMarks, when given, receives the offset of each ID mark.
std::vector<uint8_t> BuildFmTrack(std::span<const tFormattedSector> sectors, size_t trackBytes,
                                  std::vector<size_t>* idMarks = nullptr);

class tDiskImage {
public:
    virtual ~tDiskImage() = default;
    virtual tImageFormat Format() const = 0;
    // Tracks the image holds (a head stepped further finds nothing there).
    virtual int Tracks() const = 0;
    virtual int Sides() const = 0;
    // The IDs of one track and side in rotation order; empty past the image's tracks.
    virtual std::vector<tSectorId> Ids(int track, int side) const = 0;
    // The data field of a sector found by Ids (out holds DataSize bytes).
    virtual void ReadData(const tSectorId& id, std::span<uint8_t> out) const = 0;
    // Replaces the data field in place in the file. False with Problem() set on failure.
    virtual bool WriteData(const tSectorId& id, std::span<const uint8_t> data, uint8_t dataMark) = 0;
    // Lays down a formatted track. False with Problem() set when the image cannot hold it.
    virtual bool WriteTrack(int track, int side, std::span<const uint8_t> stream) = 0;
    // The raw track from index to index, as Read track delivers it.
    virtual std::vector<uint8_t> ReadTrack(int track, int side) const;

    bool WriteProtected() const { return File.ReadOnly || ProtectedByImage || ProtectedByUser; }
    void SetUserProtect(bool value) { ProtectedByUser = value; }
    // Protected whatever the user says: the file cannot be written, or the image says so.
    bool ProtectedByFile() const { return File.ReadOnly || ProtectedByImage; }
    const std::string& Problem() const { return File.Problem; }
    // Said once at insertion: read only, or read only as far as it is sound.
    std::string Notice;
    const std::filesystem::path& Path() const { return File.Path; }

    tImageFile File;

protected:
    bool ProtectedByImage = false;
    bool ProtectedByUser = false;
    bool Fail(const std::string& reason);
};

// Which format a file's bytes hold, judged from content and size.
struct tDetection {
    bool Known = false;
    tImageFormat Format = tImageFormat::Jv1;
    std::string Reason;                     // why not, when not Known
};
tDetection DetectImageFormat(std::span<const uint8_t> bytes);

// Opens an image file. Null with problem set (naming the file and the reason) when
// it is no image this program reads.
std::unique_ptr<tDiskImage> OpenDiskImage(const std::filesystem::path& path, bool wantProtected, std::string& problem);
// The same for bytes in memory (no file behind them).
std::unique_ptr<tDiskImage> MakeDiskImage(std::vector<uint8_t> bytes, std::string& problem);

// Byte sizes of the IBM size codes 0-3.
inline uint16_t IbmSectorSize(uint8_t code) { return static_cast<uint16_t>(128u << (code & 3)); }

} // namespace kelvane
