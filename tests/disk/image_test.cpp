/*
 * Checks the disk image readers and writers for JV1, JV3 and DMK against images built in memory.
 * Each test writes the built bytes into a temporary directory, opens them with OpenDiskImage, and
 * compares the sector IDs and data it reports with what MadeDisk and MadeSector produced. Writes
 * are checked in the file while the image is still open and again after reopening, so every change
 * must reach the host file. Other cases cover formatting whole tracks, refused layouts, corrupt or
 * cut files, write protection from a second opener or a read-only file, and a host write that
 * fails.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <functional>

#include "disk/image_formats.h"
#include "disk_fixture.h"
#include "machine/temp_dir.h"

using namespace kelvane;
using namespace kelvane::testing;

namespace {

// One row per format under test: the format detection must report and a builder that turns one
// sector list into that format's file bytes.
struct tFormatCase {
    const char* Name;
    tImageFormat Format;
    std::function<std::vector<uint8_t>(const std::vector<tFormattedSector>&)> Build;
};

// DMK appears twice, built with the flag true and then false, so both DMK byte layouts pass
// through every test that loops over this table.
const tFormatCase FormatCases[] = {
    {"JV1", tImageFormat::Jv1, [](const auto& s) { return BuildJv1(s); }},
    {"JV3", tImageFormat::Jv3, [](const auto& s) { return BuildJv3(s); }},
    {"DMK single bytes", tImageFormat::Dmk, [](const auto& s) { return BuildDmk(s, true); }},
    {"DMK doubled bytes", tImageFormat::Dmk, [](const auto& s) { return BuildDmk(s, false); }},
};

// Uses EXPECT rather than ASSERT, so a failure is recorded with the reader's problem text and the
// test goes on; callers must still ASSERT on the returned pointer before using it.
std::unique_ptr<tDiskImage> Open(const std::filesystem::path& path, bool wantProtected = false) {
    std::string problem;
    auto image = OpenDiskImage(path, wantProtected, problem);
    EXPECT_TRUE(image) << problem;
    return image;
}

// Takes the first ID on side 0 of the track with that sector number and reads DataSize bytes from
// it. If none matches it returns an empty vector and leaves idOut untouched, so a missing sector
// shows up as a data mismatch rather than a crash.
std::vector<uint8_t> ReadSector(const tDiskImage& image, int track, int sector, tSectorId* idOut = nullptr) {
    for (const auto& id : image.Ids(track, 0))
        if (id.Sector == sector) {
            std::vector<uint8_t> data(id.DataSize);
            image.ReadData(id, data);
            if (idOut) *idOut = id;
            return data;
        }
    return {};
}

} // namespace

// The built disk is expected to hold 18 tracks of 10 sectors of 256 bytes (size code 1); tracks 0,
// 5 and 17 sample the first, a middle and the last.
TEST(DiskImages, EachFormatIsDetectedAndReadsEverySectorWithItsMark) {
    const auto sectors = MadeDisk(18);
    for (const auto& c : FormatCases) {
        SCOPED_TRACE(c.Name);
        tTempDir dir;
        const auto path = dir.Write("disk.dsk", c.Build(sectors));
        auto image = Open(path);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Format(), c.Format);
        EXPECT_EQ(image->Tracks(), 18);
        EXPECT_FALSE(image->WriteProtected());
        for (int t : {0, 5, 17}) {
            const auto ids = image->Ids(t, 0);
            ASSERT_EQ(ids.size(), 10u) << t;
            // Positions must rise strictly within a track, so Ids lists sectors in the order they
            // pass the head, not sorted by number.
            for (size_t k = 1; k < ids.size(); ++k) EXPECT_GT(ids[k].Position, ids[k - 1].Position) << "rotation order";
            tSectorId id;
            EXPECT_EQ(ReadSector(*image, t, 3, &id), MadeSector(t, 3).Data) << t;
            // Only track 17 is expected to carry data mark FAh and the rest FBh, so a reader that
            // drops the mark fails on the last track.
            EXPECT_EQ(id.DataMark, t == 17 ? 0xFA : 0xFB) << t;
            EXPECT_EQ(id.SizeCode, 1);
            EXPECT_FALSE(id.DataCrcError || id.IdCrcError);
        }
        // One track past the end gives an empty list rather than an error.
        EXPECT_TRUE(image->Ids(18, 0).empty());
    }
}

TEST(DiskImages, SectorWritesGoInPlaceIntoTheFileAndSurviveReopening) {
    const auto sectors = MadeDisk(18);
    for (const auto& c : FormatCases) {
        SCOPED_TRACE(c.Name);
        tTempDir dir;
        const auto path = dir.Write("disk.dsk", c.Build(sectors));
        const auto before = tTempDir::Read(path);
        std::vector<uint8_t> data(256);
        // Byte i becomes A0h XOR i, so nearly all 256 bytes differ from what the sector held
        // before.
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(0xA0 ^ i);
        {
            auto image = Open(path);
            ASSERT_TRUE(image);
            tSectorId id;
            ReadSector(*image, 4, 7, &id);
            // WriteData gets the ID just read, so the write lands on track 4, sector 7 where the
            // image located it.
            ASSERT_TRUE(image->WriteData(id, data, 0xFB)) << image->Problem();
            // Already in the file while the image is still open.
            const auto after = tTempDir::Read(path);
            EXPECT_EQ(after.size(), before.size()) << "never truncated or grown by a sector write";
            size_t changed = 0;
            for (size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
            // At least 200 of the 256 bytes must change. The bound of 600 leaves room for a DMK
            // with doubled bytes, where 256 data bytes take 512 file bytes, plus the CRC.
            EXPECT_GT(changed, 200u);
            EXPECT_LT(changed, 600u) << "only the sector's own bytes (and its CRC) change";
        }
        // Opened again after the first image has gone out of scope, so the data must come from the
        // file.
        auto image = Open(path);
        EXPECT_EQ(ReadSector(*image, 4, 7), data);
        // Sectors 6 and 8 on either side must be unchanged, which catches a write at the wrong
        // offset or of the wrong length.
        EXPECT_EQ(ReadSector(*image, 4, 6), MadeSector(4, 6).Data);
        EXPECT_EQ(ReadSector(*image, 4, 8), MadeSector(4, 8).Data);
    }
}

TEST(DiskImages, WriteTrackFormatsOnEveryFormatAndGrowsTheImage) {
    // A format of track 18 (one past the end) and a re-format of track 2, 10 x 256, E5h.
    std::vector<tFormattedSector> track18, track2;
    for (int s : {0, 5, 1, 6, 2, 7, 3, 8, 4, 9}) { // interleaved, as FORMAT lays it down
        auto a = MadeSector(18, s);
        std::fill(a.Data.begin(), a.Data.end(), 0xE5);
        track18.push_back(a);
        auto b = MadeSector(2, s);
        std::fill(b.Data.begin(), b.Data.end(), 0xE5);
        track2.push_back(b);
    }
    for (const auto& c : FormatCases) {
        SCOPED_TRACE(c.Name);
        tTempDir dir;
        const auto path = dir.Write("disk.dsk", c.Build(MadeDisk(18)));
        {
            auto image = Open(path);
            // The disk was built with 18 tracks, so track 18 is one past the end and this write
            // must grow the image; the write to track 2 replaces a track in the middle.
            ASSERT_TRUE(image->WriteTrack(18, 0, FormatStream(track18))) << image->Problem();
            ASSERT_TRUE(image->WriteTrack(2, 0, FormatStream(track2))) << image->Problem();
        }
        auto image = Open(path);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Format(), c.Format) << "still detected after growing";
        // 19 tracks after reopening shows the growth reached the file.
        EXPECT_EQ(image->Tracks(), 19);
        for (int t : {2, 18}) {
            const auto ids = image->Ids(t, 0);
            ASSERT_EQ(ids.size(), 10u);
            // JV1 keeps no per-track sector order, so only the other formats must give back the
            // interleave, with sector 5 second.
            if (c.Format != tImageFormat::Jv1) {
                EXPECT_EQ(ids[1].Sector, 5) << "the interleave survives";
            }
            EXPECT_EQ(ReadSector(*image, t, 9), std::vector<uint8_t>(256, 0xE5));
        }
        // Track 3 follows track 2, so a re-format that spilled past its track would show here.
        EXPECT_EQ(ReadSector(*image, 3, 9), MadeSector(3, 9).Data) << "the next track untouched";
    }
}

TEST(DiskImages, FormatsBeyondEachLayoutAreRefusedWithAReason) {
    // JV1 takes only its own geometry; the others take 16 x 128 in single density.
    // Data bytes F7h-FEh would be control bytes to the controller: a format fills with E5h.
    std::vector<tFormattedSector> odd;
    // Sixteen sectors of 128 bytes numbered 1 to 16 on track 1.
    for (int s = 1; s <= 16; ++s) {
        odd.push_back(MadeSector(1, s, 128));
        std::fill(odd.back().Data.begin(), odd.back().Data.end(), 0xE5);
    }
    tTempDir dir;
    auto jv1 = Open(dir.Write("a.dsk", BuildJv1(MadeDisk(3))));
    // The refusal must name both the file and the format, and it must leave track 1 as it was.
    EXPECT_FALSE(jv1->WriteTrack(1, 0, FormatStream(odd)));
    EXPECT_NE(jv1->Problem().find("a.dsk"), std::string::npos) << jv1->Problem();
    EXPECT_NE(jv1->Problem().find("JV1"), std::string::npos) << jv1->Problem();
    EXPECT_EQ(ReadSector(*jv1, 1, 1), MadeSector(1, 1).Data) << "a refused format changes nothing";
    // Both formats are written to the same b.dsk; each pass's image is destroyed before the next
    // pass overwrites the file.
    for (auto bytes : {BuildJv3(MadeDisk(3)), BuildDmk(MadeDisk(3))}) {
        auto image = Open(dir.Write("b.dsk", bytes));
        ASSERT_TRUE(image->WriteTrack(1, 0, FormatStream(odd))) << image->Problem();
        EXPECT_EQ(image->Ids(1, 0).size(), 16u);
        EXPECT_EQ(ReadSector(*image, 1, 16), std::vector<uint8_t>(128, 0xE5));
        // Reopened asking for protection while the first image is still open, to show the
        // re-formatted track is in the file and track 2 is untouched.
        auto again = Open(dir / "b.dsk", true);
        EXPECT_EQ(again->Ids(1, 0).size(), 16u);
        EXPECT_EQ(ReadSector(*again, 2, 0), MadeSector(2, 0).Data);
    }
}

TEST(DiskImages, Jv3KeepsMarksDensitySizesAndItsProtectByte) {
    // Track 0 gets every data mark F8h to FBh and every size from 128 to 1024, so JV3 must keep
    // each sector's own mark and size.
    std::vector<tFormattedSector> sectors{MadeSector(0, 0, 256, 0xF8), MadeSector(0, 1, 128, 0xF9),
                                          MadeSector(0, 2, 512, 0xFA), MadeSector(0, 3, 1024, 0xFB)};
    auto dd = MadeSector(1, 0, 256, 0xFB);
    // Track 1 gets a double-density sector, and also a sector on side 1 through MadeSector's fifth
    // argument, which makes Sides() report 2.
    dd.Id.DoubleDensity = true;
    sectors.push_back(dd);
    sectors.push_back(MadeSector(1, 1, 256, 0xFB, 1));
    std::string problem;
    auto image = MakeDiskImage(BuildJv3(sectors), problem);
    ASSERT_TRUE(image) << problem;
    const auto ids = image->Ids(0, 0);
    ASSERT_EQ(ids.size(), 4u);
    const uint8_t marks[] = {0xF8, 0xF9, 0xFA, 0xFB};
    const uint16_t sizes[] = {256, 128, 512, 1024};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(ids[k].DataMark, marks[k]);
        EXPECT_EQ(ids[k].DataSize, sizes[k]);
        // The size code must map back to the same byte count through IbmSectorSize; for example,
        // 1024 bytes for the fourth sector.
        EXPECT_EQ(IbmSectorSize(ids[k].SizeCode), sizes[k]);
    }
    EXPECT_EQ(ReadSector(*image, 0, 3), MadeSector(0, 3, 1024).Data);
    EXPECT_TRUE(image->Ids(1, 0)[0].DoubleDensity);
    EXPECT_EQ(image->Sides(), 2);
    EXPECT_EQ(image->Ids(1, 1).size(), 1u);
    // The extra true on BuildJv3 sets the protect byte and must be reported as write protection,
    // as must a DMK built with its third flag true.
    auto locked = MakeDiskImage(BuildJv3(sectors, true), problem);
    EXPECT_TRUE(locked->WriteProtected());
    auto dmk = MakeDiskImage(BuildDmk(sectors, true, true), problem);
    EXPECT_TRUE(dmk->WriteProtected());
}

TEST(DiskImages, DmkReportsCrcErrorsAndSkipsPointersOutsideTheTrack) {
    // A two-track single-byte DMK. Track data starts at HeaderSize, and header bytes 2 and 3 hold
    // the track length, low byte first.
    auto bytes = BuildDmk(MadeDisk(2), true);
    const size_t track0 = tDmkImage::HeaderSize;
    const size_t length = bytes[2] | bytes[3] << 8;
    // Sector 4: one data byte changed behind the CRC's back.
    std::string problem;
    auto image = MakeDiskImage(bytes, problem);
    // The IDs of the intact bytes, taken before any byte is altered, are the baseline of 10.
    const auto ids = image->Ids(0, 0);
    // Each track begins with a table of two-byte pointers, one per sector, so sector 4's pointer
    // is at offset 8; it gives the ID field's place within the track.
    const uint16_t p4 = static_cast<uint16_t>(bytes[track0 + 8] | bytes[track0 + 9] << 8);
    // Starting past the ID field, the scan below stops at the first byte in F8h to FBh, the data
    // mark. Ten bytes after it one data byte is flipped, and the CRC is left as it was.
    size_t mark = track0 + p4 + 7;
    while (bytes[mark] < 0xF8 || bytes[mark] > 0xFB) ++mark;
    bytes[mark + 10] ^= 0x01;
    // Sector 5's ID pointer past the track's end, sector 6's ID track byte spoilt.
    bytes[track0 + 10] = static_cast<uint8_t>(length + 4);
    // Sector 5's pointer, at offset 10, now points four bytes past the track length, outside the
    // track.
    bytes[track0 + 11] = static_cast<uint8_t>((length + 4) >> 8);
    const uint16_t p6 = static_cast<uint16_t>(bytes[track0 + 12] | bytes[track0 + 13] << 8);
    // Flips a bit in the track byte of sector 6's ID, one past where the pointer points, so that
    // ID's CRC no longer matches.
    bytes[track0 + p6 + 1] ^= 0x40;
    auto spoilt = MakeDiskImage(bytes, problem);
    ASSERT_TRUE(spoilt) << problem;
    const auto got = spoilt->Ids(0, 0);
    // Without sector 5 the list has 9 entries: index 4 is still sector 4, and index 5 is now
    // sector 6, which is why those two indexes carry the data and ID CRC errors.
    ASSERT_EQ(got.size(), 9u) << "the pointer outside the track is left out";
    EXPECT_TRUE(got[4].DataCrcError);
    EXPECT_FALSE(got[3].DataCrcError);
    EXPECT_TRUE(got[5].IdCrcError);
    EXPECT_EQ(ids.size(), 10u);
}

TEST(DiskImages, BadFilesAreRefusedNamingFileAndReasonOrReadAsFarAsSound) {
    auto jv3 = BuildJv3(MadeDisk(3));
    auto dmk = BuildDmk(MadeDisk(3));
    // Says is searched for in the problem text when the file is refused, and in the image's Notice
    // when it opens anyway.
    struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
        bool Opens;
        int Tracks;
        const char* Says; // in the problem (refused) or the notice (opened)
    } cases[] = {
        {"odd size", std::vector<uint8_t>(1000, 0x11), false, 0, "1000 bytes"},
        {"empty file: a blank JV1", {}, true, 0, ""},
        {"JV1 with a partial track", std::vector<uint8_t>(2560 * 2 + 512, 0), true, 3, "incomplete"},
        {"oversized", std::vector<uint8_t>(17u << 20, 0), false, 0, "too large"},
        {"JV3 cut inside its data", std::vector<uint8_t>(jv3.begin(), jv3.end() - 300), true, 3, "past the end"},
        {"JV3 cut inside its headers", std::vector<uint8_t>(jv3.begin(), jv3.begin() + 5001), false, 0, "5001 bytes"},
        {"DMK track length 0", [&] { auto b = dmk; b[2] = b[3] = 0; b.push_back(1); return b; }(), false, 0, "track length 0"},
        {"DMK absurd track length", [&] { auto b = dmk; b[3] = 0x7F; b.push_back(1); return b; }(), false, 0, "out of range"},
        {"DMK more tracks than the file holds", [&] { auto b = dmk; b[1] = 40; return b; }(), true, 3, "the file holds 3"},
    };
    // One JV1 track is 2560 bytes (10 x 256), so the partial file is two tracks plus 512 bytes and
    // opens as 3 tracks. 17u << 20 is 17 MiB, which must be refused as too large. The DMK cases
    // alter header bytes 1 to 3, and a header count of 40 tracks is cut back to the 3 the file
    // holds.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        tTempDir dir;
        const auto path = dir.Write("bad.dsk", c.Bytes);
        std::string problem;
        auto image = OpenDiskImage(path, false, problem);
        EXPECT_EQ(image != nullptr, c.Opens) << problem;
        if (image) {
            EXPECT_EQ(image->Tracks(), c.Tracks);
            EXPECT_NE(image->Notice.find(c.Says), std::string::npos) << image->Notice;
            // Reads every ID that has data on tracks 0 to 39, so an image that opened despite
            // damage must still keep every read inside its buffers.
            for (int t = 0; t < 40; ++t)
                for (const auto& id : image->Ids(t, 0)) {
                    std::vector<uint8_t> data(id.DataSize);
                    if (id.HasData) image->ReadData(id, data); // in bounds, under the sanitizers too
                }
        } else {
            // A refusal must name the file as well as give the reason.
            EXPECT_NE(problem.find("bad.dsk"), std::string::npos) << problem;
            EXPECT_NE(problem.find(c.Says), std::string::npos) << problem;
        }
    }
}

TEST(DiskImages, ASecondOpenerAndAReadOnlyFileGetTheImageWriteProtected) {
    tTempDir dir;
    const auto path = dir.Write("disk.dsk", BuildJv1(MadeDisk(2)));
    // The first opener holds a lock on the file. A second open of the same path still succeeds,
    // but it comes back write protected with an "in use" notice.
    auto first = Open(path);
    EXPECT_FALSE(first->WriteProtected());
    auto second = Open(path);
    EXPECT_TRUE(second->WriteProtected());
    EXPECT_NE(second->Notice.find("in use"), std::string::npos) << second->Notice;
    // Releasing the first image drops the lock, so the third open is writable; the third and
    // second are released before the read-only part.
    first.reset();
    auto third = Open(path);
    EXPECT_FALSE(third->WriteProtected()) << "the lock goes with the first image";
    third.reset();
    second.reset();

    const auto locked = dir.Write("ro.dsk", BuildJv1(MadeDisk(2)));
    // With only the owner's read bit left, opening for writing fails and the image falls back to
    // write protected; root ignores mode bits, hence the check of the effective user.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
    auto readOnly = Open(locked);
    if (::geteuid() != 0) { // root writes anything
        EXPECT_TRUE(readOnly->WriteProtected());
        EXPECT_NE(readOnly->Notice.find("ro.dsk"), std::string::npos);
    }
    // The path is free again here, so this protection comes only from the caller's request.
    auto asked = Open(path, true);
    EXPECT_TRUE(asked->WriteProtected());
}

TEST(DiskImages, AFailedHostWriteIsReportedNamingTheFile) {
    tTempDir dir;
    const auto path = dir.Write("disk.dsk", BuildJv1(MadeDisk(3)));
    auto image = Open(path);
    tSectorId id;
    // On this 3-track JV1, track 2 sector 0 starts at byte 5120 (two tracks of 2560), well past
    // the 1000-byte limit set below.
    ReadSector(*image, 2, 0, &id);
    // The host refuses writes past 1,000 bytes, as a full disk would refuse them.
    const auto old = ::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool wrote = image->WriteData(id, std::vector<uint8_t>(256, 0x55), 0xFB);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, old);
    EXPECT_FALSE(wrote);
    EXPECT_NE(image->Problem().find("disk.dsk"), std::string::npos) << image->Problem();
    // After the failed write the sector reads as before, so the image's memory did not take data
    // the file refused.
    EXPECT_EQ(ReadSector(*image, 2, 0), MadeSector(2, 0).Data) << "memory shows what the file holds";
}
