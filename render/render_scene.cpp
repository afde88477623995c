// The fast scene pipeline (the plain one is render/render_scene_reference.cpp):
// each vertex is transformed, lit and projected once per frame (a corner's
// projection depends only on its vertex, so every face that shares it would
// get the same result) into a scratch array, eight vertices at a time as
// vectors where the processor has AVX2; a branch-free pass lists the
// faces that face the viewer and are not wholly off-screen, and the
// rasterizer draws the list in order (eight set-ups at once where it can).
#include "render/render_scene.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/fixed_point.h"
#include "render/rasterizer.h"
#include "render/render_scene_parts.h"
#include "render/view_matrix.h"
#include "render/wrap.h"

using namespace pipeline;

namespace {

// Per thread, so that tools or tests rendering on several threads do not
// share it; it only grows.
thread_local std::vector<ProjectedCorner> projected_corners;
thread_local std::vector<ScreenXY> projected_xy;
thread_local std::vector<uint32_t> face_list;

// Truncating division for a divisor that is not 0, through doubles: both
// operands are exact, and the quotient's rounding cannot cross an integer
// (a fraction of a non-integer quotient is at least 1/|d|, far above the
// rounding error), so truncation gives the exact quotient. The one quotient
// beyond int32, INT32_MIN / -1 = 2^31, wraps to INT32_MIN through int64.
// Independent divisions pipeline, unlike the integer divider.
inline int32_t divide_nonzero(int32_t a, int32_t d) {
    return static_cast<int32_t>(static_cast<int64_t>(static_cast<double>(a) / static_cast<double>(d)));
}

// The integer part of one vertex: view x and y, the depth d (never 0) and the
// intensity; only the three divisions are left.
struct Transformed {
    int32_t view_x, view_y, d, intensity;
};

FP_INLINE Transformed transform_vertex(const VertexPass& vp, const Vertex& v) {
    const uint32_t dx = static_cast<uint32_t>(v.x) - vp.tx;
    const uint32_t dy = static_cast<uint32_t>(v.y) - vp.ty;
    const uint32_t dz = static_cast<uint32_t>(v.z) - vp.tz;
    // Wrapping sums of products, in uint32_t.
    const auto row = [&](const int32_t(&r)[3]) {
        return static_cast<int32_t>(dx * static_cast<uint32_t>(r[0]) + dy * static_cast<uint32_t>(r[1]) +
                                    dz * static_cast<uint32_t>(r[2]));
    };
    Transformed t;
    t.view_x = row(vp.m[0]);
    t.view_y = row(vp.m[1]);
    t.d = wrap::add(row(vp.m[2]) >> 15, vp.distance);
    if (t.d == 0) t.d = -1;
    const int32_t s = wrap::add(wrap::add(fixmul(vp.lx, v.nx), fixmul(vp.ly, v.ny)), fixmul(vp.lz, v.nz));
    const int32_t l = s >> 7;
    t.intensity = l <= vp.ambient ? vp.ambient : l > 255 ? 255 : l;
    return t;
}

// Everything of the transformed and the projected state but inv_depth and
// the projected x and y; returns the projected depth, which comes back from
// depth << 15, keeping only the low 17 bits of d (a 0 there divides to 0).
FP_INLINE int32_t store_integer_part(const Transformed& t, ViewVertex& sv, ProjectedCorner& p) {
    const int32_t depth = wrap::shl(t.d, 15);
    sv.x = t.view_x;
    sv.y = t.view_y;
    sv.depth = depth;
    sv.intensity = t.intensity;
    p.intensity = t.intensity;
    return depth >> 15;
}

FP_INLINE void store_quotients(const Projection& proj, int32_t inv_depth, int32_t qx, int32_t qy,
                               ViewVertex& sv, ProjectedCorner& p) {
    sv.inv_depth = inv_depth;
    p.inv_depth = inv_depth;
    p.x = wrap::add(qx >> 8, proj.centre_x);
    p.y = wrap::add(fixmul(wrap::shl(qy, 7), proj.y_scale) >> 15, proj.centre_y);
}

FP_INLINE void transform_vertices(const VertexPass& vp, const Vertex* vertices, ViewVertex* viewed,
                                  ProjectedCorner* projected, ScreenXY* xy, uint32_t from, uint32_t to,
                                  CornerBounds& bounds) {
    for (uint32_t i = from; i < to; ++i) {
        const Transformed t = transform_vertex(vp, vertices[i]);
        const int32_t pd = store_integer_part(t, viewed[i], projected[i]);
        const int32_t qx = pd != 0 ? divide_nonzero(t.view_x, pd) : 0;
        const int32_t qy = pd != 0 ? divide_nonzero(t.view_y, pd) : 0;
        store_quotients(vp.proj, divide_nonzero(vp.numerator, t.d), qx, qy, viewed[i], projected[i]);
        xy[i] = {projected[i].x, projected[i].y};
        bounds.min_x = std::min(bounds.min_x, projected[i].x);
        bounds.max_x = std::max(bounds.max_x, projected[i].x);
        bounds.min_y = std::min(bounds.min_y, projected[i].y);
        bounds.max_y = std::max(bounds.max_y, projected[i].y);
    }
}

void transform_mesh(const Scene& scene, const ViewMatrix& view, const Projection& proj, Mesh& mesh,
                    ProjectedCorner* projected, ScreenXY* xy, CornerBounds& bounds) {
    const Camera& camera = scene.cameras[0];
    const Light& light = *scene.light;
    VertexPass vp;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) vp.m[r][c] = view.m[r][c];
    vp.tx = static_cast<uint32_t>(camera.target_x);
    vp.ty = static_cast<uint32_t>(camera.target_y);
    vp.tz = static_cast<uint32_t>(camera.target_z);
    vp.distance = camera.distance;
    vp.lx = light.dir_x;
    vp.ly = light.dir_y;
    vp.lz = light.dir_z;
    vp.ambient = scene.ambient;
    vp.numerator = wrap::shl(scene.model_size, 17);
    vp.proj = proj;
    uint32_t done = 0;
#ifdef FP_HAVE_AVX2_PATH
    if (avx2_enabled())
        done = transform_vertices_avx2(vp, mesh.vertices, mesh.view_vertices, projected, xy,
                                       mesh.vertex_count, bounds);
#endif
    transform_vertices(vp, mesh.vertices, mesh.view_vertices, projected, xy, done, mesh.vertex_count, bounds);
}

