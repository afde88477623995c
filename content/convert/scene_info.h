// What the demo's scene loader makes of a 3DR file: its result code and, for
// a loaded scene, the meshes, bounds, centres and cameras, and how well the
// faces' winding agrees with the stored normals.
//
// Winding: a face is drawn when its corners run clockwise on screen, which in
// the demo's z-up model space is counter-clockwise seen from outside. A face
// whose corner normals point against its winding's normal is counted as
// disagreeing; many such faces, or a negative enclosed volume, mean a model
// wound the other way (the converter's --flip-winding).
//
// Errors: the loader's code, worded by scene_code_meaning. Threads: the
// loader's rules (loads may run at once on different scenes).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/scene.h"

using Point3 = std::array<int32_t, 3>;

struct MeshSummary {
    uint32_t vertices = 0, faces = 0;
    Point3 low{}, high{}, centre{};
};

struct SceneSummary {
    int code = 0;  // load_scene's result; the rest is filled only when it is 0
    std::vector<MeshSummary> meshes;
    Point3 low{}, high{};
    int32_t model_size = 0;
    std::vector<Camera> cameras;
    size_t faces_checked = 0;      // faces with an area and a non-zero normal sum
    size_t faces_disagreeing = 0;  // of those, wound against their normals
    double signed_volume = 0.0;    // model units cubed, over every mesh
};

// The meaning of a load_scene result, in the words of the README's table.
std::string scene_code_meaning(int code);

// Loads `path` as the demo does (model size from frame_size.h) and
// summarises it; the scene is released again.
SceneSummary summarise_scene_file(const std::string& path);

std::string format_scene_summary(const SceneSummary& summary);
