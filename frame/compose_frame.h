// One frame of the demo between the clock step and the copy to the display:
// depth clear, lock, background, animation, object, layers, unlock. The
// surface is not cleared: the background covers every pixel.
// The demo's loop and the frame tool both call it, so a frame is composed
// the same way wherever it is looked at.
//
// Contract: the surface is 320 x 200 in the program's 32-bit format and not
// locked; depth_buffer holds frame_pixels entries; the scene is completed and
// the sine table filled. No allocation; the driver's thread.
#pragma once

#include <cstdint>

#include "assets/frame_size.h"
#include "frame/clock.h"
#include "frame/layers.h"
#include "render/render_scene.h"
#include "render/scene.h"

namespace ptc {
class Surface;
}

// Clears the whole depth buffer first.
void compose_frame(ptc::Surface& surface, uint32_t* depth_buffer, Scene& scene, const LayerImages& images,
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

// The same frame as the form above, clearing only the box the last one wrote.
void compose_frame(ptc::Surface& surface, DepthBuffer& depth, Scene& scene, const LayerImages& images,
                   const FrameClocks& clocks);
