// The capture's arithmetic: frames and their samples, the scaled pictures in
// both forms against their per-pixel definitions, and the pixel shape.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "assets/frame_size.h"
#include "capture/capture.h"
#include "capture/capture_picture.h"
#include "capture/capture_timeline.h"

namespace {

TEST(CaptureTimeline, FramesOwnEverySampleOnce) {
    struct Case {
        double seconds;
        int fps, rate;
        uint64_t frames, samples;
    };
    // The end sample belongs to the last whole frame, not to the seconds: 1.001 s at 60 is 60.06
    // frames, rounded up to 61, and 61 * 735 = 44835 samples, where the seconds alone give 44144.
    const Case cases[] = {
        {2, 60, 44100, 120, 88200},     // 735 samples a frame
        {2, 59, 48000, 118, 96000},     // 813.55...: the frames differ in length
        {1.001, 60, 44100, 61, 44835},  // a part of a frame is a whole frame
        {0.001, 25, 44100, 1, 1764},    // never no frame
    };
    for (const Case& c : cases) {
        const CaptureTimeline t = timeline_of_seconds(c.seconds, c.fps, c.rate);
        EXPECT_EQ(t.frames, c.frames) << c.seconds << " s at " << c.fps;
        EXPECT_EQ(t.end_sample, c.samples) << c.seconds << " s at " << c.fps;
        uint64_t sum = 0;
        for (uint64_t i = 0; i < t.frames; ++i) {
            // Each frame must start where the ones before it ended, so no sample is left out or
            // counted twice even when frame lengths differ.
            EXPECT_EQ(first_sample(i, c.rate, c.fps), sum) << i;
            sum += frame_samples(t, i);
        }
        EXPECT_EQ(sum, t.end_sample);
    }
    // Far beyond any song, frame * rate overflows 64 bits; the split does not.
    const uint64_t huge = uint64_t{1} << 50;
    EXPECT_EQ(first_sample(huge * 60 + 59, 44100, 60), huge * 44100 + 59 * 44100 / 60);
}

TEST(CaptureTimeline, OnePassEndsOnThePassesLastSample) {
    // 10.01 s: 600.6 frames round to 601, the audio stops at 441441 samples,
    // inside the last frame.
    const CaptureTimeline t = timeline_of_one_pass(10.01, 60, 44100);
    EXPECT_EQ(t.frames, 601u);
    EXPECT_EQ(t.end_sample, 441441u);
    // Frame 600 starts at 600 * 735 = 441000, so the last frame holds 441 samples instead of 735.
    EXPECT_EQ(frame_samples(t, 600), 441441u - first_sample(600, 44100, 60));
    // 10.004 s rounds down to 600 frames: the last one runs a little longer.
    const CaptureTimeline u = timeline_of_one_pass(10.004, 60, 44100);
    EXPECT_EQ(u.frames, 600u);
    // Frame 599 starts at 440265, so the last frame holds 911 samples and the end of the audio is
    // not lost.
    EXPECT_EQ(frame_samples(u, 599), 441176u - first_sample(599, 44100, 60));
}

// BT.601, limited range, rounded to the nearest code: the fixed-point
// conversion is within one code of it.
int code(double v) { return static_cast<int>(std::floor(v + 0.5)); }
// The weights add up to 1, so black gives 16 and white 16 + 219 = 235.
int luma(int r, int g, int b) { return 16 + code((0.299 * r + 0.587 * g + 0.114 * b) * 219 / 255); }
// 1.772 is 2 * (1 - 0.114), which brings the difference to at most 127.5 either way; pure blue
// gives 128 + 112 = 240. For pure red the term is -37.8, which code() rounds down after adding a
// half, to -38, giving 90.
int blue_difference(int r, int g, int b) {
    return 128 + code((b - (0.299 * r + 0.587 * g + 0.114 * b)) / 1.772 * 224 / 255);
}
// 1.402 is 2 * (1 - 0.299), so pure red reaches 240 here.
int red_difference(int r, int g, int b) {
    return 128 + code((r - (0.299 * r + 0.587 * g + 0.114 * b)) / 1.402 * 224 / 255);
}

std::vector<uint32_t> random_frame(uint32_t seed) {
    // The standard fixes the mt19937 sequence, so a seed gives the same frame on each run and a
    // failure can be repeated.
    std::mt19937 random(seed);
    std::vector<uint32_t> frame(frame_pixels);
    // The top byte is cleared, which leaves red, green and blue in the low three bytes, as the
    // tests unpack them.
    for (uint32_t& p : frame) p = random() & 0xffffff;
    return frame;
}

TEST(CapturePicture, BothFormsFollowTheirDefinitionAtEverySize) {
    const std::vector<uint32_t> frame = random_frame(7);
    // The reference picks the nearest source pixel by whole-number division. It rounds down, so
    // the last column w - 1 still maps below frame_width, and at 642 x 402 some source pixels
    // cover more output pixels than others.
    auto source = [&](int x, int y, int w, int h) {
        return frame[static_cast<size_t>(y * frame_height / h) * frame_width + x * frame_width / w];
    };
    for (const auto& [w, h] :
         std::vector<std::pair<int, int>>{{320, 200}, {1280, 800}, {1280, 960}, {642, 402}}) {
        const Picture p = make_picture(w, h);
        std::vector<uint32_t> rgb(static_cast<size_t>(w) * h);
        upscale_rgb(p, frame.data(), rgb.data());
        std::vector<uint8_t> yuv(yuv420_frame_bytes(p));
        upscale_yuv420(p, frame.data(), yuv.data());
        // The planes follow each other: w * h bytes of luma, then the two chroma planes of a
        // quarter of that each. At 320 x 200 they start at 0, 64000 and 80000.
        const uint8_t* cb = yuv.data() + static_cast<size_t>(w) * h;
        const uint8_t* cr = cb + static_cast<size_t>(w / 2) * (h / 2);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint32_t c = source(x, y, w, h);
                ASSERT_EQ(rgb[static_cast<size_t>(y) * w + x], c) << w << "x" << h << " at " << x << "," << y;
                const int r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
                ASSERT_NEAR(yuv[static_cast<size_t>(y) * w + x], luma(r, g, b), 1) << x << "," << y;
            }
        }
        for (int y = 0; y < h / 2; ++y) {
            for (int x = 0; x < w / 2; ++x) {
                int r = 0, g = 0, b = 0;
                for (int k = 0; k < 4; ++k) {
                    // k runs over a 2 x 2 block of output pixels, with k % 2 as the column and k /
                    // 2 as the row.
                    const uint32_t c = source(2 * x + k % 2, 2 * y + k / 2, w, h);
                    r += c >> 16 & 255, g += c >> 8 & 255, b += c & 255;
                }
                // The colours are averaged before the conversion, and the added 2 rounds to
                // nearest: a sum of 6 gives 2, not 1.
                r = (r + 2) / 4, g = (g + 2) / 4, b = (b + 2) / 4;
                const size_t at = static_cast<size_t>(y) * (w / 2) + x;
                ASSERT_NEAR(cb[at], blue_difference(r, g, b), 1) << x << "," << y;
                ASSERT_NEAR(cr[at], red_difference(r, g, b), 1) << x << "," << y;
            }
        }
    }
}

