// The drawing rules of the lit triangle rasterizer, checked on the plain form
// and on both span loops of the fast form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/cpu.h"
#include "render/rasterizer.h"
#include "render/rasterizer_reference.h"
#include "tests/render/frame_fixture.h"

namespace {

using DrawFn = void (*)(uint32_t*, uint32_t*, const ProjectedCorner*, const Light&, int32_t, int32_t);

// The AVX2 switch is state that outlives the call, so it is set back to true after drawing;
// otherwise whatever runs next would stay on the portable loop.
void draw_fast_portable(uint32_t* p, uint32_t* d, const ProjectedCorner* c, const Light& l, int32_t w,
                        int32_t h) {
    use_avx2_paths(false);
    draw_lit_triangle(p, d, c, l, w, h);
    use_avx2_paths(true);
}

// Sets the switch itself, so the form under test does not depend on what ran before.
void draw_fast_default(uint32_t* p, uint32_t* d, const ProjectedCorner* c, const Light& l, int32_t w,
                       int32_t h) {
    use_avx2_paths(true);
    draw_lit_triangle(p, d, c, l, w, h);
}

// One form of the rasterizer under test. The name becomes the last part of the test's name, so it
// must be unique in the list and made of letters, digits or underscores.
struct Rasterizer {
    const char* name;
    DrawFn draw;
};

// The three channels differ, so a pixel with two of them swapped does not match.
const Light demo_light{0, 0, 0, 255, 220, 20};

// Nothing is masked: each argument must fit in 8 bits. Bits 24..31 stay 0, as in a drawn pixel.
uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }

class RasterizerRules : public ::testing::TestWithParam<Rasterizer> {
  protected:
    // Draws through the form the test was instantiated with and checks the guards after each
    // triangle. A failed ASSERT leaves this helper but not the test that called it, which goes on
    // to its own checks.
    void draw(TestFrame& f, ProjectedCorner a, ProjectedCorner b, ProjectedCorner c,
              const Light& light = demo_light) {
        const ProjectedCorner corners[3] = {a, b, c};
        GetParam().draw(f.pixels(), f.depth(), corners, light, f.width, f.height);
        ASSERT_TRUE(f.guards_intact());
    }
};

// Rows grow downwards, so left top, right top, left bottom is the clockwise order. Swapping the
// last two corners turns it round, and corners on one line enclose no area.
TEST_P(RasterizerRules, OnlyClockwiseTrianglesWithAreaDraw) {
    TestFrame cw(16, 16), ccw(16, 16), line(16, 16), flat_line(16, 16);
    draw(cw, corner(2, 1), corner(12, 1), corner(2, 11));
    draw(ccw, corner(2, 1), corner(2, 11), corner(12, 1));
    draw(line, corner(0, 0), corner(5, 5), corner(10, 10));
    draw(flat_line, corner(0, 3), corner(5, 3), corner(9, 3));
    // The triangle has legs of 10 and so an area of 50; a bound of 40 shows that it was filled
    // without fixing the edge rules, which RowCoverage does.
    EXPECT_GT(cw.lit_count(), 40u);
    EXPECT_EQ(ccw.lit_count(), 0u);
    EXPECT_EQ(line.lit_count(), 0u);
    EXPECT_EQ(flat_line.lit_count(), 0u);

    // Any rotation of the clockwise order draws the same pixels.
    TestFrame r1(16, 16), r2(16, 16);
    // The top row's corners come first and last here, so the form has to find the top itself. Key
    // and intensity are the same at all corners, which leaves coverage as the one thing that could
    // differ.
    draw(r1, corner(12, 1), corner(2, 11), corner(2, 1));
    draw(r2, corner(2, 11), corner(2, 1), corner(12, 1));
    EXPECT_EQ(r1.pixel_store, cw.pixel_store);
    EXPECT_EQ(r2.pixel_store, cw.pixel_store);
}

// The expected spans start at the left edge rounded down and end one column before the right edge,
// which first gets 128/65536 added and is rounded down. On row 1 below the lone top the edges are
// at 4.5 and 5.5, so the span is column 4 alone. A right edge at 9 + 65408/65536 becomes exactly
// 10 and ends at column 9, while one unit of 1/65536 less ends at column 8.
TEST_P(RasterizerRules, RowCoverage) {
    const struct {
        const char* what;
        ProjectedCorner a, b, c;
        int32_t row;
        std::vector<int32_t> expected;
    } cases[] = {
        {"lone top corner draws nothing on its row", corner(5, 0), corner(10, 10), corner(0, 10), 0, {}},
        {"the row below a lone top corner", corner(5, 0), corner(10, 10), corner(0, 10), 1, {4}},
        {"flat top runs from the left corner to one before the right", corner(2, 0), corner(8, 0),
         corner(5, 6), 0, columns(2, 7)},
        {"the bottom corner's row is never drawn", corner(2, 0), corner(8, 0), corner(5, 6), 6, {}},
        {"a pointed top one row high: top row", corner(5, 0), corner(9, 1), corner(1, 1), 0, {}},
        {"a pointed top one row high: bottom row", corner(5, 0), corner(9, 1), corner(1, 1), 1, {}},
        // Right edge steps of -129 and -128 per row put it at column 9 plus
        // 65407/65536 and 65408/65536 on row 1.
        {"right edge at k + 65407/65536 ends at k - 1", corner(0, 0), corner(10, 0), corner(9, 508), 1,
         columns(0, 8)},
        {"right edge at k + 65408/65536 reaches k", corner(0, 0), corner(10, 0), corner(9, 512), 1,
         columns(0, 9)},
    };
    // A new frame per case, so the lit columns come from that case's triangle alone.
    for (const auto& c : cases) {
        TestFrame f(16, 12);
        draw(f, c.a, c.b, c.c);
        EXPECT_EQ(f.lit_columns(c.row), c.expected) << c.what;
    }
}

