// One frame of the demo between the clock step and the copy to the display:
// clear, depth clear, lock, background, animation, object, layers, unlock.
// The demo's loop and the frame tool both call it, so a frame is composed
// the same way wherever it is looked at.
//
// Contract: the surface is 320 x 200 in the program's 32-bit format and not
// locked; depth_buffer holds frame_pixels entries; the scene is completed and
// the sine table filled. No allocation; the driver's thread.
#pragma once

#include <cstdint>

#include "frame/clock.h"
#include "frame/frame_size.h"
#include "frame/layers.h"
#include "render/scene.h"

namespace ptc {
class Surface;
}

void compose_frame(ptc::Surface& surface, uint32_t* depth_buffer, Scene& scene, const LayerImages& images,
                   const FrameClocks& clocks);
