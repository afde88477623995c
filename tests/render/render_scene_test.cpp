// The scene pipeline's matrix, transform, lighting, projection and screen
// tests, through the fast and the plain form.
#include <gtest/gtest.h>

#include <string>

#include "render/fixed_point.h"
#include "render/rasterizer.h"
#include "render/render_scene.h"
#include "render/render_scene_reference.h"
#include "render/view_matrix.h"
#include "tests/render/frame_fixture.h"
#include "tests/support/owned_scene.h"

namespace {

using RenderFn = void (*)(Scene&, uint32_t*, uint32_t*);
// Pairs one form of the pipeline with a name; the instantiation at the end of the file turns that
// name into the test's suffix, so a failure tells which form gave it.
struct Pipeline {
    const char* name;
    RenderFn render;
};

class SceneTest : public ::testing::TestWithParam<Pipeline> {
  protected:
    // Runs once before the suite's first test. The ViewMatrix test stands outside this fixture, so
    // it fills the table itself.
    static void SetUpTestSuite() { init_sine_table(); }
    void render(OwnedScene& s, TestFrame& f) {
        GetParam().render(s.scene, f.pixels(), f.depth());
        // A fatal assertion leaves this helper, not the test that called it, so the caller's own
        // checks still run after damaged guards are reported.
        ASSERT_TRUE(f.guards_intact());
    }
};

// Channels are not masked: a value above 255 would spill into the channel to its left.
uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }

// The normal has a z part alone, so with a light along z the brightness depends on dir_z * nz and
// nothing else; 32768 is 1.0 in 15-bit fixed point.
Vertex vertex(int32_t x, int32_t y, int32_t z, int32_t nz = 32768) { return {x, y, z, 0, 0, nz}; }

TEST(ViewMatrix, NestedFlooringProducts) {
    init_sine_table();
    const struct {
        int32_t roll, yaw, pitch;
        int32_t rows[3][3];
    } cases[] = {
        {0, 0, 0, {{131064, 0, 0}, {0, 0, -131064}, {0, -131064, 0}}},
        {10, 100, 200, {{98239, -87695, 2707}, {148405, 196765, -44069}, {-25423, -36098, -61703}}},
        {0, 0, 128, {{131064, 0, 0}, {0, 185344, -92675}, {0, -92675, -46339}}},
    };
    for (const auto& c : cases) {
        Camera camera{};
        camera.roll = c.roll;
        camera.yaw = c.yaw;
        camera.pitch = c.pitch;
        const ViewMatrix v = view_matrix(camera);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(v.m[r][k], c.rows[r][k])
                    << c.roll << "/" << c.yaw << "/" << c.pitch << " [" << r << "][" << k << "]";
    }
}

// The columns show both roundings. For view x -300 the depth 1 << 15 counts as 1, the quotient is
// -300, and -300 >> 8 floors to -2, giving 160 - 2 = 158; rounding toward zero would give 159.
// INT32_MIN over -1 does not fit in 32 bits, and the expected quotient wraps back to INT32_MIN.
TEST(ProjectCorner, TruncatingDivisionThenFlooringShift) {
    const Scene values = demo_scene_values();
    const struct {
        const char* what;
        ViewVertex transformed;
        int32_t x, y;
    } cases[] = {
        {"the worked example", {13106400, -6553200, 131072000, 16777, 255}, 172, 94},
        {"view x -300 at depth 1", {-300, 0, 1 << 15, 0, 0}, 158, 100},
        {"a depth whose low 17 bits are 0 divides to 0", {5000000, 7000000, 0, 0, 0}, 160, 100},
        {"INT32_MIN over -1", {INT32_MIN, INT32_MIN, -32768, 0, 0}, 160 + (INT32_MIN >> 8), 100},
    };
    for (const auto& c : cases) {
        const ProjectedCorner p = project_corner(values, c.transformed);
        EXPECT_EQ(p.x, c.x) << c.what;
        EXPECT_EQ(p.y, c.y) << c.what;
        // Projection must hand the depth key and the intensity on unchanged, since the rasterizer
        // takes both from the projected corner.
        EXPECT_EQ(p.inv_depth, c.transformed.inv_depth) << c.what;
        EXPECT_EQ(p.intensity, c.transformed.intensity) << c.what;
    }
}

