#include <gtest/gtest.h>

#include "memory/memory.h"

using namespace kelvane;

namespace {

struct MemoryMap : ::testing::Test {
    tKeyboardState keys;
    tMemory memory{keys};
};

} // namespace

TEST_F(MemoryMap, WritesBelowVideoChangeNothing) {
    memory.Ram[0x0000] = 0xF3;
    memory.Ram[0x3900] = 0x12;
    for (int a : {0x0000, 0x1234, 0x37FF, 0x3800, 0x38FF, 0x3900, 0x3BFF})
        memory.WriteByte(static_cast<uint16_t>(a), 0x55);
    EXPECT_EQ(memory.ReadByte(0x0000), 0xF3);
    EXPECT_EQ(memory.Ram[0x1234], 0x00);
    EXPECT_EQ(memory.Ram[0x3800], 0x00);
    EXPECT_EQ(memory.ReadByte(0x3900), 0x12);
}

TEST_F(MemoryMap, KeyboardRowsComposeHeldKeysIgnoringRam) {
    memory.Ram[0x3841] = 0xAA;
    EXPECT_EQ(memory.ReadByte(0x3841), 0x00) << "no key down";
    keys.KeySlots[0] = {0x02, 0x01, 'A'};
    keys.KeySlots[1] = {0x01, 0x40, 0x0D};
    struct {
        uint16_t address;
        uint8_t value;
    } cases[] = {{0x3841, 0x03}, {0x3801, 0x02}, {0x3840, 0x01}, {0x3802, 0x00}, {0x3800, 0x00}, {0x38FF, 0x03}};
    for (const auto& c : cases) EXPECT_EQ(memory.ReadByte(c.address), c.value) << std::hex << c.address;
    keys.ReleaseAllKeys();
    EXPECT_EQ(memory.ReadByte(0x3841), 0x00);
}

TEST_F(MemoryMap, VideoWritesApplyBitSixRule) {
    struct {
        uint8_t written, stored;
    } cases[] = {{0x01, 0x41}, {0x20, 0x20}, {0x1F, 0x5F}, {0x60, 0x60}, {0x00, 0x40},
                 {0x80, 0x80}, {0x9F, 0x9F}, {0xBF, 0xBF}, {0xFF, 0xFF}, {0x41, 0x41}};
    for (const auto& c : cases) {
        memory.WriteByte(0x3C00, c.written);
        EXPECT_EQ(memory.Ram[0x3C00], c.stored) << std::hex << int(c.written);
    }
    memory.WriteByte(0x3FFF, 0x05);
    EXPECT_EQ(memory.Ram[0x3FFF], 0x45);
}

TEST_F(MemoryMap, RamStoresEveryValueUnchanged) {
    for (uint32_t a : {0x4000u, 0x8000u, 0xFFFFu}) {
        memory.WriteByte(static_cast<uint16_t>(a), 0x01);
        EXPECT_EQ(memory.ReadByte(static_cast<uint16_t>(a)), 0x01);
    }
}

TEST_F(MemoryMap, PausedNotifiesObserver) {
    int calls = 0;
    memory.OnPausedChanged = [&] { ++calls; };
    memory.SetPaused(true);
    EXPECT_TRUE(memory.Paused());
    memory.SetPaused(false);
    EXPECT_FALSE(memory.Paused());
    EXPECT_EQ(calls, 2);
}

TEST_F(MemoryMap, OnlyStoresIntoVideoMemoryCountAsVideoWrites) {
    for (int a : {0x0000, 0x3800, 0x3BFF, 0x4000, 0xFFFF}) memory.WriteByte(static_cast<uint16_t>(a), 0x41);
    EXPECT_EQ(memory.VideoWrites, 0u);
    for (int a : {0x3C00, 0x3E55, 0x3FFF, 0x3C00}) memory.WriteByte(static_cast<uint16_t>(a), 0x41);
    EXPECT_EQ(memory.VideoWrites, 4u) << "every store counts, even of the same byte";
}
