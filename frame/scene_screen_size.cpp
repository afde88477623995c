// The rows a scene covers on screen over the camera's turn.
#include "frame/scene_screen_size.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "assets/frame_size.h"
#include "frame/animation.h"
#include "render/render_scene.h"

namespace {

// Rows holding any pixel the object drew: its depth entries are not 0.
int covered_rows(const std::vector<uint32_t>& depth) {
    // Counts rows with at least one drawn pixel, not the span from top to bottom: an object on
    // rows 10 to 19 and 30 to 39 gives 20, not 30.
    int rows = 0;
    for (int y = 0; y < frame_height; ++y) {
        const auto row = depth.begin() + static_cast<std::ptrdiff_t>(y) * frame_width;
        rows += std::any_of(row, row + frame_width, [](uint32_t d) { return d != 0; });
    }
    return rows;
}

// A transformed vertex's depth (kept << 15) at or below 0.
bool reaches_camera(const Scene& scene) {
    for (uint32_t m = 0; m < scene.mesh_count; ++m) {
        const Mesh& mesh = scene.meshes[m];
        // The shift drops the 15 fraction bits, so a stored depth of 32767 becomes 0 and counts as
        // reaching the camera, while 32768 becomes 1 and does not.
        for (uint32_t v = 0; v < mesh.vertex_count; ++v)
            if ((mesh.view_vertices[v].depth >> 15) <= 0) return true;
    }
    return false;
}

}  // namespace

std::array<ScreenHeight, 2> scene_screen_heights(Scene& scene) {
    std::vector<uint32_t> pixels(frame_pixels), depth(frame_pixels);
    std::array<ScreenHeight, 2> heights{};
    const int32_t distances[2] = {camera_distance_far, camera_distance_near};
    for (int k = 0; k < 2; ++k) {
        ScreenHeight& h = heights[k];
        h.camera_distance = distances[k];
        // Starts at the frame's full height so that the first tick's count can only lower it;
        // largest starts at 0 for the same reason.
        h.smallest = frame_height;
        for (int32_t tick = 0; tick < 1024; tick += 2) {
            animate_scene(scene, tick, 0, 0);
            // Set after animate_scene, so this distance holds for the render whatever the
            // animation left there.
            scene.cameras[0].distance = distances[k];
            // covered_rows takes any nonzero depth as drawn, so entries left from the previous
            // tick would add rows. The colours are never read here and need no clearing.
            std::fill(depth.begin(), depth.end(), 0u);
            render_scene(scene, pixels.data(), depth.data());
            const int rows = covered_rows(depth);
            h.reaches_camera = h.reaches_camera || reaches_camera(scene);
            h.smallest = std::min(h.smallest, rows);
            h.largest = std::max(h.largest, rows);
        }
    }
    return heights;
}
