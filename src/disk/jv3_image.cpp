/*
 * Gives tDiskImage access to a JV3 file: tables of 3-byte headers (track, sector, flags), each
 * table followed by the data of its sectors in header order. Parse walks the headers once into
 * Slots, recording each header's offset and its data's offset, and notes in NextHeader and
 * NextData where a new sector of the first table would go. Ids and ReadData reach a sector by its
 * index in Slots, passed as Handle. WriteData and WriteTrack rewrite data and headers in place,
 * and Recount refreshes the track and side counts after a format.
 */
#include <algorithm>

#include "disk/image_formats.h"

namespace kelvane {

namespace {

// The flags' two size bits stand for different sizes in used and free headers. CodeOf maps a size
// back to its code and falls back to code 0 for a size that is not in the table.
constexpr uint16_t UsedSizes[4] = {256, 128, 1024, 512};
constexpr uint16_t FreeSizes[4] = {512, 1024, 128, 256};

uint8_t CodeOf(const uint16_t (&table)[4], uint16_t bytes) {
    for (uint8_t code = 0; code < 4; ++code)
        if (table[code] == bytes) return code;
    return 0;
}

// The mark bits of the flags byte: single density has four marks, double density two.
uint8_t MarkOfFlags(uint8_t flags) {
    const uint8_t bits = flags & tJv3Image::FlagMark;
    if (flags & tJv3Image::FlagDouble) return bits ? 0xF8 : 0xFB;
    static constexpr uint8_t marks[4] = {0xFB, 0xFA, 0xF9, 0xF8};
    return marks[bits >> 5];
}

// Inverse of the single-density table in MarkOfFlags: the mark is clamped to F8-FB, and FB minus
// the mark gives the code. Example: FA gives 1, shifted to 0x20; F8 gives 0x60.
uint8_t FlagsOfMark(uint8_t mark) { return static_cast<uint8_t>(((0xFB - std::clamp<uint8_t>(mark, 0xF8, 0xFB)) & 3) << 5); }

uint8_t IbmCode(uint16_t bytes) {
    for (uint8_t code = 0; code < 4; ++code)
        if (IbmSectorSize(code) == bytes) return code;
    return 1;
}

} // namespace

uint16_t tJv3Image::UsedSize(uint8_t flags) { return UsedSizes[flags & FlagSize]; }
uint16_t tJv3Image::FreeSize(uint8_t flags) { return FreeSizes[flags & FlagSize]; }
uint8_t tJv3Image::UsedSizeCode(uint16_t bytes) { return CodeOf(UsedSizes, bytes); }
uint8_t tJv3Image::FreeSizeCode(uint16_t bytes) { return CodeOf(FreeSizes, bytes); }

bool tJv3Image::Parse(std::string& reason) {
    const auto& b = File.Bytes;
    // 8704 bytes cover the 2901 headers and the write-protect byte. A file of exactly that size
    // holds no sectors: its first header becomes NextHeader, with NextData at 8704.
    if (b.size() < BlockDataStart) {
        reason = "JV3 image shorter than its header table";
        return false;
    }
    ProtectedByImage = b[HeaderBytes] != 0xFF;
    bool truncated = false;
    for (size_t block = 0; block + BlockDataStart <= b.size();) {
        size_t data = block + BlockDataStart;
        bool full = true;
        for (size_t i = 0; i < HeadersPerBlock; ++i) {
            tSlot slot;
            slot.HeaderOffset = block + 3 * i;
            slot.Track = b[slot.HeaderOffset];
            slot.Sector = b[slot.HeaderOffset + 1];
            slot.Flags = b[slot.HeaderOffset + 2];
            slot.Size = slot.Free() ? FreeSize(slot.Flags) : UsedSize(slot.Flags);
            slot.DataOffset = data;
            // The first header whose data would run past the end of the file ends the sector list,
            // and in the first table it is also where new sectors go. Headers after it are only
            // checked for a used one that was cut off.
            if (data + slot.Size > b.size()) {
                if (full && block == 0) {
                    NextHeader = slot.HeaderOffset;
                    NextData = data;
                }
                full = false;
                truncated = truncated || !slot.Free();
                continue;
            }
            if (!full) continue;
            Slots.push_back(slot);
            data += slot.Size;
        }
        if (!full || block != 0) break; // at most two blocks
        // A second header table starts right after the first table's data, but only when all 2901
        // headers of the first had their data. NextHeader then stays NoHeader, so WriteTrack
        // cannot add sectors.
        block = data;
    }
    if (truncated) Notice = "JV3 sectors past the end of the file are left out";
    Recount();
    return true;
}

void tJv3Image::Recount() {
    TrackCount = 0;
    SideCount = 1;
    for (const auto& slot : Slots) {
        if (slot.Free()) continue;
        TrackCount = std::max(TrackCount, slot.Track + 1);
        if (slot.Flags & FlagSide) SideCount = 2;
    }
}

std::vector<tSectorId> tJv3Image::Ids(int track, int side) const {
    std::vector<tSectorId> ids;
    std::vector<uint16_t> sizes;
    for (uint32_t i = 0; i < Slots.size(); ++i) {
        const tSlot& slot = Slots[i];
        if (slot.Free() || slot.Track != track || ((slot.Flags & FlagSide) != 0) != (side != 0)) continue;
        tSectorId id;
        id.Track = slot.Track;
        id.Side = static_cast<uint8_t>(side);
        id.Sector = slot.Sector;
        id.DataSize = slot.Size;
        id.SizeCode = IbmCode(slot.Size);
        id.DataMark = MarkOfFlags(slot.Flags);
        id.DoubleDensity = (slot.Flags & FlagDouble) != 0;
        id.DataCrcError = (slot.Flags & FlagCrc) != 0;
        id.Handle = i;
        ids.push_back(id);
        sizes.push_back(slot.Size);
    }
    // Sectors are placed around the track in file order, so the order of the headers is the
    // interleave.
    const auto positions = FmPositions(sizes);
    for (size_t k = 0; k < ids.size(); ++k) ids[k].Position = positions[k];
    return ids;
}

void tJv3Image::ReadData(const tSectorId& id, std::span<uint8_t> out) const {
    const tSlot& slot = Slots.at(id.Handle);
    std::copy_n(File.Bytes.begin() + static_cast<std::ptrdiff_t>(slot.DataOffset), std::min<size_t>(out.size(), slot.Size), out.begin());
}

bool tJv3Image::StoreHeader(const tSlot& slot) {
    const uint8_t header[3] = {slot.Track, slot.Sector, slot.Flags};
    return File.WriteAt(slot.HeaderOffset, header);
}

bool tJv3Image::WriteData(const tSectorId& id, std::span<const uint8_t> data, uint8_t dataMark) {
    tSlot& slot = Slots.at(id.Handle);
    if (!File.WriteAt(slot.DataOffset, data.first(std::min<size_t>(data.size(), slot.Size)))) return false;
    if (slot.Flags & FlagDouble) return true;
    const uint8_t flags = static_cast<uint8_t>((slot.Flags & ~FlagMark) | FlagsOfMark(dataMark));
    // The header is rewritten only when the mark changes. Example: flags 0x01 (a 128-byte sector
    // with mark FB) written with mark F8 become 0x61.
    if (flags == slot.Flags) return true;
    slot.Flags = flags;
    return StoreHeader(slot);
}

bool tJv3Image::WriteTrack(int track, int side, std::span<const uint8_t> stream) {
    if (track < 0 || track >= 96) return Fail("JV3 images hold no track " + std::to_string(track));
    const std::vector<tFormattedSector> sectors = ParseFormattedTrack(stream);
    std::vector<size_t> own;
    for (size_t i = 0; i < Slots.size(); ++i)
        if (!Slots[i].Free() && Slots[i].Track == track && ((Slots[i].Flags & FlagSide) != 0) == (side != 0)) own.push_back(i);
    // Reuse the track's own headers while the sizes agree, so the sectors stay in
    // file order (the interleave); the rest go to new headers at the end.
    size_t reused = 0;
    // Example: with old sizes 256,256,128 and new sizes 256,256,256, two headers are reused; the
    // 128-byte slot is freed and the third sector is appended.
    while (reused < own.size() && reused < sectors.size() && Slots[own[reused]].Size == sectors[reused].Id.DataSize &&
           sectors[reused].Id.HasData)
        ++reused;
    size_t needed = 0;
    for (size_t k = reused; k < sectors.size(); ++k) needed += sectors[k].Id.HasData ? 1 : 0;
    // The room check comes before any write, so a track refused here leaves the file unchanged.
    // Example: a NextHeader of 8697 leaves room for two headers, since 8697+6 = 8703.
    if (needed > 0 && (NextHeader == NoHeader || NextHeader + 3 * needed > HeaderBytes))
        return Fail("no free JV3 sector headers left for track " + std::to_string(track));
    auto fill = [&](tSlot& slot, const tFormattedSector& s) {
        slot.Track = s.Id.Track;
        slot.Sector = s.Id.Sector;
        slot.Flags = static_cast<uint8_t>(FlagsOfMark(s.Id.DataMark) | (side ? FlagSide : 0) | UsedSizeCode(s.Id.DataSize));
        slot.Size = s.Id.DataSize;
        return File.WriteAt(slot.DataOffset, s.Data) && StoreHeader(slot);
    };
    for (size_t k = 0; k < reused; ++k)
        if (!fill(Slots[own[k]], sectors[k])) return false;
    for (size_t k = reused; k < own.size(); ++k) {
        tSlot& slot = Slots[own[k]];
        slot.Track = slot.Sector = FreeTrack;
        // A freed slot keeps its data size through the free size code, so the data offsets after
        // it stay valid. Example: a 256-byte slot gets code 3, giving flags 0xFF.
        slot.Flags = static_cast<uint8_t>(0xFC | FreeSizeCode(slot.Size));
        if (!StoreHeader(slot)) return false;
    }
    for (size_t k = reused; k < sectors.size(); ++k) {
        if (!sectors[k].Id.HasData) continue;
        tSlot slot;
        slot.HeaderOffset = NextHeader;
        slot.DataOffset = NextData;
        if (!fill(slot, sectors[k])) return false;
        Slots.push_back(slot);
        NextHeader += 3;
        NextData += slot.Size;
    }
    Recount();
    return true;
}

} // namespace kelvane
