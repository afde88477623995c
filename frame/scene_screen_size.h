// How tall a scene shows on screen as the demo turns it: the rows of the
// 320 x 200 frame that its drawn pixels cover, over every camera direction
// of the demo's turn, at each of the camera's two distances.
//
// Contract: scene is loaded and completed (complete_scene) and the sine
// table filled; the camera and the light are animated as the demo does at
// each tick of one whole turn (the yaw and pitch repeat every 1024 ticks),
// and the scene's working state is left as the last of them made it.
// Renders with the scene pipeline into buffers of its own. Threads: the
// caller's.
#pragma once

#include <array>
#include <cstdint>

#include "render/scene.h"

struct ScreenHeight {
    int32_t camera_distance = 0;
    int smallest = 0, largest = 0;  // frame rows covered, over the turn
    bool reaches_camera = false;    // some vertex at or behind the camera: drawn cut or torn
};

// The usual distance first, then the closer one of the music's beats.
std::array<ScreenHeight, 2> scene_screen_heights(Scene& scene);