// A pixel is written when its key, taken as unsigned, is greater than the stored one. Column 3 of
// row 2 lies inside all the triangles here, so it serves as the probe throughout.
TEST_P(RasterizerRules, StrictUnsignedDepthTest) {
    TestFrame zero(16, 16), one(16, 16);
    draw(zero, corner(2, 1, 0), corner(12, 1, 0), corner(2, 11, 0));
    draw(one, corner(2, 1, 1), corner(12, 1, 1), corner(2, 11, 1));
    EXPECT_EQ(zero.lit_count(), 0u) << "key 0 never beats a cleared entry";
    EXPECT_GT(one.lit_count(), 0u);
    EXPECT_EQ(one.key(3, 2), 1u);

    // Equal keys: the first triangle drawn keeps the pixel.
    TestFrame f(16, 16);
    // Another colour than demo_light, so that a second triangle which wrongly wins changes the
    // pixel even where the keys are equal.
    const Light other{0, 0, 0, 10, 20, 30};
    draw(f, corner(2, 1, 500), corner(12, 1, 500), corner(2, 11, 500));
    const uint32_t first = f.pixel(3, 2);
    draw(f, corner(2, 1, 500), corner(12, 1, 500), corner(2, 11, 500), other);
    EXPECT_EQ(f.pixel(3, 2), first);
    // One more than the stored 500 is enough to win, and both the colour and the key must be
    // replaced.
    draw(f, corner(2, 1, 501), corner(12, 1, 501), corner(2, 11, 501), other);
    EXPECT_NE(f.pixel(3, 2), first);
    EXPECT_EQ(f.key(3, 2), 501u);

    // Keys compare unsigned: 0x80000000 is nearer than 0x7fffffff.
    TestFrame u(16, 16);
    // INT32_MIN has the bits 0x80000000, which is 2147483648 unsigned and beats the 2147483647
    // drawn next. A signed comparison would let the second triangle through and change both key
    // and colour.
    draw(u, corner(2, 1, INT32_MIN), corner(12, 1, INT32_MIN), corner(2, 11, INT32_MIN));
    draw(u, corner(2, 1, INT32_MAX), corner(12, 1, INT32_MAX), corner(2, 11, INT32_MAX), other);
    EXPECT_EQ(u.key(3, 2), 0x80000000u);
    EXPECT_EQ(u.pixel(3, 2), first);
}

// The product is shifted down by 8 bits, not divided by 255, so full intensity does not give back
// the light's own value: 255 * 255 = 65025 gives 254, 255 * 220 = 56100 gives 219 and 255 * 20 =
// 5100 gives 19. Intensity 0 gives pixel 0, which still counts as lit because the background has
// its top byte set.
TEST_P(RasterizerRules, ColourIsTheTopByteOfIntensityTimesChannel) {
    const struct {
        int32_t intensity;
        uint32_t pixel;
    } cases[] = {{255, rgb(254, 219, 19)}, {64, rgb(63, 55, 5)}, {0, 0}};
    for (const auto& c : cases) {
        TestFrame f(16, 16);
        // The same intensity at all three corners leaves nothing to interpolate, so the pixel
        // shows the colour rule alone.
        draw(f, corner(2, 1, 9, c.intensity), corner(12, 1, 9, c.intensity), corner(2, 11, 9, c.intensity));
        EXPECT_EQ(f.pixel(4, 3), c.pixel) << "intensity " << c.intensity;
    }
}

TEST_P(RasterizerRules, ClippedSpanKeepsItsUnclippedInterpolation) {
    // Row 0 spans columns -10..9 unclipped: key 1000 + 100 per column,
    // intensity 10 per column; the frame shows columns 0..4 of it.
    TestFrame f(5, 2);
    // Over the 20 columns of the top edge the key rises by 2000 and the intensity by 200. Column 0
    // is 10 columns in, hence key 1000 + 10 * 100 = 2000 and intensity 100. A span that began its
    // interpolation at the frame's edge would show key 1000 there.
    draw(f, corner(-10, 0, 1000, 0), corner(10, 0, 3000, 200), corner(0, 20, 0, 0));
    EXPECT_EQ(f.key(0, 0), 2000u);
    EXPECT_EQ(f.pixel(0, 0), rgb(99, 85, 7));  // intensity 100
    EXPECT_EQ(f.key(4, 0), 2400u);
    EXPECT_EQ(f.pixel(4, 0), rgb(139, 120, 10));  // intensity 140
}

