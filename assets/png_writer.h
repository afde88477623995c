// The one PNG encoder of the tools: an indexed picture (8-bit indices, a
// palette of up to 256 entries and a tRNS chunk when any entry is not fully
// opaque) or a frame of 0x00RRGGBB pixels as 8-bit RGB, into bytes.
//
// Errors: an empty vector when libpng fails (no memory). Threads: no shared
// state.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::array<uint8_t, 4>> palette;  // RGBA, 1..256 entries
    std::vector<uint8_t> indices;                 // width x height, rows top first
};

std::vector<uint8_t> encode_indexed_png(const IndexedPicture& picture);

std::vector<uint8_t> encode_rgb_png(const uint32_t* pixels, int width, int height);
