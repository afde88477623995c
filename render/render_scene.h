// The scene pipeline: view matrix, transform and lighting of every visible
// mesh, projection of each face's corners and the hand-over of every
// triangle not wholly off one side of the viewport to the rasterizer.
//
// Contract:
// - scene is completed (at least one camera, a light, a filled sine table);
//   pixels and depth_buffer hold scene.width x scene.height entries in rows
//   of scene.width. Precondition: every face index of a visible mesh is below
//   its vertex_count (the scene loader guarantees it; nothing here checks).
// - Writes only the view_vertices of meshes whose visible is exactly 1
//   (their transformed state: view x, view y, depth << 15, inv_depth,
//   intensity) and, through draw_lit_triangle, the frame and depth buffer.
//   Meshes are drawn in array order, faces in array order.
// - All arithmetic is 32-bit and wraps, divisions truncate toward zero, for
//   every input. No division traps: INT32_MIN / -1 gives INT32_MIN, and a
//   projected depth of 0 (a rotated depth beyond +-65535, whose << 15 lost
//   its bits; never inside the scene's coordinate bounds) divides to 0.
// - Threads: the caller's; the fast form keeps a per-thread scratch array of
//   projected corners, so calls from different threads on different scenes
//   are safe. Nothing else is kept between calls.
// - render_scene is the fast form; render_scene_reference
//   (render/render_scene_reference.h) is the plain one, and both give the same
//   view_vertices, pixels and depth entries for every scene.
#pragma once

#include <cstdint>

#include "render/scene.h"

void render_scene(Scene& scene, uint32_t* pixels, uint32_t* depth_buffer);

// Columns x0..x1 - 1 and rows y0..y1 - 1 of the frame (empty when x0 >= x1
// or y0 >= y1).
struct FrameBox {
    int32_t x0, y0, x1, y1;
};

// The same, and sets written to a box that holds every pixel and depth entry
// the call wrote: the bounds of all projected corners clipped to the frame,
// or the whole frame when a corner lies too far out for those bounds to hold.
void render_scene(Scene& scene, uint32_t* pixels, uint32_t* depth_buffer, FrameBox& written);
