// fixedpoint-tools: the project's tools, one subcommand each, and the help
// that the table below gives for them.
#include <cstdio>
#include <cstring>

#include "tools/subcommands.h"

namespace {

struct Subcommand {
    const char* name;
    int (*run)(int argc, char** argv);  // argv[0] is the subcommand's name
    const char* usage;                  // printed after "usage: fixedpoint-tools "
    const char* summary = nullptr;      // one sentence for --help, help NAME and the manual
};

const Subcommand subcommands[] = {
    // One line per subcommand, declared in tools/subcommands.h.
    {"frame", run_frame_tool,
     "frame [--data DIR] --tick N --position P --start-tick M [--icon SIZE] --out FILE.{png,ppm,bin}",
     "Writes the frame the demo shows at these clocks (P: the music's order in the low 16 bits, its row in "
     "the high 16), without display or sound; --icon writes the frame's centre square at SIZE x SIZE."},
    {"measure-frames", run_measure_frames,
     "measure-frames [--data DIR] --song FILE [--every N] [--csv FILE] [--check]",
     "Plays the song once and reports how the banana's shading spreads in frames every N ticks (default 7); "
     "--check fails when it misses its goals."},
    {"song-times", run_song_times, "song-times FILE", "Prints when each order of a module starts."},
    {"banana", run_banana, "banana OUT.3dr", "Writes the demo's banana scene."},
    {"title", run_title, "title [--fonts DIR] OUT.raw", "Writes the title picture, set in the DejaVu fonts."},
    {"scroller", run_scroller, "scroller [--fonts DIR] OUT.raw",
     "Writes the scroller picture, set in the DejaVu fonts."},
    {"credits", run_credits, "credits [--fonts DIR] OUT.raw",
     "Writes the credits picture, set in the DejaVu fonts."},
    {"compose", run_compose, "compose OUT.it", "Arranges and synthesizes the demo's song as an IT module."},
    {"mo3", run_mo3,
     "mo3 IN.it|IN.xm OUT.mo3 [--pack literal|greedy|optimal] [--samples raw|delta|prediction|smallest] "
     "[--no-verify]",
     "Encodes a module as MO3, refusing unless both play the same (not checked with --no-verify)."},
    {"raw", run_raw,
     "raw IN.png [IN2.png IN3.png] OUT.raw --layer title|scroller|credits [--frames 1|3] "
     "[--fit stretch|crop|pad] [--dither] "
     "[--projection luminance|drop]",
     "Converts PNG pictures into a layer's RAW image in colours its key draws (--fit scales them by area "
     "averaging: stretched, cropped or padded to the layer's shape) and prints the PSNR."},
    {"png", run_png, "png IN.raw OUT.png (--layer title|scroller|credits | --width W) [--opaque]",
     "Writes a RAW image as a palette PNG, the entries its layer's key refuses transparent unless --opaque."},
    {"scene", run_scene, "scene IN OUT.3dr [--up y|z] [--flip-winding] [--scale F]",
     "Converts a model (glTF, OBJ, PLY, STL; FBX as far as the reader goes) into a 3DR scene for the demo "
     "and prints how tall it shows on screen (--scale F: F times as large, F from 0.1 to 1)."},
    {"scene-info", run_scene_info, "scene-info FILE.3dr",
     "Prints what the demo's loader makes of a 3DR file: its refusal in words, or meshes, bounds, cameras "
     "and winding."},
    {"capture", run_capture_command,
     "capture [--data DIR] [--fps N] [--seconds S | --loop] [--size WxH] [--crf N] [--fade S] [--clocks "
     "FILE] "
     "OUT.mp4|OUT.webm|OUT.mkv|FOLDER/",
     "Renders the demo offline, frame-exact, to a video file through the ffmpeg program, or to a folder of "
     "PNG frames and a WAV file; a whole pass fades out over its last 2 seconds (--fade)."},
};

const char program_usage[] =
    "usage: fixedpoint-tools SUBCOMMAND [ARGS]\n"
    "       fixedpoint-tools help SUBCOMMAND\n"
    "       fixedpoint-tools --help | --version\n";

const Subcommand* find_subcommand(const char* name) {
    for (const Subcommand& s : subcommands) {
        if (std::strcmp(name, s.name) == 0) return &s;
    }
    return nullptr;
}

void print_subcommand(std::FILE* to, const Subcommand& s) {
    std::fprintf(to, "  %s\n", s.usage);
    if (s.summary != nullptr) std::fprintf(to, "      %s\n", s.summary);
}

int print_help(std::FILE* to) {
    std::fputs(program_usage, to);
    std::fputs("subcommands:\n", to);
    for (const Subcommand& s : subcommands) print_subcommand(to, s);
    return to == stdout ? 0 : 2;
}

int help_for(const char* name) {
    const Subcommand* s = find_subcommand(name);
    if (s == nullptr) {
        std::fprintf(stderr, "fixedpoint-tools: unknown subcommand '%s'\n", name);
        return print_help(stderr);
    }
    std::printf("usage: fixedpoint-tools %s\n", s->usage);
    if (s->summary != nullptr) std::printf("  %s\n", s->summary);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Messages reach a redirected standard error at once on every platform.
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    if (argc < 2) return print_help(stderr);
    const char* first = argv[1];
    if (std::strcmp(first, "--version") == 0 && argc == 2) {
        std::printf("fixedpoint-tools %s\n", FP_VERSION);
        return 0;
    }
    if ((std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) && argc == 2) {
        return print_help(stdout);
    }
    if (std::strcmp(first, "help") == 0)
        return argc == 3 ? help_for(argv[2]) : print_help(argc == 2 ? stdout : stderr);
    if (const Subcommand* s = find_subcommand(first)) {
        const int code = s->run(argc - 1, argv + 1);
        if (code == usage_error) std::fprintf(stderr, "usage: fixedpoint-tools %s\n", s->usage);
        return code;
    }
    std::fprintf(stderr, "fixedpoint-tools: unknown subcommand '%s'\n", first);
    return print_help(stderr);
}
