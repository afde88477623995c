// The content subcommands of fixedpoint-tools: banana, title, scroller and
// credits, each writing one data file of the demo.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "content/content.h"
#include "tools/subcommands.h"

namespace {

// [--fonts DIR] OUT: returns the output path, or nullptr on a usage error.
const char* parse(int argc, char** argv, std::string& font_dir) {
    font_dir = default_font_dir();
    int i = 1;
    if (i + 1 < argc && std::strcmp(argv[i], "--fonts") == 0) {
        font_dir = argv[i + 1];
        i += 2;
    }
    if (i + 1 != argc) return nullptr;
    return argv[i];
}

template <typename Make>
int run_picture(int argc, char** argv, Make make) {
    std::string font_dir;
    const char* out = parse(argc, argv, font_dir);
    if (!out) return usage_error;
    try {
        std::string error;
        if (write_raw_image_file(out, make(font_dir), &error)) return 0;
        std::fprintf(stderr, "fixedpoint-tools %s: \"%s\" %s\n", argv[0], out, error.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fixedpoint-tools %s: %s\n", argv[0], e.what());
    }
    return 1;
}

}  // namespace

int run_banana(int argc, char** argv) {
    std::string unused;
    const char* out = parse(argc, argv, unused);
    if (!out) return usage_error;
    try {
        std::string error;
        if (write_scene_file(out, make_banana_scene(), &error)) return 0;
        std::fprintf(stderr, "fixedpoint-tools banana: \"%s\" %s\n", out, error.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fixedpoint-tools banana: %s\n", e.what());
    }
    return 1;
}

int run_title(int argc, char** argv) { return run_picture(argc, argv, make_title_picture); }
int run_scroller(int argc, char** argv) { return run_picture(argc, argv, make_scroller_picture); }
int run_credits(int argc, char** argv) { return run_picture(argc, argv, make_credits_picture); }
