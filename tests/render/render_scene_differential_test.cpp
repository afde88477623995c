// The fast scene pipeline against the plain one: random scenes with
// vertices inside and outside the coordinate bounds, any angles, distances,
// lights and scene values, and a smooth closed mesh through the demo's motion.
#include <gtest/gtest.h>

#include <random>

#include "render/cpu.h"
#include "render/fixed_point.h"
#include "render/render_scene.h"
#include "render/render_scene_reference.h"
#include "tests/render/frame_fixture.h"
#include "tests/support/owned_scene.h"

namespace {

// A seeded stream of numbers from which a test draws all its scenes. The order of the calls is
// part of the result: one draw added or removed changes everything drawn after it. The engine's
// numbers are fixed by the C++ standard but those of uniform_int_distribution are not, so another
// standard library may give other scenes for the same seed.
class Random {
  public:
    explicit Random(uint32_t seed) : rng_(seed) {}
    int32_t any() { return static_cast<int32_t>(rng_()); }
    // Both ends are included, and lo must not be above hi.
    int32_t in(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng_); }
    bool chance(int percent) { return in(0, 99) < percent; }

  private:
    std::mt19937 rng_;
};

std::vector<MeshData> random_meshes(Random& r) {
    std::vector<MeshData> meshes(r.in(1, 3));
    for (MeshData& m : meshes) {
        // About 80% of the meshes stay within 1100, 10% within 20000, and 10% take coordinates
        // from the whole int32 range, for which INT32_MAX serves as the mark.
        const int32_t bound = r.chance(80) ? 1100 : r.chance(50) ? 20000 : INT32_MAX;
        const int32_t vertices = r.in(0, 60);
        for (int32_t i = 0; i < vertices; ++i) {
            const auto coordinate = [&] { return bound == INT32_MAX ? r.any() : r.in(-bound, bound); };
            const auto normal = [&] { return r.chance(90) ? r.in(-32768, 32768) : r.any(); };
            m.vertices.push_back({coordinate(), coordinate(), coordinate(), normal(), normal(), normal()});
        }
        // A mesh without vertices gets no faces, as index() would otherwise ask for a number in
        // 0..-1.
        const int32_t faces = vertices ? r.in(0, 100) : 0;
        for (int32_t i = 0; i < faces; ++i) {
            // The three indices are drawn independently, so a face may name a vertex twice and
            // have no area.
            const auto index = [&] { return static_cast<uint32_t>(r.in(0, vertices - 1)); };
            m.faces.push_back({index(), index(), index()});
        }
        // Mostly 1, but also 0 and the values 2 and 3, so both pipelines must agree on what these
        // mean.
        m.visible = r.chance(85) ? 1 : static_cast<uint8_t>(r.in(0, 3));
    }
    return meshes;
}

// Changes the camera, the light and, in about one call of five, the scene values too. In the other
// calls the scene values stay as an earlier call left them. Width and height are not touched,
// because the frames are already allocated to match them.
void randomise_view(Random& r, Scene& scene) {
    Camera& c = *scene.cameras;
    c.target_x = r.in(-50, 50);
    c.target_y = r.in(-50, 50);
    c.target_z = r.in(-50, 50);
    c.roll = r.any();
    c.yaw = r.any();
    c.pitch = r.any();
    // About 60% ordinary distances, 20% close to zero on either side of it, and 20% anywhere in
    // the int32 range.
    c.distance = r.chance(60) ? r.in(2500, 4500) : r.chance(50) ? r.in(-200, 200) : r.any();
    Light& l = *scene.light;
    const auto direction = [&] { return r.chance(90) ? r.in(-131064, 131064) : r.any(); };
    // Braces evaluate their elements from left to right, so the draws come in a fixed order;
    // function arguments would not promise that.
    l = {direction(),
         direction(),
         direction(),
         static_cast<uint8_t>(r.any()),
         static_cast<uint8_t>(r.any()),
         static_cast<uint8_t>(r.any())};
    if (r.chance(20)) {
        scene.model_size = r.chance(50) ? r.in(1, 16384) : r.any();
        scene.ambient = static_cast<uint8_t>(r.any());
        scene.centre_x = r.in(-400, 400);
        scene.centre_y = r.in(-400, 400);
        scene.y_scale = r.chance(50) ? r.in(0, 65536) : r.any();
    }
}

