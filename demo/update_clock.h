// The demo's clock step: the timer's time and the music's position as the
// audio library reports it, fed to the frame clocks.
//
// Threads: the driver's thread only (it calls into the audio library, whose
// entry points must have been fetched; a missing BASS_ChannelGetPosition
// leaves the music at order 0).
#pragma once

#include <cstdint>

#include "frame/clock.h"

namespace ptc {
class Timer;
}

// Reads the timer and asks the audio library for the music's position (also
// when the handle is 0), then advances the clocks.
void update_clock(FrameClocks& clocks, const ptc::Timer& timer, uint32_t music);
