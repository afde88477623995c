// The fast scene pipeline (the plain one is render/render_scene_reference.cpp):
// each vertex is transformed, lit and projected once per frame (a corner's
// projection depends only on its vertex, so every face that shares it would
// get the same result) into a scratch array; a branch-free pass lists the
// faces that face the viewer and are not wholly off-screen, and the
// rasterizer draws the list in order (eight set-ups at once where it can).
#include "render/render_scene.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "render/fixed_point.h"
#include "render/rasterizer.h"
#include "render/view_matrix.h"
#include "render/wrap.h"

namespace {

// Per thread, so that tools or tests rendering on several threads do not
// share it; it only grows.
thread_local std::vector<ScreenVertex> projected_corners;
thread_local std::vector<uint32_t> face_list;

struct Projection {
    int32_t centre_x, centre_y, y_scale;
};

// Truncating division for a divisor that is not 0, through doubles: both
// operands are exact, and the quotient's rounding cannot cross an integer
// (a fraction of a non-integer quotient is at least 1/|d|, far above the
// rounding error), so truncation gives the exact quotient. The one quotient
// beyond int32, INT32_MIN / -1 = 2^31, wraps to INT32_MIN through int64.
// Independent divisions pipeline, unlike the integer divider.
inline int32_t divide_nonzero(int32_t a, int32_t d) {
    return static_cast<int32_t>(static_cast<int64_t>(static_cast<double>(a) / static_cast<double>(d)));
}

void transform_mesh(const Scene& scene, const ViewMatrix& view, const Projection& proj, Mesh& mesh,
                    ScreenVertex* projected) {
    const Camera& camera = scene.cameras[0];
    const Light& light = *scene.light;
    const int32_t numerator = wrap::shl(scene.model_size, 17);
    const int32_t ambient = scene.ambient;
    const auto& m = view.m;
    const uint32_t tx = static_cast<uint32_t>(camera.target_x);
    const uint32_t ty = static_cast<uint32_t>(camera.target_y);
    const uint32_t tz = static_cast<uint32_t>(camera.target_z);
    const int32_t distance = camera.distance;
    const int32_t lx = light.dir_x, ly = light.dir_y, lz = light.dir_z;
    const Vertex* const vertices = mesh.vertices;
    ScreenVertex* const screen = mesh.screen_vertices;
    for (uint32_t i = 0; i < mesh.vertex_count; ++i) {
        const Vertex& v = vertices[i];
        const uint32_t dx = static_cast<uint32_t>(v.x) - tx;
        const uint32_t dy = static_cast<uint32_t>(v.y) - ty;
        const uint32_t dz = static_cast<uint32_t>(v.z) - tz;
        // Wrapping sums of products, in uint32_t.
        const auto row = [&](const int32_t(&r)[3]) {
            return static_cast<int32_t>(dx * static_cast<uint32_t>(r[0]) + dy * static_cast<uint32_t>(r[1]) +
                                        dz * static_cast<uint32_t>(r[2]));
        };
        const int32_t view_x = row(m[0]);
        const int32_t view_y = row(m[1]);
        int32_t d = wrap::add(row(m[2]) >> 15, distance);
        if (d == 0) d = -1;

        const int32_t s = wrap::add(wrap::add(fixmul(lx, v.nx), fixmul(ly, v.ny)), fixmul(lz, v.nz));
        const int32_t l = s >> 7;
        const int32_t intensity = l <= ambient ? ambient : l > 255 ? 255 : l;

        const int32_t depth = wrap::shl(d, 15);
        const int32_t inv_depth = divide_nonzero(numerator, d);
        ScreenVertex& sv = screen[i];
        sv.x = view_x;
        sv.y = view_y;
        sv.depth = depth;
        sv.inv_depth = inv_depth;
        sv.intensity = intensity;

        // The projected copy: the depth comes back from depth << 15, which
        // keeps only the low 17 bits of d; a 0 there divides to 0.
        ScreenVertex& p = projected[i];
        const int32_t pd = depth >> 15;
        const int32_t qx = pd != 0 ? divide_nonzero(view_x, pd) : 0;
        const int32_t qy = pd != 0 ? divide_nonzero(view_y, pd) : 0;
        p.x = wrap::add(qx >> 8, proj.centre_x);
        p.y = wrap::add(fixmul(wrap::shl(qy, 7), proj.y_scale) >> 15, proj.centre_y);
        p.depth = pd;
        p.inv_depth = inv_depth;
        p.intensity = intensity;
    }
}

// The faces that can draw: clockwise (the rasterizer's own facing test, so
// it passes again there) and not wholly past one side of the viewport. The
// list is built without branches, so the unpredictable facing test costs no
// mispredictions; the faces keep their array order.
size_t drawable_faces(const Mesh& mesh, const ScreenVertex* projected, int32_t width, int32_t height,
                      uint32_t* list) {
    size_t count = 0;
    for (uint32_t f = 0; f < mesh.face_count; ++f) {
        const Face& face = mesh.faces[f];
        const ScreenVertex& a = projected[face.vertex_a];
        const ScreenVertex& b = projected[face.vertex_b];
        const ScreenVertex& c = projected[face.vertex_c];
        const int32_t facing = wrap::sub(wrap::mul(wrap::sub(b.x, a.x), wrap::sub(c.y, b.y)),
                                         wrap::mul(wrap::sub(c.x, b.x), wrap::sub(b.y, a.y)));
        const bool off = (a.x < 0 && b.x < 0 && c.x < 0) | (a.x >= width && b.x >= width && c.x >= width) |
                         (a.y < 0 && b.y < 0 && c.y < 0) | (a.y >= height && b.y >= height && c.y >= height);
        list[count] = f;
        count += static_cast<size_t>((facing > 0) & !off);
    }
    return count;
}

void draw_mesh(const Scene& scene, const Mesh& mesh, const ScreenVertex* projected, uint32_t* face_list,
               uint32_t* pixels, uint32_t* depth_buffer) {
    const int32_t width = scene.width;
    const int32_t height = scene.height;
    const Light& light = *scene.light;
    const size_t count = drawable_faces(mesh, projected, width, height, face_list);
    draw_lit_faces(pixels, depth_buffer, projected, mesh.vertex_count, mesh.faces, face_list, count, light,
                   width, height);
}

}  // namespace

