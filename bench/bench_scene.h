// The scenes the renderer's benchmarks draw: the banana (build/data/banana.3dr,
// or a generated smooth ellipsoid when the file is not there) and spheres of
// a chosen size written by the scene writer and read back by the loader, each
// completed as the demo completes its scene; and the ticks they are drawn at.
// For the benchmark program only (single-threaded).
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "assets/frame_size.h"
#include "assets/scene_loader.h"
#include "assets/scene_writer.h"
#include "render/scene.h"
#include "tests/support/owned_scene.h"

struct BenchScene {
    Scene loaded{};
    std::unique_ptr<OwnedScene> generated;
    Camera camera{};
    Light light{};
    Camera* file_cameras = nullptr;
    Scene* scene = nullptr;
    bool from_file = false;  // the banana file, or a scene file written here

    // The banana.
    BenchScene() {
        if (load_scene(FP_DATA_DIR "/banana.3dr", loaded, scene_model_size) == 0 && loaded.mesh_count > 0) {
            complete();
        } else {
            generated = std::make_unique<OwnedScene>(std::vector<MeshData>{ellipsoid(40, 38, 650, 475, 475)});
            scene = &generated->scene;
        }
    }
    // A scene file's bytes; an empty scene (scene null) when they do not load.
    explicit BenchScene(const std::vector<uint8_t>& file) {
        if (parse_scene(file.data(), file.size(), loaded, scene_model_size) == 0 && loaded.mesh_count > 0)
            complete();
    }
    BenchScene(const BenchScene&) = delete;
    BenchScene& operator=(const BenchScene&) = delete;
    ~BenchScene() {
        if (!from_file) return;
        loaded.cameras = file_cameras;  // camera and light are ours, not the loader's
        loaded.light = nullptr;
        free_scene(loaded);
    }
    uint64_t triangles() const {
        uint64_t n = 0;
        for (uint32_t m = 0; m < scene->mesh_count; ++m) n += scene->meshes[m].face_count;
        return n;
    }

  private:
    void complete() {
        const Scene values = demo_scene_values();
        loaded.ambient = values.ambient;
        loaded.centre_x = values.centre_x;
        loaded.centre_y = values.centre_y;
        loaded.width = values.width;
        loaded.height = values.height;
        loaded.y_scale = values.y_scale;
        for (uint32_t m = 0; m < loaded.mesh_count; ++m) loaded.meshes[m].visible = 1;
        if (loaded.camera_count > 0) camera = loaded.cameras[0];
        camera.target_x = loaded.meshes[0].centre_x;
        camera.target_y = loaded.meshes[0].centre_y;
        camera.target_z = loaded.meshes[0].centre_z;
        file_cameras = loaded.cameras;
        loaded.cameras = &camera;
        loaded.light = &light;
        scene = &loaded;
        from_file = true;
    }
};

// A unit sphere of about `triangles` triangles (rings x segments, 2 per
// quad) as a scene file; the loader scales it to the model size.
inline std::vector<uint8_t> sphere_scene_file(uint32_t triangles) {
    const int n = std::max(3, static_cast<int>(std::lround(std::sqrt(triangles / 2.0))));
    const MeshData m = ellipsoid(n, n, 1 << 14, 1 << 14, 1 << 14);
    SceneFileMesh mesh;
    for (const Vertex& v : m.vertices) {
        mesh.positions.push_back({float(v.x), float(v.y), float(v.z)});
        mesh.normals.push_back({v.nx / 32767.0f, v.ny / 32767.0f, v.nz / 32767.0f});
    }
    for (const Face& f : m.faces) mesh.faces.push_back({f.vertex_a, f.vertex_b, f.vertex_c});
    SceneFile file;
    file.meshes.push_back(mesh);
    return write_scene_file(file);
}

// The tick of frame i: 70 frames over the 1024 ticks after which yaw, pitch
// and the light's azimuth all repeat.
inline int32_t spread_tick(size_t i) { return static_cast<int32_t>(i * 1024 / 70); }
