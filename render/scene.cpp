// Releasing a scene's records (for tools and tests; the demo keeps its scene).
#include "render/scene.h"

void free_scene(Scene& scene) {
    for (uint32_t m = 0; scene.meshes && m < scene.mesh_count; ++m) {
        Mesh& mesh = scene.meshes[m];
        delete[] mesh.source_vertices;
        delete[] mesh.vertices;
        delete[] mesh.view_vertices;
        delete[] mesh.faces;
    }
    delete[] scene.meshes;
    delete[] scene.cameras;
    delete scene.light;
    scene = Scene{};
}
