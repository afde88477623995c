// Writes palettised RAW images: 768 bytes of palette (256 entries of red,
// green, blue, each a 6-bit intensity 0..63), then one palette index byte per
// pixel, with no header. The counterpart of load_raw_image.
//
// Contract: the palette bytes are written as they stand, not masked, so a
// test can make a file with bytes above 63. The picture's width and height
// are not stored; the reader's user fixes them.
// Errors: write_raw_image_file returns false, with the reason in *error, when
// the file cannot be written (atomically: no partial file is left). Threads: no state, safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct RawImage {
    std::array<uint8_t, 768> palette{};  // entry e is bytes 3e (red), 3e+1 (green), 3e+2 (blue)
    std::vector<uint8_t> indices;        // one palette index per pixel, row after row
};

// Sets palette entry `entry` to the 6-bit intensities red, green, blue.
void set_raw_palette_entry(RawImage& image, int entry, uint8_t red, uint8_t green, uint8_t blue);

// The file's bytes: the palette, then the indices.
std::vector<uint8_t> encode_raw_image(const RawImage& image);

bool write_raw_image_file(const char* path, const RawImage& image, std::string* error = nullptr);
