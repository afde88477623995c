// Reading PNG files of any colour type and depth into 8-bit RGBA.
//
// Every PNG comes out as 8 bits per channel, red, green, blue, alpha, rows top
// first: grey is spread to three channels, 16-bit samples are rounded to 8
// bits (values as stored: no gamma conversion), a file without alpha gets
// alpha 255, a tRNS chunk becomes alpha. An indexed file (colour type 3) also
// keeps its palette and one index per pixel, so a picture that already fits a
// layer can pass through unchanged.
//
// Limits: at most png_max_side pixels a side and png_max_pixels in all.
// Errors: false with a reason in *error: not a PNG, a damaged file, a palette
// index past the palette, too large. Nothing is kept between calls.
// Threads: no shared state; safe from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t png_max_side = 16384;
constexpr uint64_t png_max_pixels = uint64_t{1} << 26;

struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // 4 bytes a pixel

    // Indexed files only (else both empty): the palette with tRNS alpha, and
    // one index per pixel.
    std::vector<std::array<uint8_t, 4>> palette;
    std::vector<uint8_t> indices;
};

bool read_png_from_memory(const uint8_t* bytes, size_t size, PngPicture& picture, std::string* error);

bool read_png_file(const std::string& path, PngPicture& picture, std::string* error);
