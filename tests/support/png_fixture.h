// Tiny PNG files for tests, written with libpng's write API: any colour type
// and depth, an optional palette and tRNS. Header-only; the test links PNG.
#pragma once

#include <png.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace png_fixture {

struct PngFile {
    int width = 1, height = 1;
    int colour_type = PNG_COLOR_TYPE_RGBA;
    int bit_depth = 8;
    std::vector<uint8_t> rows;  // packed as the PNG stores them, rows top first
    std::vector<std::array<uint8_t, 3>> palette;
    std::vector<uint8_t> alpha;  // tRNS for a palette
};

inline void append(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

inline void no_flush(png_structp) {}

// Aborts (libpng's default) on a file libpng refuses: a test bug.
inline std::vector<uint8_t> encode(const PngFile& file) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, append, no_flush);
    png_set_IHDR(png, info, file.width, file.height, file.bit_depth, file.colour_type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colours;
    for (const auto& c : file.palette) colours.push_back({c[0], c[1], c[2]});
    if (!colours.empty()) png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    if (!file.alpha.empty())
        png_set_tRNS(png, info, const_cast<png_bytep>(file.alpha.data()), static_cast<int>(file.alpha.size()),
                     nullptr);
    png_write_info(png, info);
    const size_t stride = file.rows.size() / static_cast<size_t>(file.height);
    for (int y = 0; y < file.height; ++y) png_write_row(png, file.rows.data() + stride * y);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A picture without a palette.
inline PngFile plain(int width, int height, int colour_type, int bit_depth, std::vector<uint8_t> rows) {
    return {width, height, colour_type, bit_depth, std::move(rows), {}, {}};
}

// An 8-bit RGBA picture from a function of the pixel's place.
template <typename Colour>
PngFile rgba(int width, int height, Colour colour) {
    PngFile file{width, height, PNG_COLOR_TYPE_RGBA, 8, {}, {}, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::array<uint8_t, 4> c = colour(x, y);
            file.rows.insert(file.rows.end(), c.begin(), c.end());
        }
    return file;
}

}  // namespace png_fixture
