/*
 * Presents a JV1 file, a flat run of 256-byte sectors with ten per track on one side, as
 * tDiskImage tracks. A sector's Handle is its index in the file, so ReadData and WriteData reach
 * it at Handle*256 without any lookup. Ids supplies the data marks and rotational positions that
 * the format does not store. WriteTrack accepts only formatting that fits this fixed layout.
 */
#include <algorithm>
#include <array>

#include "disk/image_formats.h"

namespace kelvane {

bool tJv1Image::Parse(std::string& reason) {
    const size_t size = File.Bytes.size();
    // Example: the largest accepted file is 96*2560 = 245760 bytes. A file of 2560*3+512 = 8192
    // bytes passes with a Notice, and Tracks rounds it up to 4 tracks, the last holding two
    // sectors.
    if (size % SectorBytes != 0 || size > size_t(MostTracks) * TrackBytes) {
        reason = "not a JV1 image (" + std::to_string(size) + " bytes)";
        return false;
    }
    if (size % TrackBytes != 0) Notice = "the last track is incomplete: only its whole sectors are read";
    return true;
}

int tJv1Image::Tracks() const { return static_cast<int>((File.Bytes.size() + TrackBytes - 1) / TrackBytes); }

std::vector<tSectorId> tJv1Image::Ids(int track, int side) const {
    std::vector<tSectorId> ids;
    if (side != 0 || track < 0 || track >= Tracks()) return ids;
    // Every track has the same ten 256-byte sectors, so the positions are computed once, on first
    // use, and shared by all tracks.
    static const std::vector<uint16_t> positions = [] {
        const std::array<uint16_t, SectorsPerTrack> sizes{256, 256, 256, 256, 256, 256, 256, 256, 256, 256};
        return FmPositions(sizes);
    }();
    for (int sector = 0; sector < SectorsPerTrack; ++sector) {
        const size_t index = size_t(track) * SectorsPerTrack + sector;
        if ((index + 1) * SectorBytes > File.Bytes.size()) break;
        tSectorId id;
        id.Track = static_cast<uint8_t>(track);
        id.Sector = static_cast<uint8_t>(sector);
        id.SizeCode = 1;
        id.DataSize = SectorBytes;
        id.DataMark = track == DirectoryTrack ? 0xFA : 0xFB; // the format keeps no marks: the directory's by convention
        id.Position = positions[sector];
        // Example: track 17 sector 3 gets Handle 173, and its data starts at byte 44288.
        id.Handle = static_cast<uint32_t>(index);
        ids.push_back(id);
    }
    return ids;
}

void tJv1Image::ReadData(const tSectorId& id, std::span<uint8_t> out) const {
    const size_t offset = size_t(id.Handle) * SectorBytes;
    const size_t count = std::min<size_t>(out.size(), SectorBytes);
    std::copy_n(File.Bytes.begin() + static_cast<std::ptrdiff_t>(offset), count, out.begin());
}

bool tJv1Image::WriteData(const tSectorId& id, std::span<const uint8_t> data, uint8_t) {
    return File.WriteAt(size_t(id.Handle) * SectorBytes, data.first(std::min<size_t>(data.size(), SectorBytes)));
}

bool tJv1Image::WriteTrack(int track, int side, std::span<const uint8_t> stream) {
    const std::vector<tFormattedSector> sectors = ParseFormattedTrack(stream);
    const int tracks = Tracks();
    if (side != 0) return Fail("JV1 images have one side only");
    // A track may be rewritten, or added as the one right after the last, but not after a partial
    // last track, because its missing sectors would leave a gap.
    if (track > tracks || track >= MostTracks || (track == tracks && File.Bytes.size() % TrackBytes != 0))
        return Fail("JV1 image cannot grow to track " + std::to_string(track));
    std::array<bool, SectorsPerTrack> seen{};
    std::vector<uint8_t> data(TrackBytes);
    for (const auto& s : sectors) {
        // Stops at the first sector the layout cannot hold. The check after the loop then refuses
        // the track, so nothing is written.
        if (s.Id.Sector >= SectorsPerTrack || s.Id.DataSize != SectorBytes || !s.Id.HasData || seen[s.Id.Sector])
            break;
        seen[s.Id.Sector] = true;
        // Sectors land by number, not by their order in the stream: an interleaved format
        // 0,5,1,6,... is stored as 0-9.
        std::copy(s.Data.begin(), s.Data.end(), data.begin() + s.Id.Sector * SectorBytes);
    }
    if (sectors.size() != SectorsPerTrack || !std::all_of(seen.begin(), seen.end(), [](bool b) { return b; }))
        return Fail("JV1 holds only tracks of 10 sectors of 256 bytes numbered 0-9; this format cannot be written");
    return File.WriteAt(size_t(track) * TrackBytes, data);
}

} // namespace kelvane
