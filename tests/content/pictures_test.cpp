// The layer pictures: their sizes, their colour keys and their transparent
// backgrounds, read back through the demo's own RAW loader.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "assets/raw_image.h"
#include "content/content.h"
#include "content/layer_picture.h"

namespace {

struct PictureCase {
    const char* file;
    RawImage (*make)(const std::string& font_dir);
    int width;
    int frame_height;
    int frames;
    size_t file_size;
    LayerKey key;
    double min_drawn, max_drawn;  // share of each frame's pixels that is drawn
};

const PictureCase picture_cases[] = {
    {"titolo.raw", make_title_picture, 256, 50, 3, 39168, LayerKey::blue_zero, 0.25, 0.8},
    {"scroll.raw", make_scroller_picture, 2500, 30, 1, 75768, LayerKey::blue_zero, 0.25, 0.8},
    {"creds.raw", make_credits_picture, 256, 110, 1, 28928, LayerKey::red_zero, 0.8, 0.999},
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.file; }

bool drawn(LayerKey key, uint32_t pixel) {
    return key == LayerKey::blue_zero ? (pixel & 0xFF) == 0 : ((pixel >> 16) & 0xFF) == 0;
}

class Pictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(Pictures, LoadWithTheirSizeAndDrawOnlyTheirInk) {
    const PictureCase& c = GetParam();
    const RawImage image = c.make(default_font_dir());
    const std::vector<uint8_t> bytes = encode_raw_image(image);
    ASSERT_EQ(bytes.size(), c.file_size);

    uint32_t* raw = nullptr;
    const int count = load_raw_image_from_memory(bytes.data(), bytes.size(), &raw);
    std::unique_ptr<uint32_t[]> pixels(raw);
    ASSERT_EQ(count, c.width * c.frame_height * c.frames);

    for (int f = 0; f < c.frames; ++f) {
        const uint32_t* frame = pixels.get() + static_cast<size_t>(f) * c.width * c.frame_height;
        int inked = 0;
        for (int y = 0; y < c.frame_height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const size_t i = static_cast<size_t>(y) * c.width + x;
                const uint8_t index = image.indices[static_cast<size_t>(f) * c.width * c.frame_height + i];
                // Transparent exactly where the picture means it: no letter or panel pixel
                // falls through the key, and the background never shows.
                ASSERT_EQ(drawn(c.key, frame[i]), index != transparent_entry)
                    << c.file << " frame " << f << " at " << x << "," << y;
                inked += drawn(c.key, frame[i]);
                const bool edge = x == 0 || y == 0 || x == c.width - 1 || y == c.frame_height - 1;
                // The border is background, so nothing is cut off at a picture's edge.
                if (edge && c.key == LayerKey::blue_zero) {
                    EXPECT_FALSE(drawn(c.key, frame[i])) << x << "," << y;
                }
            }
        }
        const double share = inked / double(c.width * c.frame_height);
        EXPECT_GE(share, c.min_drawn) << c.file << " frame " << f;
        EXPECT_LE(share, c.max_drawn) << c.file << " frame " << f;
    }
    // The card's rounded corners are transparent, its middle is panel.
    if (c.key == LayerKey::red_zero) {
        EXPECT_FALSE(drawn(c.key, pixels[0]));
        EXPECT_FALSE(drawn(c.key, pixels[c.width * c.frame_height - 1]));
        EXPECT_TRUE(drawn(c.key, pixels[c.width * (c.frame_height / 2) + c.width / 2]));
    }
}

// The same bytes from the generator run by the build and from this run.
TEST_P(Pictures, AreTheSameOnEveryRun) {
    const PictureCase& c = GetParam();
    const std::vector<uint8_t> first = encode_raw_image(c.make(default_font_dir()));
    EXPECT_EQ(encode_raw_image(c.make(default_font_dir())), first);
    std::ifstream built(std::string(FP_DATA_DIR) + "/" + c.file, std::ios::binary);
    if (!built) GTEST_SKIP() << "no built " << c.file;
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(built), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, first);
}

INSTANTIATE_TEST_SUITE_P(Content, Pictures, ::testing::ValuesIn(picture_cases),
                         [](const auto& info) { return std::string(info.param.file).substr(0, 5); });

TEST(TitlePicture, ShineMovesFromFrameToFrame) {
    const RawImage image = make_title_picture(default_font_dir());
    const size_t frame = 256 * 50;
    const auto same = [&](int a, int b) {
        return std::equal(image.indices.begin() + a * frame, image.indices.begin() + (a + 1) * frame,
                          image.indices.begin() + b * frame);
    };
    EXPECT_FALSE(same(0, 1));
    EXPECT_FALSE(same(1, 2));
    // Only the colours move: the letters and their outline cover the same pixels.
    for (size_t i = 0; i < frame; ++i) {
        const bool clear = image.indices[i] == transparent_entry;
        ASSERT_EQ(image.indices[frame + i] == transparent_entry, clear) << i;
        ASSERT_EQ(image.indices[2 * frame + i] == transparent_entry, clear) << i;
    }
}

TEST(LayerPicture, RampRefusesColoursItsKeyWouldHide) {
    LayerPicture title = make_layer_picture(4, 4, LayerKey::blue_zero);
    EXPECT_THROW(add_ramp(title, {0, 0, 0}, {63, 63, 8}, 4), std::invalid_argument);
    LayerPicture credits = make_layer_picture(4, 4, LayerKey::red_zero);
    EXPECT_THROW(add_ramp(credits, {0, 0, 0}, {1, 63, 63}, 4), std::invalid_argument);
    EXPECT_EQ(add_ramp(credits, {0, 0, 0}, {0, 63, 63}, 254), 1);
    EXPECT_THROW(add_ramp(credits, {0, 0, 0}, {0, 63, 63}, 1), std::length_error);
}

TEST(Typeset, DecodesUtf8AndNeverReadsPastTheText) {
    struct Case {
        std::string_view text;
        uint32_t code_point;
        size_t next;
    };
    const Case cases[] = {
        {"A", 'A', 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x8D\x8C", 0x1F34C, 4},
        {"\xE2\x82", 0xFFFD, 2},  // cut short at the end
        {"\x80z", 0xFFFD, 1},     // a stray continuation byte
        {"\xC3z", 0xFFFD, 1},     // a lead byte without its continuation
    };
    for (const Case& c : cases) {
        size_t pos = 0;
        EXPECT_EQ(next_code_point(c.text, pos), c.code_point) << c.text;
        EXPECT_EQ(pos, c.next) << c.text;
    }
}

TEST(Typeset, MissingFontIsAnError) {
    Font font;
    std::string error;
    EXPECT_FALSE(open_font(font, "/nonexistent/font.ttf", 20, error));
    EXPECT_FALSE(error.empty());
    EXPECT_THROW(make_title_picture("/nonexistent"), std::runtime_error);
}

// The credits open two fonts at once: a folder that lacks the second gives
// the one-line error, and the first is closed on the way out (the sanitizer
// build's leak check holds that).
TEST(Typeset, CreditsWithoutTheirSecondFontFailCleanly) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / "credits_fonts";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* font : {"DejaVuSans-Bold.ttf", "DejaVuSansCondensed-Bold.ttf"})
        fs::create_symlink(fs::path(default_font_dir()) / font, dir / font);
    try {
        make_credits_picture(dir.string());
        ADD_FAILURE() << "drew the credits without their line font";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("DejaVuSansCondensed.ttf"), std::string::npos) << e.what();
    }
    fs::remove_all(dir);
}

}  // namespace
