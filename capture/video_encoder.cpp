// Running the ffmpeg program as the capture's encoder.
#include "capture/video_encoder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

extern char** environ;

namespace {

// x264 as measured on the whole song at 1600 x 1200 (the README's Capture
// section has the figures): "veryfast" with three reference frames, which
// the scrolling background keeps finding again (10% smaller than one), and
// a weaker deblocking filter, which would otherwise soften the pixel edges;
// "psnr" drops the psychovisual tuning, which on these flat, blown-up pixels
// only spends bits. The diamond motion search and the first subpixel level
// take a third off the encoder's time for 1% more size, which keeps two
// cores ahead of real time. "superfast" ran faster but came out 40% larger.
const char* const x264_preset = "veryfast";
const char* const x264_tune = "psnr";
const char* const x264_params = "ref=3:deblock=-2,-2:me=dia:subme=1";
// Six frame threads, whatever the machine: x264's default (1.5 a core) is
// about 30% slower on a 15-core machine at this size, and a fixed count
// makes the encoded bytes the same on every machine with that ffmpeg.
const char* const x264_threads = "6";

// The last lines of the encoder's messages, at most about 600 characters.
std::string log_tail(const std::string& path) {
    std::ifstream in(path);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t keep = 600;
    if (text.size() > keep) {
        const size_t cut = text.find('\n', text.size() - keep);
        text = "..." + text.substr(cut == std::string::npos ? text.size() - keep : cut);
    }
    return text;
}

// Only a regular file the user may run: a folder named ffmpeg passes
// access(X_OK) too.
bool runnable_file(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string find_ffmpeg() {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return "";
    std::string dirs(path);
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        // An empty entry is the current folder.
        std::string dir = dirs.substr(start, end - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/ffmpeg";
        if (runnable_file(candidate)) return candidate;
        start = end + 1;
    }
    return "";
}

int default_crf(VideoFormat format) {
    return format == VideoFormat::mp4 ? default_x264_crf : default_vp9_crf;
}

namespace {

// Whether frames go to the encoder as 4:2:0 planes (else 0x00RRGGBB words).
bool encoder_takes_yuv420(VideoFormat format) { return format != VideoFormat::mkv; }

// The encoder's arguments, without the program's name.
std::vector<std::string> encoder_arguments(const EncoderSettings& s) {
    const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
    const std::string sar = "setsar=" + std::to_string(s.sar_num) + "/" + std::to_string(s.sar_den);
    std::vector<std::string> a = {"-hide_banner", "-nostdin", "-nostats", "-loglevel", "error", "-y"};
    a.insert(a.end(), {"-f", "rawvideo", "-pixel_format", encoder_takes_yuv420(s.format) ? "yuv420p" : "bgr0",
                       "-video_size", size, "-framerate", std::to_string(s.fps), "-i", "pipe:0"});
    a.insert(a.end(), {"-i", s.audio_path, "-map", "0:v:0", "-map", "1:a:0", "-vf", sar});
    const std::string crf = std::to_string(s.crf);
    // 4:2:0 tagged as what it is: BT.601 matrix, limited range.
    const std::vector<std::string> yuv_tags = {"-pix_fmt",  "yuv420p",      "-colorspace",
                                               "smpte170m", "-color_range", "tv"};
    switch (s.format) {
        case VideoFormat::mp4:
            a.insert(a.end(), {"-c:v", "libx264", "-preset", x264_preset, "-tune", x264_tune, "-x264-params",
                               x264_params, "-threads", x264_threads, "-crf", crf});
            a.insert(a.end(), yuv_tags.begin(), yuv_tags.end());
            a.insert(a.end(), {"-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart", "-f", "mp4"});
            break;
        case VideoFormat::webm:
            // Constant quality; the real-time speed setting with row threads,
            // or VP9 runs well below real time.
            a.insert(a.end(), {"-c:v", "libvpx-vp9", "-crf", crf, "-b:v", "0", "-deadline", "realtime",
                               "-cpu-used", "8", "-row-mt", "1", "-tile-columns", "2"});
            a.insert(a.end(), yuv_tags.begin(), yuv_tags.end());
            a.insert(a.end(), {"-c:a", "libopus", "-b:a", "160k", "-f", "webm"});
            break;
        case VideoFormat::mkv:
            // Every frame a key frame, in slices that encode in parallel.
            a.insert(a.end(), {"-c:v", "ffv1", "-level", "3", "-slices", "16", "-slicecrc", "1", "-g", "1"});
            a.insert(a.end(), {"-c:a", "flac", "-f", "matroska"});
            break;
    }
    // No creation time or tool version in the file: the same capture gives
    // the same container.
    a.insert(a.end(), {"-fflags", "+bitexact", s.out_path});
    return a;
}

}  // namespace

bool start_encoder(VideoEncoder& e, const std::string& program, const EncoderSettings& s,
                   std::string* error) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, s.log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group, and the default SIGINT and SIGPIPE whatever
    // the capture does with them.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> args = encoder_arguments(s);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int status = posix_spawn(&e.pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(fds[0]);
    if (status != 0) {
        close(fds[1]);
        e.pid = -1;
        *error = "cannot run " + program + ": " + std::strerror(status);
        return false;
    }
    e.pipe_fd = fds[1];
    return true;
}

bool write_encoder(VideoEncoder& e, const void* data, size_t size, const volatile int* stop) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(e.pipe_fd, bytes, size);
        if (n < 0) return false;  // EPIPE: the encoder is gone; EINTR: a signal
        bytes += n;
        size -= static_cast<size_t>(n);
        // A signal that lands once part of the frame went through ends the
        // write with that part's count, not EINTR: without this look, an
        // encoder that has stopped reading would hold the capture for good.
        if (size > 0 && stop != nullptr && *stop) return false;
    }
    return true;
}

bool finish_encoder(VideoEncoder& e, const std::string& log_path, const volatile int* stop,
                    std::string* error) {
    if (e.pipe_fd >= 0) close(e.pipe_fd);
    e.pipe_fd = -1;
    int status = 0;
    while (waitpid(e.pid, &status, 0) < 0) {
        if (errno != EINTR || (stop != nullptr && *stop)) {
            kill_encoder(e);
            *error = "stopped";
            return false;
        }
    }
    e.pid = -1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    *error = "ffmpeg failed";
    if (WIFEXITED(status)) *error += " (exit code " + std::to_string(WEXITSTATUS(status)) + ")";
    if (WIFSIGNALED(status)) *error += " (signal " + std::to_string(WTERMSIG(status)) + ")";
    const std::string tail = log_tail(log_path);
    if (!tail.empty()) *error += ":\n" + tail;
    return false;
}

void kill_encoder(VideoEncoder& e) {
    if (e.pipe_fd >= 0) close(e.pipe_fd);
    e.pipe_fd = -1;
    if (e.pid <= 0) return;
    kill(e.pid, SIGKILL);
    while (waitpid(e.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    e.pid = -1;
}
