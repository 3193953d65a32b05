#include <gtest/gtest.h>

#include <filesystem>

#include "disk/image_convert.h"
#include "machine/disk_drives.h"
#include "machine/machine.h"
#include "machine/scripted_host.h"
#include "machine/temp_dir.h"

using namespace kelvane;
using namespace kelvane::testing;

namespace {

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
    machine.Cpu.PC = 0;
    EXPECT_FALSE(BootFromDisk(machine)) << "drive 0 empty at power-on: no controller";
    EXPECT_EQ(machine.Memory.ReadByte(0x37EC), 0xFF);
    EXPECT_EQ(machine.Cpu.PC, 0);
}

TEST_F(DiskBoot, BootReadsTrackZeroSectorZeroThroughTheControllerAndJumpsTo4200h) {
    std::string message;
    ASSERT_TRUE(InsertDisk(machine, 0, dir.Write("a.dsk", BootableJv1()), false, message)) << message;
    const uint64_t before = machine.Control.Interrupts.Now();
    ASSERT_TRUE(BootFromDisk(machine));
    EXPECT_EQ(machine.Cpu.PC, 0x4200);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(machine.Memory.Ram[0x4200 + i], static_cast<uint8_t>(i)) << i;
    EXPECT_EQ(machine.Memory.Ram[0x4300], 0x00) << "one sector only";
    EXPECT_GT(machine.Control.Interrupts.Now() - before, 1774080u) << "the boot's second passed on the machine's clock";
    EXPECT_NE(machine.Memory.ReadByte(0x37EC), 0xFF) << "the controller answers";
}

TEST_F(DiskBoot, TheFreeDosBootSectorLoads) {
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
    EXPECT_FALSE(InsertDisk(machine, 4, dir.Write("a.dsk", BootableJv1()), false, message));
    EXPECT_NE(message.find("drive 4"), std::string::npos);
    EXPECT_FALSE(InsertDisk(machine, 0, dir.Write("junk.dsk", std::vector<uint8_t>(777, 1)), false, message));
    EXPECT_NE(message.find("junk.dsk"), std::string::npos) << message;
    EXPECT_FALSE(InsertDisk(machine, 0, dir / "missing.dsk", false, message));
    EXPECT_NE(message.find("missing.dsk"), std::string::npos) << message;
}
