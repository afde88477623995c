// The three bitmap layers laid over the finished frame: the scroller along
// the top and the bobbing title (both only once the music has left its first
// order, timed by layer_tick), then the credits that cross the frame once
// (timed by tick). Plain keyed copies: no blending, no depth test, so they
// cover the object; later layers cover earlier ones.
//
// Contract: frame is 320 x 200 pixels, rows of 320, 0x00RRGGBB. Every write is
// clipped to the frame. The images must hold at least the pixel counts below
// (the driver refuses shorter files before the first frame); no read leaves
// those bounds for any clock values.
// Keys: scroller and title pixels are drawn when their blue byte is 0, credits
// pixels when their red byte is 0.
// Threads: no state; the driver's thread, while the surface is locked.
#pragma once

#include <cstdint>

#include "assets/frame_size.h"

struct LayerImages {
    const uint32_t* title;
    const uint32_t* scroller;
    const uint32_t* credits;
};

struct TitlePlace {
    int32_t centre_x, centre_y;
    int32_t frame;  // animation frame 0..2
};
TitlePlace title_place(int32_t layer_tick);

void draw_layers(uint32_t* frame, const uint32_t* title, const uint32_t* scroller, const uint32_t* credits,
                 int32_t tick, int32_t music_start_tick, int32_t layer_tick);

// Pixel by pixel, every destination tested on its own: the plain form that
// draw_layers (clipped spans) must match.
void draw_layers_reference(uint32_t* frame, const uint32_t* title, const uint32_t* scroller,
                           const uint32_t* credits, int32_t tick, int32_t music_start_tick,
                           int32_t layer_tick);
