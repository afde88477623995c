// The demo's clock step asks the audio library for the position every frame.
#include "demo/update_clock.h"

#include <gtest/gtest.h>

#include "demo/audio_library.h"
#include "platform/console/ptc.h"

namespace {

uint32_t asked_handle;
int asked_times;
uint32_t fake_position(uint32_t handle) {
    asked_handle = handle;
    ++asked_times;
    return 0x00040003;
}

TEST(ClockTest, UpdateClockAsksThePositionEveryFrameEvenWithoutMusic) {
    const AudioChannelGetPositionFn saved = audio_entry_points.BASS_ChannelGetPosition;
    audio_entry_points.BASS_ChannelGetPosition = fake_position;
    asked_times = 0;
    ptc::Timer timer;  // stopped: time 0
    FrameClocks clocks{};
    update_clock(clocks, timer, 0);
    update_clock(clocks, timer, 0);
    audio_entry_points.BASS_ChannelGetPosition = saved;
    EXPECT_EQ(asked_times, 2);
    EXPECT_EQ(asked_handle, 0u);
    EXPECT_EQ(clocks.tick, 0);
    EXPECT_EQ(clocks.music_position, 0x00040003u);
    EXPECT_EQ(clocks.music_start_tick, 0);  // latched at tick 0: not yet started
}

}  // namespace
