// The scroller, title and credits layers: positions, clipping, keys, order.
#include "frame/layers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "render/fixed_point.h"

namespace {

// Marks a pixel that no layer wrote. The index images cannot produce it, since scroller and title
// pixels end in a zero byte and credits pixels stay below 65536. The random images cannot either,
// because their top byte is masked to 0.
constexpr uint32_t untouched = 0xdeadbeefu;

// Images whose every pixel passes its layer's key and names its own index:
// scroller and title pixels are index << 8 (blue byte 0), credits pixels the
// index itself (below 65536, so the red byte is 0).
struct IndexImages {
    std::vector<uint32_t> title, scroller, credits;
    IndexImages()
        : title(title_image_pixels), scroller(scroller_image_pixels), credits(credits_image_pixels) {
        // Index 0 gives pixel 0, which is black but still passes the key, so tests can tell it
        // from an undrawn pixel only through the marker value.
        for (uint32_t i = 0; i < title.size(); ++i) title[i] = i << 8;
        for (uint32_t i = 0; i < scroller.size(); ++i) scroller[i] = i << 8;
        for (uint32_t i = 0; i < credits.size(); ++i) credits[i] = i;
    }
};

struct Frame {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(320 * 200, untouched);
    uint32_t at(int x, int y) const { return pixels[320 * y + x]; }
    // Counts pixels that differ from the marker, so a pixel covered by two layers counts once and
    // a black one counts as drawn.
    int drawn() const {
        int n = 0;
        for (uint32_t p : pixels) n += p != untouched;
        return n;
    }
};

class LayersTest : public ::testing::Test {
  protected:
    // Runs once for the whole suite, while gtest builds a new fixture, with fresh images and a
    // fresh frame, for each test.
    static void SetUpTestSuite() { init_sine_table(); }
    IndexImages images;
    Frame frame;
    // Only the scroller and title (layer clocks), credits parked off-frame.
    void draw_music_layers(int32_t layer_tick) {
        // Tick 1000 is past 587, the last tick that shows credits, and the nonzero start lets the
        // other two layers draw. The layer clock is passed separately, so it need not equal 1000 -
        // 1 here.
        draw_layers(frame.pixels.data(), images.title.data(), images.scroller.data(), images.credits.data(),
                    1000, 1, layer_tick);
    }
    void draw_credits_only(int32_t tick) {
        // A start of 0 keeps the scroller and title from drawing, whatever the layer clock says.
        draw_layers(frame.pixels.data(), images.title.data(), images.scroller.data(), images.credits.data(),
                    tick, 0, tick);
    }
};

TEST_F(LayersTest, ScrollerEntersAtTheRightEdgeAndWrapsAt2500) {
    for (int32_t t : {0, 1}) {
        draw_music_layers(t);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 320; ++x) ASSERT_EQ(frame.at(x, y), untouched) << t;
    }
    struct Case {
        int32_t layer_tick;
        int x;
        uint32_t source_column;
    };
    // Frame column x shows s = layer_tick - 320 + x, and nothing is drawn while s is below 1.
    // Column 0 is therefore skipped on the first pass and first appears after the wrap: at
    // layer_tick 2501, x 319 gives s = 2500, which is column 0 again.
    const Case cases[] = {
        {2, 319, 1},    {2, 318, ~0u},  // only the last column at layer_tick 2
        {321, 0, 1},    {320, 0, ~0u},  // first columns: s = layer_tick - 320
        {2501, 319, 0}, {2500, 319, 2499}, {2820, 0, 0}, {2821, 0, 1},
    };
    for (const Case& c : cases) {
        // A new frame per case, so that pixels left by an earlier case cannot satisfy or spoil a
        // later one.
        Frame f;
        draw_layers(f.pixels.data(), images.title.data(), images.scroller.data(), images.credits.data(), 1000,
                    1, c.layer_tick);
        for (int y : {0, 29}) {
            // ~0u stands for "nothing drawn here". Otherwise the expected pixel is the source
            // index shifted by 8, for example (2500 * 29 + 1) << 8 for column 1 in the bottom row.
            const uint32_t want = c.source_column == ~0u ? untouched : (2500u * y + c.source_column) << 8;
            EXPECT_EQ(f.at(c.x, y), want) << "layer_tick " << c.layer_tick << " x " << c.x << " y " << y;
        }
        EXPECT_EQ(f.at(c.x, 30), untouched);
    }
}

