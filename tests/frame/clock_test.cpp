// The frame clocks: seconds to ticks, the music latch and its retry.
#include "frame/clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ClockTest, SecondsBecomeTicksTruncated) {
    const std::pair<double, int32_t> cases[] = {{0.0, 0},  {1.0 / 70.0 - 1e-9, 0}, {0.5, 35},
                                                {1.0, 70}, {100.99, 7069},         {40000000.0, -1494967296}};
    for (auto [seconds, tick] : cases) EXPECT_EQ(seconds_to_tick(seconds), tick) << seconds;
}

struct Frame {
    double seconds;
    uint32_t position;
    int32_t start_tick, layer_tick;  // expected after the step
};

TEST(ClockTest, LatchTakesTheFirstNonZeroOrderAndKeepsIt) {
    const std::vector<std::vector<Frame>> runs = {
        // order 0 for a while, then order 1 at tick 70; a return to order 0 keeps the latch
        {{0.5, 0x00050000, 0, 35}, {1.0, 0x00000001, 70, 0}, {2.0, 0x00100000, 70, 70}, {3.0, 0x2, 70, 140}},
        // a latch at tick 0 stores 0 and so happens again later
        {{0.0, 0x1, 0, 0}, {0.001, 0x1, 0, 0}, {0.25, 0x1, 17, 0}, {0.5, 0x3, 17, 18}},
        // only the low byte counts: order 256 has order byte 0, a row alone does nothing
        {{1.0, 0x100, 0, 70}, {1.5, 0x00400000, 0, 105}, {2.0, 0x101, 140, 0}},
    };
    for (size_t r = 0; r < runs.size(); ++r) {
        FrameClocks clocks{};
        for (const Frame& f : runs[r]) {
            advance_clocks(clocks, f.seconds, f.position);
            EXPECT_EQ(clocks.tick, seconds_to_tick(f.seconds));
            EXPECT_EQ(clocks.music_position, f.position);
            EXPECT_EQ(clocks.music_start_tick, f.start_tick) << "run " << r << " at " << f.seconds;
            EXPECT_EQ(clocks.layer_tick, f.layer_tick) << "run " << r << " at " << f.seconds;
        }
    }
}

}  // namespace
