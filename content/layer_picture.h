// Building the demo's layer pictures: a palette of colour ramps that respects
// the layer's colour key, and outlined anti-aliased text painted into indices.
//
// Contract: a LayerPicture starts fully transparent: entry 0 is black (drawn
// by every layer), entry 255 and every entry no ramp has taken hold a colour
// the layer's key refuses. Colours are 6-bit intensities (0..63).
// Errors: add_ramp throws std::length_error when the palette is full and
// std::invalid_argument when a ramp colour would fail the key (a generator
// bug, reported at build time rather than shown as holes).
// Threads: plain data, no shared state.
#pragma once

#include <cstdint>
#include <functional>

#include "assets/raw_image_writer.h"
#include "content/typeset.h"

struct Rgb6 {
    uint8_t r, g, b;
};

// Which source pixels a layer draws.
enum class LayerKey : uint8_t {
    blue_zero,  // scroller and title: blue must be 0
    red_zero,   // credits: red must be 0
};

bool key_draws(LayerKey key, Rgb6 colour);

constexpr uint8_t transparent_entry = 255;

struct LayerPicture {
    int width = 0;
    int height = 0;
    LayerKey key = LayerKey::blue_zero;
    RawImage image;
    int next_entry = 1;  // first palette entry no ramp has taken
};

LayerPicture make_layer_picture(int width, int height, LayerKey key);

// A ramp of `steps` entries from `from` to `to` (both included); returns the
// entry of its first step.
int add_ramp(LayerPicture& picture, Rgb6 from, Rgb6 to, int steps);

// The entry of a ramp for a coverage 0..255 (0 = `from`, 255 = `to`).
uint8_t ramp_entry(int first_entry, int steps, int coverage);

Rgb6 mix(Rgb6 a, Rgb6 b, double t);

uint8_t& index_at(LayerPicture& picture, int x, int y);

// Outlined text: every pixel where the grown ink reaches `solid` (0..255) is
// painted; its colour is the ramp chosen by hue(x, y) (0..1 over `ramps`, each
// running from black to the letter colour), at the step of the ink coverage,
// so letters fade into a black outline and the rest stays transparent.
// Coverage and picture share their coordinates, offset by (x0, y0).
void paint_outlined_text(LayerPicture& picture, const Coverage& ink, int x0, int y0, double outline,
                         int solid, const std::vector<int>& ramps, int steps,
                         const std::function<double(int x, int y)>& hue);