// Rows y..y + 1 with one corner on row y. With the rows one apart, the sum
// of the three rows tells how many lie on the upper one (wrapping alike).
bool one_row_pointed(int32_t ay, int32_t by, int32_t cy) {
    const uint32_t top = static_cast<uint32_t>(std::min({ay, by, cy}));
    const uint32_t bottom = static_cast<uint32_t>(std::max({ay, by, cy}));
    const uint32_t sum = static_cast<uint32_t>(ay) + static_cast<uint32_t>(by) + static_cast<uint32_t>(cy);
    return (bottom - top == 1) & (sum == 3 * top + 2);
}

// The faces that can draw: clockwise (the rasterizer's own facing test, so
// it passes again there), not wholly past one side of the viewport, and not
// a pointed top one row high (a corner alone on the upper row, the other two
// one row below it): the rasterizer's walk starts at such a top corner with
// both edges at one column and draws nothing on that row, its only one; a
// mesh seen from afar has many (a twelfth of the banana's faces that pass
// the other tests). The list is built without branches, so the
// unpredictable facing test costs no mispredictions; the faces keep their
// array order.
// Faces from..face_count - 1, appended at list + count; returns the new count.
size_t drawable_faces(const Mesh& mesh, const ScreenXY* projected, int32_t width, int32_t height,
                      uint32_t* list, uint32_t from, size_t count) {
    for (uint32_t f = from; f < mesh.face_count; ++f) {
        const Face& face = mesh.faces[f];
        const ScreenXY a = projected[face.vertex_a];
        const ScreenXY b = projected[face.vertex_b];
        const ScreenXY c = projected[face.vertex_c];
        const int32_t facing = wrap::sub(wrap::mul(wrap::sub(b.x, a.x), wrap::sub(c.y, b.y)),
                                         wrap::mul(wrap::sub(c.x, b.x), wrap::sub(b.y, a.y)));
        const bool off = (a.x < 0 && b.x < 0 && c.x < 0) | (a.x >= width && b.x >= width && c.x >= width) |
                         (a.y < 0 && b.y < 0 && c.y < 0) | (a.y >= height && b.y >= height && c.y >= height) |
                         one_row_pointed(a.y, b.y, c.y);
        list[count] = f;
        count += static_cast<size_t>((facing > 0) & !off);
    }
    return count;
}

