/*
 * Tests disk booting on a whole machine. The fixture brings up a plain machine, InsertDisk puts an
 * image file into a drive, and BootFromDisk loads the first sector into memory and jumps to it.
 * The tests check that nothing changes without a disk in drive 0, what the boot leaves in RAM and
 * on the clock, the Expansion Interface's 40 Hz interrupts, and the messages when a drive number,
 * a file or a second use of one file is refused.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "disk/image_convert.h"
#include "machine/disk_drives.h"
#include <algorithm>
#include "machine/machine.h"
#include "machine/scripted_host.h"
#include "machine/temp_dir.h"

using namespace kelvane;
using namespace kelvane::testing;

namespace {

// Two tracks of ten 256-byte sectors, where byte i of track t, sector s is t*10 + s + i (mod 256).
// Track 0 sector 0 therefore holds 00h to FFh, and sector 1 starts with 01h.
std::vector<uint8_t> BootableJv1() {
    std::vector<tFormattedSector> sectors;
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < 10; ++s) {
            tFormattedSector sector;
            sector.Id.Track = static_cast<uint8_t>(t);
            sector.Id.Sector = static_cast<uint8_t>(s);
            for (int i = 0; i < 256; ++i) sector.Data.push_back(static_cast<uint8_t>(t * 10 + s + i));
            sectors.push_back(sector);
        }
    return BuildJv1(sectors);
}

// Each test gets a fresh machine with no program files loaded, and its own temporary directory.
struct DiskBoot : ::testing::Test {
    tScriptedHost host;
    tMachine machine{host};
    tTempDir dir;
    void SetUp() override {
        const std::vector<std::filesystem::path> none;
        InitMachine(machine, none);
    }
};

} // namespace

TEST_F(DiskBoot, WithoutADiskTheMachineIsUnchangedAndStartsBasic) {
    EXPECT_EQ(machine.Memory.Expansion, nullptr) << "nothing cabled until a disk goes in";
    EXPECT_FALSE(BootFromDisk(machine));
    std::string message;
    ASSERT_TRUE(InsertDisk(machine, 1, dir.Write("b.dsk", BootableJv1()), false, message)) << message;
    // PC is set to 0 so that any jump by a failed boot would show.
    machine.Cpu.PC = 0;
    EXPECT_FALSE(BootFromDisk(machine)) << "drive 0 empty at power-on: no controller";
    // 37ECh reads FFh, the open bus, while no controller is attached.
    EXPECT_EQ(machine.Memory.ReadByte(0x37EC), 0xFF);
    EXPECT_EQ(machine.Cpu.PC, 0);
}

TEST_F(DiskBoot, BootReadsTrackZeroSectorZeroThroughTheControllerAndJumpsTo4200h) {
    std::string message;
    ASSERT_TRUE(InsertDisk(machine, 0, dir.Write("a.dsk", BootableJv1()), false, message)) << message;
    const uint64_t before = machine.Control.Interrupts.Now();
    ASSERT_TRUE(BootFromDisk(machine));
    EXPECT_EQ(machine.Cpu.PC, 0x4200);
    // Byte i at 4200h + i must equal i, as in BootableJv1's track 0 sector 0.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(machine.Memory.Ram[0x4200 + i], static_cast<uint8_t>(i)) << i;
    // 4300h would hold 01h if sector 1 had been loaded after sector 0.
    EXPECT_EQ(machine.Memory.Ram[0x4300], 0x00) << "one sector only";
    // The test treats 1774080 cycles as one emulated second, and the boot must move the interrupt
    // clock past it.
    EXPECT_GT(machine.Control.Interrupts.Now() - before, 1774080u) << "the boot's second passed on the machine's clock";
    EXPECT_NE(machine.Memory.ReadByte(0x37EC), 0xFF) << "the controller answers";
}

TEST_F(DiskBoot, TheFreeDosBootSectorLoads) {
    // Skipped when the shared disk is missing. The disk is copied so the test never writes to it,
    // and owner write is added because the source may be read-only.
    const auto shared = std::filesystem::path(KELVANE_SOURCE_DIR) / ".." / "shared" / "disks" / "ld1-531.dsk";
    if (!std::filesystem::exists(shared)) GTEST_SKIP() << "no test disk at " << shared;
    const auto copy = dir / "ld1.dsk";
    std::filesystem::copy_file(shared, copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    std::string message;
    ASSERT_TRUE(InsertDisk(machine, 0, copy, false, message)) << message;
    ASSERT_TRUE(BootFromDisk(machine));
    EXPECT_EQ(machine.Memory.Ram[0x4200], 0x00);
    EXPECT_EQ(machine.Memory.Ram[0x4201], 0xFE);
    EXPECT_EQ(machine.Memory.Ram[0x4202], 0x11) << "directory on track 17";
}

TEST_F(DiskBoot, InsertRefusesBadDrivesAndFilesNamingThem) {
    std::string message;
    // Drive 4 is outside the range 0 to 3, and the message must name it.
    EXPECT_FALSE(InsertDisk(machine, 4, dir.Write("a.dsk", BootableJv1()), false, message));
    EXPECT_NE(message.find("drive 4"), std::string::npos);
    // 777 bytes fits no layout, and a missing file must be refused too; each message must name the
    // file.
    EXPECT_FALSE(InsertDisk(machine, 0, dir.Write("junk.dsk", std::vector<uint8_t>(777, 1)), false, message));
    EXPECT_NE(message.find("junk.dsk"), std::string::npos) << message;
    EXPECT_FALSE(InsertDisk(machine, 0, dir / "missing.dsk", false, message));
    EXPECT_NE(message.find("missing.dsk"), std::string::npos) << message;
}

TEST_F(DiskBoot, TheBootFindsTheCommunicationRegionAsTheRomLeavesIt) {
    std::string message;
    ASSERT_TRUE(InsertDisk(machine, 0, dir.Write("a.dsk", BootableJv1()), false, message)) << message;
    ASSERT_TRUE(BootFromDisk(machine));
    EXPECT_EQ(machine.Memory.Ram[0x4012], 0xFB) << "EI at the interrupt vector";
    EXPECT_EQ(machine.Memory.Ram[0x4013], 0xC9) << "RET";
    EXPECT_EQ(machine.Memory.Ram[0x4000], 0xC3) << "the RST 08h vector";
    EXPECT_EQ(machine.Memory.Ram[0x401D], 0x07) << "the video DCB";
}

// The Expansion Interface machine: cabled at power-on, the complete processor, and
// the 40 Hz clock reaching a program's interrupt handler; switched off, the plain machine.
TEST_F(DiskBoot, AnExpansionInterfaceMachineTakesTheClockInterrupts) {
    // The interface is chosen before power-on, which is when the cabling and the processor mode
    // are settled.
    SetExpansionInterface(machine, true);
    PowerOnMachine(machine);
    EXPECT_EQ(machine.Cpu.Mode(), tCpuMode::Complete);
    ASSERT_TRUE(ExpansionCabled(machine)) << "cabled without any disk";
    EXPECT_EQ(machine.Cpu.PC, 0x0000) << "no disk in drive 0: BASIC starts";
    EXPECT_EQ(machine.Memory.ReadByte(0x37EC), 0xFF) << "no controller without a boot disk";

    // Handler at 4012h: INC (9000h) / LD A,(37E0h) acknowledges the tick / EI / RET.
    const std::vector<uint8_t> handler{0x21, 0x00, 0x90, 0x34, 0x3A, 0xE0, 0x37, 0xFB, 0xC9};
    // 4012h held EI and RET after the earlier boot; here it is replaced by a handler that counts
    // ticks at 9000h.
    std::copy(handler.begin(), handler.end(), machine.Memory.Ram.begin() + 0x4012);
    // 8000h: IM 1 / EI / loop: JR loop
    const std::vector<uint8_t> program{0xED, 0x56, 0xFB, 0x18, 0xFE};
    std::copy(program.begin(), program.end(), machine.Memory.Ram.begin() + 0x8000);
    machine.Memory.Ram[0x9000] = 0;
    machine.Cpu.PC = 0x8000;
    machine.Cpu.SP = 0xF000;
    // The loop below runs one instruction at a time for one emulated second of cycles, so each
    // tick reaches the handler as it happens.
    const uint64_t start = machine.Control.Interrupts.Now();
    while (machine.Control.Interrupts.Now() - start < 1774080) machine.Cpu.Step();
    // The range 39 to 41 allows for a tick falling just inside or just outside the second.
    EXPECT_GE(machine.Memory.Ram[0x9000], 39) << "40 ticks in an emulated second";
    EXPECT_LE(machine.Memory.Ram[0x9000], 41);

    SetExpansionInterface(machine, false);
    // Powering on again with the interface off must bring back the specified processor, remove the
    // cabling and clear the interface's pending interrupt.
    PowerOnMachine(machine);
    EXPECT_EQ(machine.Cpu.Mode(), tCpuMode::Specified);
    EXPECT_FALSE(ExpansionCabled(machine));
    EXPECT_FALSE(machine.Control.Interrupts.IntRaised()) << "the interface's lines dropped";
}

TEST_F(DiskBoot, TheSameFileInTwoDrivesIsRefusedAndTheDriveKeepsItsDisk) {
    std::string message;
    const auto a = dir.Write("a.dsk", BootableJv1());
    const auto b = dir.Write("b.dsk", BootableJv1());
    ASSERT_TRUE(InsertDisk(machine, 0, a, false, message)) << message;
    ASSERT_TRUE(InsertDisk(machine, 1, b, false, message)) << message;
    // a.dsk is already in drive 0, so drive 1 refuses it, and the message must name both the file
    // and drive 0.
    EXPECT_FALSE(InsertDisk(machine, 1, a, false, message));
    EXPECT_NE(message.find("a.dsk"), std::string::npos) << message;
    EXPECT_NE(message.find("drive 0"), std::string::npos) << message;
    EXPECT_EQ(DriveLights(machine)[1].File, b) << "drive 1 keeps its disk";
    // A refused junk file also leaves drive 1's disk in place.
    EXPECT_FALSE(InsertDisk(machine, 1, dir.Write("junk.dsk", std::vector<uint8_t>(777, 1)), false, message));
    EXPECT_EQ(DriveLights(machine)[1].File, b);
    // Putting a.dsk into drive 0, where it already is, is allowed.
    EXPECT_TRUE(InsertDisk(machine, 0, a, false, message)) << "the same drive again is a re-insert";
}
