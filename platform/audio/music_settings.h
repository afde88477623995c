// The one home of how the demo plays its music: the output rate it opens the
// audio library at and the flags it loads the module with. The demo, the
// capture engine and the tools that play or render the song all take them
// from here, so that every rendering of the music is the one the demo plays.
#pragma once

#include <cstdint>

// The output's sample rate, in Hz.
constexpr uint32_t demo_music_rate = 44100;

// Volume ramping, looping for ever (what offline renderings of the demo's
// music use too).
constexpr uint32_t demo_music_flags = 5;
