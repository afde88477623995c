// The XOR background: the listed pixels before and after the music starts,
// the flooring offsets for odd ticks, and the fast form against the plain one.
#include "frame/background.h"
#include "assets/frame_size.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

constexpr int width = frame_width;
constexpr int height = frame_height;
constexpr uint32_t black = 0x000000, dark = 0x070707, white = 0xffffff;

std::vector<uint32_t> drawn(int32_t music_start_tick, int32_t layer_tick) {
    std::vector<uint32_t> frame(width * height, 0xdeadbeef);
    draw_background(frame.data(), music_start_tick, layer_tick);
    return frame;
}

TEST(Background, LevelsOfTheXorValue) {
    for (uint32_t v = 0; v < 16; ++v) {
        const uint32_t want = v <= 6 ? 0u : v == 7 ? 7u : 255u;
        EXPECT_EQ(background_level(v), want) << "v " << v;
    }
}

TEST(Background, OffsetsFloorTheHalvedTicks) {
    struct Case {
        int32_t start, layer, dx, dy;
    };
    const Case cases[] = {
        {0, 12345, 0, 0},  // before the start nothing moves, whatever layer_tick holds
        {1, 0, 0, 0},
        {1, 1, -1, 0},
        {1, 3, -2, 1},
        {1, -3, 1, -2},
        {1, INT32_MAX, INT32_MIN / 2, INT32_MAX / 2},
        {1, INT32_MIN, INT32_MIN / 2, INT32_MIN / 2},
    };
    for (const Case& c : cases) {
        const BackgroundOffsets o = background_offsets(c.start, c.layer);
        EXPECT_EQ(o.dx, c.dx) << "layer_tick " << c.layer;
        EXPECT_EQ(o.dy, c.dy) << "layer_tick " << c.layer;
    }
}

TEST(Background, ListedPixels) {
    struct Case {
        int32_t start, layer;
        int x, y;
        uint32_t want;
    };
    const Case cases[] = {
        // Before the music starts.
        {0, 0, 0, 0, black},
        {0, 0, 7, 0, dark},
        {0, 0, 8, 0, white},
        {0, 0, 7, 15, white},
        {0, 0, 319, 199, (319 ^ 199) % 16 >= 8 ? white : black},
        // layer_tick 1: a = -1, so (0, 0) has v = 15.
        {1, 1, 0, 0, white},
        // layer_tick 3: a = -2 (floor), b = 1; a truncating -1 would give black here.
        {1, 3, 1, 0, white},
        {1, 3, 2, 0, black},  // v = 0 ^ 1
    };
    for (const Case& c : cases) {
        const std::vector<uint32_t> frame = drawn(c.start, c.layer);
        EXPECT_EQ(frame[c.y * width + c.x], c.want)
            << "pixel (" << c.x << ", " << c.y << ") at layer_tick " << c.layer;
    }
}

TEST(Background, StillBeforeTheStartAndMovingAfter) {
    EXPECT_EQ(drawn(0, 0), drawn(0, 777));
    EXPECT_NE(drawn(700, 0), drawn(700, 1));
    // Two ticks move it one pixel right and one up.
    const std::vector<uint32_t> f0 = drawn(700, 10), f2 = drawn(700, 12);
    for (int y = 0; y + 1 < height; ++y)
        for (int x = 1; x < width; ++x) ASSERT_EQ(f2[y * width + x], f0[(y + 1) * width + x - 1]);
}

TEST(Background, MatchesThePlainFormOnEveryPixel) {
    const int32_t ticks[] = {INT32_MIN, INT32_MIN + 1, -3, -1, 0, 1, 2, 3, 17, 255, 1000001, INT32_MAX};
    for (int32_t start : {0, 1}) {
        for (int32_t t : ticks) {
            const std::vector<uint32_t> fast = drawn(start, t);
            std::vector<uint32_t> plain(width * height, 0x12345678);
            draw_background_reference(plain.data(), start, t);
            ASSERT_EQ(fast, plain) << "layer_tick " << t;
            for (uint32_t p : fast) ASSERT_TRUE(p == black || p == dark || p == white) << std::hex << p;
        }
    }
}

}  // namespace
