// Reducing a picture to a palette of at most 256 colours on a grid of two
// 6-bit channels: the two channels a layer's key leaves free (the third is 0
// in every colour a layer draws, so only 64 x 64 = 4,096 colours exist).
//
// The palette comes from a histogram of the grid colours: median cut into
// boxes, then a few rounds of k-means on the histogram, each centre rounded
// to the grid. The remap takes the nearest palette colour (squared distance)
// of every opaque pixel, optionally with Floyd-Steinberg error diffusion.
//
// Contract: samples are 6-bit values as reals, 0..63, two per pixel; pixels
// whose `opaque` flag is 0 are neither counted nor remapped (their index is
// 0) and take no diffused error. The result depends on the input alone: the
// same input gives the same palette and indices on every run and machine
// (ties go to the lower entry, sums are in integers or in a fixed order).
// Threads: no shared state.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

using GridColour = std::array<uint8_t, 2>;  // two 6-bit channels

struct QuantiserInput {
    int width = 0;
    int height = 0;
    std::vector<std::array<float, 2>> samples;  // width x height, rows top first
    std::vector<uint8_t> opaque;                // 1 where the pixel is drawn
};

// At most max_colours (1..256) colours, fewer when the picture has fewer.
std::vector<GridColour> make_palette(const QuantiserInput& input, int max_colours);

// The palette index of every pixel (0 for pixels that are not opaque).
// Error diffusion runs within the rows [band_start, band_start + band_height)
// of each band, so frames stacked in one picture do not bleed into each other.
std::vector<uint8_t> remap(const QuantiserInput& input, const std::vector<GridColour>& palette, bool dither,
                           int band_height);
