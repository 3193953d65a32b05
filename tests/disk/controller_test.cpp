/*
 * Tests the floppy controller model tFd1771 and the expansion interface by driving them the way a
 * program would, with an explicit cycle clock. tBench wraps the controller: register 0 takes
 * commands and gives status, registers 1, 2 and 3 hold track, sector and data, and every access
 * moves Now on by 20 cycles. Disks built by MadeDisk are turned into JV1, JV3 or DMK images,
 * either in memory or in temporary files. The tests then check status bits, register values, head
 * position, interrupts, timing and the bytes that reach the image. The expansion interface tests
 * reach the same controller, its clock and its latches through memory-mapped addresses.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include "disk/crc16.h"
#include "disk/expansion_interface.h"
#include "memory/memory.h"
#include "disk/image_formats.h"
#include "disk_fixture.h"
#include "machine/temp_dir.h"

using namespace kelvane;
using namespace kelvane::testing;

namespace {

// The controller as a Model I program drives it: registers written and polled a
// few dozen cycles apart, data moved when status bit 1 shows DRQ.
struct tBench {
    // Now is the cycle count handed to every register access and Select; LastStatus keeps the most
    // recent status so loops can test DRQ without reading status a second time.
    tFd1771 Fdc;
    uint64_t Now = 1000;
    uint8_t LastStatus = 0;

    // An ASSERT in this helper returns only from the helper, so a test whose disk fails to build
    // carries on with an empty drive.
    void Insert(int drive, std::vector<uint8_t> bytes) {
        std::string problem;
        Fdc.Drives[drive].Image = MakeDiskImage(std::move(bytes), problem);
        ASSERT_TRUE(Fdc.Drives[drive].Image) << problem;
    }
    // The argument is a drive mask: 1 selects drive 0 and 2 selects drive 1, as the motor test
    // shows. Each call also retriggers the motor one-shot.
    void Select(uint8_t drives = 1) { Fdc.Select(drives, Now += 20); }
    void Command(uint8_t command) { Fdc.Write(0, command, Now += 20); }
    void Set(int reg, uint8_t value) { Fdc.Write(reg, value, Now += 20); }
    uint8_t Get(int reg) { return Fdc.Read(reg, Now += 20); }
    uint8_t Status() { return LastStatus = Get(0); }
    // Polls until not busy; returns the final status.
    uint8_t Wait() {
        while (Status() & fdc::Busy) Now += 200;
        // Returns the status that ended the loop rather than reading it again.
        return LastStatus;
    }
    // Takes every byte offered until the command ends.
    std::vector<uint8_t> ReadAll() {
        // Each pass reads status and, only when DRQ is set, the data register. Each read costs 20
        // cycles, so a byte is taken within a few dozen cycles of being offered.
        std::vector<uint8_t> bytes;
        while (Status() & fdc::Busy)
            if (LastStatus & fdc::Drq) bytes.push_back(Get(3));
        return bytes;
    }
    // Gives bytes as they are asked for until the command ends.
    void WriteAll(const std::vector<uint8_t>& bytes) {
        // Once the given bytes run out, any further request is answered with E5, so an empty
        // vector still answers every DRQ.
        size_t next = 0;
        while (Status() & fdc::Busy)
            if (LastStatus & fdc::Drq) Set(3, next < bytes.size() ? bytes[next++] : 0xE5);
    }
    // 0x88 is the read command these tests use; the track and sector registers are loaded before
    // the command is written.
    std::vector<uint8_t> ReadSector(uint8_t track, uint8_t sector, uint8_t command = 0x88) {
        Set(1, track);
        Set(2, sector);
        Command(command);
        return ReadAll();
    }
};

// MadeDisk orders sectors track by track, ten per track, so index 12 is track 1 sector 2. Track 1
// gets sectors with marks F8 and F9 and one double-density sector, which a JV3 image can record.
std::vector<tFormattedSector> Jv3Mixed() {
    auto sectors = MadeDisk(3);
    sectors[12].Id.DataMark = 0xF8;  // track 1 sector 2
    sectors[13].Id.DataMark = 0xF9;  // track 1 sector 3
    sectors[14].Id.DoubleDensity = true; // track 1 sector 4
    return sectors;
}

} // namespace

TEST(Fd1771, TypeOneCommandsMoveHeadAndRegistersWithTheirStatus) {
    struct {
        const char* Name;
        int Head;          // physical track before
        uint8_t Track, Data, Command;
        uint8_t TrackAfter;
        int HeadAfter;
        // The index pulse bit depends on where the disk has turned, so it is masked off before
        // comparing.
        uint8_t Status;    // all bits but index pulse
    } cases[] = {
        {"restore", 5, 5, 0, 0x08, 0, 0, fdc::HeadLoaded | fdc::TrackZero},
        {"restore, head unloaded", 5, 5, 0, 0x00, 0, 0, fdc::TrackZero},
        {"seek with verify", 0, 0, 2, 0x1C, 2, 2, fdc::HeadLoaded},
        {"seek past the image: verify fails", 0, 0, 30, 0x1C, 30, 30, fdc::HeadLoaded | fdc::SeekError},
        {"seek with a wrong track register: verify fails", 1, 0, 2, 0x1C, 2, 3, fdc::HeadLoaded | fdc::SeekError},
        {"step in with update", 1, 1, 0, 0x58, 2, 2, fdc::HeadLoaded},
        {"step out without update", 2, 2, 0, 0x68, 2, 1, fdc::HeadLoaded},
        {"step out at track 0", 0, 0, 0, 0x78, 255, 0, fdc::HeadLoaded | fdc::TrackZero},
        {"step in with update and verify", 0, 0, 0, 0x5C, 1, 1, fdc::HeadLoaded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        tBench b;
        b.Insert(0, BuildJv1(MadeDisk(3)));
        b.Fdc.Drives[0].Head = c.Head;
        b.Select();
        b.Set(1, c.Track);
        b.Set(3, c.Data);
        b.Command(c.Command);
        EXPECT_TRUE(b.Status() & fdc::Busy) << "busy from the moment the command is written";
        // Jumps the controller ahead far enough for every case to finish, yet short of
        // MotorCycles, after which the motor test shows the drive going not ready.
        b.Now += 2 * fdc::MotorCycles / 3;
        b.Fdc.Advance(b.Now);
        EXPECT_TRUE(b.Fdc.Interrupt()) << "INTRQ at the end";
        EXPECT_EQ(b.Wait() & ~fdc::IndexPulse, c.Status);
        EXPECT_EQ(b.Get(1), c.TrackAfter);
        EXPECT_EQ(b.Fdc.Drives[0].Head, c.HeadAfter);
        EXPECT_FALSE(b.Fdc.Interrupt()) << "reading the status clears INTRQ";
    }
}

// 0x10 | rate seeks from track 0 to track 10 held in the data register, with rate 0 taking 12 ms
// per step and rate 3 taking 40 ms.
TEST(Fd1771, StepsTakeTheirRateAndVerifyItsSettleTime) {
    for (int rate : {0, 3}) {
        tBench b;
        b.Insert(0, BuildJv1(MadeDisk(40)));
        b.Select();
        b.Set(3, 10);
        const uint64_t start = b.Now;
        b.Command(static_cast<uint8_t>(0x10 | rate));
        b.Wait();
        // For rate 3, 10 steps of 40 ms give 400 ms of cycles. The 2000-cycle margin covers Wait
        // polling in 220-cycle steps.
        const uint64_t expected = 10 * (rate == 3 ? 40 : 12) * fdc::MillisecondCycles;
        EXPECT_GE(b.Now - start, expected);
        EXPECT_LT(b.Now - start, expected + 2000);
    }
}

// Status bits 5 and 6 report the data mark: 0x60 for F8 and 0x40 for F9, while FB gives 0. A
// sector that cannot be found gives NotFound and no data.
TEST(Fd1771, ReadSectorReportsDataMarksErrorsAndNotReady) {
    struct {
        const char* Name;
        uint8_t Track, Sector;
        uint8_t Status; // after the command, DRQ and busy clear
        size_t Bytes;
    } cases[] = {
        {"plain sector", 1, 1, 0x00, 256},
        {"F8 mark", 1, 2, 0x60, 256},
        {"F9 mark", 1, 3, 0x40, 256},
        {"double-density sector: not found", 1, 4, fdc::NotFound, 0},
        {"no such sector", 1, 12, fdc::NotFound, 0},
        {"track register disagrees with the ID", 2, 1, fdc::NotFound, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        tBench b;
        b.Insert(0, BuildJv3(Jv3Mixed()));
        b.Select();
        b.Set(3, 1);
        // Seeks to track 1 first, so the head and the track register agree unless a case changes
        // the register.
        b.Command(0x18);
        b.Wait();
        // Timing starts after the seek, so only the read command counts toward the two revolutions
        // a not-found search must take.
        const uint64_t start = b.Now;
        const auto data = b.ReadSector(c.Track, c.Sector);
        EXPECT_EQ(b.LastStatus, c.Status);
        ASSERT_EQ(data.size(), c.Bytes);
        if (c.Bytes) {
            EXPECT_EQ(data, MadeSector(1, c.Sector).Data);
        }
        if (c.Status & fdc::NotFound) {
            EXPECT_GE(b.Now - start, 2 * fdc::RevolutionCycles) << "two revolutions";
        }
    }
}

// MadeDisk gives track 17 the FA mark; through a JV1 image that sector reads with status 0x20.
TEST(Fd1771, DirectoryTrackOfJv1ReadsWithMarkFA) {
    tBench b;
    b.Insert(0, BuildJv1(MadeDisk(18)));
    b.Select();
    b.Set(3, 17);
    b.Command(0x18);
    b.Wait();
    EXPECT_EQ(b.ReadSector(17, 0), MadeSector(17, 0).Data);
    EXPECT_EQ(b.LastStatus, 0x20) << "FA shows as bit 5, as the real chip reports it";
}

TEST(Fd1771, DataCrcErrorAndSlowReaderLoseData) {
    tBench b;
    auto bytes = BuildDmk(MadeDisk(1));
    // Offset 0x300 past the header falls in the data of a sector on the only track. All ten
    // sectors are read, and at least one must report a CRC error.
    bytes[tDmkImage::HeaderSize + 0x300] ^= 0xFF; // inside some sector's data
    b.Insert(0, bytes);
    b.Select();
    bool sawCrc = false;
    for (uint8_t s = 0; s < 10; ++s) {
        b.ReadSector(0, s);
        sawCrc = sawCrc || (b.LastStatus & fdc::CrcError);
    }
    EXPECT_TRUE(sawCrc);

    // A program that takes one byte and then looks away too long.
    b.Set(1, 0);
    b.Set(2, 1);
    b.Command(0x88);
    while (!(b.Status() & fdc::Drq)) b.Now += 50;
    b.Get(3);
    b.Now += 20 * fdc::ByteCycles;
    const auto rest = b.ReadAll();
    EXPECT_EQ(b.LastStatus & fdc::LostData, fdc::LostData);
    EXPECT_LT(rest.size(), 255u);
}

TEST(Fd1771, WriteSectorReachesTheFileBeforeDoneAndWritesTheMark) {
    tTempDir dir;
    // A JV3 image in a real file, so the written sector can be checked through a second handle
    // opened on the same path.
    const auto path = dir.Write("disk.dsk", BuildJv3(MadeDisk(3)));
    tBench b;
    std::string problem;
    b.Fdc.Drives[0].Image = OpenDiskImage(path, false, problem);
    ASSERT_TRUE(b.Fdc.Drives[0].Image) << problem;
    b.Select();
    b.Set(3, 2);
    b.Command(0x18);
    b.Wait();
    std::vector<uint8_t> data(256);
    // i ^ 0x5A differs from the PatternByte contents, so reading back the old sector would fail
    // the check.
    for (size_t i = 0; i < 256; ++i) data[i] = static_cast<uint8_t>(i ^ 0x5A);
    b.Set(2, 6);
    b.Command(0xA9); // write sector, mark FA
    b.WriteAll(data);
    EXPECT_EQ(b.LastStatus, 0x00);
    // In the file already: a second reader sees it.
    auto other = OpenDiskImage(path, true, problem);
    ASSERT_TRUE(other);
    tSectorId found;
    for (const auto& id : other->Ids(2, 0))
        if (id.Sector == 6) found = id;
    std::vector<uint8_t> back(256);
    other->ReadData(found, back);
    EXPECT_EQ(back, data);
    EXPECT_EQ(found.DataMark, 0xFA);
    EXPECT_EQ(b.ReadSector(2, 6), data);
    EXPECT_EQ(b.LastStatus, 0x20);
}

// Each case must leave track 0 sector 3 with its MadeSector contents; only the cases that insert a
// disk can look at it.
TEST(Fd1771, WriteFailuresProtectionAndNotReady) {
    struct {
        const char* Name;
        bool Protected, Insert, Select, Supply;
        uint8_t Command;
        uint8_t Status;
    } cases[] = {
        {"write protected sector write", true, true, true, true, 0xA8, fdc::WriteProtect},
        {"write protected format", true, true, true, true, 0xF0, fdc::WriteProtect},
        {"no disk", false, false, true, true, 0xA8, fdc::NotReady},
        {"drive not selected", false, true, false, true, 0x88, fdc::NotReady},
        {"no first byte: nothing written", false, true, true, false, 0xA8, fdc::LostData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        tBench b;
        if (c.Insert) b.Insert(0, BuildJv1(MadeDisk(2)));
        if (c.Protected) b.Fdc.Drives[0].Image->SetUserProtect(true);
        if (c.Select) b.Select();
        b.Set(1, 0);
        b.Set(2, 3);
        b.Command(c.Command);
        // Supply answers any DRQ with E5 filler; the case without it never gives a first byte and
        // must end in LostData with nothing written.
        if (c.Supply) b.WriteAll({});
        EXPECT_EQ(b.Wait() & ~fdc::IndexPulse, c.Status);
        if (c.Insert) {
            // MadeDisk lays out sectors 0 to 9 in order, so ID index 3 is sector 3.
            tSectorId id = b.Fdc.Drives[0].Image->Ids(0, 0)[3];
            std::vector<uint8_t> data(256);
            b.Fdc.Drives[0].Image->ReadData(id, data);
            EXPECT_EQ(data, MadeSector(0, 3).Data) << "the sector is unchanged";
        }
    }
}

TEST(Fd1771, HostWriteFailureBecomesWriteFaultWithAMessage) {
    tTempDir dir;
    const auto path = dir.Write("disk.dsk", BuildJv1(MadeDisk(2)));
    tBench b;
    std::string problem, said;
    b.Fdc.Drives[0].Image = OpenDiskImage(path, false, problem);
    ASSERT_TRUE(b.Fdc.Drives[0].Image) << problem;
    b.Fdc.OnMessage = [&](const std::string& text) { said = text; };
    b.Select();
    b.Set(3, 1);
    b.Command(0x18);
    b.Wait();
    // The host refuses writes past 1,000 bytes, as a full disk would.
    const auto old = ::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    b.Set(2, 3);
    b.Command(0xA8);
    b.WriteAll(std::vector<uint8_t>(256, 0x55));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, old);
    EXPECT_EQ(b.LastStatus, fdc::WriteFault);
    EXPECT_NE(said.find("disk.dsk"), std::string::npos) << said;
    // The failed write leaves the old sector contents in the file.
    EXPECT_EQ(b.ReadSector(1, 3), MadeSector(1, 3).Data) << "what the file holds";
}

// Seeks to track 3 without verify and presets the sector register to 0x77, so its change to 3 can
// only come from Read Address (0xC0).
TEST(Fd1771, ReadAddressGivesTheNextIdAndPutsItsTrackInTheSectorRegister) {
    tBench b;
    b.Insert(0, BuildDmk(MadeDisk(4)));
    b.Select();
    b.Set(3, 3);
    b.Command(0x10);
    b.Wait();
    b.Set(2, 0x77);
    b.Command(0xC0);
    const auto id = b.ReadAll();
    ASSERT_EQ(id.size(), 6u);
    EXPECT_EQ(id[0], 3);
    EXPECT_EQ(id[1], 0);
    EXPECT_LT(id[2], 10);
    EXPECT_EQ(id[3], 1);
    // The ID CRC covers the FE address mark and the four ID bytes, and the controller sends it
    // high byte first.
    const uint8_t field[] = {0xFE, id[0], id[1], id[2], id[3]};
    const uint16_t crc = Crc16(field);
    EXPECT_EQ(id[4], crc >> 8);
    EXPECT_EQ(id[5], crc & 0xFF);
    EXPECT_EQ(b.Get(2), 3);
    EXPECT_EQ(b.LastStatus, 0x00);
}

TEST(Fd1771, WriteTrackFormatsAndReadTrackShowsTheMarks) {
    tTempDir dir;
    // An empty file is taken as a blank JV1; formatting one track of ten 256-byte sectors grows it
    // to 2560 bytes.
    const auto path = dir.Write("blank.dsk", {});
    tBench b;
    std::string problem;
    b.Fdc.Drives[0].Image = OpenDiskImage(path, false, problem);
    ASSERT_TRUE(b.Fdc.Drives[0].Image) << problem;
    std::vector<tFormattedSector> track;
    for (int s = 0; s < 10; ++s) {
        track.push_back(MadeSector(0, s));
        std::fill(track.back().Data.begin(), track.back().Data.end(), 0xE5);
    }
    b.Select();
    b.Command(0x08);
    b.Wait();
    b.Command(0xF4);
    b.WriteAll(FormatStream(track));
    EXPECT_EQ(b.LastStatus, 0x00);
    EXPECT_EQ(std::filesystem::file_size(path), 2560u) << "a blank JV1 grows by the formatted track";
    EXPECT_EQ(b.ReadSector(0, 9), std::vector<uint8_t>(256, 0xE5));
    // Read Track (0xE4) gives the raw track, including gaps, so it runs past 3000 bytes, with ten
    // FE ID marks and one FC index mark.
    b.Command(0xE4);
    const auto raw = b.ReadAll();
    EXPECT_GT(raw.size(), 3000u);
    EXPECT_EQ(std::count(raw.begin(), raw.end(), 0xFE), 10);
    EXPECT_EQ(std::count(raw.begin(), raw.end(), 0xFC), 1);

    // A geometry JV1 cannot hold: refused as a write fault with a message naming the file.
    std::string said;
    b.Fdc.OnMessage = [&](const std::string& text) { said = text; };
    // Nine sectors make a track geometry JV1 cannot hold.
    track.pop_back();
    b.Command(0xF4);
    b.WriteAll(FormatStream(track));
    EXPECT_EQ(b.LastStatus, fdc::WriteFault);
    EXPECT_NE(said.find("blank.dsk"), std::string::npos) << said;
}

TEST(Fd1771, ForceInterruptEndsCommandsAndArmsItsConditions) {
    tBench b;
    b.Insert(0, BuildJv1(MadeDisk(2)));
    b.Select();
    b.Set(1, 0);
    // Sector 44 is not on the disk, so the read keeps searching until D0 cuts it off.
    b.Set(2, 44); // not there: a long search
    b.Command(0x88);
    b.Command(0xD0);
    EXPECT_EQ(b.Status() & fdc::Busy, 0);
    // Three revolutions would have been long enough for the abandoned search to end in NotFound,
    // yet no interrupt follows.
    b.Now += 3 * fdc::RevolutionCycles;
    b.Fdc.Advance(b.Now);
    EXPECT_FALSE(b.Fdc.Interrupt()) << "D0 ends without an interrupt";

    b.Command(0xD8);
    EXPECT_TRUE(b.Fdc.Interrupt()) << "D8 interrupts at once";
    // Reading status clears the D8 interrupt before D4 is tried.
    b.Status();
    b.Command(0xD4);
    EXPECT_FALSE(b.Fdc.Interrupt());
    const uint64_t next = b.Fdc.NextEvent();
    EXPECT_GT(next, b.Now);
    EXPECT_LE(next, b.Now + fdc::RevolutionCycles);
    b.Fdc.Advance(next);
    EXPECT_TRUE(b.Fdc.Interrupt()) << "D4 interrupts at the index pulse";
    EXPECT_EQ(b.Status() & (fdc::Busy | fdc::TrackZero), fdc::TrackZero) << "a type I status once idle";
}

TEST(Fd1771, MotorOneShotRunsOutAfterAboutThreeSeconds) {
    tBench b;
    b.Insert(1, BuildJv1(MadeDisk(2)));
    // Drive 1 has the disk, selected through mask 2. The drive stays ready until MotorCycles after
    // the select; checks are made 1000 cycles before and 1000 cycles after that point.
    b.Select(2);
    EXPECT_FALSE(b.Status() & fdc::NotReady);
    b.Now += fdc::MotorCycles - 1000;
    EXPECT_FALSE(b.Status() & fdc::NotReady);
    b.Now += 2000;
    EXPECT_TRUE(b.Status() & fdc::NotReady);
    b.Select(2);
    EXPECT_FALSE(b.Status() & fdc::NotReady) << "a new select retriggers it";
    b.Select(1);
    EXPECT_TRUE(b.Status() & fdc::NotReady) << "drive 0 is empty";
}

TEST(ExpansionInterface, ClockStatusAcknowledgeMirrorsAndAbsentController) {
    tInterruptLines lines;
    tExpansionInterface ei;
    std::string problem;
    // A controller counts as present only if drive 0 holds a disk at power-on; otherwise its
    // registers at 0x37EC read 0xFF.
    ei.PowerOn(0);
    ei.Connect(lines);
    EXPECT_EQ(ei.Read(0x37EC, 10), 0xFF) << "no disk in drive 0 at power-on: no controller";
    EXPECT_EQ(ei.Read(0x37E0, 10), ei::IdleStatus);
    EXPECT_EQ(ei.Read(0x37E4, 10), 0xFF);
    EXPECT_EQ(lines.NextEventAt(), ei::ClockCycles) << "the next tick is scheduled";
    // 0x37F1 reads the same latch as 0x37E0. The pending clock tick shows as 0xBF, which differs
    // from the acknowledged 0x3F only in bit 7.
    EXPECT_EQ(ei.Read(0x37F1, ei::ClockCycles + 5), 0xBF) << "a pending tick, through a mirror";
    EXPECT_EQ(ei.Read(0x37E0, ei::ClockCycles + 10), 0x3F) << "the read acknowledged it";
    // By 40 clock periods a new tick is pending again.
    EXPECT_EQ(ei.Read(0x37E0, 40 * ei::ClockCycles), 0xBF);

    ei.Controller.Drives[0].Image = MakeDiskImage(BuildJv1(MadeDisk(2)), problem);
    // Powering on again with a disk in drive 0 is what makes the controller present.
    ei.PowerOn(41 * ei::ClockCycles);
    EXPECT_TRUE(ei.ControllerPresent());
    uint64_t now = 41 * ei::ClockCycles + 100;
    ei.Write(0x37E1, 0x01, now);
    // 0x37FE reaches the sector register, which reads back at 0x37EE, two above the command
    // address 0x37EC.
    ei.Write(0x37FE, 0x05, now + 20); // sector register through the mirror
    EXPECT_EQ(ei.Read(0x37EE, now + 40), 0x05);
    // D8 interrupts at once, setting ControllerBit in the latch at 0x37E0 until the controller's
    // status is read.
    ei.Write(0x37EC, 0xD8, now + 60);
    EXPECT_EQ(ei.Read(0x37E0, now + 80) & ei::ControllerBit, ei::ControllerBit);
    ei.Read(0x37EC, now + 100);
    EXPECT_EQ(ei.Read(0x37E0, now + 120) & ei::ControllerBit, 0) << "reading the status cleared it";
    ei.Write(0x37E4, 0x01, now);
    EXPECT_EQ(ei.CassetteSelect, 1);
}

TEST(ExpansionInterface, RaisesAndLowersTheInterruptLineThroughMemory) {
    tInterruptLines lines;
    tKeyboardState keys;
    tMemory memory{keys};
    tExpansionInterface ei;
    ei.PowerOn(0);
    ei.Connect(lines);
    memory.Expansion = &ei;
    EXPECT_FALSE(lines.IntRaised());
    // The deadline's service at the tick raises the clock's source; the read lowers it.
    auto& counter = const_cast<int32_t&>(lines.CycleCounter());
    counter = static_cast<int32_t>(ei::ClockCycles + 1);
    ASSERT_TRUE(lines.EventDue());
    lines.ServiceDevices();
    EXPECT_EQ(lines.Sources(), IntClock);
    // Reading the latch through memory acknowledges the tick and lowers the INT line.
    EXPECT_EQ(memory.ReadByte(0x37E0), 0xBF);
    EXPECT_FALSE(lines.IntRaised());
    // Without a disk at power-on the controller is absent, so its address reads 0xFF through
    // memory as well.
    EXPECT_EQ(memory.ReadByte(0x37EC), 0xFF);
    EXPECT_EQ(memory.ReadByte(0x37E8), PrinterReadyStatus);
    EXPECT_EQ(memory.ReadByte(0x37F8), PrinterReadyStatus) << "the printer port's mirror";
}
