// The grey XOR background: a grid of 16 x 16 cells that stands still until
// the music leaves its first order, then drifts right and up by half a pixel
// per tick.
//
// Contract: frame is 320 x 200 pixels, rows of 320, 0x00RRGGBB; every pixel
// is written, nothing is read. Any clock values are valid (the offsets wrap
// as 32-bit values). No state, no allocation; the driver's thread, while the
// surface is locked.
#pragma once

#include <cstdint>

// The pattern's shift: dx is added to x and dy to y, (-layer_tick) >> 1 and
// layer_tick >> 1 once the music has started, 0 and 0 before.
struct BackgroundOffsets {
    int32_t dx, dy;
};
BackgroundOffsets background_offsets(int32_t music_start_tick, int32_t layer_tick);

// Grey level of one XOR value v (0..15): 0 up to 6, 7 at 7, 255 from 8 on.
constexpr uint32_t background_level(uint32_t v) { return v < 7 ? 0u : v == 7 ? 7u : 255u; }

void draw_background(uint32_t* frame, int32_t music_start_tick, int32_t layer_tick);

// One pixel at a time straight from the definition: the plain form that
// draw_background must match.
void draw_background_reference(uint32_t* frame, int32_t music_start_tick, int32_t layer_tick);
