// One pass of the demo's frame loop: the key test, the clock step, the frame,
// the copy to the console. The native program repeats it until a key ends the
// loop; the web page runs it once per animation frame.
//
// Contract: every pointer is set and outlives the loop; the console is open,
// the surface its size, the scene completed, the sine table filled, the
// timer started and clocks zero-initialised before the first pass.
// Errors: display failures are thrown as ptc::DynamicError.
// Threads: the driver's thread only.
#pragma once

#include <cstdint>

#include "frame/clock.h"
#include "frame/compose_frame.h"
#include "frame/layers.h"
#include "render/scene.h"

namespace ptc {
class Console;
class Surface;
class Timer;
}  // namespace ptc

struct FrameLoop {
    ptc::Console* console;
    ptc::Surface* surface;
    const ptc::Timer* timer;
    uint32_t music;     // the music handle the position is asked for
    DepthBuffer depth;  // kept from frame to frame: each clears only what the last wrote
    Scene* scene;
    const LayerImages* images;
    FrameClocks clocks;
};

// False, with nothing drawn, when a waiting key press ends the loop.
bool frame_loop_step(FrameLoop& loop);
