// The plain scene pipeline: transform and light every visible mesh, then
// project each face's corners on copies and draw what is not wholly off-screen.
#include "render/render_scene_reference.h"

#include "render/fixed_point.h"
#include "render/rasterizer_reference.h"
#include "render/view_matrix.h"
#include "render/wrap.h"

namespace {

// Each product and sum keeps its low 32 bits, so an overflow wraps instead of being undefined, and
// the order of the additions cannot change the result.
int32_t row_times(const int32_t (&row)[3], int32_t dx, int32_t dy, int32_t dz) {
    return wrap::add(wrap::add(wrap::mul(dx, row[0]), wrap::mul(dy, row[1])), wrap::mul(dz, row[2]));
}

// Fills view_vertices[i] from vertices[i], index for index, so the face indices serve both arrays.
// draw_mesh reads the results.
void transform_mesh(const Scene& scene, const ViewMatrix& view, Mesh& mesh) {
    const Camera& camera = scene.cameras[0];
    const Light& light = *scene.light;
    for (uint32_t i = 0; i < mesh.vertex_count; ++i) {
        const Vertex& v = mesh.vertices[i];
        ViewVertex& sv = mesh.view_vertices[i];
        const int32_t dx = wrap::sub(v.x, camera.target_x);
        const int32_t dy = wrap::sub(v.y, camera.target_y);
        const int32_t dz = wrap::sub(v.z, camera.target_z);
        sv.x = row_times(view.m[0], dx, dy, dz);
        sv.y = row_times(view.m[1], dx, dy, dz);
        const int32_t view_z = row_times(view.m[2], dx, dy, dz);
        // The matrix row carries 15 fraction bits; the shift floors them away before the
        // whole-unit distance is added.
        int32_t d = wrap::add(wrap::sar(view_z, 15), camera.distance);
        // A zero depth would make wrap::div return 0 for the key here and for both coordinates in
        // project_corner.
        if (d == 0) d = -1;
        sv.depth = wrap::shl(d, 15);
        // With model_size 512, depth 1024 gives the key 65536 and depth 2048 gives 32768.
        sv.inv_depth = wrap::div(wrap::shl(scene.model_size, 17), d);

        const int32_t s = wrap::add(wrap::add(fixmul(light.dir_x, v.nx), fixmul(light.dir_y, v.ny)),
                                    fixmul(light.dir_z, v.nz));
        const int32_t l = wrap::sar(s, 7);
        const int32_t ambient = scene.ambient;
        // With ambient 40, l = -8 gives 40, 100 stays 100 and 312 gives 255.
        sv.intensity = l <= ambient ? ambient : l > 255 ? 255 : l;
    }
}

// True only when all three corners lie beyond the same edge. At width 640, columns -5, -1 and 700
// do not reject the face, since it may cross the frame.
bool off_screen(const Scene& scene, const ProjectedCorner (&t)[3]) {
    const auto all = [&t](auto beyond) { return beyond(t[0]) && beyond(t[1]) && beyond(t[2]); };
    return all([](const ProjectedCorner& c) { return c.x < 0; }) ||
           all([&scene](const ProjectedCorner& c) { return c.x >= scene.width; }) ||
           all([](const ProjectedCorner& c) { return c.y < 0; }) ||
           all([&scene](const ProjectedCorner& c) { return c.y >= scene.height; });
}

void draw_mesh(const Scene& scene, const Mesh& mesh, uint32_t* pixels, uint32_t* depth_buffer) {
    for (uint32_t f = 0; f < mesh.face_count; ++f) {
        const Face& face = mesh.faces[f];
        const ProjectedCorner triangle[3] = {project_corner(scene, mesh.view_vertices[face.vertex_a]),
                                             project_corner(scene, mesh.view_vertices[face.vertex_b]),
                                             project_corner(scene, mesh.view_vertices[face.vertex_c])};
        if (off_screen(scene, triangle)) continue;
        draw_lit_triangle_reference(pixels, depth_buffer, triangle, *scene.light, scene.width, scene.height);
    }
}

}  // namespace

ProjectedCorner project_corner(const Scene& scene, const ViewVertex& v) {
    const int32_t d = wrap::sar(v.depth, 15);
    // The division truncates, then the shift floors: x = -1000000 at d = 1000 gives -1000, then
    // -4, so column 316 about centre 320.
    return {wrap::add(wrap::sar(wrap::div(v.x, d), 8), scene.centre_x),
            wrap::add(wrap::sar(fixmul(wrap::shl(wrap::div(v.y, d), 7), scene.y_scale), 15), scene.centre_y),
            v.inv_depth, v.intensity};
}

// Needs a filled sine table, a camera and a light, none of which is checked here. Neither buffer
// is cleared here.
void render_scene_reference(Scene& scene, uint32_t* pixels, uint32_t* depth_buffer) {
    const ViewMatrix view = view_matrix(scene.cameras[0]);
    for (uint32_t m = 0; m < scene.mesh_count; ++m) {
        if (scene.meshes[m].visible == 1) transform_mesh(scene, view, scene.meshes[m]);
    }
    for (uint32_t m = 0; m < scene.mesh_count; ++m) {
        if (scene.meshes[m].visible == 1) draw_mesh(scene, scene.meshes[m], pixels, depth_buffer);
    }
}
