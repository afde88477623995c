// The fast scene pipeline's records shared by its portable half
// (render_scene.cpp) and its AVX2 half (render_scene_avx2.cpp). Internal to
// the renderer. No state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/cpu.h"
#include "render/scene.h"

namespace pipeline {

// The projected columns and rows again, 8 bytes per corner: the face list's
// random reads then stay in the first-level cache.
struct ScreenXY {
    int32_t x, y;
};

// The smallest and largest projected column and row seen so far.
struct CornerBounds {
    int32_t min_x, min_y, max_x, max_y;
};

struct Projection {
    int32_t centre_x, centre_y, y_scale;
};

// What the vertex pass needs besides the vertex, fixed for the frame.
struct VertexPass {
    int32_t m[3][3];
    uint32_t tx, ty, tz;
    int32_t distance, lx, ly, lz, ambient, numerator;
    Projection proj;
};

#ifdef FP_HAVE_AVX2_PATH
// Transforms, lights and projects vertices 0..count - 1 eight at a time, as
// the portable pass does; returns how many it did (a multiple of eight).
// Widens bounds by every projected corner it makes.
uint32_t transform_vertices_avx2(const VertexPass& vp, const Vertex* vertices, ViewVertex* viewed,
                                 ProjectedCorner* projected, ScreenXY* xy, uint32_t count,
                                 CornerBounds& bounds);
// The face list's tests on eight faces at a time, from face 0; appends the
// kept faces at list + count (count grows) and returns the first face it did
// not test.
uint32_t drawable_faces_avx2(const Mesh& mesh, const ScreenXY* xy, int32_t width, int32_t height,
                             uint32_t* list, size_t& count);
#endif

}  // namespace pipeline
