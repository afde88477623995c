// The subcommand "scene-info": what the demo's loader makes of a 3DR file.
#include <cstdio>
#include <string>

#include "content/convert/file_bytes.h"
#include "content/convert/scene_info.h"
#include "tools/screen_heights.h"
#include "tools/subcommands.h"

int run_scene_info(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') return usage_error;
    const SceneSummary summary = summarise_scene_file(argv[1]);
    std::fputs(format_scene_summary(summary).c_str(), stdout);
    if (summary.code != 0) return 1;
    std::vector<uint8_t> bytes;
    std::string error;
    if (read_file_bytes(argv[1], bytes, &error)) print_screen_heights(bytes);
    return 0;
}
