#pragma once
// The three image layouts behind tDiskImage. Each parses its bytes once at
// insertion (Parse) and writes every change in place through its tImageFile.
#include <string>
#include <vector>

#include "disk/disk_image.h"

namespace kelvane {

// Byte times in one revolution at 300 rpm and 125 kbit/s (single density).
inline constexpr size_t FmTrackBytes = 3125;

// Where the ID marks of a plain single-density track lie, for data-field sizes in order.
std::vector<uint16_t> FmPositions(std::span<const uint16_t> sizes);

class tJv1Image : public tDiskImage {
public:
    static constexpr int SectorsPerTrack = 10;
    static constexpr int SectorBytes = 256;
    static constexpr int TrackBytes = SectorsPerTrack * SectorBytes;
    static constexpr int DirectoryTrack = 17;
    static constexpr int MostTracks = 96;

    bool Parse(std::string& reason);
    tImageFormat Format() const override { return tImageFormat::Jv1; }
    int Tracks() const override;
    int Sides() const override { return 1; }
    std::vector<tSectorId> Ids(int track, int side) const override;
    void ReadData(const tSectorId& id, std::span<uint8_t> out) const override;
    bool WriteData(const tSectorId& id, std::span<const uint8_t> data, uint8_t dataMark) override;
    bool WriteTrack(int track, int side, std::span<const uint8_t> stream) override;
};

class tJv3Image : public tDiskImage {
public:
    static constexpr int HeadersPerBlock = 2901;
    static constexpr size_t HeaderBytes = HeadersPerBlock * 3;  // 8703
    static constexpr size_t BlockDataStart = HeaderBytes + 1;   // after the write-protect byte
    static constexpr uint8_t FlagDouble = 0x80, FlagMark = 0x60, FlagSide = 0x10, FlagCrc = 0x08, FlagSize = 0x03;
    static constexpr uint8_t FreeTrack = 0xFF;

    bool Parse(std::string& reason);
    tImageFormat Format() const override { return tImageFormat::Jv3; }
    int Tracks() const override { return TrackCount; }
    int Sides() const override { return SideCount; }
    std::vector<tSectorId> Ids(int track, int side) const override;
    void ReadData(const tSectorId& id, std::span<uint8_t> out) const override;
    bool WriteData(const tSectorId& id, std::span<const uint8_t> data, uint8_t dataMark) override;
    bool WriteTrack(int track, int side, std::span<const uint8_t> stream) override;

    static uint16_t UsedSize(uint8_t flags);
    static uint16_t FreeSize(uint8_t flags);
    static uint8_t UsedSizeCode(uint16_t bytes);
    static uint8_t FreeSizeCode(uint16_t bytes);

private:
    struct tSlot {
        size_t HeaderOffset = 0, DataOffset = 0;
        uint8_t Track = 0, Sector = 0, Flags = 0;
        uint16_t Size = 0;
        bool Free() const { return Track == FreeTrack; }
    };
    std::vector<tSlot> Slots;       // every header backed by data, in file order
    size_t NextHeader = NoHeader;   // file offset of the first header without data in block 1
    static constexpr size_t NoHeader = ~size_t{0};
    size_t NextData = 0;            // where its data goes
    int TrackCount = 0, SideCount = 1;
    void Recount();
    bool StoreHeader(const tSlot& slot);
};

class tDmkImage : public tDiskImage {
public:
    static constexpr size_t HeaderSize = 16;
    static constexpr size_t TableSize = 128;
    static constexpr uint16_t DoubleDensityBit = 0x8000;
    static constexpr uint8_t OptionSingleSided = 0x10, OptionSingleDensity = 0x40, OptionIgnoreDensity = 0x80;
    static constexpr int MostTracks = 96;

    bool Parse(std::string& reason);
    tImageFormat Format() const override { return tImageFormat::Dmk; }
    int Tracks() const override { return TrackCount; }
    int Sides() const override { return SideCount; }
    std::vector<tSectorId> Ids(int track, int side) const override;
    void ReadData(const tSectorId& id, std::span<uint8_t> out) const override;
    bool WriteData(const tSectorId& id, std::span<const uint8_t> data, uint8_t dataMark) override;
    bool WriteTrack(int track, int side, std::span<const uint8_t> stream) override;
    std::vector<uint8_t> ReadTrack(int track, int side) const override;
    // Lays down raw track bytes (one per byte time) with the offsets of their ID marks,
    // rebuilding the pointer table; the image grows to hold the track.
    bool StoreRawTrack(int track, int side, std::span<const uint8_t> raw, std::span<const size_t> idMarks);

private:
    struct tPlacedSector {
        tSectorId Id;
        size_t MarkOffset = 0;  // file offset of the data mark
        int Step = 1;           // 2 when each single-density byte is stored twice
    };
    int TrackCount = 0, SideCount = 2;
    size_t TrackLength = 0;
    uint8_t Options = 0;
    std::vector<std::vector<tPlacedSector>> Placed; // per track * sides + side
    size_t TrackOffset(int track, int side) const { return HeaderSize + (size_t(track) * SideCount + side) * TrackLength; }
    int SingleDensityStep() const { return (Options & (OptionSingleDensity | OptionIgnoreDensity)) ? 1 : 2; }
    void ParseTrack(int track, int side);
};

} // namespace kelvane