// The drawable faces of a mesh in array order; returns their count.
size_t list_drawable_faces(const Mesh& mesh, const ScreenXY* xy, int32_t width, int32_t height,
                           uint32_t* list) {
    size_t count = 0;
    uint32_t from = 0;
#ifdef FP_HAVE_AVX2_PATH
    if (avx2_enabled()) from = drawable_faces_avx2(mesh, xy, width, height, list, count);
#endif
    return drawable_faces(mesh, xy, width, height, list, from, count);
}

void draw_mesh(const Scene& scene, const Mesh& mesh, const ProjectedCorner* projected, const ScreenXY* xy,
               uint32_t* face_list, uint32_t* pixels, uint32_t* depth_buffer) {
    const int32_t width = scene.width;
    const int32_t height = scene.height;
    const Light& light = *scene.light;
    const size_t count = list_drawable_faces(mesh, xy, width, height, face_list);
    draw_lit_faces(pixels, depth_buffer, projected, mesh.vertex_count, mesh.faces, face_list, count, light,
                   width, height);
}

// The rasterizer writes a triangle's pixels only in rows min y..max y - 1 of
// its corners, and in columns min x..max x - 1 but for the truncated edge
// steps, which can take a left edge below min x by less than a pixel: one
// column more on each side holds them. That holds while its 16.16 edge values
// cannot wrap: corners within +-16383 keep every difference of two below 2^15.
// Beyond that the box is the whole frame.
FrameBox written_box(const CornerBounds& b, int32_t width, int32_t height) {
    constexpr int32_t reach = 16383;
    if (b.min_x > b.max_x) return {0, 0, 0, 0};  // no corners
    if (b.min_x < -reach || b.max_x > reach || b.min_y < -reach || b.max_y > reach)
        return {0, 0, width, height};
    return {std::clamp(b.min_x - 1, 0, width), std::clamp(b.min_y, 0, height),
            std::clamp(b.max_x + 1, 0, width), std::clamp(b.max_y, 0, height)};
}

}  // namespace

void render_scene(Scene& scene, uint32_t* pixels, uint32_t* depth_buffer) {
    FrameBox written;
    render_scene(scene, pixels, depth_buffer, written);
}

void render_scene(Scene& scene, uint32_t* pixels, uint32_t* depth_buffer, FrameBox& written) {
    size_t total = 0, most_faces = 0;
    for (uint32_t m = 0; m < scene.mesh_count; ++m) {
        if (scene.meshes[m].visible != 1) continue;
        total += scene.meshes[m].vertex_count;
        most_faces = std::max<size_t>(most_faces, scene.meshes[m].face_count);
    }
    if (projected_corners.size() < total) projected_corners.resize(total);
    if (projected_xy.size() < total) projected_xy.resize(total);
    if (face_list.size() < most_faces) face_list.resize(most_faces);
    ProjectedCorner* const projected = projected_corners.data();

    const ViewMatrix view = view_matrix(scene.cameras[0]);
    const Projection proj{scene.centre_x, scene.centre_y, scene.y_scale};
    CornerBounds bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    size_t offset = 0;
    for (uint32_t m = 0; m < scene.mesh_count; ++m) {
        Mesh& mesh = scene.meshes[m];
        if (mesh.visible != 1) continue;
        transform_mesh(scene, view, proj, mesh, projected + offset, projected_xy.data() + offset, bounds);
        offset += mesh.vertex_count;
    }
    offset = 0;
    for (uint32_t m = 0; m < scene.mesh_count; ++m) {
        const Mesh& mesh = scene.meshes[m];
        if (mesh.visible != 1) continue;
        draw_mesh(scene, mesh, projected + offset, projected_xy.data() + offset, face_list.data(), pixels,
                  depth_buffer);
        offset += mesh.vertex_count;
    }
    written = written_box(bounds, scene.width, scene.height);
}
