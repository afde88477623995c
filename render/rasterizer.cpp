// The fast lit triangle rasterizer: the same walk as the plain form
// (render/rasterizer_reference.cpp), arranged for the small triangles a mesh
// is made of. The truncating divisions go through a reciprocal table; both
// triangle shapes share one set-up made of selections instead of branches;
// the edges are plain values so they can live in registers, and the rows
// above and below the middle corner run in two loops; a span of one column
// skips its step divisions (they would never be used); spans of eight or more
// columns are filled eight at a time where the processor has AVX2, and a
// face list is set up eight faces at a time there (its divisions in single
// precision when that is exact for all eight), its small triangles drawn
// with a branch-free eight-column pixel stage (rasterizer_avx2.cpp).
#include "render/rasterizer.h"

#include "render/rasterizer_parts.h"

using namespace raster;

void draw_lit_triangle(uint32_t* pixels, uint32_t* depth_buffer, const ProjectedCorner* corners,
                       const Light& light, int32_t width, int32_t height) {
    if (width <= 0) return;  // no column to draw (and no row stride to walk)
    Setup st;
    if (!set_up(corners[0], corners[1], corners[2], height, st)) return;
    walk(st, pixels, depth_buffer, width, height, Colour{light.red, light.green, light.blue});
}

void draw_lit_faces(uint32_t* pixels, uint32_t* depth_buffer, const ProjectedCorner* corners,
                    uint32_t corner_count, const Face* faces, const uint32_t* list, size_t count,
                    const Light& light, int32_t width, int32_t height) {
    if (width <= 0) return;
    (void)corner_count;  // any count: the eight-face set-up indexes with size_t
    const Colour colour{light.red, light.green, light.blue};
    size_t i = 0;
#ifdef FP_HAVE_AVX2_PATH
    if (avx2_enabled()) {
        for (; i + 8 <= count; i += 8) {
            draw_eight_faces(pixels, depth_buffer, corners, faces, list + i, colour, width, height);
        }
    }
#endif
    for (; i < count; ++i) {
        const Face& f = faces[list[i]];
        Setup st;
        if (set_up(corners[f.vertex_a], corners[f.vertex_b], corners[f.vertex_c], height, st)) {
            walk(st, pixels, depth_buffer, width, height, colour);
        }
    }
}
