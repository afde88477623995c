// The RAW image loader: palette conversion, pixel order, in-place expansion
// and the refusal of files that cannot be images.
#include "assets/raw_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

#include "assets/raw_image_writer.h"

namespace {

// A file in the temporary folder, named after the process and a counter.
struct TempFile {
    std::string path;
    // Only composes the path; the file appears when a test writes it. The counter is shared by all
    // instances, so equal names within one process still get different paths.
    explicit TempFile(const char* name) {
        static int count = 0;
        path = (std::filesystem::temp_directory_path() /
                ("raw_image_test_" + std::to_string(getpid()) + "_" + std::to_string(count++) + "_" + name))
                   .string();
    }
    // The result is ignored, so a path that was never written does no harm.
    ~TempFile() { std::remove(path.c_str()); }
};

// Loads through the file and from memory; both must agree.
std::vector<uint32_t> load_both(const RawImage& image) {
    TempFile file("image.raw");
    EXPECT_TRUE(write_raw_image_file(file.path.c_str(), image));
    uint32_t* from_file = nullptr;
    const int n = load_raw_image(file.path.c_str(), &from_file);
    const std::vector<uint8_t> bytes = encode_raw_image(image);
    uint32_t* from_memory = nullptr;
    EXPECT_EQ(load_raw_image_from_memory(bytes.data(), bytes.size(), &from_memory), n);
    EXPECT_EQ(n, static_cast<int>(image.indices.size()));
    // A refused file gives a negative n; clamping it to 0 yields an empty vector rather than a
    // reversed range.
    std::vector<uint32_t> pixels(from_file, from_file + std::max(n, 0));
    EXPECT_EQ(std::vector<uint32_t>(from_memory, from_memory + std::max(n, 0)), pixels);
    // The loader hands over arrays that the caller must release with delete[].
    delete[] from_file;
    delete[] from_memory;
    return pixels;
}

// The expected pixel is r << 18 | g << 10 | b << 2. Values above 63 are not cut off: green 64
// becomes 0x10000, the lowest bit of the red byte.
TEST(RawImageTest, PaletteEntriesBecomeShiftedChannelsUnmasked) {
    struct Case {
        uint8_t r, g, b;
        uint32_t pixel;
    };
    const Case cases[] = {
        {63, 0, 32, 0x00fc0080u},     {1, 2, 3, 0x0004080cu},  {63, 63, 63, 0x00fcfcfcu},
        {0, 64, 0, 0x00010000u},      {64, 0, 0, 0x01000000u}, {0, 0, 64, 0x00000100u},
        {255, 255, 255, 0x03fffffcu}, {0, 0, 0, 0u},
    };
    RawImage image;
    for (int e = 0; e < 8; ++e) {
        // The step of 36 spreads the eight cases over entries 0 to 252, and pixel e uses entry e *
        // 36, so pixels[e] answers to cases[e].
        set_raw_palette_entry(image, e * 36, cases[e].r, cases[e].g, cases[e].b);
        image.indices.push_back(static_cast<uint8_t>(e * 36));
    }
    const std::vector<uint32_t> pixels = load_both(image);
    for (int e = 0; e < 8; ++e) EXPECT_EQ(pixels[e], cases[e].pixel) << "entry " << e * 36;
}

TEST(RawImageTest, IndicesSelectEntriesInFileOrder) {
    RawImage image;
    // Red holds the low six bits of e and green the high six, so all 256 entries differ and a
    // wrong index cannot give the right colour.
    for (int e = 0; e < 256; ++e) set_raw_palette_entry(image, e, e & 63, (e >> 2) & 63, 63 - (e & 63));
    std::mt19937 random(3);
    // Both ends of the palette are used whatever the generator yields; its fixed seed keeps the
    // run repeatable.
    image.indices = {0, 255};
    for (int i = 0; i < 5000; ++i) image.indices.push_back(static_cast<uint8_t>(random()));
    const std::vector<uint32_t> pixels = load_both(image);
    ASSERT_EQ(pixels.size(), image.indices.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        const int e = image.indices[i];
        // For e = 200 the channels are 8, 50 and 55, giving 0x0020c8dc.
        const uint32_t want = ((e & 63u) << 18) | (((e >> 2) & 63u) << 10) | ((63u - (e & 63)) << 2);
        ASSERT_EQ(pixels[i], want) << "pixel " << i;
    }
}

// No pixels is a success, not a refusal: the count is 0, yet the pointer is non-null and must
// still be released.
TEST(RawImageTest, PaletteOnlyGivesNoPixels) {
    RawImage image;
    TempFile file("empty.raw");
    ASSERT_TRUE(write_raw_image_file(file.path.c_str(), image));
    uint32_t* pixels = nullptr;
    EXPECT_EQ(load_raw_image(file.path.c_str(), &pixels), 0);
    EXPECT_NE(pixels, nullptr);
    delete[] pixels;
}

TEST(RawImageTest, RefusesWhatCannotBeAnImage) {
    // A non-null marker, never dereferenced, shows that the loader itself sets the pointer to null
    // on failure.
    uint32_t* pixels = reinterpret_cast<uint32_t*>(1);
    EXPECT_EQ(load_raw_image("/nonexistent/titolo.raw", &pixels), raw_image_cannot_open);
    EXPECT_EQ(pixels, nullptr);

    TempFile file("short.raw");
    std::FILE* f = std::fopen(file.path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // One byte short of 256 entries of three bytes, the largest size that cannot hold a palette.
    const std::vector<uint8_t> bytes(767, 7);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Closing flushes the buffered bytes, so the loader sees all 767 of them.
    std::fclose(f);
    pixels = reinterpret_cast<uint32_t*>(1);
    EXPECT_EQ(load_raw_image(file.path.c_str(), &pixels), raw_image_too_short);
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(load_raw_image_from_memory(bytes.data(), bytes.size(), &pixels), raw_image_too_short);
    EXPECT_EQ(pixels, nullptr);

    // A folder opens on this system but cannot be read.
    EXPECT_LT(load_raw_image(std::filesystem::temp_directory_path().string().c_str(), &pixels), 0);
    EXPECT_EQ(pixels, nullptr);
    // Compares the characters, not the pointers: the two refusals must read differently.
    EXPECT_STRNE(raw_image_error_text(raw_image_cannot_open), raw_image_error_text(raw_image_too_short));
}

}  // namespace
