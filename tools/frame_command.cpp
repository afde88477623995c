// fixedpoint-tools frame: composes one frame of the demo for given clocks
// from its data files and writes it to a file (or its centre square as an
// icon), with no display or audio.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "assets/frame_file.h"
#include "assets/frame_icon.h"
#include "frame/clock.h"
#include "frame/frame_core.h"
#include "render/wrap.h"
#include "tools/subcommands.h"
#include "tools/typed_options.h"

namespace {

// Opens the demo's data, composes one frame in memory for the clocks given, shrinks or enlarges
// its centre square if an icon is asked for, and writes the result. The clocks come in as long
// long with their ranges set in the declaration, so the run can narrow them without losing a
// value. Opening the data or writing the file can fail, and either ends the call with 1.
struct FrameToolArgs {
    std::optional<std::string> data;  // else where the demo finds its data
    std::string out;
    long long tick = 0, position = 0, start_tick = 0;
    long long icon_size = 0;  // 0: the whole frame
};

void declare_frame(CLI::App& sub, FrameToolArgs& args) {
    sub.description(
        "Writes the frame the demo shows at these clocks, without display or sound; --icon writes the "
        "frame's centre square at SIZE x SIZE.");
    sub.footer(
        "Writes the --out file: .png or .ppm an RGB picture, .bin the pixels as little-endian 0x00RRGGBB "
        "words.");
    add_data_option(sub, args.data, "the folder of the four data files (default: where the demo finds them)");
    add_number_option(sub, "--tick", args.tick, INT32_MIN, INT32_MAX, "the demo's clock, 70 ticks a second")
        ->required();
    // Order 3 at row 16 is given as 16 * 65536 + 3 = 1048579.
    add_number_option(sub, "--position", args.position, 0, UINT32_MAX,
                      "the music's position: its order in the low 16 bits, its row in the high 16")
        ->required();
    add_number_option(sub, "--start-tick", args.start_tick, INT32_MIN, INT32_MAX,
                      "the tick at which the music left its first order (0: not yet)")
        ->required();
    // The range starts at 1, so an icon_size of 0 can only mean that the option was not given.
    add_number_option(sub, "--icon", args.icon_size, 1, 4096,
                      "writes the frame's centre square resized to SIZE x SIZE instead")
        ->type_name("SIZE");
    add_checked_option(
        sub, "--out", "FILE.{png,ppm,bin}",
        [](const std::string& path) {
            return frame_file_kind(path) != FrameFileKind::unknown
                       ? std::string()
                       : "'" + path + "' must end in .png, .ppm or .bin";
        },
        [&args](const std::string& path) { args.out = path; }, "the file to write")
        ->required();
}

int run_frame(FrameToolArgs& args) {
    FrameCore core{};
    if (open_frame_core(core, data_folder(args.data)) != 0) return 1;

    FrameClocks clocks{};
    clocks.tick = static_cast<int32_t>(args.tick);
    clocks.music_position = static_cast<uint32_t>(args.position);
    clocks.music_start_tick = static_cast<int32_t>(args.start_tick);
    // The ticks since the music left its first order: tick 700 with start 630 gives 70. Both
    // clocks span the whole int32 range, so a plain signed subtraction could overflow, as
    // 2147483647 minus -1 would.
    clocks.layer_tick = wrap::sub(clocks.tick, clocks.music_start_tick);

    std::vector<uint32_t> frame(frame_pixels);
    compose_frame(core, clocks, frame.data());
    // The composed pixels live in the frame vector, so the core is no longer needed for the icon
    // or the file.
    close_frame_core(core);
    const uint32_t* pixels = frame.data();
    // Declared outside the branch because pixels may point into it until the file is written.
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

}  // namespace

SubcommandRun frame_command(CLI::App& sub) { return bind_subcommand(sub, declare_frame, run_frame); }
