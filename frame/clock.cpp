// The frame clocks and the music latch.
#include "frame/clock.h"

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
