/*
 * Checks that InitMachine resets screen, RAM, keyboard and CPU, and takes the ROM from the first
 * candidate file or else from embedded image 1. In both cases three patches must lie over the ROM.
 * Unusable ROM files are reported. PrepareFirstActivation is then checked: a program-file
 * parameter is loaded and sets PC, and a failing one is reported through the scripted host while
 * the ROM starts at zero. Saver mode loads nothing. The fixture's embedded ROM is a made-up
 * pattern, so every ROM byte in memory can be traced to its source.
 */
#include <gtest/gtest.h>

#include <vector>

#include "machine/embedded_images.h"
#include "machine/machine.h"
#include "scripted_host.h"
#include "temp_dir.h"

using namespace kelvane;
using kelvane::testing::tScriptedHost;
using kelvane::testing::tTempDir;

namespace {

using tBytes = std::vector<uint8_t>;
using tPaths = std::vector<std::filesystem::path>;

// Byte i is seed + 13·i mod 256, so neighbouring bytes differ and two seeds give different images:
// Pattern(3, 0x11) is 11 1E 2B.
tBytes Pattern(size_t size, uint8_t seed) {
    tBytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 13);
    return bytes;
}

// A machine whose embedded ROM is a pattern made here, so that the source of every
// ROM byte can be told.
struct InitialisedMachine : ::testing::Test {
    tBytes embeddedRom = Pattern(0x700, 0x11);
    tScriptedHost host;
    // The third argument stands in for the embedded image source: image 1 is the fixture's pattern
    // and every other number gives an empty span.
    tMachine machine{host, nullptr, [this](int n) {
                         return n == 1 ? std::span<const uint8_t>{embeddedRom} : std::span<const uint8_t>{};
                     }};
    tTempDir dir;

    // The ROM as it must lie in memory: the image with the cassette patches.
    static tBytes Patched(tBytes rom) {
        // Grows the image to at least 29Bh, the end of the last patch (0299h plus two bytes), so a
        // short image still has room for every patch.
        rom.resize(std::max<size_t>(rom.size(), 0x29B));
        const std::pair<uint16_t, tBytes> patches[] = {
            {0x0264, {0xD3, 0x9F, 0xC9}}, {0x0235, {0xDB, 0x9F, 0xC9}}, {0x0299, {0x35, 0x02}}};
        for (const auto& [address, bytes] : patches) std::copy(bytes.begin(), bytes.end(), rom.begin() + address);
        return rom;
    }

    // Reports only the first wrong byte, since one wrong source would otherwise fail every
    // address.
    void ExpectRom(const tBytes& expected, const char* label) {
        for (size_t a = 0; a < expected.size(); ++a)
            if (machine.Memory.Ram[a] != expected[a]) {
                ADD_FAILURE() << label << ": ROM byte " << std::hex << a << " is " << int(machine.Memory.Ram[a])
                              << ", expected " << int(expected[a]);
                return;
            }
    }
};

} // namespace

// RAM, screen and keyboard are dirtied first, so passing shows that InitMachine resets them. The
// screen then reads as blanks and every byte from 4000h up reads as zero.
TEST_F(InitialisedMachine, BlankScreenClearRamReleasedKeysAndPcZero) {
    machine.Memory.Ram[0x5000] = 0x99;
    machine.Memory.Ram[0x3C10] = 0x41;
    machine.Memory.Ram[0x3000] = 0x00;
    machine.Keyboard.KeySlots[1] = {0x01, 0x40, 0x0D};
    machine.Keyboard.KeysDown = 1;

    InitMachine(machine, tPaths{});

    for (uint32_t a = 0x3C00; a <= 0x3FFF; ++a)
        ASSERT_EQ(machine.Memory.ReadByte(static_cast<uint16_t>(a)), 0x20) << std::hex << a;
    for (uint32_t a = 0x4000; a <= 0xFFFF; ++a)
        ASSERT_EQ(machine.Memory.ReadByte(static_cast<uint16_t>(a)), 0x00) << std::hex << a;
    EXPECT_EQ(machine.Keyboard.KeysDown, 0);
    EXPECT_EQ(machine.Keyboard.KeySlots[1].Column, 0u);
    EXPECT_EQ(machine.Cpu.PC, 0x0000);
}

TEST_F(InitialisedMachine, RomFromEitherSourceIsPatched) {
    const tBytes fileRom = Pattern(0x3000, 0x5A);
    const auto romFile = dir.Write("Romimage.mem", fileRom);
    struct {
        const char* Label;
        tPaths Candidates;
        tRomSource Source;
        const tBytes& Rom;
    } cases[] = {
        {"no candidates", {}, tRomSource::Embedded, embeddedRom},
        {"only missing files", {dir / "a.mem", dir / "b.mem"}, tRomSource::Embedded, embeddedRom},
        {"the file after a missing one", {dir / "a.mem", romFile}, tRomSource::File, fileRom},
    };
    for (const auto& c : cases) {
        // Cleared before each case so that a ROM left by the previous case cannot pass for this
        // one.
        machine.Memory.Ram.fill(0);
        const tInitReport report = InitMachine(machine, c.Candidates);
        EXPECT_EQ(report.Source, c.Source) << c.Label;
        EXPECT_TRUE(report.Problems.empty()) << c.Label;
        ExpectRom(Patched(c.Rom), c.Label);
        if (c.Source == tRomSource::File) {
            EXPECT_EQ(report.RomFile, romFile);
        }
    }
}

