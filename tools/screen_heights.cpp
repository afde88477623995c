// The scene's height on screen, measured by the frame's own pipeline.
#include "tools/screen_heights.h"

#include <cstdio>

#include "assets/frame_size.h"
#include "assets/scene_loader.h"
#include "frame/animation.h"
#include "frame/scene_screen_size.h"
#include "render/fixed_point.h"

// Parses a scene from memory, measures its height on screen at two camera distances and prints
// both, entry 0 as the far one and entry 1 as the near one.
void print_screen_heights(const std::vector<uint8_t>& bytes) {
    Scene scene{};
    if (parse_scene(bytes.data(), bytes.size(), scene, scene_model_size) != 0 || !complete_scene(scene)) {
        free_scene(scene);
        return;
    }
    init_sine_table();
    const auto heights = scene_screen_heights(scene);
    // The code below needs only the heights, so the scene can go before the printing. The early
    // return frees it as well.
    free_scene(scene);
    const ScreenHeight &far = heights[0], &near = heights[1];
    std::printf(
        "on screen: %d to %d of %d rows tall as the camera turns at distance %d; %d to %d at %d, "
        "close up on the music's beats\n",
        far.smallest, far.largest, frame_height, far.camera_distance, near.smallest, near.largest,
        near.camera_distance);
    for (const ScreenHeight& h : heights)
        if (h.reaches_camera) {
            std::printf(
                "warning: at distance %d the model reaches the camera and is cut: a smaller --scale "
                "keeps it whole\n",
                h.camera_distance);
            // One warning is enough: the first distance that cuts the model is named, the far one
            // being tried first.
            break;
        }
}
