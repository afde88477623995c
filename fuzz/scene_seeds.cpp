// Writes the scene fuzzer's seed files into a folder: small scenes made with
// the scene writer, covering meshes, cameras between chunks and foreign chunks.
#include <cstdio>
#include <string>

#include "assets/scene_writer.h"

namespace {

// Four vertices with one normal each and four triangles over them, so every face index stays
// within 0..3. The offset moves x only: -3 puts the vertices at x = -3 and -2, and 2 puts them at
// 2 and 3, which keeps the two meshes of the busy scene apart.
SceneFileMesh tetrahedron(float offset) {
    SceneFileMesh mesh;
    mesh.positions = {{offset, 0, 0}, {offset + 1, 0, 0}, {offset, 1, 0}, {offset, 0, 1}};
    mesh.normals = {{-0.57735f, -0.57735f, -0.57735f}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    mesh.faces = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
    return mesh;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: scene_seeds FOLDER\n");
        return 2;
    }
    SceneFile one;
    one.meshes.push_back(tetrahedron(0));

    SceneFile with_camera = one;
    with_camera.cameras.push_back({{0, -10, 2}, {0, 0, 0}, 3.5f});

    SceneFile busy;
    busy.meshes = {tetrahedron(-3), tetrahedron(2)};
    busy.cameras = {{{5, 5, 5}, {0, 0, 0}, 0, 0, {ChunkSlot::before_faces, 0}},
                    {{-1, -1, 0}, {1, 1, 1}, -2, 0, {ChunkSlot::after_normals, 0}},
                    {{0, 0, 9}, {0, 0, 0}, 0}};
    // Two chunks carry data and two are empty, placed at both ends of the file and between the
    // mesh chunks.
    busy.extra_chunks = {{0x4d4d, {1, 2, 3, 4}, {ChunkSlot::start}},
                         {7, {}, {ChunkSlot::before_normals, 1}},
                         {19, {}, {ChunkSlot::before_vertices, 1}},
                         {0xffff, {0, 0, 0, 0, 0, 0, 0, 0}, {ChunkSlot::end}}};

    SceneFile sparse;  // a mesh without faces, a later one without vertices
    sparse.meshes = {tetrahedron(0), SceneFileMesh{}};
    sparse.meshes[0].faces.clear();

    // The rows hold references, not copies, so the scenes must stay alive until the loop ends.
    const struct {
        const char* name;
        const SceneFile& file;
    } seeds[] = {{"one_mesh", one}, {"with_camera", with_camera}, {"busy", busy}, {"sparse", sparse}};
    for (const auto& seed : seeds) {
        const std::string path = std::string(argv[1]) + "/" + seed.name + ".3dr";
        // The first failure stops the run with exit code 1; seeds written before it stay in the
        // folder.
        if (!write_scene_file(path.c_str(), seed.file)) {
            std::fprintf(stderr, "scene_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