// Clipping at any side draws exactly the window of the unclipped triangle:
// the same triangle moved fully inside a larger frame gives the same pixels
// and keys where the two frames overlap. This holds the jump past an upper
// part above the frame to the walk from the top corner.
TEST_P(RasterizerRules, ClippingMatchesTheUnclippedWalk) {
    const struct {
        const char* what;
        ProjectedCorner a, b, c;
    } cases[] = {
        {"middle corner above the frame", corner(3, -20, 5000, 10), corner(10, 12, 100, 50),
         corner(-6, -5, 9000, 200)},
        {"middle corner on row 0", corner(3, -20, 5000, 10), corner(10, 12, 100, 50),
         corner(-6, 0, 9000, 200)},
        {"middle corner on the other side", corner(3, -20, 5000, 10), corner(12, -3, 70, 250),
         corner(-4, 11, 9000, 0)},
        {"only the top corner above", corner(2, -7, 300, 0), corner(14, 4, 90000, 255),
         corner(-3, 9, 7, 128)},
        {"flat top above the frame", corner(-5, -9, 300, 3), corner(20, -9, 8000, 255),
         corner(6, 14, 40, 77)},
        {"wider and taller than the frame", corner(-30, -20, 1 << 20, 0), corner(40, -2, 10, 255),
         corner(5, 30, 1 << 24, 99)},
    };
    // The cases reach from -30 to 40 in x and from -20 to 30 in y. Moved by 40 they lie in 10..80
    // and 20..70, inside the 90 by 88 frame, so nothing of them is clipped. A new case must stay
    // within that room or a larger shift is needed.
    const int32_t width = 10, height = 8, shift = 40;
    for (const auto& c : cases) {
        TestFrame clipped(width, height), whole(width + 2 * shift, height + 2 * shift);
        draw(clipped, c.a, c.b, c.c);
        // Takes the corner by value, so the table entry keeps its place for the clipped draw.
        const auto moved = [](ProjectedCorner v) {
            v.x += shift;
            v.y += shift;
            return v;
        };
        draw(whole, moved(c.a), moved(c.b), moved(c.c));
        // Without this, two frames left blank would agree and the case would prove nothing.
        EXPECT_GT(clipped.lit_count(), 0u) << c.what;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                // Undrawn pixels are compared too, so a pixel too many fails just as a missing one
                // does.
                ASSERT_EQ(clipped.pixel(x, y), whole.pixel(x + shift, y + shift))
                    << c.what << " at " << x << "," << y;
                ASSERT_EQ(clipped.key(x, y), whole.key(x + shift, y + shift))
                    << c.what << " at " << x << "," << y;
            }
        }
    }
}

// The cases sit right at the limits of a 16 by 12 frame: row 12 and column 16 are the first ones
// outside, and a triangle whose bottom is on row 0 has no row left, since the bottom row is not
// drawn.
TEST_P(RasterizerRules, TrianglesOutsideTheFrameDrawNothing) {
    const struct {
        const char* what;
        ProjectedCorner a, b, c;
    } cases[] = {
        {"top below the frame", corner(2, 13, 5), corner(9, 13, 5), corner(4, 20, 5)},
        {"top on the row below the last", corner(2, 12, 5), corner(9, 12, 5), corner(4, 20, 5)},
        {"bottom on row 0", corner(4, -6, 5), corner(9, 0, 5), corner(2, 0, 5)},
        {"left of the frame", corner(-20, 1, 5), corner(-1, 1, 5), corner(-20, 9, 5)},
        {"right of the frame", corner(16, 1, 5), corner(30, 1, 5), corner(16, 9, 5)},
    };
    for (const auto& c : cases) {
        TestFrame f(16, 12);
        draw(f, c.a, c.b, c.c);
        EXPECT_EQ(f.lit_count(), 0u) << c.what;
    }
    // With no area the stores are all guard, so the check inside draw() catches any write at all.
    TestFrame empty(0, 0);
    draw(empty, corner(0, 0), corner(10, 0), corner(0, 10));
}

// Runs each rule once per form, with the form's name at the end of the test name, so a failure
// tells which form broke the rule.
INSTANTIATE_TEST_SUITE_P(AllForms, RasterizerRules,
                         ::testing::Values(Rasterizer{"reference", draw_lit_triangle_reference},
                                           Rasterizer{"portable", draw_fast_portable},
                                           Rasterizer{"default", draw_fast_default}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