// The missing file is skipped without a word, but the empty one produces the only problem, naming
// that file. The usable file after it is not used, and the embedded ROM is.
TEST_F(InitialisedMachine, AnUnusableRomFileIsReportedAndTheEmbeddedRomUsed) {
    const auto empty = dir.Write("empty.mem", {});
    const auto good = dir.Write("good.mem", Pattern(0x400, 3));
    const tInitReport report = InitMachine(machine, tPaths{dir / "missing.mem", empty, good});
    EXPECT_EQ(report.Source, tRomSource::Embedded);
    ASSERT_EQ(report.Problems.size(), 1u);
    EXPECT_NE(report.Problems[0].find(empty.string()), std::string::npos) << report.Problems[0];
    ExpectRom(Patched(embeddedRom), "embedded");
}

TEST(BuiltInRom, FillsTheRomAreaWithImageOneAndItsPatches) {
    tScriptedHost host;
    tMachine machine{host};
    InitMachine(machine, std::vector<std::filesystem::path>{});
    const auto rom = EmbeddedImageBytes(1);
    // 12272 bytes. The three patches cover 3 + 3 + 2 = 8 bytes, hence at most eight differences.
    ASSERT_EQ(rom.size(), 12272u);
    size_t differences = 0;
    for (size_t a = 0; a < rom.size(); ++a) differences += machine.Memory.Ram[a] != rom[a];
    EXPECT_LE(differences, 8u) << "only the patched bytes differ";
    EXPECT_EQ(machine.Memory.Ram[0x0264], 0xD3);
    EXPECT_EQ(machine.Memory.Ram[0x0235], 0xDB);
    EXPECT_EQ(machine.Memory.Ram[0x0299], 0x35);
    EXPECT_EQ(machine.Memory.Ram[0x029A], 0x02);
}

namespace {

// Every test here starts from a machine initialised with the embedded ROM. Module writes a record
// with length byte 04h, so two bytes at 7000h, then a transfer to 7000h.
struct FirstActivationSetup : InitialisedMachine {
    void SetUp() override { InitMachine(machine, tPaths{}); }
    std::filesystem::path Module() {
        return dir.Write("prog.cmd", {0x01, 0x04, 0x00, 0x70, 0x76, 0x00, 0x02, 0x02, 0x00, 0x70});
    }
};

} // namespace

TEST_F(FirstActivationSetup, ProgramFileParameterStartsAtItsEntryAboveTheRom) {
    std::string parameter{" "};
    parameter.append(Module().string()).append(" ");
    PrepareFirstActivation(machine, parameter);
    EXPECT_EQ(machine.Cpu.PC, 0x7000);
    EXPECT_EQ(machine.Memory.Ram[0x7000], 0x76);
    EXPECT_EQ(machine.Memory.Ram[0x0264], 0xD3) << "the ROM stays in place";
}

TEST_F(FirstActivationSetup, WithoutAProgramTheRomStartsAtZero) {
    // An empty or blank parameter sets PC to 0000h. "notes.txt" is not a load module and leaves
    // the preset 1234h alone, which is why PC is preset in each round.
    for (const char* parameter : {"", "   ", "notes.txt"}) {
        machine.Cpu.PC = 0x1234;
        PrepareFirstActivation(machine, parameter);
        EXPECT_EQ(machine.Cpu.PC, std::string{parameter} == "notes.txt" ? 0x1234 : 0x0000) << parameter;
    }
}

TEST_F(FirstActivationSetup, AProgramFileThatCannotBeLoadedIsReportedAndTheRomStarts) {
    const std::filesystem::path folder = dir / "sub.cmd";
    std::filesystem::create_directory(folder);
    const std::string missing = (dir / "missing.cmd").string();
    struct tCase {
        std::string Parameter;
        const char* Says;
    };
    // Each failure yields exactly one host error naming the parameter and its reason. PC is preset
    // to 0000h, so the ROM starts just as it would without a program.
    const tCase cases[] = {{missing, "does not exist"}, {folder.string(), "cannot be read"},
                           {"notes.txt", "is not a disk program (.cmd, .trs)"}};
    for (const auto& c : cases) {
        host.Errors.clear();
        machine.Cpu.PC = 0x0000;
        PrepareFirstActivation(machine, c.Parameter);
        ASSERT_EQ(host.Errors.size(), 1u) << c.Parameter;
        EXPECT_NE(host.Errors[0].find(c.Parameter), std::string::npos) << host.Errors[0];
        EXPECT_NE(host.Errors[0].find(c.Says), std::string::npos) << host.Errors[0];
        EXPECT_EQ(machine.Cpu.PC, 0x0000) << "the ROM starts as without a program";
    }
    host.Errors.clear();
    PrepareFirstActivation(machine, Module().string());
    EXPECT_TRUE(host.Errors.empty());
}

// Saver mode leaves PC at zero, and 7000h keeps the zero it got from initialisation, so the module
// was not loaded.
TEST_F(FirstActivationSetup, SaverModeLoadsNothing) {
    machine.Control.SaverMode = true;
    PrepareFirstActivation(machine, Module().string());
    EXPECT_EQ(machine.Cpu.PC, 0x0000);
    EXPECT_EQ(machine.Memory.Ram[0x7000], 0x00);
}
