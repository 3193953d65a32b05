/*
 * Converts any tDiskImage into other container layouts. CollectSectors flattens every track and
 * side into a list of IDs with their data, with each ID's track and side set to its physical
 * place. BuildJv1, BuildJv3 and BuildDmk then lay that list out as file bytes, and FormatStream
 * builds a single-density stream of the kind a write track takes. BuildDmk makes a blank DMK image
 * and stores each track through it, so the image class writes the track data.
 */
#include "disk/image_convert.h"

#include <algorithm>
#include <map>

#include "disk/image_formats.h"

namespace kelvane {

std::vector<tFormattedSector> CollectSectors(const tDiskImage& image) {
    std::vector<tFormattedSector> sectors;
    for (int track = 0; track < image.Tracks(); ++track)
        for (int side = 0; side < image.Sides(); ++side)
            for (const auto& id : image.Ids(track, side)) {
                // A sector without a data mark gets empty data.
                tFormattedSector s{id, std::vector<uint8_t>(id.HasData ? id.DataSize : 0)};
                s.Id.Side = static_cast<uint8_t>(side);
                s.Id.Track = static_cast<uint8_t>(track); // the physical track, whatever the ID says
                if (id.HasData) image.ReadData(id, s.Data);
                sectors.push_back(std::move(s));
            }
    return sectors;
}

std::vector<uint8_t> BuildJv1(const std::vector<tFormattedSector>& sectors) {
    int tracks = 0;
    for (const auto& s : sectors) tracks = std::max(tracks, s.Id.Track + 1);
    // Absent sectors keep the E5h fill. The track count is the highest track plus one, so sectors
    // on tracks 0 to 39 give 40 × TrackBytes.
    std::vector<uint8_t> bytes(size_t(tracks) * tJv1Image::TrackBytes, 0xE5);
    for (const auto& s : sectors) {
        // Only side 0 and sector numbers below SectorsPerTrack fit the grid. Other sectors are
        // dropped, and data longer than SectorBytes is cut.
        if (s.Id.Side != 0 || s.Id.Sector >= tJv1Image::SectorsPerTrack) continue;
        const size_t offset = (size_t(s.Id.Track) * tJv1Image::SectorsPerTrack + s.Id.Sector) * tJv1Image::SectorBytes;
        std::copy_n(s.Data.begin(), std::min<size_t>(s.Data.size(), tJv1Image::SectorBytes), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    return bytes;
}

std::vector<uint8_t> BuildJv3(const std::vector<tFormattedSector>& sectors, bool writeProtected) {
    // Unused header entries stay FFh. The write-protect byte follows the headers: 00h means
    // protected and FFh writable.
    std::vector<uint8_t> bytes(tJv3Image::BlockDataStart, 0xFF);
    bytes[tJv3Image::HeaderBytes] = writeProtected ? 0x00 : 0xFF;
    size_t header = 0;
    for (const auto& s : sectors) {
        // Sectors without data, and any beyond one header block, are not written.
        if (!s.Id.HasData || header >= tJv3Image::HeadersPerBlock) continue;
        // Single density: the mark is clamped to F8h-FBh and stored as (FBh - mark) << 5, so F8h
        // gives 0x60. Double density marks only F8h, as 0x20.
        const uint8_t mark = static_cast<uint8_t>(s.Id.DoubleDensity ? (s.Id.DataMark == 0xF8 ? 0x20 : 0)
                                                                     : ((0xFB - std::clamp<uint8_t>(s.Id.DataMark, 0xF8, 0xFB)) << 5));
        const uint8_t flags = static_cast<uint8_t>((s.Id.DoubleDensity ? tJv3Image::FlagDouble : 0) | mark |
                                                   (s.Id.Side ? tJv3Image::FlagSide : 0) |
                                                   (s.Id.DataCrcError ? tJv3Image::FlagCrc : 0) |
                                                   tJv3Image::UsedSizeCode(s.Id.DataSize));
        bytes[3 * header] = s.Id.Track;
        bytes[3 * header + 1] = s.Id.Sector;
        bytes[3 * header + 2] = flags;
        ++header;
        bytes.insert(bytes.end(), s.Data.begin(), s.Data.end());
        // Short data is padded with zeros up to DataSize: 200 bytes with a DataSize of 256 get 56
        // zeros. Longer data is kept whole.
        bytes.resize(bytes.size() + (s.Id.DataSize - std::min<size_t>(s.Data.size(), s.Id.DataSize)), 0);
    }
    return bytes;
}

std::vector<uint8_t> FormatStream(const std::vector<tFormattedSector>& sectors) {
    std::vector<uint8_t> stream;
    auto put = [&](uint8_t value, size_t count) { stream.insert(stream.end(), count, value); };
    // Track preamble, before the first ID.
    put(0xFF, 40); put(0x00, 6); put(0xFC, 1); put(0xFF, 26);
    for (const auto& s : sectors) {
        put(0x00, 6);
        stream.insert(stream.end(), {0xFE, s.Id.Track, s.Id.Side, s.Id.Sector, s.Id.SizeCode, 0xF7});
        put(0xFF, 11); put(0x00, 6);
        // A sector without a data mark gets only its ID field and gaps.
        if (!s.Id.HasData) continue;
        stream.push_back(s.Id.DataMark);
        stream.insert(stream.end(), s.Data.begin(), s.Data.end());
        // Data bytes F7h-FEh would be control bytes to the controller: a format fills with E5h.
        stream.push_back(0xF7);
        put(0xFF, 12);
    }
    // Pads to FmTrackBytes; a stream already longer is left as it is.
    put(0xFF, FmTrackBytes > stream.size() ? FmTrackBytes - stream.size() : 0);
    return stream;
}

std::vector<uint8_t> BuildDmk(const std::vector<tFormattedSector>& sectors, bool singleBytes, bool writeProtected) {
    // Grouped per track and side in the order given; built by laying each track down
    // as a Write track would, so the DMK writer is the one that fills the image.
    std::map<std::pair<int, int>, std::vector<tFormattedSector>> tracks;
    // One sector on side 1 makes the whole image double-sided.
    int trackCount = 0, sides = 1;
    for (const auto& s : sectors) {
        tracks[{s.Id.Track, s.Id.Side}].push_back(s);
        trackCount = std::max(trackCount, s.Id.Track + 1);
        if (s.Id.Side) sides = 2;
    }
    const size_t length = singleBytes ? 0x0CC0 : 0x1900;
    std::vector<uint8_t> header(tDmkImage::HeaderSize, 0);
    // The track length is stored little-endian: 0x0CC0 puts C0h in byte 2 and 0Ch in byte 3.
    header[2] = static_cast<uint8_t>(length);
    header[3] = static_cast<uint8_t>(length >> 8);
    header[4] = static_cast<uint8_t>((sides == 1 ? tDmkImage::OptionSingleSided : 0) | (singleBytes ? tDmkImage::OptionSingleDensity : 0));
    std::string problem;
    // A one-track blank to start from (the header needs a track to be sound).
    std::vector<uint8_t> start = header;
    start[1] = 1;
    // Each side's track is FFh after an ID table that the next line zeroes.
    start.resize(tDmkImage::HeaderSize + length * sides, 0xFF);
    for (int s = 0; s < sides; ++s)
        std::fill_n(start.begin() + static_cast<std::ptrdiff_t>(tDmkImage::HeaderSize + s * length), tDmkImage::TableSize, 0);
    auto image = MakeDiskImage(std::move(start), problem);
    auto* dmk = dynamic_cast<tDmkImage*>(image.get());
    // An empty result means the blank did not load as a DMK image.
    if (!dmk) return {};
    for (int t = 0; t < trackCount; ++t)
        for (int s = 0; s < sides; ++s) {
            const auto found = tracks.find({t, s});
            const std::vector<tFormattedSector> none;
            std::vector<size_t> idMarks;
            // A track with no sectors is still laid down as a blank FM track.
            const auto raw = BuildFmTrack(found == tracks.end() ? none : found->second, FmTrackBytes, &idMarks);
            dmk->StoreRawTrack(t, s, raw, idMarks);
        }
    std::vector<uint8_t> bytes = image->File.Bytes;
    // Byte 0 holds write protect: FFh when protected.
    bytes[0] = writeProtected ? 0xFF : 0x00;
    return bytes;
}

} // namespace kelvane