// Compares the vertex results before the pixels, so that an error in the vertex pass is reported
// at its first vertex and not as a differing frame. Both scenes must be built from the same
// meshes, since the loops take their bounds from the plain one. A failed ASSERT ends just this
// function, so callers test HasFatalFailure() afterwards.
void expect_same(OwnedScene& plain, OwnedScene& fast, TestFrame& plain_frame, TestFrame& fast_frame,
                 int round) {
    for (size_t m = 0; m < plain.views.size(); ++m) {
        for (size_t i = 0; i < plain.views[m].size(); ++i) {
            const ViewVertex &a = plain.views[m][i], &b = fast.views[m][i];
            ASSERT_TRUE(a.x == b.x && a.y == b.y && a.depth == b.depth && a.inv_depth == b.inv_depth &&
                        a.intensity == b.intensity)
                << "round " << round << " mesh " << m << " vertex " << i;
        }
    }
    // Whole stores are compared, guard zones included.
    ASSERT_EQ(fast_frame.pixel_store, plain_frame.pixel_store) << "round " << round;
    ASSERT_EQ(fast_frame.depth_store, plain_frame.depth_store) << "round " << round;
}

// Every round runs the AVX2 vertex pass (where the processor has it) and
// the portable one on alternate frames.
TEST(RenderSceneDifferential, RandomScenes) {
    init_sine_table();
    Random r(2024);
    for (int round = 0; round < 400; ++round) {
        const std::vector<MeshData> meshes = random_meshes(r);
        Scene values = demo_scene_values();
        if (r.chance(20)) values.width = r.in(1, 64), values.height = r.in(1, 64);
        // Drawn once and given to both scenes, so that they start from the same values.
        const ViewVertex fill{r.any(), r.any(), r.any(), r.any(), r.any()};
        OwnedScene plain(meshes, values, fill), fast(meshes, values, fill);
        // Nothing in this loop clears the frames between the three renders; each pair goes in as
        // the last render left it.
        TestFrame plain_frame(values.width, values.height), fast_frame(values.width, values.height);
        for (int frame = 0; frame < 3; ++frame) {
            randomise_view(r, plain.scene);
            // Copied, not drawn again: a second call of randomise_view() would move the stream on
            // and give the fast scene another view. Any value that function learns to change must
            // be copied here too.
            fast.camera = plain.camera;
            fast.light = plain.light;
            fast.scene.model_size = plain.scene.model_size;
            fast.scene.ambient = plain.scene.ambient;
            fast.scene.centre_x = plain.scene.centre_x;
            fast.scene.centre_y = plain.scene.centre_y;
            fast.scene.y_scale = plain.scene.y_scale;
            render_scene_reference(plain.scene, plain_frame.pixels(), plain_frame.depth());
            use_avx2_paths(frame != 1);
            render_scene(fast.scene, fast_frame.pixels(), fast_frame.depth());
            use_avx2_paths(true);
            expect_same(plain, fast, plain_frame, fast_frame, round);
            if (HasFatalFailure()) return;
        }
        // Enough for both frames, as expect_same() has found the stores equal with their guards.
        EXPECT_TRUE(fast_frame.guards_intact());
    }
}

// Nothing outside the reported box changes: random scenes (wild corners give
// the whole frame) and the smooth mesh through the demo's motion (a box
// smaller than the frame).
TEST(RenderSceneDifferential, WritesStayInsideTheBoxItReports) {
    init_sine_table();
    // A write is recognised by its result: a new frame holds the background and key 0 everywhere,
    // so anything else outside the box was drawn. That is why both loops below make a new frame
    // for each render.
    const auto expect_inside = [](const TestFrame& f, const FrameBox& b, int round) {
        for (int32_t y = 0; y < f.height; ++y)
            for (int32_t x = 0; x < f.width; ++x) {
                // x1 and y1 are exclusive: a box from 0 to 5 covers columns 0..4.
                if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1) continue;
                ASSERT_TRUE(!f.lit(x, y) && f.key(x, y) == 0)
                    << "round " << round << " pixel " << x << "," << y << " outside " << b.x0 << "," << b.y0
                    << ".." << b.x1 << "," << b.y1;
            }
    };
    Random r(77);
    for (int round = 0; round < 300; ++round) {
        Scene values = demo_scene_values();
        if (r.chance(20)) values.width = r.in(1, 64), values.height = r.in(1, 64);
        OwnedScene fast(random_meshes(r), values);
        randomise_view(r, fast.scene);
        TestFrame frame(values.width, values.height);
        // Starts as the empty box, so if it were left unset any lit pixel would count as outside.
        FrameBox box{};
        use_avx2_paths(round % 2 == 0);
        render_scene(fast.scene, frame.pixels(), frame.depth(), box);
        use_avx2_paths(true);
        expect_inside(frame, box, round);
        if (HasFatalFailure()) return;
    }
    OwnedScene mesh({ellipsoid(40, 38, 650, 475, 475)});
    for (int32_t tick = 0; tick < 1024; tick += 31) {
        TestFrame frame(frame_width, frame_height);
        animate_like_demo(mesh.scene, tick);
        FrameBox box{};
        render_scene(mesh.scene, frame.pixels(), frame.depth(), box);
        expect_inside(frame, box, tick);
        if (HasFatalFailure()) return;
        // Keeps the test from passing on a box that simply reports the whole frame. The cast makes
        // the product 64 bits wide.
        EXPECT_LT(static_cast<int64_t>(box.x1 - box.x0) * (box.y1 - box.y0), frame_pixels) << tick;
    }
}

