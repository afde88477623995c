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
#include "frame/demo_data.h"
#include "platform/os/executable_path.h"
#include "tools/number_argument.h"
#include "tools/subcommands.h"

namespace {

constexpr int max_fps = 240;
constexpr int max_width = 7680, max_height = 4800;
// Six hours: a WAV file (32-bit sizes) holds 6.2 hours at 48 kHz.
constexpr double max_seconds = 6 * 3600;

volatile std::sig_atomic_t stop_requested = 0;

void on_signal(int) { stop_requested = 1; }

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

// A usage error prints its reason; main adds the usage line.
int refuse(const std::string& why) {
    std::fprintf(stderr, "fixedpoint-tools capture: %s\n", why.c_str());
    return usage_error;
}

struct Arguments {
    CaptureOptions options;
    bool has_size = false, has_seconds = false, has_data = false, has_fade = false;
};

int parse_args(int argc, char** argv, Arguments& a) {
    CaptureOptions& o = a.options;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--loop") {
            o.loop = true;
            continue;
        }
        if (option.rfind("--", 0) != 0) {
            if (!out.empty()) return refuse("one OUT only");
            out = option;
            continue;
        }
        const char* value = i + 1 < argc ? argv[++i] : nullptr;
        if (value == nullptr) return refuse(option + " needs a value");
        if (option == "--data") {
            o.data = value;
            a.has_data = true;
        } else if (option == "--clocks") {
            o.clocks_path = value;
        } else if (option == "--fps") {
            if (!parse_number(value, 1, max_fps, o.fps))
                return refuse("--fps takes a whole number from 1 to 240");
        } else if (option == "--seconds") {
            if (!parse_seconds(value, o.seconds))
                return refuse("--seconds takes a number above 0, up to 21600 (six hours)");
            a.has_seconds = true;
        } else if (option == "--size") {
            if (!parse_size(value, o.width, o.height))
                return refuse("--size takes WIDTHxHEIGHT, from 320x200 up to 7680x4800");
            a.has_size = true;
        } else if (option == "--fade") {
            if (!parse_fade(value, o.fade_seconds))
                return refuse("--fade takes 0 or a number of seconds above 0, up to 21600");
            a.has_fade = true;
        } else if (option == "--crf") {
            if (!parse_number(value, 0, 51, o.crf)) return refuse("--crf takes a whole number from 0 to 51");
        } else {
            return refuse("unknown option " + option);
        }
    }
    if (out.empty()) return refuse("no OUT");
    if (o.loop && a.has_seconds) return refuse("--seconds and --loop exclude each other");
    o.out = out;
    o.kind = capture_kind(out);
    if (o.kind == CaptureKind::unknown)
        return refuse("\"" + out + "\" must end in .mp4, .webm or .mkv, or name a folder (ending in '/')");
    if (!a.has_size) default_capture_size(o.kind, o.width, o.height);
    // A whole pass ends with a fade; a clip of --seconds and a --loop, which
    // plays on repeat, end as they are.
    if (!a.has_fade) o.fade_seconds = a.has_seconds || o.loop ? 0 : default_fade_seconds;
    // Without --data, the demo's own choice: here, or the installed data.
    if (!a.has_data) o.data = demo_data_folder(executable_folder());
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

}  // namespace

int run_capture_command(int argc, char** argv) {
    Arguments args;
    if (const int code = parse_args(argc, argv, args); code != 0) return code;
    CaptureOptions& o = args.options;

    // Ctrl-C and SIGTERM ask the capture to stop (it then removes what it
    // made); no SA_RESTART, so that a wait for the encoder is interrupted too.
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A dead encoder shows as a failed write, not as the end of this process.
    signal(SIGPIPE, SIG_IGN);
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
            return 130;
        case CaptureStatus::failed:
            break;
    }
    if (bar.last_drawn >= 0) std::fputc('\n', stderr);
    std::fprintf(stderr, "fixedpoint-tools capture: %s\n", error.c_str());
    return 1;
}
