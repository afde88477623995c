// fixedpoint-tools frame: composes one frame of the demo for given clocks
// from its data files and writes it to a file (or its centre square as an
// icon), with no display or audio.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "assets/frame_file.h"
#include "assets/frame_icon.h"
#include "frame/clock.h"
#include "frame/demo_data.h"
#include "frame/frame_core.h"
#include "platform/os/executable_path.h"
#include "render/wrap.h"
#include "tools/number_argument.h"
#include "tools/subcommands.h"

namespace {

struct FrameToolArgs {
    std::string data;
    std::string out;
    long long tick = 0, position = 0, start_tick = 0;
    long long icon_size = 0;  // 0: the whole frame
    bool has_data = false, has_tick = false, has_position = false, has_start_tick = false;
};

bool parse_args(int argc, char** argv, FrameToolArgs& args) {
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (value == nullptr) return false;
        ++i;
        if (std::strcmp(option, "--data") == 0) {
            args.data = value;
            args.has_data = true;
        } else if (std::strcmp(option, "--out") == 0) {
            args.out = value;
        } else if (std::strcmp(option, "--tick") == 0) {
            if (!parse_number(value, INT32_MIN, INT32_MAX, args.tick)) return false;
            args.has_tick = true;
        } else if (std::strcmp(option, "--start-tick") == 0) {
            if (!parse_number(value, INT32_MIN, INT32_MAX, args.start_tick)) return false;
            args.has_start_tick = true;
        } else if (std::strcmp(option, "--position") == 0) {
            if (!parse_number(value, 0, UINT32_MAX, args.position)) return false;
            args.has_position = true;
        } else if (std::strcmp(option, "--icon") == 0) {
            if (!parse_number(value, 1, 4096, args.icon_size)) return false;
        } else {
            return false;
        }
    }
    return args.has_tick && args.has_position && args.has_start_tick && !args.out.empty() &&
           frame_file_kind(args.out) != FrameFileKind::unknown;
}

}  // namespace

int run_frame_tool(int argc, char** argv) {
    FrameToolArgs args;
    if (!parse_args(argc, argv, args)) return usage_error;
    // Without --data, the demo's own choice: here, or the installed data.
    if (!args.has_data) args.data = demo_data_folder(executable_folder());
    FrameCore core{};
    if (open_frame_core(core, args.data) != 0) return 1;

    FrameClocks clocks{};
    clocks.tick = static_cast<int32_t>(args.tick);
    clocks.music_position = static_cast<uint32_t>(args.position);
    clocks.music_start_tick = static_cast<int32_t>(args.start_tick);
    clocks.layer_tick = wrap::sub(clocks.tick, clocks.music_start_tick);

    std::vector<uint32_t> frame(frame_pixels);
    compose_frame(core, clocks, frame.data());
    close_frame_core(core);
    const uint32_t* pixels = frame.data();
    std::vector<uint32_t> icon;
    int width = frame_width, height = frame_height;
    if (args.icon_size > 0) {
        width = height = static_cast<int>(args.icon_size);
        icon = frame_icon(pixels, frame_width, frame_height, width);
        pixels = icon.data();
    }
    std::string error;
    if (!write_frame_file(args.out, pixels, width, height, &error)) {
        std::fprintf(stderr, "fixedpoint-tools frame: \"%s\" %s\n", args.out.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
