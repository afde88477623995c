// The fast scene pipeline: each vertex is transformed, lit and projected once
// per frame (a corner's projection depends only on its vertex, so every face
// that shares it would get the same result), then the faces gather their
// projected corners from a scratch array.
#include "render/render_scene.h"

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

struct Projection {
    int32_t centre_x, centre_y, y_scale;
};

void transform_mesh(const Scene& scene, const ViewMatrix& view, const Projection& proj, Mesh& mesh,
                    ScreenVertex* projected) {
    const Camera& camera = scene.cameras[0];
    const Light& light = *scene.light;
    const int32_t numerator = wrap::shl(scene.model_size, 17);
    const int32_t ambient = scene.ambient;
    const auto& m = view.m;
    for (uint32_t i = 0; i < mesh.vertex_count; ++i) {
        const Vertex& v = mesh.vertices[i];
        const uint32_t dx = static_cast<uint32_t>(v.x) - static_cast<uint32_t>(camera.target_x);
        const uint32_t dy = static_cast<uint32_t>(v.y) - static_cast<uint32_t>(camera.target_y);
        const uint32_t dz = static_cast<uint32_t>(v.z) - static_cast<uint32_t>(camera.target_z);
        // Wrapping sums of products, in uint32_t.
        const auto row = [&](const int32_t(&r)[3]) {
            return static_cast<int32_t>(dx * static_cast<uint32_t>(r[0]) + dy * static_cast<uint32_t>(r[1]) +
                                        dz * static_cast<uint32_t>(r[2]));
        };
        const int32_t view_x = row(m[0]);
        const int32_t view_y = row(m[1]);
        int32_t d = wrap::add(row(m[2]) >> 15, camera.distance);
        if (d == 0) d = -1;

        const int32_t s = wrap::add(wrap::add(fixmul(light.dir_x, v.nx), fixmul(light.dir_y, v.ny)),
                                    fixmul(light.dir_z, v.nz));
        const int32_t l = s >> 7;
        const int32_t intensity = l <= ambient ? ambient : l > 255 ? 255 : l;

        ScreenVertex& sv = mesh.screen_vertices[i];
        sv.x = view_x;
        sv.y = view_y;
        sv.depth = wrap::shl(d, 15);
        sv.inv_depth = wrap::div(numerator, d);
        sv.intensity = intensity;

        // The projected copy: the depth comes back from depth << 15, which
        // keeps only the low 17 bits of d.
        ScreenVertex& p = projected[i];
        const int32_t pd = sv.depth >> 15;
        p.x = wrap::add(wrap::div(view_x, pd) >> 8, proj.centre_x);
        p.y = wrap::add(fixmul(wrap::shl(wrap::div(view_y, pd), 7), proj.y_scale) >> 15, proj.centre_y);
        p.depth = pd;
        p.inv_depth = sv.inv_depth;
        p.intensity = intensity;
    }
}

void draw_mesh(const Scene& scene, const Mesh& mesh, const ScreenVertex* projected, uint32_t* pixels,
               uint32_t* depth_buffer) {
    const int32_t width = scene.width;
    const int32_t height = scene.height;
    const Light& light = *scene.light;
    for (uint32_t f = 0; f < mesh.face_count; ++f) {
        const Face& face = mesh.faces[f];
        const ScreenVertex& a = projected[face.vertex_a];
        const ScreenVertex& b = projected[face.vertex_b];
        const ScreenVertex& c = projected[face.vertex_c];
        if ((a.x < 0 && b.x < 0 && c.x < 0) || (a.x >= width && b.x >= width && c.x >= width) ||
            (a.y < 0 && b.y < 0 && c.y < 0) || (a.y >= height && b.y >= height && c.y >= height)) {
            continue;
        }
        draw_lit_triangle_corners(pixels, depth_buffer, a, b, c, light, width, height);
    }
}

}  // namespace

void render_scene(Scene& scene, uint32_t* pixels, uint32_t* depth_buffer) {
    size_t total = 0;
    for (uint32_t m = 0; m < scene.mesh_count; ++m) {
        if (scene.meshes[m].visible == 1) total += scene.meshes[m].vertex_count;
    }
    if (projected_corners.size() < total) projected_corners.resize(total);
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
        draw_mesh(scene, mesh, projected + offset, pixels, depth_buffer);
        offset += mesh.vertex_count;
    }
}
