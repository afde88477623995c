// The subcommand "scene": a model file (anything the model library reads) to
// a 3DR scene file for the demo.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "content/convert/model_import.h"
#include "content/convert/scene_scale.h"
#include "platform/os/whole_file.h"
#include "tools/screen_heights.h"
#include "tools/subcommands.h"
#include "tools/typed_options.h"

namespace {

// Imports a model file, scales it, writes it as a 3DR scene and prints the model before and after.
// run_scene settles the up axis and the limits first, then imports, shrinks and serialises once,
// and uses the same bytes for the file and for the heights on screen. A failed import or write
// ends the run with 1. Skipped, dropped or inside-out faces are only reported, after the file has
// been written.
std::string bounds_text(const Bounds& b) {
    char text[200];
    std::snprintf(text, sizeof text, "(%g, %g, %g) to (%g, %g, %g)", b.low[0], b.low[1], b.low[2], b.high[0],
                  b.high[1], b.high[2]);
    return text;
}

// The box starts inverted so that the first vertex replaces both corners: (-3, 0, 5) and (2, 1, 4)
// give low (-3, 0, 4) and high (2, 1, 5). A mesh without vertices returns the inverted box itself,
// 1e30 to -1e30.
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
    // strtod alone would skip leading blanks and take a sign, "inf" or "nan"; asking for a digit
    // or a point first shuts these out.
    if (text == nullptr || !((*text >= '0' && *text <= '9') || *text == '.')) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // look like a failure.
    errno = 0;
    const double v = std::strtod(text, &end);
    // The whole text must be used up: "0.5x" stops at the x, and a lone "." converts nothing and
    // leaves end on the point. On refusal, value keeps what it held.
    if (errno != 0 || *end != '\0' || !(v >= smallest_model_scale && v <= 1.0)) return false;
    value = v;
    return true;
}

struct SceneArgs {
    ModelImportOptions options;
    std::optional<UpAxis> up;  // else the file type's usual axis
    std::string paths[2];
    double scale = 1.0;
    ModelLimits limits;
    // The default in bytes is shifted down to MiB here and run_scene shifts it back up, so
    // 1073741824 bytes would show as 1024. A part of a MiB would be lost on the way.
    int memory_mib = static_cast<int>(ModelLimits{}.memory_bytes >> 20);
};

void declare_scene(CLI::App& sub, SceneArgs& args) {
    sub.description(
        "Converts a model (glTF, OBJ, PLY, STL; FBX as far as the reader goes) into a 3DR scene for the "
        "demo.");
    sub.footer(
        "Writes OUT.3dr: every triangle as one mesh, z up, centred and scaled to half-extent 512, with the "
        "file's cameras; prints the model before and after.");
    add_path_argument(sub, "IN", args.paths[0], "the model file");
    add_path_argument(sub, "OUT.3dr", args.paths[1], "the scene file to write");
    // The optional stays empty when --up is not given, which lets run_scene choose by file type
    // and mention the option in its report.
    add_choice_option(sub, "--up", args.up, {{"y", UpAxis::y}, {"z", UpAxis::z}},
                      "the model's up axis (default: y, z for STL and PLY)");
    sub.add_flag("--flip-winding", args.options.flip_winding, "turns every face inside out");
    add_checked_option(
        sub, "--scale", "F",
        [](const std::string& text) {
            double unused = 0;
            // to_string writes six decimals and the first three characters keep one of them, so
            // 0.500000 is shown as 0.5.
            return parse_scale(text.c_str(), unused)
                       ? std::string()
                       : "'" + text + "' is not a number from " +
                             std::to_string(smallest_model_scale).substr(0, 3) + " to 1";
        },
        [&args](const std::string& text) { parse_scale(text.c_str(), args.scale); },
        "draws the model this many times as large inside the demo's bounds (default: 1, as large as it "
        "goes)");
    add_number_option(sub, "--time-limit", args.limits.seconds, 1, 86400,
                      "the seconds the model library may take on the file before it is stopped")
        ->type_name("SECONDS");
    add_number_option(sub, "--memory-limit", args.memory_mib, 64, 1 << 20,
                      "the memory in MiB the model library may use on the file")
        ->type_name("MIB");
}

int run_scene(SceneArgs& args) {
    ModelImportOptions& options = args.options;
    const std::string* paths = args.paths;
    const bool has_up = args.up.has_value();
    options.up = has_up ? *args.up : default_up_axis(paths[0]);
    ModelLimits& limits = args.limits;
    // Widened before the shift: 4096 MiB is already 2^32 bytes, and the option allows up to 2^20
    // MiB, which is 2^40 bytes.
    limits.memory_bytes = static_cast<uint64_t>(args.memory_mib) << 20;
    const double scale = args.scale;

    ModelImport model;
    std::string error;
    if (!import_model(paths[0], options, model, &error, limits)) {
        std::fprintf(stderr, "fixedpoint-tools scene: \"%s\": %s\n", paths[0].c_str(), error.c_str());
        return 1;
    }
    // Has to precede write_scene_file: the file, the bounds printed for it and the heights on
    // screen are all taken from the scene after shrinking.
    shrink_model(model.scene, scale);
    const std::vector<uint8_t> bytes = write_scene_file(model.scene);
    if (!write_file_atomically(paths[1], bytes, &error)) {
        std::fprintf(stderr, "fixedpoint-tools scene: \"%s\" %s\n", paths[1].c_str(), error.c_str());
        return 1;
    }
    // Relies on the import having left at least one mesh in the scene. The report below sets the
    // counts of the source file, held in the file_ fields, against those of this mesh.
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
    // Reversing the winding of a closed mesh flips the sign of its volume, so a negative value
    // marks faces turned inside out. A volume of exactly zero gives no warning.
    if (model.signed_volume < 0.0)
        std::printf(
            "warning: the faces are wound inside out; the demo would show the model's inside: "
            "convert it again with --flip-winding\n");
    // Measured from the serialised bytes, so the scene goes through the same parse as one read
    // back from disk.
    print_screen_heights(bytes);
    return 0;
}

}  // namespace

SubcommandRun scene_command(CLI::App& sub) { return bind_subcommand(sub, declare_scene, run_scene); }