TEST_F(LayersTest, TitleSwingsClipsAndChangesFrameOutOfSight) {
    EXPECT_EQ(title_place(0).centre_x, 160);
    EXPECT_EQ(title_place(0).centre_y, 263);
    draw_music_layers(0);
    EXPECT_EQ(frame.drawn(), 0);

    // The image is 256 by 50 around its centre, so centre (32, 136) puts its left edge at 32 - 128
    // = -96 and its top row at 136 - 25 = 111.
    const TitlePlace at128 = title_place(128);
    EXPECT_EQ(at128.centre_x, 32);
    EXPECT_EQ(at128.centre_y, 136);
    EXPECT_EQ(at128.frame, 0);
    draw_music_layers(128);
    // Source columns 0..95 fall left of the frame: frame columns 0..159, rows 111..160.
    EXPECT_EQ(frame.at(0, 111), (96u) << 8);
    EXPECT_EQ(frame.at(159, 160), (256u * 49 + 255) << 8);
    EXPECT_EQ(frame.at(160, 111), untouched);
    EXPECT_EQ(frame.at(0, 110), untouched);
    EXPECT_EQ(frame.at(0, 161), untouched);
    int title_pixels = 0;
    // Starts at row 30 because the scroller also draws at this clock, in rows 0 to 29.
    for (int y = 30; y < 200; ++y)
        for (int x = 0; x < 320; ++x) title_pixels += frame.at(x, y) != untouched;
    EXPECT_EQ(title_pixels, 160 * 50);

    // The frame number is the clock divided by 256, rounded down, modulo 3. Rounding down matters
    // below zero: -1 gives -1 and so frame 2, and -257 gives -2 and so frame 1.
    const std::pair<int32_t, int32_t> frames[] = {{255, 0}, {256, 1}, {512, 2}, {768, 0}, {-1, 2}, {-257, 1}};
    for (auto [t, f] : frames) EXPECT_EQ(title_place(t).frame, f) << t;
    // At each change of frame the centre is at 263, so the top row is 238, below the last visible
    // row 199, and the switch is not seen.
    for (int32_t t = 0; t < 4096; t += 256) EXPECT_EQ(title_place(t).centre_y, 263) << t;
}

TEST_F(LayersTest, CreditsCrossTheFrameOnce) {
    draw_credits_only(12);
    EXPECT_EQ(frame.drawn(), 0);
    // The left edge is at tick - 268. At 13 it is -255, which leaves only source column 255
    // visible, at x 0; at 12 the image ends just left of the frame.
    draw_credits_only(13);
    EXPECT_EQ(frame.at(0, 45), 255u);
    EXPECT_EQ(frame.at(0, 154), 256u * 109 + 255);
    EXPECT_EQ(frame.drawn(), 110);

    Frame whole;
    draw_layers(whole.pixels.data(), images.title.data(), images.scroller.data(), images.credits.data(), 300,
                0, 300);
    EXPECT_EQ(whole.drawn(), 256 * 110);
    EXPECT_EQ(whole.at(32, 45), 0u);
    EXPECT_EQ(whole.at(31, 45), untouched);

    // At 587 the left edge is 319, so only source column 0 remains, 110 pixels high.
    Frame last;
    draw_layers(last.pixels.data(), images.title.data(), images.scroller.data(), images.credits.data(), 587,
                0, 587);
    EXPECT_EQ(last.at(319, 45), 0u);
    EXPECT_EQ(last.drawn(), 110);

    // Near INT32_MIN, tick - 268 does not fit in an int32_t, and such ticks must still draw
    // nothing.
    for (int32_t t : {588, 100000, INT32_MAX, INT32_MIN, INT32_MIN + 100, -5}) {
        Frame none;
        draw_layers(none.pixels.data(), images.title.data(), images.scroller.data(), images.credits.data(), t,
                    0, t);
        EXPECT_EQ(none.drawn(), 0) << t;
    }
}

TEST_F(LayersTest, ScrollerAndTitleWaitForTheMusic) {
    draw_layers(frame.pixels.data(), images.title.data(), images.scroller.data(), images.credits.data(), 1000,
                0, 1000);
    EXPECT_EQ(frame.drawn(), 0);
}