TEST(RenderSceneDifferential, SmoothMeshThroughTheDemoMotion) {
    init_sine_table();
    const std::vector<MeshData> meshes{ellipsoid(40, 38, 650, 475, 475)};
    OwnedScene plain(meshes), fast(meshes);
    // Steps of 7 give 147 ticks, from 0 to 1022.
    for (int32_t tick = 0; tick < 1024; tick += 7) {
        TestFrame plain_frame(320, 200), fast_frame(320, 200);
        animate_like_demo(plain.scene, tick);
        animate_like_demo(fast.scene, tick);
        render_scene_reference(plain.scene, plain_frame.pixels(), plain_frame.depth());
        render_scene(fast.scene, fast_frame.pixels(), fast_frame.depth());
        expect_same(plain, fast, plain_frame, fast_frame, tick);
        if (HasFatalFailure()) return;
        // Two blank frames would be equal, so the mesh must also cover a good part of the 64000
        // pixels.
        ASSERT_GT(fast_frame.lit_count(), 12000u) << tick;
    }
}

// A fine flat grid facing the camera and larger than the view: thousands of
// small triangles cross every edge of the frame, so the screen tests (in
// the scalar and the vector face lists) meet corners at columns and rows
// -1, 0, width - 1 and width. Both windings of every cell are listed.
TEST(RenderSceneDifferential, GridAcrossTheFrameEdges) {
    init_sine_table();
    MeshData grid;
    // Both halves are multiples of the step (59 and 46 times 24), so the grid is centred on a
    // vertex. It has 119 by 93 vertices and 118 by 92 cells, which with four faces per cell makes
    // 43424 faces.
    const int32_t step = 24, half_x = 1416, half_z = 1104;
    const int32_t columns = 2 * half_x / step + 1, rows = 2 * half_z / step + 1;
    // Vertices are stored row by row, which at() below relies on. The middle coordinate varies
    // from 0 to 10, so the grid is not perfectly level.
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            grid.vertices.push_back(
                {c * step - half_x, (r * 7 + c * 3) % 11, r * step - half_z, 0, -32768, 0});
    for (int32_t r = 0; r + 1 < rows; ++r) {
        for (int32_t c = 0; c + 1 < columns; ++c) {
            const auto at = [&](int32_t rr, int32_t cc) { return static_cast<uint32_t>(rr * columns + cc); };
            // The diagonal from the cell's right corner in row r to its left corner in row r + 1
            // splits it into two triangles. Each is listed in both orders, and the rasterizer
            // draws the one that is clockwise on the screen.
            grid.faces.push_back({at(r, c), at(r, c + 1), at(r + 1, c)});
            grid.faces.push_back({at(r, c), at(r + 1, c), at(r, c + 1)});
            grid.faces.push_back({at(r, c + 1), at(r + 1, c + 1), at(r + 1, c)});
            grid.faces.push_back({at(r, c + 1), at(r + 1, c), at(r + 1, c + 1)});
        }
    }
    const std::vector<MeshData> meshes{grid};
    OwnedScene plain(meshes), fast(meshes);
    for (const int32_t yaw : {0, 3, 17, 128, 301}) {
        for (const bool avx2 : {true, false}) {
            TestFrame plain_frame(320, 200), fast_frame(320, 200);
            for (OwnedScene* s : {&plain, &fast}) {
                animate_like_demo(s->scene, 0);
                // The angles are set after animate_like_demo(), so these are the ones rendered
                // whatever it puts in the camera.
                s->camera.yaw = yaw;
                s->camera.pitch = 0;
            }
            render_scene_reference(plain.scene, plain_frame.pixels(), plain_frame.depth());
            use_avx2_paths(avx2);
            render_scene(fast.scene, fast_frame.pixels(), fast_frame.depth());
            use_avx2_paths(true);
            expect_same(plain, fast, plain_frame, fast_frame, yaw);
            if (HasFatalFailure()) return;
            // More than 50000 of the 64000 pixels must be lit, which shows that the grid really
            // fills most of the view at each yaw.
            ASSERT_GT(fast_frame.lit_count(), 50000u) << yaw;
        }
    }
}

}  // namespace
