// The demo's clock step asks its position source every frame, with the
// music's handle, and goes on at order 0 without one.
#include "demo/update_clock.h"

#include <gtest/gtest.h>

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
    asked_times = 0;
    asked_handle = 99;
    ptc::Timer timer;  // stopped: time 0
    FrameClocks clocks{};
    update_clock(clocks, timer, fake_position, 0);
    update_clock(clocks, timer, fake_position, 0);
    EXPECT_EQ(asked_times, 2);
    EXPECT_EQ(asked_handle, 0u);
    EXPECT_EQ(clocks.tick, 0);
    EXPECT_EQ(clocks.music_position, 0x00040003u);
    EXPECT_EQ(clocks.music_start_tick, 0);  // latched at tick 0: not yet started
}

TEST(ClockTest, WithoutAPositionSourceTheMusicStaysAtOrderZero) {
    ptc::Timer timer;
    FrameClocks clocks{};
    update_clock(clocks, timer, nullptr, 1);
    EXPECT_EQ(clocks.music_position, 0u);
}

}  // namespace
