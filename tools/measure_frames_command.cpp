// fixedpoint-tools measure-frames: plays the song once in libopenmpt and, every
// N ticks of the demo's clock, lights and draws the banana alone for the music
// position of that moment, then reports how its shading spreads: the share of
// banana pixels within 5% of the frame's brightest (a flat fill when high) and
// how many frames have more than half the banana at the ambient level.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <libopenmpt/libopenmpt.hpp>
#include <memory>
#include <string>
#include <vector>

#include "assets/frame_size.h"
#include "frame/animation.h"
#include "frame/clock.h"
#include "frame/demo_data.h"
#include "platform/os/whole_file.h"
#include "render/fixed_point.h"
#include "render/render_scene.h"
#include "tools/subcommands.h"
#include "tools/typed_options.h"

namespace {

constexpr int sample_rate = 44100;
constexpr int frames_per_tick = sample_rate / 70;  // exactly 630
constexpr double flat_goal = 25.0;                 // median percent of pixels near the brightest, at most
constexpr double dark_goal = 20.0;                 // percent of frames mostly at ambient, at most

struct FrameShade {
    int32_t tick;
    uint32_t position;
    int pixels;         // banana pixels in the frame
    double flat_share;  // percent within 5% of the frame's brightest
    double dark_share;  // percent at the ambient level
};

// The banana alone on black: every pixel with a depth entry is the banana's,
// and its intensity is read back from the light's strongest colour channel.
FrameShade shade_frame(Scene& scene, const FrameClocks& clocks, std::vector<uint32_t>& pixels,
                       std::vector<uint32_t>& depth) {
    std::fill(pixels.begin(), pixels.end(), 0u);
    std::fill(depth.begin(), depth.end(), 0u);
    animate_scene(scene, clocks.tick, clocks.music_position, clocks.music_start_tick);
    render_scene(scene, pixels.data(), depth.data());
    const Light& light = *scene.light;
    int shift = 16, strongest = light.red;
    if (light.green > strongest) shift = 8, strongest = light.green;
    if (light.blue > strongest) shift = 0, strongest = light.blue;
    std::vector<int> levels;
    for (size_t i = 0; i < pixels.size(); ++i)
        if (depth[i] != 0) levels.push_back(static_cast<int>((pixels[i] >> shift) & 0xff));
    FrameShade f{clocks.tick, clocks.music_position, static_cast<int>(levels.size()), 0.0, 0.0};
    if (levels.empty() || strongest == 0) return f;
    const int brightest = *std::max_element(levels.begin(), levels.end());
    const int ambient = strongest * scene.ambient / 256;
    int flat = 0, dark = 0;
    for (int v : levels) {
        if (v * 100 >= brightest * 95) ++flat;
        if (v <= ambient) ++dark;
    }
    f.flat_share = 100.0 * flat / levels.size();
    f.dark_share = 100.0 * dark / levels.size();
    return f;
}

struct MeasureArgs {
    std::string data, song_path, csv_path;
    int every = 7;
    bool check = false;
};

void declare_measure_frames(CLI::App& sub, MeasureArgs& args) {
    sub.description(
        "Plays the song (default: the data folder's own) once and reports how the banana's shading spreads "
        "in frames every N ticks; --check fails when it misses its goals.");
    sub.footer(
        "Writes no file but the --csv one (tick,order,row,pixels,flat_percent,ambient_percent a line); "
        "prints the median share of banana pixels near the brightest and the share of dark frames.");
    add_path_option(sub, "--data", args.data, "DIR", "the folder that holds banana.3dr (default: this one)");
    add_path_option(sub, "--song", args.song_path, "FILE",
                    "the song to play (default: the data folder's own)");
    add_number_option(sub, "--every", args.every, 1, 7000, "draws a frame every N ticks");
    add_path_option(sub, "--csv", args.csv_path, "FILE.csv", "also writes each frame's figures");
    sub.add_flag("--check", args.check, "ends with exit code 1 when the shading misses its goals");
}

int run_measure_frames(MeasureArgs& args) {
    const std::string &data = args.data, &csv_path = args.csv_path;
    std::string& song_path = args.song_path;
    const int every = args.every;
    const bool check = args.check;
    // Without --song, the data folder's own song, found as the demo finds it.
    if (song_path.empty()) song_path = find_song_file(data);
    if (song_path.empty()) {
        std::fprintf(stderr,
                     "fixedpoint-tools measure-frames: no song in the data folder; name one with --song\n");
        return usage_error;
    }

    std::vector<uint8_t> bytes;
    std::string error;
    if (!read_file(song_path, max_module_file_bytes, bytes, &error)) {
        std::fprintf(stderr, "fixedpoint-tools measure-frames: \"%s\" %s\n", song_path.c_str(),
                     error.c_str());
        return 1;
    }
    std::unique_ptr<openmpt::module> song;
    try {
        song = std::make_unique<openmpt::module>(bytes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fixedpoint-tools measure-frames: cannot play \"%s\": %s\n", song_path.c_str(),
                     e.what());
        return 1;
    }

    init_sine_table();
    Scene scene{};
    if (load_demo_scene(data, scene) != 0) return 1;
    std::vector<uint32_t> pixels(frame_pixels), depth(frame_pixels);
    std::vector<FrameShade> frames;
    std::vector<int16_t> audio(2 * frames_per_tick);
    FrameClocks clocks{};
    uint32_t position = 0;  // the position at the start of the tick
    for (int32_t tick = 0;; ++tick) {
        if (tick % every == 0) {
            advance_clocks(clocks, tick / 70.0, position);
            frames.push_back(shade_frame(scene, clocks, pixels, depth));
        }
        if (song->read_interleaved_stereo(sample_rate, frames_per_tick, audio.data()) == 0) break;
        position = static_cast<uint32_t>(song->get_current_order()) |
                   static_cast<uint32_t>(song->get_current_row()) << 16;
    }
    free_scene(scene);

    if (!csv_path.empty()) {
        std::string csv = "tick,order,row,pixels,flat_percent,ambient_percent\n";
        for (const FrameShade& f : frames) {
            char line[160];
            std::snprintf(line, sizeof line, "%d,%u,%u,%d,%.2f,%.2f\n", f.tick, f.position & 0xffff,
                          f.position >> 16, f.pixels, f.flat_share, f.dark_share);
            csv += line;
        }
        if (!write_file_atomically(csv_path, csv.data(), csv.size(), &error)) {
            std::fprintf(stderr, "fixedpoint-tools measure-frames: \"%s\" %s\n", csv_path.c_str(),
                         error.c_str());
            return 1;
        }
    }
    std::vector<double> flat;
    int dark_frames = 0;
    for (const FrameShade& f : frames) {
        flat.push_back(f.flat_share);
        if (f.dark_share > 50.0) ++dark_frames;
    }
    std::sort(flat.begin(), flat.end());
    const double median = flat.empty() ? 0.0 : flat[flat.size() / 2];
    const double dark = frames.empty() ? 0.0 : 100.0 * dark_frames / frames.size();
    std::printf("frames: %zu, every %d ticks over %.1f s\n", frames.size(), every,
                frames.size() * every / 70.0);
    std::printf("median share of banana pixels within 5%% of the brightest: %.1f%% (goal: below %.0f%%)\n",
                median, flat_goal);
    std::printf("frames with more than half the banana at ambient: %.1f%% (goal: at most %.0f%%)\n", dark,
                dark_goal);
    if (check && (median >= flat_goal || dark > dark_goal)) {
        std::puts("the banana's shading misses its goals");
        return 1;
    }
    return 0;
}

}  // namespace

SubcommandRun measure_frames_command(CLI::App& sub) {
    return bind_subcommand(sub, declare_measure_frames, run_measure_frames);
}
