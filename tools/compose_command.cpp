// fixedpoint-tools compose OUT.it: writes the demo's song as an IT module.
#include <cstdio>
#include <string>

#include "content/song/arrange.h"
#include "tools/subcommands.h"
#include "tools/typed_options.h"
#include "tracker/it_file.h"

namespace {

// Arranges the song in memory, then writes it to the path from the command line. One problem
// string carries the outcome of both steps: empty means success, and other text goes to standard
// error and ends the call with 1.
struct ComposeArgs {
    std::string out;
};

void declare_compose(CLI::App& sub, ComposeArgs& args) {
    sub.description("Arranges and synthesizes the demo's song as an IT module.");
    sub.footer("Writes OUT.it, the song as a module any tracker opens.");
    add_path_argument(sub, "OUT.it", args.out, "the module to write");
}

int run_compose(ComposeArgs& args) {
    tracker::Module module;
    std::string problem = song::arrange(song::fixed_point_song(), module);
    // Runs only when the arrangement succeeded, so a failed one never reaches OUT.it.
    if (problem.empty()) problem = tracker::write_it_file(module, args.out);
    if (!problem.empty()) {
        std::fprintf(stderr, "compose: %s\n", problem.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

SubcommandRun compose_command(CLI::App& sub) { return bind_subcommand(sub, declare_compose, run_compose); }
