// Scaling an imported model inside the demo's fixed bounds.
#include "content/convert/scene_scale.h"

#include <cmath>

#include "assets/frame_size.h"

namespace {

float scaled(float v, double factor) { return static_cast<float>(std::round(v * factor)); }

}  // namespace

void shrink_model(SceneFile& scene, double factor) {
    if (factor >= 1.0 || scene.meshes.empty()) return;
    SceneFileMesh& mesh = scene.meshes[0];
    // The longest axis keeps the loader's bounds: -512 and 512 on it, the
    // middle of the model (0) on the others.
    int axis = 0;
    float reach[3] = {0, 0, 0};
    for (const auto& p : mesh.positions)
        for (int a = 0; a < 3; ++a) reach[a] = std::max(reach[a], std::abs(p[a]));
    for (int a = 1; a < 3; ++a)
        if (reach[a] > reach[axis]) axis = a;
    for (auto& p : mesh.positions)
        for (float& v : p) v = scaled(v, factor);
    for (SceneFileCamera& c : scene.cameras)
        for (int a = 0; a < 3; ++a) {
            c.eye[a] = scaled(c.eye[a], factor);
            c.target[a] = scaled(c.target[a], factor);
        }
    for (const float end : {-1.0f, 1.0f}) {
        std::array<float, 3> p{0, 0, 0};
        p[axis] = end * scene_model_size;
        mesh.positions.push_back(p);
        mesh.normals.push_back({0, 0, 0});
    }
}
