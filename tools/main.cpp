// fixedpoint-tools: the project's tools, one subcommand each.
#include <cstdio>
#include <cstring>

#include "tools/subcommands.h"

namespace {

// Looks up the first argument in a table and runs the matching tool, whose result becomes the exit
// status. The same table supplies the usage lines, so a new entry is both callable and listed. A
// missing or unknown name prints the usage and gives 2.
struct Subcommand {
    const char* name;
    int (*run)(int argc, char** argv);  // argv[0] is the subcommand's name
    const char* usage;
};

const Subcommand subcommands[] = {
    // One line per subcommand, declared in tools/subcommands.h.
    {"frame", run_frame_tool, "frame [--data DIR] --tick N --position P --start-tick M --out FILE"},
    {"banana", run_banana, "banana OUT.3dr"},
    {"title", run_title, "title [--fonts DIR] OUT.raw"},
    {"scroller", run_scroller, "scroller [--fonts DIR] OUT.raw"},
    {"credits", run_credits, "credits [--fonts DIR] OUT.raw"},
    {"compose", run_compose, "compose OUT.it"},
    {"mo3", run_mo3,
     "mo3 IN.it|IN.xm OUT.mo3 [--pack literal|greedy|optimal] [--samples raw|delta|prediction|smallest] "
     "[--no-verify]"},
};

int usage() {
    std::fprintf(stderr, "usage: fixedpoint-tools SUBCOMMAND [ARGS]\n");
    for (const Subcommand& s : subcommands) std::fprintf(stderr, "  %s\n", s.usage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    for (const Subcommand& s : subcommands) {
        // Dropping the program name makes the subcommand's name its argv[0]: "fixedpoint-tools
        // title OUT.raw" reaches run_title with argc 2 and OUT.raw in argv[1].
        if (std::strcmp(argv[1], s.name) == 0) return s.run(argc - 1, argv + 1);
    }
    std::fprintf(stderr, "fixedpoint-tools: unknown subcommand '%s'\n", argv[1]);
    return usage();
}
