// The subcommand "scene-info": what the demo's loader makes of a 3DR file.
#include <cstdio>
#include <string>

#include "content/convert/scene_info.h"
#include "tools/subcommands.h"

int run_scene_info(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') return usage_error;
    const SceneSummary summary = summarise_scene_file(argv[1]);
    if (summary.code == 0) {
        std::fputs(format_scene_summary(summary).c_str(), stdout);
        return 0;
    }
    // A refusal is an error: on standard error, the file named, one line.
    std::fprintf(stderr, "fixedpoint-tools scene-info: \"%s\": %s", argv[1],
                 format_scene_summary(summary).c_str());
    return 1;
}