TEST_F(LayersTest, ColourKeysOfEachLayer) {
    std::vector<uint32_t> scroller(scroller_image_pixels), title(title_image_pixels),
        credits(credits_image_pixels);
    // One source pixel per case, where each layer puts it at a known spot.
    struct Case {
        uint32_t pixel;
        bool scroller_or_title_draws, credits_draws;
    };
    // The scroller and title draw a pixel only if its blue byte is 0, the credits only if its red
    // byte is 0. Black passes both keys and 0x00fcfcfc neither.
    const Case cases[] = {{0x00fc0000u, true, false}, {0x00000004u, false, true},
                          {0x000000fcu, false, true}, {0x00040000u, true, false},
                          {0x00000000u, true, true},  {0x00fcfcfcu, false, false}};
    for (const Case& c : cases) {
        scroller[1] = c.pixel;   // frame (319, 0) at layer_tick 2
        title[96] = c.pixel;     // frame (0, 111) at layer_tick 128
        credits[255] = c.pixel;  // frame (0, 45) at tick 13
        Frame a, b, d;
        draw_layers(a.pixels.data(), title.data(), scroller.data(), credits.data(), 1000, 1, 2);
        draw_layers(b.pixels.data(), title.data(), scroller.data(), credits.data(), 1000, 1, 128);
        draw_layers(d.pixels.data(), title.data(), scroller.data(), credits.data(), 13, 0, 13);
        EXPECT_EQ(a.at(319, 0), c.scroller_or_title_draws ? c.pixel : untouched) << std::hex << c.pixel;
        EXPECT_EQ(b.at(0, 111), c.scroller_or_title_draws ? c.pixel : untouched) << std::hex << c.pixel;
        EXPECT_EQ(d.at(0, 45), c.credits_draws ? c.pixel : untouched) << std::hex << c.pixel;
    }
}

TEST_F(LayersTest, LaterLayersCoverEarlierOnesAndTheObject) {
    // The "object": a frame already drawn in one colour.
    constexpr uint32_t object = 0x00123456u;
    // Filling with a colour instead of the marker shows that the layers draw over existing content
    // and leave the rest alone.
    std::fill(frame.pixels.begin(), frame.pixels.end(), object);
    // layer_tick 128: title on columns 0..159, rows 111..160; tick 300: credits on columns 32..287,
    // rows 45..154.
    draw_layers(frame.pixels.data(), images.title.data(), images.scroller.data(), images.credits.data(), 300,
                172, 128);
    // Credits row 75, column 8 gives 19208, whose low byte is 8. A title pixel would end in a zero
    // byte, so the two cannot be confused.
    EXPECT_EQ(frame.at(40, 120), 256u * (120 - 45) + (40 - 32)) << "credits over title";
    EXPECT_EQ(frame.at(10, 120), (256u * (120 - 111) + 96 + 10) << 8) << "title over object";
    EXPECT_EQ(frame.at(300, 10), (2500u * 10 + 300 + 128 - 320) << 8) << "scroller over object";
    EXPECT_EQ(frame.at(300, 120), object);
}

// The clipped-span form against the per-pixel form, on random images with
// keyed and unkeyed pixels, across clocks that reach every clipping edge.
TEST_F(LayersTest, SpansMatchThePerPixelForm) {
    // The fixed seed gives the same images and ticks on each run, so a mismatch can be repeated.
    std::mt19937 random(7);
    auto fill = [&](std::vector<uint32_t>& image) {
        // About half of the pixels pass each key.
        for (uint32_t& p : image) {
            p = random() & 0x00ffffffu;
            if (random() & 1) p &= ~0x0000ffu;
            if (random() & 1) p &= ~0xff0000u;
        }
    };
    std::vector<uint32_t> scroller(scroller_image_pixels), title(title_image_pixels),
        credits(credits_image_pixels);
    fill(scroller), fill(title), fill(credits);
    // With the left edge at tick - 268, the credits are whole from 268 to 332 and clipped on
    // either side. The values around 320, 2500 and 2820 bracket the scroller's edges and its wrap.
    std::vector<int32_t> ticks = {0,         1,    2,    3,    12,        13,
                                  268,       320,  321,  322,  332,       587,
                                  588,       2500, 2501, 2820, 2821,      INT32_MAX - 319,
                                  INT32_MAX, -1,   -300, -999, INT32_MIN, INT32_MIN + 320};
    for (int i = 0; i < 200; ++i) ticks.push_back(static_cast<int32_t>(random() % 6000));
    for (int32_t tick : ticks) {
        for (int32_t start : {0, 1, 77}) {
            // Subtracting as unsigned avoids signed overflow: INT32_MIN - 77 wraps to INT32_MAX -
            // 76. A start of 0 compares the credits alone, 1 and 77 all three layers.
            const int32_t layer_tick =
                static_cast<int32_t>(static_cast<uint32_t>(tick) - static_cast<uint32_t>(start));
            Frame fast, plain;
            draw_layers(fast.pixels.data(), title.data(), scroller.data(), credits.data(), tick, start,
                        layer_tick);
            draw_layers_reference(plain.pixels.data(), title.data(), scroller.data(), credits.data(), tick,
                                  start, layer_tick);
            ASSERT_EQ(fast.pixels, plain.pixels) << "tick " << tick << " start " << start;
        }
    }
}

}  // namespace
