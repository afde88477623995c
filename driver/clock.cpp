// The frame clocks and the music latch.
#include "driver/clock.h"

#include "music/audio_library.h"
#include "platform/console/ptc.h"
#include "render/wrap.h"

int32_t seconds_to_tick(double seconds) {
    // Through 64 bits: a double beyond the int32 range would be undefined to
    // convert directly; the tick wraps like the rest of the clock arithmetic.
    return static_cast<int32_t>(static_cast<int64_t>(seconds * 70.0));
}

void advance_clocks(FrameClocks& clocks, double seconds, uint32_t music_position) {
    clocks.tick = seconds_to_tick(seconds);
    clocks.music_position = music_position;
    if (clocks.music_start_tick == 0 && music_order_byte(music_position) != 0)
        clocks.music_start_tick = clocks.tick;
    clocks.layer_tick = wrap::sub(clocks.tick, clocks.music_start_tick);
}

void update_clock(FrameClocks& clocks, const ptc::Timer& timer, uint32_t music) {
    const double seconds = timer.time();
    // A library without the entry point cannot be asked: the music stays at order 0.
    const AudioChannelGetPositionFn position_of = audio_entry_points.BASS_ChannelGetPosition;
    const uint32_t position = position_of != nullptr ? position_of(music) : 0;
    advance_clocks(clocks, seconds, position);
}
