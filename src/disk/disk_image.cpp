/*
 * Holds what all image formats share: their display names, the parsing of a Write track byte
 * stream into sectors, and the building of a single-density raw track from sectors for Read track.
 * It also detects a file's format from its content and size, and opens a file or a byte buffer as
 * the matching image class. Detection ranks exact size matches above headers that are merely
 * sound. MakeFromFile then parses with the chosen class and merges the file's and the parse's
 * notices.
 */
#include "disk/disk_image.h"

#include <algorithm>

#include "disk/crc16.h"
#include "disk/image_formats.h"

namespace kelvane {

const char* ImageFormatName(tImageFormat format) {
    switch (format) {
    case tImageFormat::Jv1: return "JV1";
    case tImageFormat::Jv3: return "JV3";
    case tImageFormat::Dmk: return "DMK";
    }
    return "?";
}

// Returns false so that callers can write return Fail(...).
bool tDiskImage::Fail(const std::string& reason) {
    File.Problem = QuotedPath(File.Path) + ": " + reason;
    return false;
}

// Each FEh with four bytes after it starts an ID. Its data mark is searched for in the 48 bytes
// after the ID, or after an F7h standing for its CRC. With a mark, scanning resumes after the
// data, so data bytes equal to FEh are never taken for IDs. Without one, it resumes at the end of
// the searched window.
std::vector<tFormattedSector> ParseFormattedTrack(std::span<const uint8_t> stream) {
    std::vector<tFormattedSector> sectors;
    // A data mark belongs to the last ID when it comes within a gap's reach of it.
    constexpr size_t DataMarkReach = 48;
    for (size_t i = 0; i < stream.size(); ++i) {
        if (stream[i] != 0xFE || i + 4 >= stream.size()) continue;
        tFormattedSector sector;
        sector.Id.Track = stream[i + 1];
        sector.Id.Side = stream[i + 2];
        sector.Id.Sector = stream[i + 3];
        sector.Id.SizeCode = stream[i + 4] & 3;
        // Only the low two bits count: a size byte of 01h or 05h both give 128 << 1 = 256.
        sector.Id.DataSize = IbmSectorSize(stream[i + 4]);
        size_t j = i + 5;
        if (j < stream.size() && stream[j] == 0xF7) ++j;
        const size_t reach = std::min(stream.size(), j + DataMarkReach);
        for (; j < reach; ++j)
            if (stream[j] >= 0xF8 && stream[j] <= 0xFB) break;
        if (j < reach) {
            sector.Id.DataMark = stream[j];
            const size_t start = j + 1;
            const size_t end = std::min(stream.size(), start + sector.Id.DataSize);
            sector.Data.assign(stream.begin() + static_cast<std::ptrdiff_t>(start), stream.begin() + static_cast<std::ptrdiff_t>(end));
            sector.Data.resize(sector.Id.DataSize, 0x00); // a stream cut short: the rest is zeros
            i = end - 1;
        } else {
            sector.Id.HasData = false;
            i = j - 1;
        }
        sectors.push_back(std::move(sector));
    }
    return sectors;
}

namespace {

// Gap lengths of the IBM single-density layout, with gap 3 shrunk until the track fits.
constexpr size_t IndexGap = 40 + 6 + 1 + 26;
// IdField is six sync zeros, seven bytes of mark, four fields and CRC, eleven FFh of gap 2, and
// six sync zeros; the + 1 and + 2 below count the data mark and the data CRC.
constexpr size_t IdField = 6 + 7 + 11 + 6;   // sync, ID with CRC, gap 2, sync
// The spare bytes are shared evenly among the sectors. Ten 256-byte sectors use 73 + 10 * 289 =
// 2963 bytes, so a 3000-byte track gives 37 / 10 = 3. The result never falls below 1 or exceeds
// 27, and an empty list gives 27.
size_t Gap3(std::span<const uint16_t> sizes, size_t trackBytes) {
    if (sizes.empty()) return 27;
    size_t used = IndexGap;
    for (uint16_t size : sizes) used += IdField + 1 + size + 2;
    const size_t spare = used < trackBytes ? (trackBytes - used) / sizes.size() : 0;
    return std::clamp<size_t>(spare, 1, 27);
}

} // namespace

// The first ID mark lies after the index gap and six sync zeros, at 79. Each later one adds the
// previous sector's full length plus gap 3. Using FmTrackBytes here, as ReadTrack does, makes
// these positions match the track it builds.
std::vector<uint16_t> FmPositions(std::span<const uint16_t> sizes) {
    std::vector<uint16_t> positions;
    const size_t gap3 = Gap3(sizes, FmTrackBytes);
    size_t at = IndexGap + 6;
    for (uint16_t size : sizes) {
        positions.push_back(static_cast<uint16_t>(std::min<size_t>(at, 0xFFFF)));
        at += IdField + 1 + size + 2 + gap3;
    }
    return positions;
}

std::vector<uint8_t> BuildFmTrack(std::span<const tFormattedSector> sectors, size_t trackBytes,
                                  std::vector<size_t>* idMarks) {
    std::vector<uint16_t> sizes;
    for (const auto& s : sectors) sizes.push_back(s.Id.DataSize);
    const size_t gap3 = Gap3(sizes, trackBytes);
    std::vector<uint8_t> track;
    track.reserve(trackBytes);
    auto put = [&](uint8_t value, size_t count) { track.insert(track.end(), count, value); };
    // The CRC runs from the mark just written to the current end, high byte first.
    auto putCrc = [&](size_t from) {
        const uint16_t crc = Crc16(std::span<const uint8_t>(track).subspan(from));
        track.push_back(static_cast<uint8_t>(crc >> 8));
        track.push_back(static_cast<uint8_t>(crc));
    };
    // Index gap: 40 FFh, 6 zeros, the FCh index mark, 26 FFh.
    put(0xFF, 40); put(0x00, 6); put(0xFC, 1); put(0xFF, 26);
    for (const auto& s : sectors) {
        put(0x00, 6);
        const size_t id = track.size();
        // Offsets are recorded before the final resize, which cuts a crowded track to exactly
        // trackBytes.
        if (idMarks) idMarks->push_back(id);
        track.insert(track.end(), {0xFE, s.Id.Track, s.Id.Side, s.Id.Sector, s.Id.SizeCode});
        putCrc(id);
        put(0xFF, 11); put(0x00, 6);
        const size_t data = track.size();
        track.push_back(s.Id.DataMark);
        track.insert(track.end(), s.Data.begin(), s.Data.end());
        putCrc(data);
        put(0xFF, gap3);
    }
    if (track.size() < trackBytes) put(0xFF, trackBytes - track.size());
    track.resize(trackBytes);
    return track;
}

std::vector<uint8_t> tDiskImage::ReadTrack(int track, int side) const {
    std::vector<tFormattedSector> sectors;
    for (const auto& id : Ids(track, side)) {
        if (id.DoubleDensity) continue;
        // A sector without data keeps an empty Data, so the built track holds its mark and CRC
        // with no bytes between them.
        tFormattedSector s{id, std::vector<uint8_t>(id.HasData ? id.DataSize : 0)};
        if (id.HasData) ReadData(id, s.Data);
        sectors.push_back(std::move(s));
    }
    return BuildFmTrack(sectors, FmTrackBytes);
}

namespace {

struct tDmkHeader {
    bool Shape = false;   // looks like a DMK header at all
    bool Sound = false;   // fields in range
    bool Exact = false;   // file size is what the header says
    std::string Reason;
};

// Shape needs byte 0 to be 00h or FFh, bytes 5-11 zero, and bytes 12-15 either zero or the one
// marker value. Sound also bounds the track count and length and needs one full track. Exact needs
// the size to equal the header plus tracks * sides * length, which for 40 tracks on two sides is
// 80 track lengths.
tDmkHeader LookAtDmk(std::span<const uint8_t> b) {
    tDmkHeader h;
    if (b.size() < tDmkImage::HeaderSize) return h;
    const bool zeros = std::all_of(b.begin() + 5, b.begin() + 12, [](uint8_t v) { return v == 0; });
    const uint32_t marker = uint32_t(b[12]) | uint32_t(b[13]) << 8 | uint32_t(b[14]) << 16 | uint32_t(b[15]) << 24;
    h.Shape = (b[0] == 0x00 || b[0] == 0xFF) && zeros && (marker == 0 || marker == 0x12345678);
    if (!h.Shape) return h;
    const size_t tracks = b[1];
    const size_t length = size_t(b[2]) | size_t(b[3]) << 8;
    const size_t sides = (b[4] & tDmkImage::OptionSingleSided) ? 1 : 2;
    if (tracks == 0 || tracks > tDmkImage::MostTracks) {
        h.Reason = "DMK header gives " + std::to_string(tracks) + " tracks";
    } else if (length <= tDmkImage::TableSize || length > 0x4000) {
        h.Reason = "DMK track length " + std::to_string(length) + " is out of range";
    } else if (b.size() < tDmkImage::HeaderSize + length * sides) {
        h.Reason = "DMK file holds less than one track";
    } else {
        h.Sound = true;
        h.Exact = b.size() == tDmkImage::HeaderSize + tracks * sides * length;
    }
    return h;
}

struct tJv3Look {
    bool Sound = false;
    bool Exact = false;
};

// Walks the first block's three-byte headers (track, sector, flags) and adds up the data each one
// claims. Once the data passes the file's end, any later used header marks the file as truncated.
// The byte after the headers must be 00h or FFh.
tJv3Look LookAtJv3(std::span<const uint8_t> b) {
    tJv3Look look;
    if (b.size() < tJv3Image::BlockDataStart) return look;
    const uint8_t protect = b[tJv3Image::HeaderBytes];
    if (protect != 0x00 && protect != 0xFF) return look;
    size_t data = tJv3Image::BlockDataStart;
    bool unbacked = false, truncated = false;
    for (size_t i = 0; i < tJv3Image::HeadersPerBlock; ++i) {
        const uint8_t track = b[3 * i], flags = b[3 * i + 2];
        const bool free = track == tJv3Image::FreeTrack;
        if (!free && track >= 96) return look; // no drive has that track: not a header table
        const size_t size = free ? tJv3Image::FreeSize(flags) : tJv3Image::UsedSize(flags);
        unbacked = unbacked || data + size > b.size();
        if (unbacked) truncated = truncated || !free;
        else data += size;
    }
    look.Sound = true;
    // A full first block may be followed by a second one.
    look.Exact = !truncated && (data == b.size() || (!unbacked && data + tJv3Image::BlockDataStart <= b.size()));
    return look;
}

} // namespace

// Checked in order: exact DMK, exact JV3, then JV1 by size (whole sectors, no more than its tracks
// allow), then sound DMK and sound JV3. An empty file is a whole number of sectors, so it counts
// as JV1.
tDetection DetectImageFormat(std::span<const uint8_t> bytes) {
    const tDmkHeader dmk = LookAtDmk(bytes);
    if (dmk.Sound && dmk.Exact) return {true, tImageFormat::Dmk, {}};
    const tJv3Look jv3 = LookAtJv3(bytes);
    if (jv3.Exact) return {true, tImageFormat::Jv3, {}};
    if (bytes.size() % tJv1Image::SectorBytes == 0 && bytes.size() <= size_t(tJv1Image::MostTracks) * tJv1Image::TrackBytes)
        return {true, tImageFormat::Jv1, {}};
    if (dmk.Sound) return {true, tImageFormat::Dmk, {}};
    if (jv3.Sound) return {true, tImageFormat::Jv3, {}};
    tDetection none;
    // A DMK header's reason wins over the generic one, because a file shaped like DMK most likely
    // is one.
    none.Reason = !dmk.Reason.empty() ? dmk.Reason
                                      : "not a JV1, JV3 or DMK image (" + std::to_string(bytes.size()) + " bytes)";
    return none;
}

namespace {

std::unique_ptr<tDiskImage> MakeFromFile(tImageFile file, std::string& problem) {
    const tDetection detection = DetectImageFormat(file.Bytes);
    const std::string name = QuotedPath(file.Path);
    if (!detection.Known) {
        problem = name + ": " + detection.Reason;
        return nullptr;
    }
    std::unique_ptr<tDiskImage> image;
    std::string reason;
    bool parsed = false;
    // The image is kept even when Parse fails, but then null is returned.
    auto parse = [&](auto made) {
        made->File = std::move(file);
        parsed = made->Parse(reason);
        image = std::move(made);
    };
    switch (detection.Format) {
    case tImageFormat::Jv1: parse(std::make_unique<tJv1Image>()); break;
    case tImageFormat::Jv3: parse(std::make_unique<tJv3Image>()); break;
    case tImageFormat::Dmk: parse(std::make_unique<tDmkImage>()); break;
    }
    if (!parsed) {
        problem = name + ": " + reason;
        return nullptr;
    }
    // A notice from the file comes first, with the image's own notice after "; ". The image's
    // notice alone is prefixed with the quoted name.
    if (!image->File.Notice.empty()) image->Notice = image->File.Notice + (image->Notice.empty() ? "" : "; " + image->Notice);
    else if (!image->Notice.empty()) image->Notice = name + ": " + image->Notice;
    return image;
}

} // namespace

std::unique_ptr<tDiskImage> OpenDiskImage(const std::filesystem::path& path, bool wantProtected, std::string& problem) {
    tImageFile file;
    if (!file.Open(path, wantProtected)) {
        problem = file.Problem;
        return nullptr;
    }
    return MakeFromFile(std::move(file), problem);
}

std::unique_ptr<tDiskImage> MakeDiskImage(std::vector<uint8_t> bytes, std::string& problem) {
    return MakeFromFile(tImageFile{std::move(bytes)}, problem);
}

} // namespace kelvane
