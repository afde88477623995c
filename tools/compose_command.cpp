// fixedpoint-tools compose OUT.it: writes the demo's song as an IT module.
#include <cstdio>

#include "content/song/arrange.h"
#include "tools/subcommands.h"
#include "tracker/it_file.h"

int run_compose(int argc, char** argv) {
    if (argc != 2) return usage_error;
    tracker::Module module;
    std::string problem = song::arrange(song::fixed_point_song(), module);
    if (problem.empty()) problem = tracker::write_it_file(module, argv[1]);
    if (!problem.empty()) {
        std::fprintf(stderr, "compose: %s\n", problem.c_str());
        return 1;
    }
    return 0;
}
