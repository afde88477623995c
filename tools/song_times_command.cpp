// fixedpoint-tools song-times FILE: when each order of a module starts, as
// libopenmpt plays it once ("order pattern rows seconds" a line), for scripts
// that measure the song section by section.
#include <cstdio>
#include <libopenmpt/libopenmpt.hpp>
#include <string>
#include <vector>

#include "platform/os/whole_file.h"
#include "tools/subcommands.h"
#include "tools/typed_options.h"

namespace {

// Opens a module with libopenmpt and prints a line for each order, then one for the whole length.
// The start times come from seeking, not from rendering sound. A file that cannot be read and one
// that libopenmpt rejects both end with a message on standard error and exit code 1.
struct SongTimesArgs {
    std::string song;
};

void declare_song_times(CLI::App& sub, SongTimesArgs& args) {
    sub.description("Prints when each order of a module starts.");
    sub.footer(
        "Writes no file; prints \"order pattern rows seconds\" a line, then \"end - - SECONDS\" for the "
        "song's length.");
    add_path_argument(sub, "FILE", args.song, "the module (any format libopenmpt plays)");
}

int run_song_times(SongTimesArgs& args) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!read_file(args.song, max_module_file_bytes, bytes, &error)) {
        std::fprintf(stderr, "fixedpoint-tools song-times: \"%s\" %s\n", args.song.c_str(), error.c_str());
        return 1;
    }
    // libopenmpt reports unusable data by throwing from the constructor, and its exception type
    // derives from std::exception.
    try {
        openmpt::module song(bytes);
        for (int order = 0; order < song.get_num_orders(); ++order) {
            const int pattern = song.get_order_pattern(order);
            // set_position_order_row returns the approximate time in seconds of the place it moves
            // to, so one call both seeks and answers. Each pass of the loop seeks anew, so nothing
            // depends on where the last one left the song.
            std::printf("%d %d %d %.3f\n", order, pattern, song.get_pattern_num_rows(pattern),
                        song.set_position_order_row(order, 0));
        }
        std::printf("end - - %.3f\n", song.get_duration_seconds());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fixedpoint-tools song-times: cannot play \"%s\": %s\n", args.song.c_str(),
                     e.what());
        return 1;
    }
    return 0;
}

}  // namespace

SubcommandRun song_times_command(CLI::App& sub) {
    return bind_subcommand(sub, declare_song_times, run_song_times);
}
