/*
 * Checks how ReadRecords turns a stream of load-module records into stored bytes and an entry
 * address, which file names count as load modules, and how whole programs are loaded from files
 * and from the image store. The Records fixture marks every RAM byte first, feeds bytes to the
 * loader one at a time and counts how many it took. Each expectation then compares all 64 KB
 * against the marked image, so a byte written anywhere unexpected shows up. ProgramFiles reuses
 * that fixture and adds a temporary directory holding a small module.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "common/strings.h"
#include "machine/loader.h"
#include "memory/memory.h"
#include "temp_dir.h"

using namespace kelvane;
using kelvane::testing::tTempDir;

namespace {

using tBytes = std::vector<uint8_t>;

// Marker in every RAM byte before a load; any address still holding it counts as not written by
// the loader.
constexpr uint8_t Untouched = 0xEE;

// Consecutive byte values starting at first, wrapping through the cast: Run(3, 0xFE) gives FE FF
// 00.
tBytes Run(int count, uint8_t first) {
    tBytes bytes;
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(first + i));
    return bytes;
}

// Takes the left side by value, extends that copy and returns it, so a header, payload and
// transfer record can be written as one sum.
tBytes operator+(tBytes a, const tBytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct tBlock {
    uint32_t Address;
    tBytes Bytes;
};

struct tRecordCase {
    const char* Name;
    tBytes Module;
    uint16_t Entry;
    std::vector<tBlock> Stored; // everything else keeps its old value
    size_t Consumed;            // bytes read from the source before stopping
};

// Memory filled with a marker so that every byte written shows up.
struct Records : ::testing::Test {
    // Declared before memory because members are built in declaration order and memory is built
    // from the keyboard state.
    tKeyboardState keys;
    tMemory memory{keys};

    // Google Test calls this only once per test, so the loops over cases call it again to re-mark
    // RAM before each load.
    void SetUp() override { memory.Ram.fill(Untouched); }

    // Runs ReadRecords over bytes, counting how many it takes.
    uint16_t Read(const tBytes& bytes, size_t& consumed) {
        // The source hands out one byte per call and nullopt once the bytes run out; pos then
        // tells how far ReadRecords read, which shows whether it stopped at a transfer record or
        // ran to the end.
        size_t pos = 0;
        const uint16_t entry = ReadRecords(memory, [&]() -> std::optional<uint8_t> {
            if (pos >= bytes.size()) return std::nullopt;
            return bytes[pos++];
        });
        consumed = pos;
        return entry;
    }

    void ExpectMemory(const std::vector<tBlock>& stored, const char* name) {
        // Expected image: the marker everywhere except the blocks the case says were stored.
        std::array<uint8_t, 0x10000> expected;
        expected.fill(Untouched);
        for (const auto& block : stored)
            for (size_t i = 0; i < block.Bytes.size(); ++i) expected[block.Address + i] = block.Bytes[i];
        // Stops after five mismatches so that one bad load does not print thousands of failures.
        int reported = 0;
        for (size_t a = 0; a < expected.size() && reported < 5; ++a)
            if (memory.Ram[a] != expected[a]) {
                ADD_FAILURE() << name << ": at " << std::hex << a << " found " << int(memory.Ram[a]) << ", expected "
                              << int(expected[a]);
                ++reported;
            }
    }
};

// A type 02h record with length byte 02h and address 6000h; the cases show it ends reading and
// gives 6000h as the entry.
const tBytes Transfer6000{0x02, 0x02, 0x00, 0x60};

// Length byte L carries L-2 data bytes after the two address bytes, except that 00h carries 254
// and 02h carries 256. In the first case, 4 header bytes, 256 data bytes and the 4-byte transfer
// record give 264 consumed.
const tRecordCase RecordCases[] = {
    {"length byte 02h carries 256 bytes", tBytes{0x01, 0x02, 0x00, 0x60} + Run(256, 0) + Transfer6000, 0x6000,
     {{0x6000, Run(256, 0)}}, 264},
    {"length byte 00h carries 254 bytes", tBytes{0x01, 0x00, 0x00, 0x70} + Run(254, 1) + Transfer6000, 0x6000,
     {{0x7000, Run(254, 1)}}, 262},
    {"other length byte L carries L-2 bytes", tBytes{0x01, 0x05, 0x00, 0x70, 0xA1, 0xA2, 0xA3} + Transfer6000,
     0x6000, {{0x7000, {0xA1, 0xA2, 0xA3}}}, 11},
    {"length byte 01h carries nothing", tBytes{0x01, 0x01, 0x00, 0x70} + Transfer6000, 0x6000, {}, 8},
    {"type 07h with 00h carries 254 bytes", tBytes{0x07, 0x00, 0x00, 0x3C} + Run(254, 9) + Transfer6000, 0x6000,
     {{0x3C00, Run(254, 9)}}, 262},
    {"type 07h with 02h carries nothing, address still read",
     tBytes{0x07, 0x02, 0x34, 0x12, 0x02, 0x03, 0x00, 0x50}, 0x5000, {}, 8},
    {"type 07h with 06h carries 4 bytes", tBytes{0x07, 0x06, 0x00, 0x3C, 1, 2, 3, 4} + Transfer6000, 0x6000,
     {{0x3C00, {1, 2, 3, 4}}}, 12},
    {"type 02h with other length keeps the previous length and goes on",
     tBytes{0x01, 0x04, 0x00, 0x50, 0xAA, 0xBB, 0x02, 0x05, 0x00, 0x51, 0xCC, 0xDD} + Transfer6000, 0x6000,
     {{0x5000, {0xAA, 0xBB}}, {0x5100, {0xCC, 0xDD}}}, 16},
    {"unknown type has no length byte and keeps the length",
     tBytes{0x01, 0x03, 0x00, 0x50, 0x11, 0x05, 0x00, 0x52, 0x22} + Transfer6000, 0x6000,
     {{0x5000, {0x11}}, {0x5200, {0x22}}}, 13},
    {"unknown type first carries nothing", tBytes{0x05, 0x00, 0x52} + Transfer6000, 0x6000, {}, 7},
    {"type 02h other length first carries nothing", tBytes{0x02, 0x07, 0x00, 0x52} + Transfer6000, 0x6000, {}, 8},
    {"reading stops at the transfer record",
     Transfer6000 + tBytes{0x01, 0x03, 0x00, 0x70, 0x99}, 0x6000, {}, 4},
    {"truncated data stores what is there", tBytes{0x01, 0x06, 0x00, 0x60, 0xAA, 0xBB}, 0x6000,
     {{0x6000, {0xAA, 0xBB}}}, 6},
    {"truncated address keeps the last address read",
     tBytes{0x01, 0x03, 0x00, 0x60, 0xAA, 0x01, 0x03, 0x00}, 0x6000, {{0x6000, {0xAA}}}, 8},
    {"no transfer record: the last address read", tBytes{0x01, 0x03, 0x10, 0x60, 0xAA}, 0x6010,
     {{0x6010, {0xAA}}}, 5},
    {"bytes beyond FFFFh are dropped, not wrapped",
     tBytes{0x01, 0x06, 0xFE, 0xFF, 0xAA, 0xBB, 0xCC, 0xDD} + Transfer6000, 0x6000, {{0xFFFE, {0xAA, 0xBB}}}, 12},
    {"a record at 0000h replaces ROM bytes", tBytes{0x01, 0x04, 0x00, 0x00, 0xC3, 0x00} + Transfer6000, 0x6000,
     {{0x0000, {0xC3, 0x00}}}, 10},
    {"an empty source gives 0000h", tBytes{}, 0x0000, {}, 0},
};

} // namespace

// Each case starts from freshly marked RAM, so bytes stored by an earlier case cannot satisfy a
// later one.
TEST_F(Records, EveryRecordRule) {
    for (const auto& c : RecordCases) {
        SetUp();
        size_t consumed = 0;
        EXPECT_EQ(Read(c.Module, consumed), c.Entry) << c.Name;
        EXPECT_EQ(consumed, c.Consumed) << c.Name;
        ExpectMemory(c.Stored, c.Name);
    }
}

// The extension is what follows the first dot inside the last four characters, with its case kept:
// "a.b.c" gives "b.c", "prog.c" gives "c", and a name with no dot there gives nothing. Only cmd
// and trs in any case are load modules, and IsLoadModuleName gets untrimmed names yet accepts "
// prog.cmd  ".
TEST(ProgramFileNames, ExtensionFromTheLastFourCharacters) {
    struct {
        const char* Name;
        const char* Extension;
        bool LoadModule;
    } cases[] = {
        {"chess.cmd", "cmd", true},   {"GAME.CMD", "CMD", true},     {"demo.trs", "trs", true},
        {"Demo.TrS", "TrS", true},    {"  prog.cmd  ", "cmd", true}, {"dir.x/a.cmd", "cmd", true},
        {".cmd", "cmd", true},        {"prog.bin", "bin", false},    {"rom.mem", "mem", false},
        {"prog.c", "c", false},       {"a.b.c", "b.c", false},       {"programcmd", "", false},
        {"cmd", "", false},           {"prog.cmd.bak", "bak", false}, {"", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProgramFileExtension(TrimBlanks(c.Name)), c.Extension) << c.Name;
        EXPECT_EQ(IsLoadModuleName(c.Name), c.LoadModule) << c.Name;
    }
}

namespace {

// Module is one record of three bytes at 6000h followed by a transfer to 6000h.
struct ProgramFiles : Records {
    tTempDir dir;
    const tBytes Module = tBytes{0x01, 0x05, 0x00, 0x60, 0x3E, 0x2A, 0x76} + tBytes{0x02, 0x02, 0x00, 0x60};
};

} // namespace

// The parameter is padded with blanks to show they are trimmed. Ram[6003h] still holding the
// marker shows that exactly three bytes were stored.
TEST_F(ProgramFiles, LoadModulesOfBothExtensionsLoadAndGiveTheirEntry) {
    for (const char* name : {"prog.cmd", "PROG.TRS"}) {
        SetUp();
        const auto file = dir.Write(name, Module);
        std::string parameter{"  "};
        parameter.append(file.string()).append(" ");
        EXPECT_EQ(LoadProgramFile(memory, parameter), std::optional<uint16_t>{0x6000}) << name;
        EXPECT_EQ(memory.Ram[0x6000], 0x3E);
        EXPECT_EQ(memory.Ram[0x6002], 0x76);
        EXPECT_EQ(memory.Ram[0x6003], Untouched);
    }
}

// nullopt means the name is not a load module, so nothing is read; blanks alone trim to an empty
// name.
TEST_F(ProgramFiles, OtherExtensionsAreNotOpened) {
    for (const char* name : {"prog.mem", "prog.bin", "prog"}) {
        const auto file = dir.Write(name, Module);
        EXPECT_EQ(LoadProgramFile(memory, file.string()), std::nullopt) << name;
        EXPECT_EQ(memory.Ram[0x6000], Untouched) << name;
    }
    EXPECT_EQ(LoadProgramFile(memory, "   "), std::nullopt);
}

// Unlike a wrong extension, a load-module name that cannot be opened, whether missing or a
// directory, gives entry 0000h rather than nullopt, and leaves all memory marked.
TEST_F(ProgramFiles, AFileThatCannotBeOpenedLoadsNothingAndGivesZero) {
    EXPECT_EQ(LoadProgramFile(memory, (dir / "missing.cmd").string()), std::optional<uint16_t>{0x0000});
    std::filesystem::create_directory(dir / "folder.cmd");
    EXPECT_EQ(LoadProgramFile(memory, (dir / "folder.cmd").string()), std::optional<uint16_t>{0x0000});
    ExpectMemory({}, "unopenable files");
}

// The store maps an image number to its bytes, and only number 3 is non-empty. ImagePos equal to
// the demo's size shows the load read through the closing transfer record and no further.
TEST_F(Records, DemoProgramsLoadFromTheStoreToTheirEnd) {
    const tBytes demo = tBytes{0x01, 0x04, 0x00, 0x55, 0x18, 0xFE} + tBytes{0x02, 0x02, 0x00, 0x55};
    tImageStore images{[&](int n) { return n == 3 ? std::span<const uint8_t>{demo} : std::span<const uint8_t>{}; }};
    EXPECT_EQ(LoadDemoProgram(memory, images, 3), 0x5500);
    ExpectMemory({{0x5500, {0x18, 0xFE}}}, "demo 3");
    EXPECT_EQ(images.ImagePos(), static_cast<int32_t>(demo.size()));
}

// ImageEnd staying false means each demonstration stopped at its own transfer record rather than
// by running out of bytes.
TEST(EmbeddedDemonstrations, EachLoadsUpToItsClosingTransferRecord) {
    tKeyboardState keys;
    tMemory memory{keys};
    tImageStore images{EmbeddedImageSource()};
    for (int n = 2; n <= 5; ++n) {
        const uint16_t entry = LoadDemoProgram(memory, images, n);
        EXPECT_GE(entry, 0x4000) << "demonstration " << n << " starts in RAM";
        EXPECT_EQ(images.ImagePos(), images.ImageSize()) << "demonstration " << n << " read to its last byte";
        EXPECT_FALSE(images.ImageEnd()) << "demonstration " << n << " ends with its transfer record";
        EXPECT_NE(memory.Ram[entry], 0x00) << "demonstration " << n << " has code at its entry";
    }
}
