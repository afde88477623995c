// PNG pictures into layer RAW images and back: the reader on every colour
// type, the size rules, the keys as the demo's loader sees them, the
// quantiser's fit and the exact round trip.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assets/frame_size.h"
#include "assets/raw_image.h"
#include "content/convert/fit_picture.h"
#include "content/convert/png_from_raw.h"
#include "content/convert/png_reader.h"
#include "content/convert/raw_from_png.h"
#include "tests/support/png_fixture.h"

namespace {

using png_fixture::PngFile;

NamedPicture picture_of(const PngFile& png, const std::string& name = "in.png") {
    const std::vector<uint8_t> bytes = png_fixture::encode(png);
    NamedPicture named{name, {}};
    std::string error;
    EXPECT_TRUE(read_png_from_memory(bytes.data(), bytes.size(), named.picture, &error)) << error;
    return named;
}

// The pixels the demo's own loader makes of a RAW image.
std::vector<uint32_t> load(const RawImage& image) {
    const std::vector<uint8_t> bytes = encode_raw_image(image);
    uint32_t* pixels = nullptr;
    const int n = load_raw_image_from_memory(bytes.data(), bytes.size(), &pixels);
    std::vector<uint32_t> out(pixels, pixels + std::max(n, 0));
    delete[] pixels;
    return out;
}

uint32_t key_of(LayerName layer) {
    return layer == LayerName::title ? title_key : layer == LayerName::scroller ? scroller_key : credits_key;
}

// A full-hue card: hue across, brightness down, a transparent stripe every 40
// columns and alpha exactly one half (still drawn) beside it.
PngFile card(int width, int height) {
    return png_fixture::rgba(width, height, [&](int x, int y) {
        const double hue = 6.0 * x / width, value = 1.0 - 0.7 * y / height;
        const auto ramp = [&](double centre) {
            return static_cast<uint8_t>(255.0 * value * std::clamp(2.0 - std::abs(hue - centre), 0.0, 1.0));
        };
        const uint8_t alpha = x % 40 < 4 ? 127 : x % 40 == 4 ? 128 : 255;
        return std::array<uint8_t, 4>{static_cast<uint8_t>(std::max(ramp(0.0), ramp(6.0))), ramp(2.0),
                                      ramp(4.0), alpha};
    });
}

TEST(PngReader, EveryColourTypeComesOutAsRgba) {
    PngFile palette{2,       1, PNG_COLOR_TYPE_PALETTE, 2, {0b10000000}, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
                    {0, 200}};
    struct Case {
        const char* name;
        PngFile png;
        std::array<uint8_t, 4> first;
    } cases[] = {
        {"rgb8", png_fixture::plain(1, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30}), {10, 20, 30, 255}},
        {"rgba8", png_fixture::plain(1, 1, PNG_COLOR_TYPE_RGBA, 8, {10, 20, 30, 40}), {10, 20, 30, 40}},
        {"grey8", png_fixture::plain(1, 1, PNG_COLOR_TYPE_GRAY, 8, {77}), {77, 77, 77, 255}},
        {"grey1", png_fixture::plain(8, 1, PNG_COLOR_TYPE_GRAY, 1, {0x80}), {255, 255, 255, 255}},
        {"grey-alpha", png_fixture::plain(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {90, 9}), {90, 90, 90, 9}},
        // 16-bit samples as stored, rounded: no gamma conversion.
        {"rgb16",
         png_fixture::plain(1, 1, PNG_COLOR_TYPE_RGB, 16, {0x80, 0x80, 0xff, 0xff, 0x00, 0x7f}),
         {128, 255, 0, 255}},
        {"palette2", palette, {7, 8, 9, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NamedPicture p = picture_of(c.png);
        ASSERT_EQ(p.picture.rgba.size(), 4u * c.png.width * c.png.height);
        EXPECT_EQ((std::array<uint8_t, 4>{p.picture.rgba[0], p.picture.rgba[1], p.picture.rgba[2],
                                          p.picture.rgba[3]}),
                  c.first);
    }
    const NamedPicture p = picture_of(palette);
    EXPECT_EQ(p.picture.indices, (std::vector<uint8_t>{2, 0}));
    ASSERT_EQ(p.picture.palette.size(), 3u);
    EXPECT_EQ(p.picture.palette[0], (std::array<uint8_t, 4>{1, 2, 3, 0}));
    EXPECT_EQ(p.picture.palette[2][3], 255);  // past the tRNS entries
}

TEST(PngReader, RefusesWhatIsNotAGoodPng) {
    const std::vector<uint8_t> good = png_fixture::encode(card(16, 16));
    // Index 2 of a palette of two: one past its last entry.
    PngFile bad_index{2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 2}, {{1, 2, 3}, {4, 5, 6}}, {}};
    const PngFile too_wide =
        png_fixture::plain(20000, 1, PNG_COLOR_TYPE_GRAY, 1, std::vector<uint8_t>(2500, 0));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "not a PNG"},
        {"empty", {}, "not a PNG"},
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + 60), "ends early"},
        {"index past the palette", png_fixture::encode(bad_index), "palette"},
        {"too wide", png_fixture::encode(too_wide), "width"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PngPicture picture;
        std::string error;
        EXPECT_FALSE(read_png_from_memory(c.bytes.data(), c.bytes.size(), picture, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(picture.rgba.empty());
    }
    // Damage anywhere: a refusal or a picture, never a crash (the sanitizer build runs this).
    for (size_t at = 8; at < good.size(); at += 3) {
        std::vector<uint8_t> bytes = good;
        bytes[at] ^= 0x5a;
        PngPicture picture;
        std::string error;
        if (read_png_from_memory(bytes.data(), bytes.size(), picture, &error)) {
            EXPECT_EQ(picture.rgba.size(), 4u * picture.width * picture.height);
        }
    }
}

// Every opaque pixel passes the layer's key once the demo's loader has read
// the image, every transparent one fails it, and the colours stay close to
// the projected picture; the same input gives the same bytes.
TEST(RawFromPng, OpaquePixelsPassTheKeyAndTheCardFits) {
    for (LayerName layer : {LayerName::title, LayerName::scroller, LayerName::credits})
        for (bool dither : {false, true})
            for (Projection projection : {Projection::keep_luminance, Projection::drop_keyed}) {
                const LayerShape shape = layer_shape(layer);
                SCOPED_TRACE(std::string(shape.name) + (dither ? " dithered" : "") +
                             (projection == Projection::drop_keyed ? " drop" : " luminance"));
                const NamedPicture in = picture_of(card(shape.width, shape.frame_height * shape.frames));
                RawFromPngOptions options{layer, 0, false, dither, projection};
                RawConversion result;
                std::string error;
                ASSERT_TRUE(raw_from_pngs({in}, options, result, &error)) << error;
                const std::vector<uint32_t> pixels = load(result.image);
                ASSERT_EQ(pixels.size(), in.picture.rgba.size() / 4);
                size_t wrong = 0, transparent = 0;
                for (size_t i = 0; i < pixels.size(); ++i) {
                    const bool opaque = in.picture.rgba[4 * i + 3] >= 128;
                    wrong += ((pixels[i] & key_of(layer)) == 0) != opaque;
                    transparent += !opaque;
                }
                EXPECT_EQ(wrong, 0u);
                EXPECT_EQ(result.transparent_pixels, transparent);
                EXPECT_GE(result.psnr, 30.0);
                RawConversion again;
                ASSERT_TRUE(raw_from_pngs({in}, options, again, &error));
                EXPECT_EQ(encode_raw_image(again.image), encode_raw_image(result.image));
            }
}

TEST(RawFromPng, FewColoursOnTheGridComeOutExact) {
    // 200 colours, all 6-bit values with blue 0.
    const PngFile png = png_fixture::rgba(credits_width, credits_height, [](int x, int y) {
        const int k = (x + 3 * y) % 200;
        return std::array<uint8_t, 4>{0, to_8bit(static_cast<uint8_t>(k % 20)),
                                      to_8bit(static_cast<uint8_t>(k / 20 * 6)), 255};
    });
    RawConversion result;
    std::string error;
    ASSERT_TRUE(raw_from_pngs({picture_of(png)}, {LayerName::credits}, result, &error)) << error;
    EXPECT_EQ(result.colours, 200);
    EXPECT_TRUE(std::isinf(result.psnr));
    EXPECT_EQ(result.transparent_pixels, 0u);
}

TEST(RawFromPng, SizesFramesAndFit) {
    const auto solid = [](int width, int height, uint8_t red) {
        return png_fixture::rgba(width, height, [=](int, int) {
            return std::array<uint8_t, 4>{red, 0, 0, 255};
        });
    };
    const NamedPicture f0 = picture_of(solid(title_width, title_height, 0), "a.png"),
                       f1 = picture_of(solid(title_width, title_height, 255), "b.png"),
                       f2 = picture_of(solid(title_width, title_height, 128), "c.png"),
                       odd = picture_of(solid(300, 80, 255), "odd.png");
    // 300 x 80, transparent but for the middle 186 columns: the credits'
    // shape (256 x 110), which a crop keeps whole.
    const NamedPicture framed = picture_of(png_fixture::rgba(300, 80, [](int x, int) {
        return std::array<uint8_t, 4>{255, 0, 0, static_cast<uint8_t>(x >= 57 && x < 243 ? 255 : 0)};
    }));
    const RawFromPngOptions crop{LayerName::credits, 0, true, false, Projection::keep_luminance,
                                 FitMode::crop};
    const RawFromPngOptions pad{LayerName::credits, 0, true, false, Projection::keep_luminance, FitMode::pad};
    struct Case {
        const char* name;
        std::vector<NamedPicture> pictures;
        RawFromPngOptions options;
        const char* message;        // nullptr: converts
        size_t transparent_pixels;  // when it converts
    } cases[] = {
        {"three frames", {f0, f1, f2}, {LayerName::title}, nullptr, 0},
        {"one frame for all", {f1}, {LayerName::title, 1}, nullptr, 0},
        {"fitted", {odd}, {LayerName::credits, 0, true}, nullptr, 0},
        // Stretched, the transparent sides stay; cropped, they go.
        {"stretched",
         {framed},
         {LayerName::credits, 0, true},
         nullptr,
         2 * 49 * 110},  // 57 of 300 columns: 48.6 of 256
        {"cropped", {framed}, crop, nullptr, 0},
        // Scaled whole to 256 x 68 and padded above and below.
        {"padded", {odd}, pad, nullptr, 256 * (110 - 68)},
        {"wrong size",
         {odd},
         {LayerName::credits},
         "odd.png is 300x80; the credits layer takes 256x110 (--fit",
         0},
        {"one frame without --frames 1", {f1}, {LayerName::title}, "256x150 (3 frames of 256x50 stacked)", 0},
        {"two pictures", {f0, f1}, {LayerName::title}, "2 pictures given", 0},
        {"frames on the scroller", {odd}, {LayerName::scroller, 3, true}, "--frames", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawConversion result;
        std::string error;
        const bool converted = raw_from_pngs(c.pictures, c.options, result, &error);
        if (c.message) {
            EXPECT_FALSE(converted);
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(converted) << error;
        EXPECT_EQ(result.transparent_pixels, c.transparent_pixels);
        const std::vector<uint32_t> pixels = load(result.image);
        const LayerShape shape = layer_shape(c.options.layer);
        ASSERT_EQ(pixels.size(), size_t(shape.width) * shape.frame_height * shape.frames);
        if (c.options.layer == LayerName::title) {
            const uint32_t first = c.options.frames == 1 ? 0xfc0000u : 0u;
            EXPECT_EQ(pixels[0], first);
            EXPECT_EQ(pixels[title_frame_pixels], 0xfc0000u);
            EXPECT_EQ(pixels[2 * title_frame_pixels + 5], c.options.frames == 1 ? 0xfc0000u : 0x800000u);
        }
    }
}

TEST(FitPicture, AveragesAreasWeightedByAlpha) {
    // Opaque red beside transparent green: the mean keeps red, at half alpha.
    const std::vector<uint8_t> two{255, 0, 0, 255, 0, 255, 0, 0};
    EXPECT_EQ(fit_picture(two, 2, 1, 1, 1), (std::vector<uint8_t>{255, 0, 0, 128}));
    // Three columns into two: the middle column splits half and half.
    const std::vector<uint8_t> three{0, 0, 0, 255, 90, 90, 90, 255, 180, 180, 180, 255};
    EXPECT_EQ(fit_picture(three, 3, 1, 2, 1), (std::vector<uint8_t>{30, 30, 30, 255, 150, 150, 150, 255}));
}

// A RAW image with drawn and refused entries, bytes on the 6-bit grid.
RawImage hand_made(LayerName layer) {
    const LayerShape shape = layer_shape(layer);
    RawImage image;
    for (int e = 0; e < 256; ++e) {
        const uint8_t a = static_cast<uint8_t>(e % 64), b = static_cast<uint8_t>((e * 7) % 64);
        const uint8_t refused = e % 5 == 0 ? static_cast<uint8_t>(1 + e % 63) : 0;
        if (shape.key == LayerKey::blue_zero)
            set_raw_palette_entry(image, e, a, b, refused);
        else
            set_raw_palette_entry(image, e, refused, a, b);
    }
    image.indices.resize(size_t(shape.width) * shape.frame_height * shape.frames);
    for (size_t i = 0; i < image.indices.size(); ++i)
        image.indices[i] = static_cast<uint8_t>((i * 31 + i / 97) % 256);
    return image;
}

TEST(PngFromRaw, RawToPngToRawIsIdentical) {
    for (LayerName layer : {LayerName::title, LayerName::scroller, LayerName::credits}) {
        SCOPED_TRACE(layer_shape(layer).name);
        const RawImage raw = hand_made(layer);
        PngFromRawResult png;
        std::string error;
        ASSERT_TRUE(png_from_raw(raw, {layer}, png, &error)) << error;
        EXPECT_EQ(png.transparent_entries, 52);  // entries 5k with a non-zero keyed byte
        const std::vector<uint32_t> pixels = load(raw);
        for (size_t i = 0; i < pixels.size(); i += 101)
            EXPECT_EQ(png.picture.palette[raw.indices[i]][3], (pixels[i] & key_of(layer)) == 0 ? 255 : 0);
        const std::vector<uint8_t> bytes = encode_indexed_png(png.picture);
        NamedPicture back{"back.png", {}};
        ASSERT_TRUE(read_png_from_memory(bytes.data(), bytes.size(), back.picture, &error)) << error;
        RawConversion result;
        ASSERT_TRUE(raw_from_pngs({back}, {layer}, result, &error)) << error;
        EXPECT_TRUE(result.palette_kept);
        EXPECT_EQ(encode_raw_image(result.image), encode_raw_image(raw));
    }
}

TEST(PngFromRaw, SizeAndOpaqueRules) {
    const RawImage title = hand_made(LayerName::title);
    PngFromRawResult png;
    std::string error;
    EXPECT_FALSE(png_from_raw(title, {LayerName::credits}, png, &error));
    EXPECT_NE(error.find("holds 38400 pixels; the credits layer reads 28160 (256x110)"), std::string::npos)
        << error;
    EXPECT_FALSE(png_from_raw(title, {std::nullopt, 7}, png, &error));
    ASSERT_TRUE(png_from_raw(title, {std::nullopt, 512}, png, &error)) << error;
    EXPECT_EQ(png.picture.height, 75);
    EXPECT_EQ(png.transparent_entries, 0);  // no layer, no key
    ASSERT_TRUE(png_from_raw(title, {LayerName::title, 0, true}, png, &error)) << error;
    for (const auto& entry : png.picture.palette) EXPECT_EQ(entry[3], 255);
    // A byte above 63 is shown clamped and counted.
    RawImage spilled = title;
    spilled.palette[4] = 64;
    ASSERT_TRUE(png_from_raw(spilled, {LayerName::title}, png, &error)) << error;
    EXPECT_EQ(png.spilled_entries, 1);
    EXPECT_EQ(png.picture.palette[1][1], 255);
}

}  // namespace
