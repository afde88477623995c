// Scene set-up after loading, and the per-frame camera and light.
//
// complete_scene runs once after a successful load: it makes every mesh
// visible, restores the working vertices, sets the viewport and ambient
// level, adds a camera when the file has none (new Camera[1]{}, roll 0), aims
// the first camera at the first mesh's centre and creates the light (new
// Light{}). It returns false, and aims nothing, for a scene without a mesh;
// the driver refuses such a scene.
// animate_scene writes the first camera's yaw, pitch and distance and the
// light's colour and direction from the clocks. It needs a completed scene
// and a filled sine table.
// Threads: the driver's thread.
#pragma once

#include <cstdint>

#include "render/scene.h"

bool complete_scene(Scene& scene);

// The light's colour for these clocks (what song-check reports for an order).
struct LightColour {
    uint8_t red, green, blue;
};
// The camera's distance from its target: far, or near on the beats the
// music marks.
constexpr int32_t camera_distance_far = 4000, camera_distance_near = 3000;
LightColour light_colour(uint32_t music_position, int32_t music_start_tick);

void animate_scene(Scene& scene, int32_t tick, uint32_t music_position, int32_t music_start_tick);
