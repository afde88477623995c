// The one home of the frame's fixed sizes, the three layers' image sizes,
// places and keys, and the values the demo completes its scene with. Code,
// tools, tests and benchmarks include this header instead of restating them.
#pragma once

#include <cstdint>

// The frame: rows of frame_width 0x00RRGGBB pixels, and a depth buffer of as
// many entries.
constexpr int32_t frame_width = 320;
constexpr int32_t frame_height = 200;
constexpr int32_t frame_pixels = frame_width * frame_height;

// The layer images, rows of their width. The title holds three animation
// frames one below the other.
constexpr int32_t title_width = 256;
constexpr int32_t title_height = 50;
constexpr int32_t title_frames = 3;
constexpr int32_t title_frame_pixels = title_width * title_height;
constexpr int32_t title_image_pixels = title_frames * title_frame_pixels;
constexpr int32_t scroller_width = 2500;
constexpr int32_t scroller_height = 30;
constexpr int32_t scroller_image_pixels = scroller_width * scroller_height;
constexpr int32_t credits_width = 256;
constexpr int32_t credits_height = 110;
constexpr int32_t credits_image_pixels = credits_width * credits_height;
constexpr int32_t credits_top = 45;  // the card's first frame row

// A layer pixel is drawn when these bits of it are 0.
constexpr uint32_t scroller_key = 0x0000ffu;
constexpr uint32_t title_key = 0x0000ffu;
constexpr uint32_t credits_key = 0xff0000u;

// The demo's scene: loaded at model size 512, then completed with these.
constexpr int32_t scene_model_size = 512;
constexpr uint8_t scene_ambient = 64;
constexpr int32_t scene_centre_x = frame_width / 2;
constexpr int32_t scene_centre_y = frame_height / 2;
constexpr int32_t scene_y_scale = 27306;  // 15-bit fixed point: pixels 1.2 times as tall as wide
