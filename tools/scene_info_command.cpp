// The subcommand "scene-info": what the demo's loader makes of a 3DR file.
#include <cstdio>
#include <string>

#include "content/convert/scene_info.h"
#include "tools/subcommands.h"

int run_scene_info(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') return usage_error;
    const SceneSummary summary = summarise_scene_file(argv[1]);
    std::fputs(format_scene_summary(summary).c_str(), stdout);
    return summary.code == 0 ? 0 : 1;
}
