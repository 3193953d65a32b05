/*
 * Drives the command-line runner through RunRunnerProgram, checking its exit status, its output
 * and its error text. Tests that boot use the shared free DOS disk, converted to JV1, JV3 and DMK,
 * and are skipped when that disk is missing. Option errors and the no-disk case need no shared
 * file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "disk/image_convert.h"
#include "run_program.h"

using namespace kelvane;
using namespace kelvane::testing;

namespace {

const std::filesystem::path SharedDisk =
    std::filesystem::path(KELVANE_SOURCE_DIR) / ".." / "shared" / "disks" / "ld1-531.dsk";

// The free DOS in the three formats, converted from a copy of the shared disk.
std::filesystem::path DiskCopy(const tTempDir& dir, const std::string& format) {
    std::string problem;
    // Opened asking for protection, so the shared disk is only read. Its sectors are collected and
    // rebuilt in the requested format, and any name other than JV3 or DMK gives JV1.
    auto image = OpenDiskImage(SharedDisk, true, problem);
    EXPECT_TRUE(image) << problem;
    const auto sectors = CollectSectors(*image);
    const auto bytes = format == "JV3" ? BuildJv3(sectors) : format == "DMK" ? BuildDmk(sectors) : BuildJv1(sectors);
    return dir.Write("ld1-" + format + ".dsk", bytes);
}

} // namespace

TEST(DiskRunner, TheFreeDosBootsFromEachFormat) {
    if (!std::filesystem::exists(SharedDisk)) GTEST_SKIP() << "no test disk at " << SharedDisk;
    for (const std::string format : {"JV1", "JV3", "DMK"}) {
        SCOPED_TRACE(format);
        tTempDir dir;
        const auto disk = DiskCopy(dir, format);
        // The runner stops once the screen shows "VER 5.3.1" and then prints the screen, which
        // must contain the DOS banner.
        const auto result = RunRunnerProgram(dir, {"--disk", "0", disk.string(), "--until", "VER 5.3.1", "--screen"});
        EXPECT_EQ(result.Status, 0) << result.Err;
        EXPECT_NE(result.Out.find("L D O S"), std::string::npos) << result.Out;
    }
}

TEST(DiskRunner, WithoutADiskInDriveZeroBasicStarts) {
    tTempDir dir;
    // An empty file, accepted as a blank JV1, goes into drive 1 only, so with drive 0 empty BASIC
    // starts. PEEK(14316) reads 37ECh, which prints 255 when no controller answers.
    const auto blank = dir.Write("blank.dsk", {});
    const auto result = RunRunnerProgram(dir, {"--disk", "1", blank.string(), "--until", "MEMORY SIZE?", "--type", "\\n",
                                               "--until", ">", "--type", "PRINT PEEK(14316)\\n", "--until", "255",
                                               "--screen"});
    EXPECT_EQ(result.Status, 0) << result.Err << result.Out;
    EXPECT_NE(result.Out.find(" 255"), std::string::npos) << "no controller: open bus\n" << result.Out;
}

TEST(DiskRunner, DiskOptionsAreCheckedAndBadImagesNamed) {
    tTempDir dir;
    const auto junk = dir.Write("junk.dsk", std::vector<uint8_t>(777, 1));
    struct {
        std::vector<std::string> Arguments;
        const char* Says;
    } cases[] = {
        {{"--disk", "0", junk.string(), "--screen"}, "junk.dsk"},
        {{"--disk", "4", junk.string(), "--screen"}, "drive number 0-3"},
        {{"--disk", "0"}, "a drive number and a file name"},
        {{"--disk-protect", "2", "--screen"}, "no disk in that drive"},
        {{"--screen", "--disk", "0", junk.string()}, "before the actions"},
        {{"--eject", "x"}, "drive number 0-3"},
    };
    // Each bad command line must exit nonzero and name its problem on standard error; one example
    // is a disk option placed after --screen.
    for (const auto& c : cases) {
        const auto result = RunRunnerProgram(dir, c.Arguments);
        EXPECT_NE(result.Status, 0) << c.Says;
        EXPECT_NE(result.Err.find(c.Says), std::string::npos) << result.Err;
    }
}

TEST(DiskRunner, BreakIoStopsAtTheBootsFirstControllerAccess) {
    if (!std::filesystem::exists(SharedDisk)) GTEST_SKIP() << "no test disk at " << SharedDisk;
    tTempDir dir;
    const auto disk = DiskCopy(dir, "JV1");
    const auto result = RunRunnerProgram(dir, {"--disk", "0", disk.string(), "--break-io", "37EC", "--disasm", "42BB:1"});
    EXPECT_EQ(result.Status, 0) << result.Err;
    // The boot sector's loader: LD (37EEh),DE, then the Seek command through HL.
    EXPECT_EQ(result.Out.rfind("write 37EC <- 1B\n", 0), 0u) << result.Out;
    EXPECT_NE(result.Out.find("PC=42BD"), std::string::npos) << "stopped after LD (HL),1B\n" << result.Out;
    EXPECT_NE(result.Out.find("IFF=0"), std::string::npos);

    // With no disk nothing touches the range within the 1-second timeout, giving status 1.
    // Malformed ranges (reversed, with no end, not hex) are usage errors with status 2.
    const auto none = RunRunnerProgram(dir, {"--timeout", "1", "--break-io", "37E0-37EF"});
    EXPECT_EQ(none.Status, 1);
    EXPECT_NE(none.Err.find("no access to 37E0-37EF"), std::string::npos) << none.Err;
    for (const char* bad : {"37EF-37E0", "37E0-", "x"}) {
        const auto usage = RunRunnerProgram(dir, {"--break-io", bad});
        EXPECT_EQ(usage.Status, 2) << bad;
    }
}

TEST(DiskRunner, ADiskMakesTheMachineOneWithTheInterfaceAndTheCompleteProcessor) {
    if (!std::filesystem::exists(SharedDisk)) GTEST_SKIP() << "no test disk at " << SharedDisk;
    tTempDir dir;
    const auto disk = DiskCopy(dir, "JV1");
    // The DOS runs with interrupts on: a disk brings the complete processor, whose
    // registers (IFF2, IM, R) --regs shows; an explicit --cpu still chooses.
    const auto result = RunRunnerProgram(dir, {"--disk", "0", disk.string(), "--until", "VER 5.3.1", "--regs"});
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_NE(result.Out.find("IFF2="), std::string::npos) << result.Out;
    // An explicit --cpu specified overrides the processor a disk brings, so --regs then shows no
    // IFF2.
    const auto plain =
        RunRunnerProgram(dir, {"--cpu", "specified", "--disk", "0", disk.string(), "--until", "VER 5.3.1", "--regs"});
    EXPECT_EQ(plain.Status, 0) << "--cpu still chooses: " << plain.Err;
    EXPECT_EQ(plain.Out.find("IFF2="), std::string::npos) << plain.Out;
}
