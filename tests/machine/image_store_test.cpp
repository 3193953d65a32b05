/*
 * Tests tImageStore, which takes a callback from image number to bytes and hands the bytes out one
 * call at a time. SelectImage picks an image and rewinds, NextImageByte gives the next byte, and
 * ImageEnd reports when a call found none. The fixture serves two patterned images from a map; the
 * last test uses the embedded images.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "machine/embedded_images.h"
#include "machine/image_store.h"

using namespace kelvane;

namespace {

// Images made here: image 1 counts up from 0, image 2 down from FFh.
struct ImageStore : ::testing::Test {
    std::map<int, std::vector<uint8_t>> images{{1, Pattern(100, 0, 1)}, {2, Pattern(40, 0xFF, -1)}};
    // A number missing from the map yields an empty span, which the store must treat as no image.
    tImageStore store{[this](int n) -> std::span<const uint8_t> {
        auto found = images.find(n);
        if (found == images.end()) return {};
        return found->second;
    }};

    static std::vector<uint8_t> Pattern(int size, int start, int step) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(start + i * step));
        return bytes;
    }

    // Reads until ImageEnd; the byte of the ending call must be left unchanged.
    std::vector<uint8_t> ReadAll() {
        std::vector<uint8_t> bytes;
        for (;;) {
            // A sentinel that shows whether the call reporting the end left the byte alone.
            uint8_t byte = 0xA5;
            store.NextImageByte(byte);
            if (store.ImageEnd()) {
                EXPECT_EQ(byte, 0xA5) << "the ending call delivers nothing";
                return bytes;
            }
            bytes.push_back(byte);
        }
    }
};

} // namespace

TEST_F(ImageStore, DeliversEveryByteOfTheSelectedImageThenEnds) {
    store.SelectImage(1);
    EXPECT_FALSE(store.ImageEnd());
    EXPECT_EQ(store.ImageSize(), 100);
    EXPECT_EQ(ReadAll(), images[1]);
    EXPECT_EQ(store.ImagePos(), 100);

    uint8_t byte = 0x77;
    store.NextImageByte(byte);
    EXPECT_TRUE(store.ImageEnd()) << "stays at the end";
    EXPECT_EQ(byte, 0x77);
}

TEST_F(ImageStore, BytesAcrossTheFirstLineBoundaryComeInOrder) {
    store.SelectImage(1);
    uint8_t byte = 0;
    // 31 reads take bytes 0 to 30 of image 1, so the next two must be 31 and 32, still in order.
    for (int k = 0; k < 31; ++k) store.NextImageByte(byte);
    store.NextImageByte(byte);
    EXPECT_EQ(byte, 31);
    store.NextImageByte(byte);
    EXPECT_EQ(byte, 32);
    EXPECT_FALSE(store.ImageEnd());
}

TEST_F(ImageStore, SelectingRewindsAndOtherNumbersKeepTheImage) {
    store.SelectImage(2);
    uint8_t byte = 0;
    for (int k = 0; k < 40; ++k) store.NextImageByte(byte);
    store.NextImageByte(byte);
    ASSERT_TRUE(store.ImageEnd());

    // Numbers 0, 6 and -1 have no image. Selecting one rewinds to position 0 but keeps image 2.
    for (int n : {0, 6, -1}) {
        store.SelectImage(n);
        EXPECT_FALSE(store.ImageEnd()) << n;
        EXPECT_EQ(store.ImagePos(), 0) << n;
        EXPECT_EQ(ReadAll(), images[2]) << "image 2 kept after SelectImage(" << n << ")";
    }

    store.SelectImage(1);
    EXPECT_EQ(ReadAll(), images[1]) << "a new selection replaces the image entirely";
}

TEST_F(ImageStore, IsEmptyBeforeTheFirstSelection) {
    uint8_t byte = 0x11;
    store.NextImageByte(byte);
    EXPECT_TRUE(store.ImageEnd());
    EXPECT_EQ(byte, 0x11);
    // Selecting the unknown number 7 before any image was loaded still gives nothing.
    store.SelectImage(7);
    EXPECT_EQ(ReadAll(), std::vector<uint8_t>{});
}

TEST(EmbeddedImages, RomIsExactly12272BytesAndDemonstrationsArePresent) {
    tImageStore store{EmbeddedImageSource()};
    store.SelectImage(1);
    int count = 0;
    uint8_t byte = 0;
    for (;;) {
        store.NextImageByte(byte);
        if (store.ImageEnd()) break;
        ++count;
    }
    // Image 1 must be exactly 12272 bytes. Images 2 to 5 only need content, and images 0 and 6
    // must be empty.
    EXPECT_EQ(count, 12272);
    for (int n = 2; n <= 5; ++n) EXPECT_GT(EmbeddedImageBytes(n).size(), 4u) << "image " << n;
    EXPECT_TRUE(EmbeddedImageBytes(0).empty());
    EXPECT_TRUE(EmbeddedImageBytes(6).empty());
}
