// The demo's clock step: the timer's time and the music's position as its
// source reports it (the audio library's BASS_ChannelGetPosition natively,
// the page's player on the web), fed to the frame clocks.
//
// Threads: the driver's thread only. A missing source (a library without the
// entry point) leaves the music at order 0.
#pragma once

#include <cstdint>

#include "frame/clock.h"

namespace ptc {
class Timer;
}

// Where the music's position comes from, asked with the music's handle.
using MusicPositionFn = uint32_t (*)(uint32_t handle);

// Reads the timer and asks the source for the music's position (also when
// the handle is 0), then advances the clocks.
void update_clock(FrameClocks& clocks, const ptc::Timer& timer, MusicPositionFn position_of, uint32_t music);
