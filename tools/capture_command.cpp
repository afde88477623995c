// fixedpoint-tools capture: the demo to a video file or a folder of frames,
// with a progress bar on a terminal and a clean stop on Ctrl-C.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "assets/frame_size.h"
#include "capture/capture.h"
#include "capture/video_encoder.h"
#include "tools/number_argument.h"
#include "tools/subcommands.h"
#include "tools/typed_options.h"

namespace {

constexpr int max_fps = 240;
constexpr int max_width = 7680, max_height = 4800;
// Six hours: a WAV file (32-bit sizes) holds 6.2 hours at 48 kHz.
constexpr double max_seconds = 6 * 3600;

// The signal that asked the capture to stop, or 0.
volatile std::sig_atomic_t stop_requested = 0;

void on_signal(int number) { stop_requested = number; }

// A decimal number of seconds, as strict as the whole numbers about what may
// surround it: it starts with a digit or '.', so blanks, signs and words are
// refused; hex is refused too.
bool parse_seconds(const char* text, double& value) {
    if (text == nullptr || !((*text >= '0' && *text <= '9') || *text == '.')) return false;
    if (std::strpbrk(text, "xX") != nullptr) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text, &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v <= 0 || v > max_seconds) return false;
    value = v;
    return true;
}

// --fade: the same numbers as --seconds, or 0 for none.
bool parse_fade(const char* text, double& value) {
    if (text != nullptr && std::strcmp(text, "0") == 0) {
        value = 0;
        return true;
    }
    return parse_seconds(text, value);
}

bool parse_size(const char* text, int& width, int& height) {
    if (text == nullptr) return false;
    const char* x = std::strchr(text, 'x');
    if (x == nullptr) return false;
    const std::string w(text, x);
    return parse_number(w.c_str(), frame_width, max_width, width) &&
           parse_number(x + 1, frame_height, max_height, height);
}

// A usage error prints its reason; the command line adds the usage line.
int refuse(const std::string& why) {
    std::fprintf(stderr, "fixedpoint-tools capture: %s\n", why.c_str());
    return usage_error;
}

struct Arguments {
    CaptureOptions options;
    std::optional<std::string> data;  // else where the demo finds its data
    bool has_size = false, has_seconds = false, has_fade = false;
};

void declare_capture(CLI::App& sub, Arguments& a) {
    CaptureOptions& o = a.options;
    sub.description(
        "Renders the demo offline, frame-exact, to a video file through the ffmpeg program, or to a folder "
        "of PNG frames and a WAV file.");
    sub.footer(
        "Writes OUT: .mp4 (H.264 and AAC), .webm (VP9 and Opus), .mkv (FFV1 and FLAC, lossless), or, for a "
        "path ending in '/' or an existing folder, frame00000.png, ... and audio.wav in it. Until it is done "
        "the output grows under a hidden name beside OUT. Ctrl-C or SIGTERM stops it, removes what it made "
        "and ends with exit code 130.");
    add_data_option(sub, a.data,
                    "the folder of the data files and the song (default: where the demo finds them)");
    add_number_option(sub, "--fps", o.fps, 1, max_fps, "frames a second");
    CLI::Option* seconds = add_checked_option(
        sub, "--seconds", "S",
        [](const std::string& text) {
            double unused = 0;
            return parse_seconds(text.c_str(), unused)
                       ? std::string()
                       : "'" + text + "' is not a number of seconds above 0, up to 21600 (six hours)";
        },
        [&a](const std::string& text) {
            parse_seconds(text.c_str(), a.options.seconds);
            a.has_seconds = true;
        },
        "the length, rounded up to a whole frame (default: the song's length)");
    sub.add_flag("--loop", o.loop, "exactly one pass of the song, to play on repeat without a seam")
        ->excludes(seconds);
    add_checked_option(
        sub, "--size", "WxH",
        [](const std::string& text) {
            int w = 0, h = 0;
            return parse_size(text.c_str(), w, h)
                       ? std::string()
                       : "'" + text + "' is not WIDTHxHEIGHT from 320x200 up to 7680x4800";
        },
        [&a](const std::string& text) {
            parse_size(text.c_str(), a.options.width, a.options.height);
            a.has_size = true;
        },
        "the picture's size, even for .mp4 and .webm (default: 1600x1200, square pixels)");
    add_checked_option(
        sub, "--fade", "SECONDS",
        [](const std::string& text) {
            double unused = 0;
            return parse_fade(text.c_str(), unused)
                       ? std::string()
                       : "'" + text + "' is not 0 or a number of seconds above 0, up to 21600";
        },
        [&a](const std::string& text) {
            parse_fade(text.c_str(), a.options.fade_seconds);
            a.has_fade = true;
        },
        "fades picture and sound out over the last seconds (default: 2 for a whole pass, 0 with --seconds "
        "or --loop)");
    add_number_option(sub, "--crf", o.crf, 0, 51,
                      "the encoder's quality for .mp4 and .webm, lower is better (default: " +
                          std::to_string(default_x264_crf) + " for .mp4, " + std::to_string(default_vp9_crf) +
                          " for .webm)");
    add_path_option(sub, "--clocks", o.clocks_path, "FILE",
                    "also writes each frame's clocks, one line a frame: frame tick position start_tick "
                    "layer_tick");
    add_path_argument(sub, "OUT.mp4|OUT.webm|OUT.mkv|FOLDER/", o.out, "the video file or folder to write");
}

