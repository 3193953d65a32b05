/*
 * Checks loading module files and raw memory images into a tMemory, saving a block back to a file,
 * and the load-address box check. The fixture builds module files from type 01h data records and a
 * type 02h transfer record in a temporary directory. Results report Ok, a message, the loaded
 * range, the entry point and the bytes stored or dropped at FFFFh.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "debugger/memory_load.h"
#include "machine/temp_dir.h"

using namespace kelvane;
using kelvane::testing::tTempDir;

namespace {

class MemoryLoadTest : public ::testing::Test {
protected:
    tKeyboardState Keys;
    tMemory Memory{Keys};
    tTempDir Dir;

    // Prepends the record type, the length byte and the load address, low byte first.
    static std::vector<uint8_t> DataRecord(uint16_t address, std::vector<uint8_t> data) {
        // Type 01h: the length byte is the data length + 2 (02h meaning 256 bytes).
        data.insert(data.begin(), {0x01, static_cast<uint8_t>(data.size() + 2), static_cast<uint8_t>(address),
                                   static_cast<uint8_t>(address >> 8)});
        return data;
    }
    // A transfer record carries the entry point, again low byte first.
    static std::vector<uint8_t> Transfer(uint16_t entry) {
        return {0x02, 0x02, static_cast<uint8_t>(entry), static_cast<uint8_t>(entry >> 8)};
    }
    static std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    }
};

} // namespace

// 254 bytes from 5200h fill 5200h-52FDh and the next record ends at 52FFh, so the message reports
// 5200 and 52FF.
TEST_F(MemoryLoadTest, ALoadModuleReportsItsRangeAndEntryPoint) {
    const auto file = Dir.Write("game.cmd", Join({DataRecord(0x5200, std::vector<uint8_t>(254, 0xAA)),
                                                  DataRecord(0x52FE, {0xBB, 0xCC}), Transfer(0x5200)}));
    const auto load = LoadModuleIntoMemory(Memory, file);
    ASSERT_TRUE(load.Ok) << load.Message;
    EXPECT_EQ(load.Message, "Smallest address loaded: 5200\r\nLargest address loaded : 52FF\r\n\r\n"
                            "Entry point: 5200\r\n");
    EXPECT_EQ(load.EntryPoint, 0x5200);
    EXPECT_EQ(Memory.Ram[0x52FF], 0xCC);

    const auto low = LoadModuleIntoMemory(Memory, Dir.Write("low.cmd", Join({DataRecord(0x7000, {1}), Transfer(0x6000)})));
    EXPECT_EQ(low.LoadLowest, 0x6000) << "the entry point counts toward the smallest";
    EXPECT_EQ(low.LoadHighest, 0x7000) << "but not toward the largest";
}

// A missing file, an empty file and a directory all fail and leave Ram unchanged. A module without
// a transfer record still loads but has no entry point. Four bytes at FFFEh store two, drop two
// and do not wrap to 0000h.
TEST_F(MemoryLoadTest, LoadModuleFailuresChangeNothingAndSayWhy) {
    const auto before = Memory.Ram;
    const auto missing = LoadModuleIntoMemory(Memory, Dir / "missing.cmd");
    EXPECT_FALSE(missing.Ok);
    EXPECT_NE(missing.Message.find("missing.cmd"), std::string::npos) << missing.Message;
    EXPECT_FALSE(LoadModuleIntoMemory(Memory, Dir.Write("empty.cmd", {})).Ok);
    EXPECT_FALSE(LoadModuleIntoMemory(Memory, Dir.Path).Ok) << "a directory";
    EXPECT_EQ(Memory.Ram, before);

    const auto noEntry = LoadModuleIntoMemory(Memory, Dir.Write("half.cmd", DataRecord(0x8000, {1, 2, 3})));
    EXPECT_TRUE(noEntry.Ok);
    EXPECT_EQ(noEntry.EntryPoint, std::nullopt);
    EXPECT_NE(noEntry.Message.find("No entry point"), std::string::npos) << noEntry.Message;

    const auto past = LoadModuleIntoMemory(Memory, Dir.Write("past.cmd", Join({DataRecord(0xFFFE, {1, 2, 3, 4}), Transfer(0xFFFE)})));
    EXPECT_EQ(past.Dropped, 2u);
    EXPECT_EQ(past.LoadHighest, 0xFFFF);
    EXPECT_EQ(Memory.Ram[0x0000], before[0x0000]) << "nothing wraps around";
    EXPECT_NE(past.Message.find("2 bytes past FFFF dropped"), std::string::npos) << past.Message;
}

// An image is copied unchanged from the given address, so three bytes at FFFEh fill FFFEh and
// FFFFh and the third is dropped.
TEST_F(MemoryLoadTest, AMemoryImageLandsByteForByteAndDropsWhatPassesFFFF) {
    const auto image = LoadMemoryImage(Memory, Dir.Write("image.mem", {1, 2, 3}), 0x8000);
    EXPECT_TRUE(image.Ok);
    EXPECT_EQ(Memory.Ram[0x8000], 1);
    EXPECT_EQ(Memory.Ram[0x8002], 3);
    const auto tail = LoadMemoryImage(Memory, Dir.Write("tail.mem", {7, 8, 9}), 0xFFFE);
    EXPECT_EQ(tail.Stored, 2u);
    EXPECT_EQ(tail.Dropped, 1u);
    EXPECT_EQ(Memory.Ram[0xFFFF], 8);
    const auto unreadable = LoadMemoryImage(Memory, Dir / "nothing.mem", 0);
    EXPECT_FALSE(unreadable.Ok);
    EXPECT_NE(unreadable.Message.find("nothing.mem"), std::string::npos);
}

// Up to four hex digits in either case pass, and so does an empty box. Spaces, signs, other
// letters and a fifth digit fail.
TEST(LoadAddressBox, TakesUpToFourHexDigitsOnly) {
    for (const char* good : {"8000", "0", "ffff", ""}) EXPECT_TRUE(IsLoadAddressText(good)) << good;
    for (const char* bad : {"80G0", "12345", " 80", "-1"}) EXPECT_FALSE(IsLoadAddressText(bad)) << bad;
}

// SaveMemoryBlock writes the inclusive range, so 4000h-4003h is four bytes. It returns no value on
// success, returns an error naming the file on failure, and creates no missing directory.
TEST_F(MemoryLoadTest, ASavedBlockReadsBackAndAFailedSaveLeavesNoFile) {
    for (int i = 0; i < 4; ++i) Memory.Ram[0x4000 + i] = static_cast<uint8_t>(0x10 + i);
    const auto file = Dir / "block.mem";
    EXPECT_EQ(SaveMemoryBlock(Memory, 0x4000, 0x4003, file), std::nullopt);
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> saved{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(saved, (std::vector<uint8_t>{0x10, 0x11, 0x12, 0x13}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path), {}), 1) << "no temporary left";

    const auto failed = SaveMemoryBlock(Memory, 0x4000, 0x4003, Dir / "no" / "such.mem");
    ASSERT_TRUE(failed.has_value());
    EXPECT_NE(failed->find("such.mem"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Dir / "no"));
}
