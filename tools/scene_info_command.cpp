// The subcommand "scene-info": what the demo's loader makes of a 3DR file.
#include <cstdio>
#include <string>

#include "content/convert/scene_info.h"
#include "platform/os/whole_file.h"
#include "tools/screen_heights.h"
#include "tools/subcommands.h"
#include "tools/typed_options.h"

namespace {

// Prints a summary of a scene file and turns the summary's code into the exit status. Code 0 sends
// the summary and the heights on screen to standard output; any other code sends it to standard
// error and returns 1.
struct SceneInfoArgs {
    std::string scene;
};

void declare_scene_info(CLI::App& sub, SceneInfoArgs& args) {
    sub.description(
        "Prints what the demo's loader makes of a 3DR file: its refusal in words, or meshes, bounds, cameras "
        "and winding.");
    sub.footer("Writes no file; ends with exit code 1 when the demo would refuse the file.");
    add_path_argument(sub, "FILE.3dr", args.scene, "the scene file to look at");
}

int run_scene_info(SceneInfoArgs& args) {
    const SceneSummary summary = summarise_scene_file(args.scene);
    if (summary.code == 0) {
        std::fputs(format_scene_summary(summary).c_str(), stdout);
        std::vector<uint8_t> bytes;
        // The heights are an extra: when this read fails, the line is left out and the exit code
        // stays 0, so no error text is asked for.
        if (read_file(args.scene, max_model_file_bytes, bytes, nullptr)) print_screen_heights(bytes);
        return 0;
    }
    // A refusal is an error: on standard error, the file named, one line.
    std::fprintf(stderr, "fixedpoint-tools scene-info: \"%s\": %s", args.scene.c_str(),
                 format_scene_summary(summary).c_str());
    return 1;
}

}  // namespace

SubcommandRun scene_info_command(CLI::App& sub) {
    return bind_subcommand(sub, declare_scene_info, run_scene_info);
}