// What only the values together show, and the defaults that depend on OUT.
int check_args(Arguments& a) {
    CaptureOptions& o = a.options;
    o.kind = capture_kind(o.out);
    if (o.kind == CaptureKind::unknown)
        return refuse("\"" + o.out + "\" must end in .mp4, .webm or .mkv, or name a folder (ending in '/')");
    if (!a.has_size) default_capture_size(o.kind, o.width, o.height);
    // A whole pass ends with a fade; a clip of --seconds and a --loop, which
    // plays on repeat, end as they are.
    if (!a.has_fade) o.fade_seconds = a.has_seconds || o.loop ? 0 : default_fade_seconds;
    o.data = data_folder(a.data);
    const bool planar = o.kind == CaptureKind::mp4 || o.kind == CaptureKind::webm;
    if (planar && (o.width % 2 != 0 || o.height % 2 != 0))
        return refuse("--size must be even in both directions for .mp4 and .webm");
    return 0;
}

std::string clock_text(double seconds) {
    const long s = std::lround(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

// The speed, smoothed: none until a second of frames has passed (the first
// frames come after the music is rendered, and their pace says little),
// then a running mean over about five seconds.
struct Bar {
    double last_drawn = -1;
    double first_seconds = -1;  // when the first frame was reported
    double last_seconds = 0;
    uint64_t first_frames = 0, last_frames = 0;
    double speed = 0;  // seconds of video per second; 0: no estimate yet
};

void update_speed(Bar& bar, const CaptureProgress& p) {
    constexpr double settle_seconds = 1, smoothing_seconds = 5;
    if (bar.first_seconds < 0) {
        bar.first_seconds = bar.last_seconds = p.elapsed_seconds;
        bar.first_frames = bar.last_frames = p.frames_done;
        return;
    }
    const double span = p.elapsed_seconds - bar.last_seconds;
    if (span <= 0) return;
    if (bar.speed == 0) {
        const double since_first = p.elapsed_seconds - bar.first_seconds;
        if (since_first < settle_seconds) return;
        bar.speed = static_cast<double>(p.frames_done - bar.first_frames) / p.fps / since_first;
    } else {
        const double now = static_cast<double>(p.frames_done - bar.last_frames) / p.fps / span;
        const double share = span / (smoothing_seconds + span);
        bar.speed += share * (now - bar.speed);
    }
    bar.last_seconds = p.elapsed_seconds;
    bar.last_frames = p.frames_done;
}

// Frames done of the total, speed as a multiple of real time, time left; at
// most ten times a second, and always the last frame.
void draw_bar(const CaptureProgress& p, void* user) {
    Bar& bar = *static_cast<Bar*>(user);
    const bool last = p.frames_done == p.frames_total;
    if (!last && p.elapsed_seconds - bar.last_drawn < 0.1) return;
    bar.last_drawn = p.elapsed_seconds;
    update_speed(bar, p);
    constexpr int cells = 30;
    const int full = static_cast<int>(cells * p.frames_done / p.frames_total);
    std::string cells_text(static_cast<size_t>(full), '#');
    cells_text.append(static_cast<size_t>(cells - full), '.');
    std::string pace = "measuring speed";
    if (bar.speed > 0) {
        const double left = static_cast<double>(p.frames_total - p.frames_done) / p.fps / bar.speed;
        char text[64];
        std::snprintf(text, sizeof text, "%.1fx real time  %s left", bar.speed, clock_text(left).c_str());
        pace = text;
    }
    // Blanks after the text wipe a longer line drawn before.
    std::fprintf(stderr, "\r[%s] %llu/%llu frames  %s     ", cells_text.c_str(),
                 static_cast<unsigned long long>(p.frames_done),
                 static_cast<unsigned long long>(p.frames_total), pace.c_str());
    if (last) std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Ctrl-C, SIGTERM, a closed terminal (SIGHUP) and SIGQUIT ask the capture to
// stop, and it removes what it made; SIGHUP and SIGQUIT only where they are
// not ignored already (nohup, a background job). No SA_RESTART, so that a
// wait for the encoder is interrupted too. A dead encoder shows as a failed
// write and a file-size limit as a write failing with EFBIG, not as the end
// of this process with its files left behind.
void catch_stop_signals() {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    for (const int number : {SIGHUP, SIGQUIT}) {
        struct sigaction old {};
        if (sigaction(number, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
            sigaction(number, &action, nullptr);
    }
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
}

int run_capture_tool(Arguments& args) {
    if (const int code = check_args(args); code != 0) return code;
    CaptureOptions& o = args.options;

    catch_stop_signals();
    o.stop = &stop_requested;
    Bar bar;
    if (isatty(STDERR_FILENO)) {
        o.progress = draw_bar;
        o.progress_user = &bar;
    }

    std::string error;
    const CaptureStatus status = run_capture(o, &error);
    switch (status) {
        case CaptureStatus::done:
            return 0;
        case CaptureStatus::stopped:
            if (bar.last_drawn >= 0) std::fputc('\n', stderr);
            std::fprintf(stderr, "fixedpoint-tools capture: stopped; nothing was written\n");
            if (stop_requested == SIGQUIT) {
                // Cleaned up: now the end SIGQUIT asks for (and its core dump).
                signal(SIGQUIT, SIG_DFL);
                raise(SIGQUIT);
            }
            return 130;
        case CaptureStatus::failed:
            break;
    }
    if (bar.last_drawn >= 0) std::fputc('\n', stderr);
    std::fprintf(stderr, "fixedpoint-tools capture: %s\n", error.c_str());
    return 1;
}

}  // namespace

SubcommandRun capture_command(CLI::App& sub) {
    return bind_subcommand(sub, declare_capture, run_capture_tool);
}