// The worked example: camera at the origin, angles 0, distance 4000, light
// straight along z. The vertex (100, 0, 50) projects to column 172, row 94;
// with (200, 0, 50) at column 185 and (100, 0, 0) at row 100 it makes a
// flat-top triangle whose top-left pixel is (172, 94).
TEST_P(SceneTest, WorkedExampleEndToEnd) {
    OwnedScene s({MeshData{{vertex(100, 0, 50), vertex(200, 0, 50), vertex(100, 0, 0)}, {{0, 1, 2}}}});
    s.camera.distance = 4000;
    s.light = {0, 0, 65534, 255, 220, 20};
    TestFrame f(320, 200);
    render(s, f);

    // With all angles 0 the matrix entries are 131064 in size, so x is 100 * 131064 = 13106400 and
    // y is 50 * -131064 = -6553200. The depth is 4000 << 15, and its inverse is 67108864 / 4000 =
    // 16777, truncated.
    const ViewVertex& sv = s.views[0][0];
    EXPECT_EQ(sv.x, 13106400);
    EXPECT_EQ(sv.y, -6553200);
    EXPECT_EQ(sv.depth, 131072000);
    EXPECT_EQ(sv.inv_depth, 16777);
    EXPECT_EQ(sv.intensity, 255);

    EXPECT_EQ(f.lit_columns(93), std::vector<int32_t>{});
    // The right corner projects to column 185, and the fill stops one short of it, at 184.
    EXPECT_EQ(f.lit_columns(94), columns(172, 184));
    // Each channel is colour * intensity >> 8, so full intensity still loses one step: 220 * 255
    // >> 8 = 219.
    EXPECT_EQ(f.pixel(172, 94), rgb(254, 219, 19));
    EXPECT_EQ(f.key(172, 94), 16777u);
}

// In the cases, s is dir_z * nz >> 15 and l is s >> 7, held between the ambient 64 and 255. For
// the first, 65534 * 8192 >> 15 = 16383, and 16383 >> 7 = 127. The last row has a light far longer
// than 1.0, which must still end at 255.
TEST_P(SceneTest, VertexLighting) {
    const struct {
        int32_t dir_z, nz, intensity;
    } cases[] = {
        {65534, 8192, 127},   // s = 16383, l = 127
        {65534, -8192, 64},   // s = -16384: ambient
        {65534, 16384, 255},  // s = 32767, l = 255
        {32768, 8192, 64},    // l = 64, exactly ambient
        {32768, 8320, 65},    // l = 65
        {32768, 32768, 255},  // l = 256
        {INT32_MAX, 32768, 255},
    };
    for (const auto& c : cases) {
        // One vertex and no faces are enough, because the intensity is read from the view vertex
        // and not from a pixel.
        OwnedScene s({MeshData{{vertex(1, 2, 3, c.nz)}, {}}});
        s.camera.distance = 4000;
        s.light = {0, 0, c.dir_z, 255, 255, 255};
        TestFrame f(320, 200);
        render(s, f);
        EXPECT_EQ(s.views[0][0].intensity, c.intensity) << c.dir_z << " x " << c.nz;
    }
}

// A vertex at the origin with distance 0 has depth 0, which cannot be divided by. The pipeline
// puts -1 in its place, stored as -1 << 15 = -32768, and the inverse becomes 67108864 / -1.
TEST_P(SceneTest, RotatedDepthOfZeroBecomesMinusOne) {
    OwnedScene s({MeshData{{vertex(0, 0, 0)}, {}}});
    s.camera.distance = 0;
    TestFrame f(320, 200);
    render(s, f);
    EXPECT_EQ(s.views[0][0].depth, -32768);
    EXPECT_EQ(s.views[0][0].inv_depth, -67108864);

    // model_size << 17 wrapping to INT32_MIN, over -1.
    Scene values = demo_scene_values();
    values.model_size = 16384;
    OwnedScene wide({MeshData{{vertex(0, 0, 0)}, {}}}, values);
    render(wide, f);
    EXPECT_EQ(wide.views[0][0].inv_depth, INT32_MIN);
}

// A scene in which a vertex lands on a chosen pixel: with the angles 0 and
// the distance 65532, column = centre_x + dx / 128 and row = centre_y - dz.
struct Placement {
    Scene values = demo_scene_values();
    explicit Placement(int32_t centre_x) {
        values.centre_x = centre_x;
        values.y_scale = 1 << 22;
    }
    Vertex at(int32_t column, int32_t row) const {
        // The factor 128 makes columns exact at distance 65532, which each test must set itself.
        // Column 100 with centre 160 gives dx = -7680; -7680 * 131064 / 65532 = -15360, and -15360
        // >> 8 = -60, which lands on 100 again.
        return vertex(128 * (column - values.centre_x), 0, values.centre_y - row);
    }
};

