// The fast rasterizer against the plain one on many random triangles, and
// every form against a frame with guard zones for corners anywhere.
#include <gtest/gtest.h>

#include <vector>

#include "render/cpu.h"
#include "render/rasterizer.h"
#include "render/rasterizer_reference.h"
#include "tests/render/frame_fixture.h"
#include "tests/render/random_triangles.h"

namespace {

struct Size {
    int32_t width, height;
};
const Size sizes[] = {{320, 200}, {37, 23}, {1, 1}, {9, 300}};

TEST(RasterizerDifferential, FastFormsMatchThePlainOne) {
    TriangleSource source(12345);
    for (const Size& size : sizes) {
        TestFrame plain(size.width, size.height), portable(size.width, size.height),
            vector(size.width, size.height);
        for (int batch = 0; batch < 60; ++batch) {
            for (int i = 0; i < 100; ++i) {
                const auto t = source.triangle(size.width, size.height);
                const Light light{0,
                                  0,
                                  0,
                                  static_cast<uint8_t>(source.any()),
                                  static_cast<uint8_t>(source.any()),
                                  static_cast<uint8_t>(source.any())};
                draw_lit_triangle_reference(plain.pixels(), plain.depth(), t.data(), light, size.width,
                                            size.height);
                use_avx2_paths(false);
                draw_lit_triangle(portable.pixels(), portable.depth(), t.data(), light, size.width,
                                  size.height);
                use_avx2_paths(true);
                draw_lit_triangle(vector.pixels(), vector.depth(), t.data(), light, size.width, size.height);
            }
            ASSERT_EQ(portable.pixel_store, plain.pixel_store)
                << size.width << "x" << size.height << " " << batch;
            ASSERT_EQ(portable.depth_store, plain.depth_store)
                << size.width << "x" << size.height << " " << batch;
            ASSERT_EQ(vector.pixel_store, plain.pixel_store)
                << size.width << "x" << size.height << " " << batch;
            ASSERT_EQ(vector.depth_store, plain.depth_store)
                << size.width << "x" << size.height << " " << batch;
        }
        EXPECT_GT(plain.lit_count(), 0u);
    }
}

// The same streams through the face-list entry, whose AVX2 form sets up
// eight triangles at once: the faces of a batch are in list order. Half the
// batches are small mesh-like triangles only, so that whole groups of eight
// take the single-precision set-up and the eight-column pixel stage.
TEST(RasterizerDifferential, FaceListsMatchThePlainForm) {
    TriangleSource source(777);
    for (const Size& size : sizes) {
        for (const bool avx2 : {true, false}) {
            TestFrame plain(size.width, size.height), listed(size.width, size.height);
            for (int batch = 0; batch < 40; ++batch) {
                std::vector<ProjectedCorner> corners;
                std::vector<Face> faces;
                std::vector<uint32_t> list;
                const int count = source.in(0, 60);
                const bool small = source.chance(50);
                for (int i = 0; i < count; ++i) {
                    const auto t = small ? source.small_triangle(size.width, size.height)
                                         : source.triangle(size.width, size.height);
                    corners.insert(corners.end(), t.begin(), t.end());
                    const uint32_t at = static_cast<uint32_t>(3 * i);
                    // Corners shared out of order, as in a mesh.
                    faces.push_back({at + 2, at, at + 1});
                    if (source.chance(80)) list.push_back(static_cast<uint32_t>(i));
                }
                // Any colour: the pixel stages put the channel bytes together
                // in their own ways.
                const Light light{0,
                                  0,
                                  0,
                                  static_cast<uint8_t>(source.any()),
                                  static_cast<uint8_t>(source.any()),
                                  static_cast<uint8_t>(source.any())};
                for (uint32_t f : list) {
                    const ProjectedCorner t[3] = {corners[faces[f].vertex_a], corners[faces[f].vertex_b],
                                                  corners[faces[f].vertex_c]};
                    draw_lit_triangle_reference(plain.pixels(), plain.depth(), t, light, size.width,
                                                size.height);
                }
                use_avx2_paths(avx2);
                draw_lit_faces(listed.pixels(), listed.depth(), corners.data(),
                               static_cast<uint32_t>(corners.size()), faces.data(), list.data(), list.size(),
                               light, size.width, size.height);
                use_avx2_paths(true);
                ASSERT_EQ(listed.pixel_store, plain.pixel_store)
                    << size.width << "x" << size.height << " " << batch;
                ASSERT_EQ(listed.depth_store, plain.depth_store)
                    << size.width << "x" << size.height << " " << batch;
            }
            EXPECT_TRUE(listed.guards_intact());
        }
    }
}

// Pointed tops, whose first row the fast forms step over unseen and whose
// one-row-high cases the eight-face set-up drops: tops just above, on and
// below the frame's first and last rows, turns right after the top row,
// both sides for the short edge, and columns that wrap in 16.16. Drawn one
// by one and as face lists, in both winding orders (one of them draws).
TEST(RasterizerDifferential, PointedTopsAtTheFrameEdges) {
    const int32_t width = 37, height = 23;
    std::vector<ProjectedCorner> corners;
    // Falling keys: the first triangle drawn at a pixel keeps it, so a
    // triangle lost or drawn wrong shows even where later ones overlap it.
    int32_t key = 1 << 20;
    for (const int32_t top : {-2, -1, 0, 1, height - 2, height - 1, height}) {
        for (const int32_t x : {0, 5, width - 1, 32767, -32768, 40000}) {
            for (const int32_t rows_to_middle : {1, 2}) {
                for (const int32_t rows : {1, 2, 3}) {
                    if (rows_to_middle > rows) continue;
                    for (const int32_t spread : {-3, 1, 4}) {
                        const ProjectedCorner t = {x, top, key--, key & 255};
                        const ProjectedCorner m = {x + spread, top + rows_to_middle, key--, 100};
                        const ProjectedCorner b = {x - spread + 1, top + rows, key--, 0};
                        corners.insert(corners.end(), {t, m, b, t, b, m});
                    }
                }
            }
        }
    }
    std::vector<Face> faces;
    std::vector<uint32_t> list;
    for (uint32_t i = 0; i < corners.size() / 3; ++i) {
        faces.push_back({3 * i, 3 * i + 1, 3 * i + 2});
        list.push_back(i);
    }
    const Light light{0, 0, 0, 255, 220, 20};
    TestFrame plain(width, height);
    for (const Face& f : faces) {
        const ProjectedCorner t[3] = {corners[f.vertex_a], corners[f.vertex_b], corners[f.vertex_c]};
        draw_lit_triangle_reference(plain.pixels(), plain.depth(), t, light, width, height);
    }
    EXPECT_GT(plain.lit_count(), 40u);
    for (const bool avx2 : {true, false}) {
        use_avx2_paths(avx2);
        TestFrame single(width, height), listed(width, height);
        for (const Face& f : faces) {
            draw_lit_triangle(single.pixels(), single.depth(), &corners[f.vertex_a], light, width, height);
        }
        draw_lit_faces(listed.pixels(), listed.depth(), corners.data(), static_cast<uint32_t>(corners.size()),
                       faces.data(), list.data(), list.size(), light, width, height);
        for (const TestFrame* fast : {&single, &listed}) {
            EXPECT_EQ(fast->pixel_store, plain.pixel_store) << avx2;
            EXPECT_EQ(fast->depth_store, plain.depth_store) << avx2;
        }
    }
    use_avx2_paths(true);
}

// Corners anywhere in the int32 range, keys and intensities anywhere: no
// write outside the frame (the sanitizer build checks the rest).
TEST(RasterizerGuard, NoWriteLeavesTheFrame) {
    std::mt19937 rng(777);
    const auto any = [&rng] { return static_cast<int32_t>(rng()); };
    const Light light{0, 0, 0, 255, 255, 255};
    for (const Size& size : sizes) {
        TestFrame plain(size.width, size.height), fast(size.width, size.height);
        for (int i = 0; i < 20000; ++i) {
            ProjectedCorner t[3];
            for (ProjectedCorner& c : t) c = {any(), any(), any(), any()};
            if (i % 3 == 0) t[1].y = t[0].y;
            draw_lit_triangle_reference(plain.pixels(), plain.depth(), t, light, size.width, size.height);
            draw_lit_triangle(fast.pixels(), fast.depth(), t, light, size.width, size.height);
        }
        EXPECT_TRUE(plain.guards_intact()) << size.width << "x" << size.height;
        EXPECT_TRUE(fast.guards_intact()) << size.width << "x" << size.height;
        EXPECT_EQ(fast.pixel_store, plain.pixel_store);
    }
    // Frames with no columns or no rows take nothing.
    for (const Size& size : {Size{0, 10}, Size{10, 0}, Size{-5, 10}, Size{10, -5}}) {
        TestFrame f(size.width, size.height);
        const ProjectedCorner t[3] = {corner(0, 0), corner(8, 0), corner(0, 8)};
        draw_lit_triangle_reference(f.pixels(), f.depth(), t, light, size.width, size.height);
        draw_lit_triangle(f.pixels(), f.depth(), t, light, size.width, size.height);
        EXPECT_TRUE(f.guards_intact());
    }
}

}  // namespace
