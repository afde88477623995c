// The subcommand "scene": a model file (anything the model library reads) to
// a 3DR scene file for the demo.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/convert/file_bytes.h"
#include "content/convert/model_import.h"
#include "content/convert/scene_scale.h"
#include "tools/screen_heights.h"
#include "tools/subcommands.h"

namespace {

std::string bounds_text(const Bounds& b) {
    char text[200];
    std::snprintf(text, sizeof text, "(%g, %g, %g) to (%g, %g, %g)", b.low[0], b.low[1], b.low[2], b.high[0],
                  b.high[1], b.high[2]);
    return text;
}

Bounds bounds_of(const SceneFileMesh& mesh) {
    Bounds b{{1e30, 1e30, 1e30}, {-1e30, -1e30, -1e30}};
    for (const auto& p : mesh.positions)
        for (int a = 0; a < 3; ++a) {
            b.low[a] = std::min<double>(b.low[a], p[a]);
            b.high[a] = std::max<double>(b.high[a], p[a]);
        }
    return b;
}

// --scale: a decimal number from the smallest scale to 1.
bool parse_scale(const char* text, double& value) {
    if (text == nullptr || !((*text >= '0' && *text <= '9') || *text == '.')) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text, &end);
    if (errno != 0 || *end != '\0' || !(v >= smallest_model_scale && v <= 1.0)) return false;
    value = v;
    return true;
}

}  // namespace

int run_scene(int argc, char** argv) {
    ModelImportOptions options;
    bool has_up = false;
    double scale = 1.0;
    std::string paths[2];
    int path_count = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--up" && i + 1 < argc) {
            const std::string v = argv[++i];
            if (v != "y" && v != "z") return usage_error;
            options.up = v == "y" ? UpAxis::y : UpAxis::z;
            has_up = true;
        } else if (a == "--scale" && i + 1 < argc) {
            if (!parse_scale(argv[++i], scale)) {
                std::fprintf(stderr, "fixedpoint-tools scene: --scale takes a number from %g to 1\n",
                             smallest_model_scale);
                return usage_error;
            }
        } else if (a == "--flip-winding") {
            options.flip_winding = true;
        } else if ((a.size() > 1 && a[0] == '-') || path_count == 2) {
            return usage_error;
        } else {
            paths[path_count++] = a;
        }
    }
    if (path_count != 2) return usage_error;
    if (!has_up) options.up = default_up_axis(paths[0]);

    ModelImport model;
    std::string error;
    if (!import_model(paths[0], options, model, &error)) {
        std::fprintf(stderr, "fixedpoint-tools scene: \"%s\": %s\n", paths[0].c_str(), error.c_str());
        return 1;
    }
    shrink_model(model.scene, scale);
    const std::vector<uint8_t> bytes = write_scene_file(model.scene);
    if (!write_file_bytes(paths[1], bytes, &error)) {
        std::fprintf(stderr, "fixedpoint-tools scene: \"%s\" %s\n", paths[1].c_str(), error.c_str());
        return 1;
    }
    const SceneFileMesh& mesh = model.scene.meshes[0];
    std::printf("%s: %zu %s, %zu vertices, %zu faces, bounds %s, %s up%s\n", paths[0].c_str(),
                model.file_meshes, model.file_meshes == 1 ? "mesh" : "meshes", model.file_vertices,
                model.file_faces, bounds_text(model.file_bounds).c_str(), options.up == UpAxis::y ? "y" : "z",
                has_up ? "" : " (--up changes it)");
    if (model.skipped_faces > 0)
        std::printf("left out: %zu points, lines or bad faces\n", model.skipped_faces);
    std::printf("%s: 1 mesh, %zu vertices, %zu faces, bounds %s, %zu %s\n", paths[1].c_str(),
                mesh.positions.size(), mesh.faces.size(), bounds_text(bounds_of(mesh)).c_str(),
                model.scene.cameras.size(), model.scene.cameras.size() == 1 ? "camera" : "cameras");
    if (model.dropped_faces > 0)
        std::printf("dropped: %zu faces too small to keep in whole units\n", model.dropped_faces);
    if (model.signed_volume < 0.0)
        std::printf(
            "warning: the faces are wound inside out; the demo would show the model's inside: "
            "convert it again with --flip-winding\n");
    print_screen_heights(bytes);
    return 0;
}
