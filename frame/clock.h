// The frame clocks: the 70-per-second tick, the music's position, the latch
// of the tick at which the music left its first order, and the ticks since.
//
// Contract: run_demo holds one FrameClocks, zero-initialised before the loop,
// and advances it first in every frame (demo/update_clock.h). music_start_tick 0 means the
// music has not left its first order yet; once set it is kept, even when the
// music returns to order 0. A latch in a frame whose tick is 0 stores 0, so it
// happens again in a later frame.
// Threads: no state of its own; the caller's thread.
#pragma once

#include <cstdint>

struct FrameClocks {
    int32_t tick;             // 70 counts per second of timer time
    uint32_t music_position;  // order in the low 16 bits, row in the high 16
    int32_t music_start_tick;
    int32_t layer_tick;  // tick - music_start_tick
};

constexpr uint32_t music_order_byte(uint32_t music_position) { return music_position & 0xffu; }
constexpr bool music_row_bit(uint32_t music_position) { return (music_position & (1u << 18)) != 0; }

// The timer's seconds as ticks, truncated toward zero.
int32_t seconds_to_tick(double seconds);

// The clock step on values already read: tick, position, latch, layer_tick.
void advance_clocks(FrameClocks& clocks, double seconds, uint32_t music_position);
