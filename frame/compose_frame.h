// One frame of the demo between the clock step and the copy to the display:
// depth clear, then (while the caller holds its pixels) background,
// animation, object, layers. The pixels are not cleared: the background
// covers every one. Every front end composes its frames with these (through
// frame/frame_core.h), so a frame is the same wherever it is looked at.
//
// Contract: pixels are frame_pixels 0x00RRGGBB words, rows of frame_width;
// depth_buffer holds frame_pixels entries; the scene is completed and the
// sine table filled. No allocation; the caller's thread.
#pragma once

#include <cstdint>

#include "assets/frame_size.h"
#include "frame/clock.h"
#include "frame/layers.h"
#include "render/render_scene.h"
#include "render/scene.h"

// Clears the whole depth buffer first.
void compose_frame(uint32_t* pixels, uint32_t* depth_buffer, Scene& scene, const LayerImages& images,
                   const FrameClocks& clocks);

// A depth buffer kept from frame to frame, and the box of it the last frame
// can have written: every entry outside the box is 0, so the next frame
// clears only the box. Start with written as the whole frame (unknown
// content); whoever else writes the entries sets it back to that.
struct DepthBuffer {
    uint32_t* entries;  // frame_pixels of them
    FrameBox written;
};

constexpr FrameBox whole_frame{0, 0, frame_width, frame_height};

// The same frame as the form above, clearing only the box the last one wrote:
// clear_depth, then draw_frame.
void compose_frame(uint32_t* pixels, DepthBuffer& depth, Scene& scene, const LayerImages& images,
                   const FrameClocks& clocks);

// The frame's first step: the entries the last frame wrote set back to 0.
void clear_depth(DepthBuffer& depth);
// The rest: background, animation, object, layers.
void draw_frame(uint32_t* pixels, DepthBuffer& depth, Scene& scene, const LayerImages& images,
                const FrameClocks& clocks);
