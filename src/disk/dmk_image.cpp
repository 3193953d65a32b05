/*
 * Reads and writes DMK images: a header, then a fixed-length record for each track and side, made
 * of a table of little-endian ID pointers followed by raw track bytes. Parse reads the header,
 * cuts the track count down to what the file holds, and calls ParseTrack for every track and side.
 * ParseTrack fills Placed with each sector's ID, CRC checks and data-mark offset. Ids, ReadData
 * and WriteData find sectors through Handle. WriteTrack turns a controller stream into raw bytes,
 * and StoreRawTrack writes the record, extends the file with blank tracks and parses again.
 */
#include <algorithm>
#include <array>

#include "disk/crc16.h"
#include "disk/image_formats.h"

namespace kelvane {

namespace {

// How far past an ID the controller looks for its data mark, in bytes.
constexpr size_t DataMarkReachSingle = 30, DataMarkReachDouble = 43;
// A double-density CRC also covers three A1h sync bytes, so its preset is the CRC over them.
constexpr uint8_t DoubleDensitySync[3] = {0xA1, 0xA1, 0xA1};

} // namespace

bool tDmkImage::Parse(std::string& reason) {
    const auto& b = File.Bytes;
    if (b.size() < HeaderSize) {
        reason = "DMK image shorter than its header";
        return false;
    }
    // Any nonzero byte 0 protects the image.
    ProtectedByImage = b[0] != 0x00;
    TrackCount = b[1];
    TrackLength = size_t(b[2]) | size_t(b[3]) << 8;
    Options = b[4];
    SideCount = (Options & OptionSingleSided) ? 1 : 2;
    // The record must exceed its pointer table so that track bytes remain; 4000h is the upper
    // bound.
    if (TrackLength <= TableSize || TrackLength > 0x4000) {
        reason = "DMK track length " + std::to_string(TrackLength) + " is out of range";
        return false;
    }
    if (TrackCount > MostTracks) {
        reason = "DMK header gives " + std::to_string(TrackCount) + " tracks";
        return false;
    }
    // Each whole track takes TrackLength * SideCount bytes. If the header gives 40 tracks but the
    // file holds 39.5 tracks' worth, 39 are kept and a notice is set. The header check above keeps
    // the subtraction from wrapping.
    const size_t whole = (b.size() - HeaderSize) / (TrackLength * SideCount);
    if (whole < size_t(TrackCount)) {
        Notice = "DMK header gives " + std::to_string(TrackCount) + " tracks, the file holds " + std::to_string(whole);
        TrackCount = static_cast<int>(whole);
    }
    // Indexed by track * SideCount + side, like the file's records.
    Placed.assign(size_t(TrackCount) * SideCount, {});
    for (int track = 0; track < TrackCount; ++track)
        for (int side = 0; side < SideCount; ++side) ParseTrack(track, side);
    return true;
}

void tDmkImage::ParseTrack(int track, int side) {
    const auto& b = File.Bytes;
    const size_t base = TrackOffset(track, side);
    auto& placed = Placed[size_t(track) * SideCount + side];
    placed.clear();
    // A zero pointer ends the table. The low 14 bits are the ID mark's offset within the record,
    // and single-density bytes may be stored repeated step times, so byte i lies at at + i * step.
    for (size_t k = 0; k < TableSize / 2; ++k) {
        const uint16_t pointer = static_cast<uint16_t>(b[base + 2 * k] | b[base + 2 * k + 1] << 8);
        if (pointer == 0) break;
        const size_t at = pointer & 0x3FFF;
        const bool dd = (pointer & DoubleDensityBit) != 0;
        const int step = dd ? 1 : SingleDensityStep();
        // Byte i of the field starting at the ID mark, or -1 past the track's end.
        auto byte = [&](size_t i) -> int {
            const size_t offset = at + i * step;
            return offset < TrackLength ? b[base + offset] : -1;
        };
        // The pointer is skipped if it points into the table, if the ID and CRC run past the
        // track, or if it lacks an FEh mark.
        if (at < TableSize || byte(6) < 0 || byte(0) != 0xFE) continue; // a pointer we cannot use
        tPlacedSector p;
        p.Step = step;
        std::array<uint8_t, 5> field{};
        for (size_t i = 0; i < 5; ++i) field[i] = static_cast<uint8_t>(byte(i));
        uint16_t crc = dd ? Crc16(DoubleDensitySync) : 0xFFFF;
        crc = Crc16(field, crc);
        p.Id.Track = field[1];
        p.Id.Side = field[2];
        p.Id.Sector = field[3];
        p.Id.SizeCode = field[4] & 3;
        p.Id.DataSize = IbmSectorSize(field[4]);
        p.Id.DoubleDensity = dd;
        p.Id.IdCrcError = crc != (byte(5) << 8 | byte(6));
        // Offsets are converted to byte times: single density divides by step, double density by
        // 2.
        p.Id.Position = static_cast<uint16_t>((at - TableSize) / (dd ? 2 : step));
        // Example: track 3, side 1 of two, third sector: (3 * 2 + 1) << 8 | 2 = 702h.
        p.Id.Handle = static_cast<uint32_t>((size_t(track) * SideCount + side) << 8 | placed.size());
        p.Id.HasData = false;
        // The search starts at byte 7, just past the ID CRC. A mark whose data and CRC would pass
        // the track's end leaves the sector without data.
        const size_t reach = 7 + (dd ? DataMarkReachDouble : DataMarkReachSingle);
        for (size_t i = 7; i < reach; ++i) {
            const int value = byte(i);
            if (value < 0) break;
            if (value < 0xF8 || value > 0xFB) continue;
            if (byte(i + p.Id.DataSize + 2) < 0) break; // data field runs past the track
            p.Id.DataMark = static_cast<uint8_t>(value);
            p.Id.HasData = true;
            // MarkOffset is an absolute file offset, which ReadData and WriteData use directly.
            p.MarkOffset = base + at + i * step;
            uint16_t dataCrc = Crc16(std::span<const uint8_t>(&p.Id.DataMark, 1), dd ? Crc16(DoubleDensitySync) : 0xFFFF);
            for (size_t d = 1; d <= p.Id.DataSize; ++d) dataCrc = Crc16Step(dataCrc, static_cast<uint8_t>(byte(i + d)));
            const size_t end = i + p.Id.DataSize + 1;
            p.Id.DataCrcError = dataCrc != (byte(end) << 8 | byte(end + 1));
            break;
        }
        placed.push_back(p);
    }
}

std::vector<tSectorId> tDmkImage::Ids(int track, int side) const {
    std::vector<tSectorId> ids;
    if (track < 0 || track >= TrackCount || side < 0 || side >= SideCount) return ids;
    for (const auto& p : Placed[size_t(track) * SideCount + side]) ids.push_back(p.Id);
    return ids;
}

void tDmkImage::ReadData(const tSectorId& id, std::span<uint8_t> out) const {
    // at() throws for a handle that does not name a current entry of Placed.
    const auto& p = Placed.at(id.Handle >> 8).at(id.Handle & 0xFF);
    // The output is zero-filled first, so a sector without data reads as zeros and a short field
    // leaves zeros after it.
    const size_t count = p.Id.HasData ? std::min<size_t>(out.size(), p.Id.DataSize) : 0;
    std::fill(out.begin(), out.end(), 0x00);
    for (size_t i = 0; i < count; ++i) out[i] = File.Bytes[p.MarkOffset + (i + 1) * p.Step];
}

// Single-density sectors take the given mark, while double-density ones keep their own. Short data
// is padded with zeros and long data is cut. Each byte is stored Step times, and Placed changes
// only after the file write succeeds.
bool tDmkImage::WriteData(const tSectorId& id, std::span<const uint8_t> data, uint8_t dataMark) {
    auto& p = Placed.at(id.Handle >> 8).at(id.Handle & 0xFF);
    if (!p.Id.HasData) return Fail("sector has no data field");
    // Mark, data and CRC as they lie in the file: one in-place write.
    std::vector<uint8_t> field;
    field.reserve(p.Id.DataSize + 3);
    field.push_back(p.Id.DoubleDensity ? p.Id.DataMark : dataMark);
    for (size_t i = 0; i < p.Id.DataSize; ++i) field.push_back(i < data.size() ? data[i] : 0);
    const uint16_t crc = Crc16(field, p.Id.DoubleDensity ? Crc16(DoubleDensitySync) : 0xFFFF);
    field.push_back(static_cast<uint8_t>(crc >> 8));
    field.push_back(static_cast<uint8_t>(crc));
    std::vector<uint8_t> stored;
    stored.reserve(field.size() * p.Step);
    for (uint8_t v : field) stored.insert(stored.end(), p.Step, v);
    if (!File.WriteAt(p.MarkOffset, stored)) return false;
    p.Id.DataMark = field[0];
    p.Id.DataCrcError = false;
    return true;
}

// F7h emits the running CRC, high byte first. FEh and F8h-FBh reset the CRC to FFFFh before being
// added, so each CRC covers its mark through the field's last byte. idMarks holds the offsets of
// the FEh bytes in raw.
bool tDmkImage::WriteTrack(int track, int side, std::span<const uint8_t> stream) {
    // The controller's control bytes become marks and CRCs: the raw track.
    std::vector<uint8_t> raw;
    std::vector<size_t> idMarks;
    uint16_t crc = 0xFFFF;
    auto put = [&](uint8_t value) {
        raw.push_back(value);
        crc = Crc16Step(crc, value);
    };
    for (const uint8_t value : stream) {
        if (value == 0xF7) { // two CRC bytes over the field since its mark
            const uint16_t sum = crc;
            put(static_cast<uint8_t>(sum >> 8));
            put(static_cast<uint8_t>(sum));
            continue;
        }
        if (value == 0xFE || (value >= 0xF8 && value <= 0xFB)) crc = 0xFFFF;
        if (value == 0xFE) idMarks.push_back(raw.size());
        put(value);
    }
    return StoreRawTrack(track, side, raw, idMarks);
}

bool tDmkImage::StoreRawTrack(int track, int side, std::span<const uint8_t> raw, std::span<const size_t> idMarks) {
    if (side >= SideCount) return Fail("the DMK image is single sided");
    if (track < 0 || track >= MostTracks) return Fail("DMK images hold no track " + std::to_string(track));
    // Track TrackCount can always be appended. A track further out needs the file to end exactly
    // after the last track, because blank records are written at those offsets.
    if (track > TrackCount && File.Bytes.size() != TrackOffset(TrackCount, 0))
        return Fail("DMK image cannot grow to track " + std::to_string(track));
    const size_t step = static_cast<size_t>(SingleDensityStep());
    std::vector<uint8_t> bytes(TrackLength, 0xFF);
    std::fill(bytes.begin(), bytes.begin() + TableSize, 0x00);
    // Each raw byte takes step bytes, so only (TrackLength - TableSize) / step raw bytes are kept.
    const size_t fits = std::min(raw.size(), (TrackLength - TableSize) / step); // the rest is cut off
    for (size_t i = 0; i < fits; ++i)
        for (size_t k = 0; k < step; ++k) bytes[TableSize + i * step + k] = raw[i];
    size_t pointers = 0;
    for (const size_t mark : idMarks) {
        // At most TableSize / 2 pointers fit, and marks that fell past the cut get none. The
        // pointers never carry the double-density bit.
        if (mark >= fits || pointers == TableSize / 2) break;
        const size_t at = TableSize + mark * step;
        bytes[2 * pointers] = static_cast<uint8_t>(at);
        bytes[2 * pointers + 1] = static_cast<uint8_t>(at >> 8);
        ++pointers;
    }
    // Tracks between the last one and this, and the other side of a new track:
    // unformatted, so that the file stays one array of tracks.
    std::vector<uint8_t> blank(TrackLength, 0xFF);
    std::fill(blank.begin(), blank.begin() + TableSize, 0x00);
    // Every new track up to this one gets blank records for all sides, except the record written
    // next.
    for (int t = TrackCount; t <= track; ++t)
        for (int s = 0; s < SideCount; ++s)
            if ((t != track || s != side) && !File.WriteAt(TrackOffset(t, s), blank)) return false;
    if (!File.WriteAt(TrackOffset(track, side), bytes)) return false;
    // Header byte 1 takes the new count, and every new track is parsed so that Placed matches the
    // file.
    if (track >= TrackCount) {
        const uint8_t count = static_cast<uint8_t>(track + 1);
        if (!File.WriteAt(1, std::span<const uint8_t>(&count, 1))) return false;
        const int before = TrackCount;
        TrackCount = track + 1;
        Placed.resize(size_t(TrackCount) * SideCount);
        for (int t = before; t < TrackCount; ++t)
            for (int s = 0; s < SideCount; ++s) ParseTrack(t, s);
    } else {
        ParseTrack(track, side);
    }
    return true;
}

std::vector<uint8_t> tDmkImage::ReadTrack(int track, int side) const {
    std::vector<uint8_t> bytes;
    if (track < 0 || track >= TrackCount || side < 0 || side >= SideCount) return bytes;
    const size_t base = TrackOffset(track, side);
    const int step = SingleDensityStep();
    // Reading at a stride of step bytes yields each stored single-density byte once.
    for (size_t at = TableSize; at < TrackLength; at += step) bytes.push_back(File.Bytes[base + at]);
    return bytes;
}

} // namespace kelvane