TEST(CapturePicture, LimitedRangeColours) {
    // Black, white and the primaries.
    const struct {
        uint32_t rgb;
        uint8_t y, cb, cr;
    } colours[] = {{0x000000, 16, 128, 128},
                   {0xffffff, 235, 128, 128},
                   {0xff0000, 81, 90, 240},
                   {0x00ff00, 145, 54, 34},
                   {0x0000ff, 41, 240, 110}};
    for (const auto& c : colours) {
        // With one colour throughout, the first byte of each plane stands for the whole plane.
        const std::vector<uint32_t> frame(frame_pixels, c.rgb);
        const Picture p = make_picture(frame_width, frame_height);
        std::vector<uint8_t> yuv(yuv420_frame_bytes(p));
        upscale_yuv420(p, frame.data(), yuv.data());
        // These must match exactly, unlike the random frame's one code of tolerance. Green gives
        // 16 + 128.55, rounded to 145.
        EXPECT_EQ(yuv[0], c.y) << std::hex << c.rgb;
        EXPECT_EQ(yuv[frame_pixels], c.cb) << std::hex << c.rgb;
        EXPECT_EQ(yuv[frame_pixels + frame_pixels / 4], c.cr) << std::hex << c.rgb;
    }
}

TEST(CaptureOutputs, KindsSizesAndPixelShapes) {
    EXPECT_EQ(capture_kind("a.mp4"), CaptureKind::mp4);
    EXPECT_EQ(capture_kind("A.WebM"), CaptureKind::webm);
    EXPECT_EQ(capture_kind("dir/a.mkv"), CaptureKind::mkv);
    EXPECT_EQ(capture_kind("frames/"), CaptureKind::folder);
    EXPECT_EQ(capture_kind("/"), CaptureKind::folder);  // an existing folder
    EXPECT_EQ(capture_kind("a.avi"), CaptureKind::unknown);
    // A name without a dot has no extension, even if it spells one.
    EXPECT_EQ(capture_kind("mp4"), CaptureKind::unknown);
    int w = 0, h = 0;
    // 5 x 6 blocks, square pixels, for every kind.
    for (CaptureKind kind : {CaptureKind::mp4, CaptureKind::webm, CaptureKind::folder}) {
        default_capture_size(kind, w, h);
        // Joins both sizes into one number, 1601200, so a failure prints them together.
        EXPECT_EQ(w * 1000 + h, 1600 * 1000 + 1200);
    }
    const struct {
        int w, h, num, den;
    } shapes[] = {
        {1600, 1200, 1, 1}, {1280, 800, 5, 6}, {320, 200, 5, 6}, {1280, 960, 1, 1}, {1920, 1080, 3, 4}};
    for (const auto& s : shapes) {
        int num = 0, den = 0;
        // The shape is the one that makes the picture 4:3, which is 4h / 3w in lowest terms: 1280
        // x 800 gives 3200 / 3840 = 5 / 6, and 1920 x 1080 gives 4320 / 5760 = 3 / 4.
        capture_pixel_aspect(s.w, s.h, num, den);
        EXPECT_EQ(num, s.num) << s.w << "x" << s.h;
        EXPECT_EQ(den, s.den) << s.w << "x" << s.h;
    }
}

}  // namespace