// Moving centre_x along with the columns keeps the vertices small: column 65546 with centre 65536
// needs just dx = 1280. In 16.16 that column loses 65536 and turns into 10, so a triangle that got
// past the screen tests would show up inside the frame.
TEST_P(SceneTest, ScreenTestsDropTrianglesWhollyPastOneSide) {
    const struct {
        const char* what;
        int32_t centre_x;
        int32_t columns[3];
        int32_t row_of_pixel, column_of_pixel;  // where a passed triangle shows
        bool passed;
    } cases[] = {
        {"one corner at column 319", 300, {319, 400, 400}, 50, 319, true},
        {"all at 65546 or more (16.16 would wrap to column 10)", 65536, {65546, 65556, 65546}, 50, 10, false},
        {"all below 0 (16.16 would wrap to column 10)", -65536, {-65526, -65516, -65526}, 50, 10, false},
    };
    for (const auto& c : cases) {
        const Placement place(c.centre_x);
        OwnedScene s(
            {MeshData{{place.at(c.columns[0], 50), place.at(c.columns[1], 50), place.at(c.columns[2], 60)},
                      {{0, 1, 2}}}},
            place.values);
        s.camera.distance = 65532;
        s.light = {0, 0, 65534, 255, 220, 20};
        TestFrame f(320, 200);
        render(s, f);
        EXPECT_EQ(f.lit(c.column_of_pixel, c.row_of_pixel), c.passed) << c.what;

        // The rasterizer alone draws the wrapped triangles.
        const ProjectedCorner corners[3] = {corner(c.columns[0], 50), corner(c.columns[1], 50),
                                            corner(c.columns[2], 60)};
        // This is the control: the same corners given straight to the rasterizer do light the
        // pixel, so a dark pixel above is due to the pipeline's screen test.
        TestFrame direct(320, 200);
        draw_lit_triangle(direct.pixels(), direct.depth(), corners, s.light, 320, 200);
        EXPECT_TRUE(direct.lit(c.column_of_pixel, c.row_of_pixel)) << c.what;
    }
}

TEST_P(SceneTest, OnlyMeshesVisibleExactlyOneAreTransformedAndDrawn) {
    const Placement place(160);
    const MeshData triangle{{place.at(100, 50), place.at(140, 50), place.at(100, 90)}, {{0, 1, 2}}};
    MeshData hidden = triangle, other = triangle, no_faces = triangle, empty;
    hidden.visible = 0;
    other.visible = 2;
    no_faces.faces.clear();
    // The sentinel fills the view vertices before the frame, so an x still at 11 afterwards proves
    // that the transform left that mesh alone.
    const ViewVertex sentinel{11, 22, 33, 44, 55};
    OwnedScene s({hidden, empty, other, no_faces}, place.values, sentinel);
    s.camera.distance = 65532;
    s.light = {0, 0, 65534, 255, 220, 20};
    TestFrame f(320, 200);
    render(s, f);
    EXPECT_EQ(f.lit_count(), 0u);
    // Meshes 0 and 2 are the ones with visible 0 and 2; the second shows that visible is compared
    // with 1 and not taken as true or false.
    for (int m : {0, 2}) {
        for (const ViewVertex& sv : s.views[m]) EXPECT_EQ(sv.x, 11) << "mesh " << m;
    }
    EXPECT_EQ(s.views[3][0].inv_depth, 1024) << "a visible mesh without faces is still transformed";
}

// Equal keys: the mesh drawn first keeps the pixel, so array order shows.
TEST_P(SceneTest, EarlierMeshKeepsEqualKeys) {
    const Placement place(160);
    const auto lit_triangle = [&](int32_t nz) {
        MeshData m{{place.at(100, 50), place.at(140, 50), place.at(100, 90)}, {{0, 1, 2}}};
        for (Vertex& v : m.vertices) v.nz = nz;
        return m;
    };
    // Both orders are drawn, bright first and then ambient first. With a single order, a rule such
    // as "the brighter one wins" could pass as well.
    for (const int32_t first : {32767, 0}) {
        const int32_t second = 32767 - first;
        OwnedScene s({lit_triangle(first), lit_triangle(second)}, place.values);
        s.camera.distance = 65532;
        s.light = {0, 0, 65534, 255, 255, 255};
        TestFrame f(320, 200);
        render(s, f);
        const uint32_t channel = first ? 254 : 63;  // intensity 255 or ambient 64
        EXPECT_EQ(f.pixel(105, 55), rgb(channel, channel, channel));
    }
}

INSTANTIATE_TEST_SUITE_P(BothForms, SceneTest,
                         ::testing::Values(Pipeline{"reference", render_scene_reference},
                                           Pipeline{"fast", render_scene}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
