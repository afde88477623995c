// The rasterizer's own tests, in the plain form: projection, off one side,
// facing (clockwise on screen).
#include "preview/faces_drawn.h"

#include "render/render_scene_reference.h"
#include "render/wrap.h"

namespace {

// True only when all three corners lie beyond the same edge. With a width of 320, x values of 320,
// 350 and 400 are off, but 319 in place of one is not. A face whose corners lie beyond different
// edges is kept, even if it misses the frame.
bool off_one_side(const Scene& scene, const ProjectedCorner (&t)[3]) {
    const auto all = [&t](auto beyond) { return beyond(t[0]) && beyond(t[1]) && beyond(t[2]); };
    return all([](const ProjectedCorner& c) { return c.x < 0; }) ||
           all([&scene](const ProjectedCorner& c) { return c.x >= scene.width; }) ||
           all([](const ProjectedCorner& c) { return c.y < 0; }) ||
           all([&scene](const ProjectedCorner& c) { return c.y >= scene.height; });
}

// The sign of the cross product of two edges gives the winding. Corners (0,0), (10,0), (10,10)
// give 10*10 - 0*0 = 100, so the face counts; swapping the last two gives -100. A face seen
// edge-on gives 0 and is left out.
bool facing(const ProjectedCorner (&v)[3]) {
    const int32_t c = wrap::sub(wrap::mul(wrap::sub(v[1].x, v[0].x), wrap::sub(v[2].y, v[1].y)),
                                wrap::mul(wrap::sub(v[2].x, v[1].x), wrap::sub(v[1].y, v[0].y)));
    return c > 0;
}

}  // namespace

uint32_t faces_drawn(const Scene& scene) {
    uint32_t count = 0;
    for (uint32_t m = 0; m < scene.mesh_count; ++m) {
        const Mesh& mesh = scene.meshes[m];
        if (mesh.visible != 1) continue;
        for (uint32_t f = 0; f < mesh.face_count; ++f) {
            const Face& face = mesh.faces[f];
            const ProjectedCorner t[3] = {project_corner(scene, mesh.view_vertices[face.vertex_a]),
                                          project_corner(scene, mesh.view_vertices[face.vertex_b]),
                                          project_corner(scene, mesh.view_vertices[face.vertex_c])};
            if (!off_one_side(scene, t) && facing(t)) ++count;
        }
    }
    return count;
}
