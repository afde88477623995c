// The console's own upscale: every output pixel against the centre rule, for
// whole and fractional factors, bars, and a frame rectangle reaching outside
// the output.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/console/scale.h"

namespace {

struct Case {
    int out_w, out_h;
    Rect dest;
};

TEST(Scale, EveryPixelIsTheFramePixelUnderItsCentreAndBlackOutside) {
    constexpr int fw = 20, fh = 10;
    std::vector<uint32_t> frame(fw * fh);
    for (int i = 0; i < fw * fh; ++i) frame[i] = 0x800000u | static_cast<uint32_t>(i);
    const Case cases[] = {
        {40, 30, {0, 0, 40, 30}},    // whole factor 2 across, 3 down
        {40, 30, {0, 3, 40, 24}},    // bars above and below, 2.4 rows a frame row
        {57, 23, {5, 2, 43, 17}},    // fractional both ways, bars on every side
        {30, 20, {-7, -4, 40, 30}},  // reaching out on the left and the top: clipped
        {30, 20, {10, 5, 40, 30}},   // reaching out on the right and the bottom
        {30, 20, {0, 0, 0, 0}},      // nothing to show: all black
        {20, 10, {0, 0, 20, 10}},    // one to one
    };
    for (const Case& c : cases) {
        const int pitch = c.out_w + 3;  // rows further apart than their width
        std::vector<uint32_t> out(static_cast<size_t>(pitch) * c.out_h, 0xdeadbeefu);
        scale_nearest(frame.data(), fw, fh, out.data(), c.out_w, c.out_h, pitch, c.dest);
        for (int y = 0; y < c.out_h; ++y)
            for (int x = 0; x < c.out_w; ++x) {
                const int dx = x - c.dest.x, dy = y - c.dest.y;
                uint32_t want = 0;
                if (dx >= 0 && dx < c.dest.w && dy >= 0 && dy < c.dest.h)
                    want =
                        frame[((2 * dy + 1) * fh / (2 * c.dest.h)) * fw + (2 * dx + 1) * fw / (2 * c.dest.w)];
                ASSERT_EQ(out[static_cast<size_t>(y) * pitch + x], want)
                    << c.out_w << "x" << c.out_h << " dest " << c.dest.x << "," << c.dest.y << " " << c.dest.w
                    << "x" << c.dest.h << " at " << x << "," << y;
            }
        for (int y = 0; y < c.out_h; ++y)  // the gap between rows is not written
            EXPECT_EQ(out[static_cast<size_t>(y) * pitch + c.out_w], 0xdeadbeefu);
    }
}

}  // namespace
