// One pass of the demo's frame loop: the key test, the clock step, the frame,
// the copy to the console. The native program repeats it until a key ends the
// loop; the web page runs it once per animation frame.
//
// Contract: every pointer is set and outlives the loop (music_position may be
// null: the music stays at order 0); the console is open, the surface its
// size, the core opened, the timer started and clocks zero-initialised
// before the first pass.
// Errors: display failures are thrown as ptc::DynamicError.
// Threads: the driver's thread only.
#pragma once

#include <cstdint>

#include "demo/update_clock.h"
#include "frame/clock.h"
#include "frame/frame_core.h"

namespace ptc {
class Console;
class Surface;
class Timer;
}  // namespace ptc

struct FrameLoop {
    ptc::Console* console;
    ptc::Surface* surface;
    const ptc::Timer* timer;
    MusicPositionFn music_position;
    uint32_t music;   // the music handle the position is asked for
    FrameCore* core;  // its depth buffer kept from frame to frame: each clears only what the last wrote
    FrameClocks clocks;
};

// False, with nothing drawn, when a waiting key press ends the loop.
bool frame_loop_step(FrameLoop& loop);
