// The first window size and the 4:3 letterbox.
#include "platform/console/layout.h"

#include <gtest/gtest.h>

namespace {

TEST(Layout, InitialWindowIsTheLargestComfortableMultiple) {
    struct Case {
        int desk_w, desk_h, w, h;
    };
    // Sizes are whole multiples of 320x240 that stay clear of the desktop's edges: 1024x768 gives
    // 640x480 although 960x720 would fit. The tighter side decides, so 2560x1080 gets the same
    // four multiples as 1920x1080. A 300x200 desktop still gets one multiple, larger than itself.
    const Case cases[] = {
        {1920, 1080, 1280, 960}, {1024, 768, 640, 480}, {3840, 2160, 2560, 1920},
        {1280, 1024, 960, 720},  {640, 480, 320, 240},  {300, 200, 320, 240},  // never below one multiple
        {2560, 1080, 1280, 960},
    };
    for (const Case& c : cases) {
        const Rect r = initial_window_size(c.desk_w, c.desk_h);
        EXPECT_EQ(r.w, c.w) << c.desk_w << "x" << c.desk_h;
        EXPECT_EQ(r.h, c.h) << c.desk_w << "x" << c.desk_h;
    }
}

TEST(Layout, LetterboxIsCentredAtFourToThree) {
    struct Case {
        int out_w, out_h;
        Rect want;
    };
    // At 800x480 the height limits: 480 * 4 / 3 = 640 wide, and the 160 spare columns split into
    // 80 a side. Fractions are dropped, so 641x481 gives 641 wide and 480 high, with the odd spare
    // row below.
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},        // exact
        {800, 480, {80, 0, 640, 480}},       // bars left and right
        {640, 600, {0, 60, 640, 480}},       // bars top and bottom
        {1920, 1080, {240, 0, 1440, 1080}},  // wide desktop
        {1, 1, {0, 0, 1, 0}},                // degenerate but inside
        {0, 480, {0, 0, 0, 0}},
        {641, 481, {0, 0, 641, 480}},
    };
    for (const Case& c : cases) {
        const Rect r = letterbox_4_3(c.out_w, c.out_h);
        EXPECT_EQ(r.x, c.want.x) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(r.y, c.want.y) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(r.w, c.want.w) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(r.h, c.want.h) << c.out_w << "x" << c.out_h;
        EXPECT_LE(r.x + r.w, c.out_w);
        EXPECT_LE(r.y + r.h, c.out_h);
    }
}

}  // namespace
