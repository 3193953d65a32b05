// Checks on the assembled images: the ROM's size, the cassette bytes the
// machine initialisation would otherwise patch, the fixed entry points, and
// the demonstration load modules' record structure.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "machine/embedded_images.h"

namespace {

std::vector<uint8_t> ReadBuilt(const std::string& name) {
    std::ifstream in(std::string(KELVANE_BINARY_DIR) + "/rom/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RomImage, IsExactly12272BytesAndMatchesTheEmbeddedCopy) {
    const auto rom = ReadBuilt("image1.bin");
    ASSERT_EQ(rom.size(), 12272u);
    const auto embedded = kelvane::EmbeddedImageBytes(1);
    ASSERT_EQ(embedded.size(), rom.size());
    EXPECT_TRUE(std::equal(rom.begin(), rom.end(), embedded.begin()));
}

TEST(RomImage, CassetteRoutinesAlreadyHoldThePatchedBytes) {
    const auto rom = ReadBuilt("image1.bin");
    ASSERT_EQ(rom.size(), 12272u);
    struct tCase {
        uint16_t Address;
        std::vector<uint8_t> Bytes;
    };
    const tCase cases[] = {
        {0x0235, {0xDB, 0x9F, 0xC9}}, // IN A,(9Fh) ; RET
        {0x0264, {0xD3, 0x9F, 0xC9}}, // OUT (9Fh),A ; RET
        {0x0298, {0xCD, 0x35, 0x02}}, // CALL 0235h inside the sync search
    };
    for (const auto& c : cases) {
        for (size_t i = 0; i < c.Bytes.size(); ++i)
            EXPECT_EQ(rom[c.Address + i], c.Bytes[i]) << "at " << std::hex << c.Address + i;
    }
}

// Restarts jump through the RAM vectors; the 0050h table holds the row-6 key codes.
TEST(RomImage, RestartsGoThroughRamVectorsAndKeyTableIsInPlace) {
    const auto rom = ReadBuilt("image1.bin");
    ASSERT_EQ(rom.size(), 12272u);
    const uint16_t vectors[][2] = {{0x08, 0x4000}, {0x10, 0x4003}, {0x18, 0x4006}, {0x20, 0x4009},
                                   {0x28, 0x400C}, {0x30, 0x400F}, {0x38, 0x4012}};
    for (const auto& v : vectors) {
        EXPECT_EQ(rom[v[0]], 0xC3) << "RST " << std::hex << v[0];
        EXPECT_EQ(rom[v[0] + 1] | rom[v[0] + 2] << 8, v[1]) << "RST " << std::hex << v[0];
    }
    const uint8_t row6[16] = {0x0D, 0x0D, 0x1F, 0x1F, 0x01, 0x01, 0x5B, 0x1B,
                              0x0A, 0x1A, 0x08, 0x18, 0x09, 0x19, 0x20, 0x20};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(rom[0x50 + i], row6[i]) << "0050h+" << i;
}

// Every demonstration is a sequence of load records ending with a transfer record,
// and every byte it loads lands in video memory or RAM.
TEST(RomImage, DemonstrationsAreWellFormedLoadModules) {
    for (int n = 2; n <= 5; ++n) {
        SCOPED_TRACE("image " + std::to_string(n));
        const auto image = kelvane::EmbeddedImageBytes(n);
        ASSERT_FALSE(image.empty());
        EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.end()),
                  ReadBuilt("image" + std::to_string(n) + ".cmd"));
        size_t pos = 0;
        bool transfer = false;
        int loaded = 0;
        while (pos < image.size() && !transfer) {
            const uint8_t type = image[pos];
            ASSERT_TRUE(type == 0x01 || type == 0x07 || type == 0x02) << "type at " << pos;
            ASSERT_LE(pos + 4, image.size());
            const uint8_t length = image[pos + 1];
            const unsigned address = image[pos + 2] | image[pos + 3] << 8;
            pos += 4;
            if (type == 0x02) {
                ASSERT_EQ(length, 0x02);
                EXPECT_GE(address, 0x4000u) << "entry point";
                transfer = true;
                continue;
            }
            const size_t count = type == 0x01 && length == 0x02 ? 256 : length == 0x00 ? 254 : length - 2u;
            EXPECT_GE(address, 0x3C00u);
            EXPECT_LE(address + count, 0x10000u);
            pos += count;
            loaded += static_cast<int>(count);
        }
        EXPECT_TRUE(transfer);
        EXPECT_EQ(pos, image.size()) << "bytes after the transfer record";
        EXPECT_GT(loaded, 0);
    }
}

} // namespace