void render_scene(Scene& scene, uint32_t* pixels, uint32_t* depth_buffer) {
    size_t total = 0, most_faces = 0;
    for (uint32_t m = 0; m < scene.mesh_count; ++m) {
        if (scene.meshes[m].visible != 1) continue;
        total += scene.meshes[m].vertex_count;
        most_faces = std::max<size_t>(most_faces, scene.meshes[m].face_count);
    }
    if (projected_corners.size() < total) projected_corners.resize(total);
    if (face_list.size() < most_faces) face_list.resize(most_faces);
    ScreenVertex* const projected = projected_corners.data();

    const ViewMatrix view = view_matrix(scene.cameras[0]);
    const Projection proj{scene.centre_x, scene.centre_y, scene.y_scale};
    size_t offset = 0;
    for (uint32_t m = 0; m < scene.mesh_count; ++m) {
        Mesh& mesh = scene.meshes[m];
        if (mesh.visible != 1) continue;
        transform_mesh(scene, view, proj, mesh, projected + offset);
        offset += mesh.vertex_count;
    }
    offset = 0;
    for (uint32_t m = 0; m < scene.mesh_count; ++m) {
        const Mesh& mesh = scene.meshes[m];
        if (mesh.visible != 1) continue;
        draw_mesh(scene, mesh, projected + offset, face_list.data(), pixels, depth_buffer);
        offset += mesh.vertex_count;
    }
}
