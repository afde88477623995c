// Scene completion and the per-frame camera and light animation.
#include "frame/animation.h"

#include <algorithm>

#include "assets/frame_size.h"
#include "frame/clock.h"
#include "render/fixed_point.h"
#include "render/wrap.h"

bool complete_scene(Scene& scene) {
    for (int m = 0; m < scene.mesh_count; ++m) scene.meshes[m].visible = 1;
    for (int m = 0; m < scene.mesh_count; ++m) {
        Mesh& mesh = scene.meshes[m];
        if (mesh.visible == 1 && mesh.vertex_count > 0)
            std::copy(mesh.source_vertices, mesh.source_vertices + mesh.vertex_count, mesh.vertices);
    }
    scene.ambient = scene_ambient;
    scene.centre_x = scene_centre_x;
    scene.centre_y = scene_centre_y;
    scene.width = frame_width;
    scene.height = frame_height;
    scene.y_scale = scene_y_scale;
    if (scene.camera_count == 0) {
        scene.camera_count = 1;
        delete[] scene.cameras;  // the loader's empty array (or null)
        scene.cameras = new Camera[1]{};
    }
    // Created before the mesh check, so a scene refused below already holds a light and perhaps a
    // camera; load_demo_scene releases them with free_scene.
    scene.light = new Light{};
    if (scene.mesh_count == 0) return false;
    Camera& camera = scene.cameras[0];
    camera.target_x = scene.meshes[0].centre_x;
    camera.target_y = scene.meshes[0].centre_y;
    camera.target_z = scene.meshes[0].centre_z;
    return true;
}

namespace {

// True from the latch on while the order byte is 0 to 8; from order 9 up, light and camera drop
// back to their fixed values.
bool follows_music(uint32_t music_position, int32_t music_start_tick) {
    return music_start_tick != 0 && music_order_byte(music_position) < 9;
}

}  // namespace

// The remainders keep each channel inside a byte: red 50 to 250, green 80 to 220, blue 40 to 160.
// Order 7 gives 7 % 5 = 2, 7 % 3 = 1 and 7 % 4 = 3, hence {150, 150, 160}.
LightColour light_colour(uint32_t music_position, int32_t music_start_tick) {
    if (!follows_music(music_position, music_start_tick)) return {255, 220, 20};
    const uint32_t o = music_order_byte(music_position);
    return {static_cast<uint8_t>((o % 5 + 1) * 50), static_cast<uint8_t>(220 - (o % 3) * 70),
            static_cast<uint8_t>((o % 4 + 1) * 40)};
}

namespace {

// The tested bit is bit 2 of the row, so the camera is near on rows 4 to 7, 12 to 15 and so on,
// and far on the rows between.
int32_t camera_distance(uint32_t music_position, int32_t music_start_tick) {
    if (follows_music(music_position, music_start_tick) && music_row_bit(music_position))
        return camera_distance_near;
    return camera_distance_far;
}

}  // namespace

void animate_scene(Scene& scene, int32_t tick, uint32_t music_position, int32_t music_start_tick) {
    Camera& camera = scene.cameras[0];
    camera.yaw = wrap::mul(3, tick);
    camera.pitch = wrap::mul(2, tick);
    camera.distance = camera_distance(music_position, music_start_tick);

    Light& light = *scene.light;
    const LightColour colour = light_colour(music_position, music_start_tick);
    light.red = colour.red;
    light.green = colour.green;
    light.blue = colour.blue;

    // Azimuth A, elevation s in -256..255 (a floor division of the sine by 256).
    const int32_t azimuth = wrap::mul(2, tick);
    const int32_t elevation = wrap::sar(sine(azimuth), 8);
    // Spherical coordinates: both horizontal parts are scaled by the cosine of the elevation, so
    // the direction keeps its length, up to rounding, as the light circles.
    light.dir_x = fixmul(cosine(azimuth), cosine(elevation));
    light.dir_y = fixmul(sine(azimuth), cosine(elevation));
    light.dir_z = sine(elevation);
}
