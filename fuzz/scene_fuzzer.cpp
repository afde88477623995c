// libFuzzer target: the scene parser on arbitrary bytes.
//
// Beyond crashes and sanitizer reports it checks what every caller relies on:
// a refusal is one of the loader's negative codes and leaves the Scene as it
// was; an accepted scene keeps the records' invariants.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "assets/scene_loader.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void check_loaded(const Scene& s) {
    require(s.mesh_count > 0 && s.model_size >= 0 && s.model_size <= 16383);
    for (uint32_t m = 0; m < s.mesh_count; ++m) {
        const Mesh& mesh = s.meshes[m];
        require(mesh.visible == 0);
        require(std::memcmp(mesh.vertices, mesh.source_vertices, mesh.vertex_count * sizeof(Vertex)) == 0);
        for (uint32_t j = 0; j < mesh.vertex_count; ++j) {
            const Vertex& v = mesh.source_vertices[j];
            for (int32_t c : {v.x, v.y, v.z}) require(c >= -s.model_size && c <= s.model_size);
        }
        for (uint32_t k = 0; k < mesh.face_count; ++k) {
            const Face& f = mesh.faces[k];
            require(f.vertex_a < mesh.vertex_count && f.vertex_b < mesh.vertex_count &&
                    f.vertex_c < mesh.vertex_count);
        }
    }
    for (uint32_t c = 0; c < s.camera_count; ++c) {
        const Camera& cam = s.cameras[c];
        require(cam.yaw >= -512 && cam.yaw <= 512 && cam.pitch >= -256 && cam.pitch <= 256);
        require(cam.distance >= 0);
    }
}

void run(const uint8_t* data, size_t size, int32_t model_size) {
    Scene scene;
    std::memset(&scene, 0x5a, sizeof scene);
    Scene before;
    std::memcpy(&before, &scene, sizeof scene);
    const int result = parse_scene(data, size, scene, model_size);
    if (result != 0) {
        require(result <= scene_error_short_file && result >= scene_error_unmeasurable);
        require(std::memcmp(&scene, &before, sizeof scene) == 0);
        return;
    }
    check_loaded(scene);
    // The loader fills only meshes, cameras, the counts and model_size.
    require(scene.light == before.light && scene.ambient == before.ambient &&
            scene.y_scale == before.y_scale);
    scene.light = nullptr;
    free_scene(scene);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    run(data, size, 512);  // what the demo asks for
    run(data, size, 0);    // the file's own scale
    return 0;
}
