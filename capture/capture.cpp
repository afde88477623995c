// The capture: the music rendered offline first (its WAV and each frame's
// clocks), then every frame composed, scaled and handed to the encoder or
// written as a PNG file, then the output moved into place.
#include "capture/capture.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

#include "assets/frame_size.h"
#include "capture/capture_fade.h"
#include "capture/capture_output.h"
#include "capture/capture_picture.h"
#include "capture/capture_timeline.h"
#include "capture/frame_folder.h"
#include "capture/video_encoder.h"
#include "capture/wav_writer.h"
#include "frame/frame_core.h"
#include "platform/os/whole_file.h"

namespace {

// The tail must be given in lower case: only the text's characters are lowered, so "Clip.MP4"
// matches ".mp4". The cast to unsigned char matters because tolower is undefined for negative
// values, which the bytes of a non-ASCII path can be where char is signed.
bool ends_with_lower(const std::string& text, const char* tail) {
    const std::string t(tail);
    if (text.size() < t.size()) return false;
    for (size_t i = 0; i < t.size(); ++i) {
        const char c =
            static_cast<char>(std::tolower(static_cast<unsigned char>(text[text.size() - t.size() + i])));
        if (c != t[i]) return false;
    }
    return true;
}

std::string data_path(const std::string& folder, const char* name) {
    return folder.empty() ? name : folder + "/" + name;
}

// Appended piece by piece: gcc 12 misreads "\"" + a temporary as an
// overlapping copy.
std::string quoted(const std::string& text) {
    std::string q = "\"";
    q += text;
    q += '"';
    return q;
}

// Without a stop flag a capture runs to its end. The flag can change between two calls, so callers
// ask again after a failed step to tell a stop from an error.
bool stop_requested(const CaptureOptions& o) { return o.stop != nullptr && *o.stop != 0; }

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Everything a capture holds, released by one function on every way out.
struct Capture {
    CaptureOptions options;
    CaptureTimeline timeline;
    FadeOut fade;
    // Filled by render_music, one entry for each frame of the timeline; draw_frame and
    // write_clocks only read it.
    std::vector<FrameClocks> clocks;  // per frame
    CaptureOutput output;
    std::string work_folder;
    std::string audio_path;
    VideoEncoder encoder;
    std::string ffmpeg;
    FrameCore core{};
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// Runs after success as well as failure, so each step has to accept what was never made. The
// encoder goes first, since it may still be writing to the temporary output and to its log in the
// work folder. After a commit the output's temporary path is empty, and discarding it leaves the
// finished file alone.
void release(Capture& c) {
    kill_encoder(c.encoder);
    discard_output(c.output);
    remove_folder(c.work_folder);
    close_frame_core(c.core);
}

// Opus works at 48000 Hz and not at 44100, so rendering at that rate spares the WebM sound a
// resampling.
int audio_rate(CaptureKind kind) { return kind == CaptureKind::webm ? 48000 : 44100; }

// The song: its WAV file and the clocks of every frame.
CaptureStatus render_music(Capture& c, std::string* error) {
    const CaptureOptions& o = c.options;
    // The folder's song, found as the demo finds it: the build's and an
    // install's folders carry the demo's own (as MO3, or as the IT it was
    // encoded from, which plays sample for sample the same).
    const std::string music_path = find_song_file(o.data);
    std::vector<uint8_t> image;
    if (music_path.empty()) {
        *error = quoted(data_path(o.data, song_file_names[0])) +
                 " cannot be read: the folder holds no song (music.mo3, .it, .xm, .s3m or .mod)";
        return CaptureStatus::failed;
    }
    std::string problem;
    if (!read_file(music_path, max_module_file_bytes, image, &problem) || image.empty()) {
        *error = quoted(music_path) + " " + (problem.empty() ? "is empty" : problem);
        return CaptureStatus::failed;
    }
    CaptureMusic music;
    const int rate = audio_rate(o.kind);
    if (!open_capture_music(music, image.data(), image.size(), rate)) {
        close_capture_music(music);
        *error = "\"" + music_path + "\" is not a module the mixer can play";
        return CaptureStatus::failed;
    }
    const double song = capture_music_seconds(music);
    if (o.loop) {
        c.timeline = timeline_of_one_pass(song, o.fps, rate);
    } else {
        c.timeline = timeline_of_seconds(o.seconds > 0 ? o.seconds : song, o.fps, rate);
    }
    c.fade = make_fade(c.timeline, o.fade_seconds);

    WavWriter wav;
    bool ok = open_wav(wav, c.audio_path, rate);
    c.clocks.resize(c.timeline.frames);
    // Carried from frame to frame: step_capture_clocks updates it in place, and each frame keeps a
    // copy.
    FrameClocks clocks{};
    std::vector<int16_t> samples;
    for (uint64_t i = 0; ok && i < c.timeline.frames; ++i) {
        if (stop_requested(o)) break;
        // The samples due for this frame are rendered first, because the position this returns
        // goes into the frame's clocks. The fade changes the samples only, so it has no effect on
        // the timing.
        const uint32_t position = render_capture_audio(music, frame_samples(c.timeline, i), samples);
        // The count is halved since left and right samples alternate; the index of the first
        // stereo frame places this piece within the whole capture's fade.
        fade_samples(c.fade, first_sample(i, rate, o.fps), samples.data(), samples.size() / 2);
        ok = append_wav(wav, samples.data(), samples.size() / 2);
        step_capture_clocks(clocks, i, o.fps, position);
        c.clocks[i] = clocks;
    }
    close_capture_music(music);
    // close_wav stands first so that the file is closed even when an earlier write has failed.
    ok = close_wav(wav) && ok;
    // Asked before the write error, so a stop that cut the loop short, leaving later clocks unset,
    // is never taken for a finished song.
    if (stop_requested(o)) return CaptureStatus::stopped;
    if (!ok) {
        *error = "\"" + c.audio_path + "\" cannot be written";
        if (wav.error_number != 0) *error += std::string(": ") + std::strerror(wav.error_number);
        return CaptureStatus::failed;
    }
    return CaptureStatus::done;
}

bool write_clocks(const Capture& c, std::string* error) {
    std::string text;
    for (size_t i = 0; i < c.clocks.size(); ++i) {
        const FrameClocks& k = c.clocks[i];
        char line[120];
        // At its widest a line takes 68 characters (20 for the index, 11 for each signed number,
        // 10 for the position, 4 spaces and the line end), so 120 bytes never cut it.
        std::snprintf(line, sizeof line, "%zu %d 0x%08x %d %d\n", i, k.tick, k.music_position,
                      k.music_start_tick, k.layer_tick);
        text += line;
    }
    std::string problem;
    if (write_file_atomically(c.options.clocks_path, text.data(), text.size(), &problem)) return true;
    *error = quoted(c.options.clocks_path) + " " + problem;
    return false;
}

bool start_video(Capture& c, const Picture& picture, std::string* error) {
    EncoderSettings s;
    s.format = c.options.kind == CaptureKind::webm  ? VideoFormat::webm
               : c.options.kind == CaptureKind::mkv ? VideoFormat::mkv
                                                    : VideoFormat::mp4;
    s.width = picture.width;
    s.height = picture.height;
    s.fps = c.options.fps;
    s.crf = c.options.crf >= 0 ? c.options.crf : default_crf(s.format);
    // WebM stores no pixel shape: its pictures carry 4:3 in their pixels.
    if (s.format != VideoFormat::webm) capture_pixel_aspect(s.width, s.height, s.sar_num, s.sar_den);
    s.audio_path = c.audio_path;
    s.out_path = c.output.temp_path;
    s.log_path = c.work_folder + "/ffmpeg.log";
    return start_encoder(c.encoder, c.ffmpeg, s, error);
}

// Where the frames are composed, one at a time, and a frame's darkened copy
// during the fade.
struct FrameDrawing {
    // One picture at the demo's own size, reused for every frame; each frame therefore has to be
    // scaled or copied before the next is drawn.
    std::unique_ptr<uint32_t[]> pixels = std::make_unique<uint32_t[]>(frame_pixels);
    std::vector<uint32_t> faded;
};

// Composes frame i and gives its pixels as the capture shows them (faded at
// the end), valid until the next frame.
const uint32_t* draw_frame(Capture& c, FrameDrawing& d, uint64_t i) {
    compose_frame(c.core, c.clocks[i], d.pixels.get());
    return faded_frame(c.fade, i, d.pixels.get(), frame_pixels, d.faded);
}

void report_progress(const Capture& c, uint64_t frames_done) {
    if (c.options.progress == nullptr) return;
    CaptureProgress p;
    p.frames_done = frames_done;
    p.frames_total = c.timeline.frames;
    p.fps = c.options.fps;
    p.elapsed_seconds = seconds_since(c.start);
    c.options.progress(p, c.options.progress_user);
}

// Every frame, composed, scaled and piped to the encoder: 4:2:0 planes for
// the lossy formats, 0x00RRGGBB words for FFV1.
CaptureStatus encode_frames(Capture& c, FrameDrawing& drawing, std::string* error) {
    const CaptureOptions& o = c.options;
    const Picture picture = make_picture(o.width, o.height);
    const bool yuv = o.kind == CaptureKind::mp4 || o.kind == CaptureKind::webm;
    // Only one of the two buffers has a size: the lossy formats fill the planes, FFV1 the words.
    std::vector<uint8_t> planes(yuv ? yuv420_frame_bytes(picture) : 0);
    std::vector<uint32_t> words(yuv ? 0 : static_cast<size_t>(picture.width) * picture.height);
    if (!start_video(c, picture, error)) return CaptureStatus::failed;
    for (uint64_t i = 0; i < c.timeline.frames; ++i) {
        if (stop_requested(o)) return CaptureStatus::stopped;
        const uint32_t* frame = draw_frame(c, drawing, i);
        if (yuv) {
            upscale_yuv420(picture, frame, planes.data());
        } else {
            upscale_rgb(picture, frame, words.data());
        }
        const bool sent = yuv ? write_encoder(c.encoder, planes.data(), planes.size(), o.stop)
                              : write_encoder(c.encoder, words.data(), 4 * words.size(), o.stop);
        // A write fails for two reasons, a stop request or an encoder that no longer takes data,
        // and the flag tells them apart.
        if (!sent) {
            if (stop_requested(o)) return CaptureStatus::stopped;
            // The encoder has gone: its exit status and log say why, and
            // one that ends well before taking every frame has failed too.
            if (finish_encoder(c.encoder, c.work_folder + "/ffmpeg.log", o.stop, error))
                *error = "ffmpeg ended (exit code 0) before it had taken every frame";
            return stop_requested(o) ? CaptureStatus::stopped : CaptureStatus::failed;
        }
        report_progress(c, i + 1);
    }
    // All frames are sent, but the file is complete only when the encoder has ended successfully,
    // so its result decides the status.
    if (finish_encoder(c.encoder, c.work_folder + "/ffmpeg.log", o.stop, error)) return CaptureStatus::done;
    return stop_requested(o) ? CaptureStatus::stopped : CaptureStatus::failed;
}

// Every frame as a PNG file, a batch of frames (one per hardware thread, up
// to 16) encoded at once.
CaptureStatus write_frames(Capture& c, FrameDrawing& drawing, std::string* error) {
    const CaptureOptions& o = c.options;
    const Picture picture = make_picture(o.width, o.height);
    // hardware_concurrency may give 0 when the count is unknown; the clamp turns that into 1,
    // since a batch of 0 would never advance the loop.
    const size_t batch = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 16);
    std::vector<std::vector<uint32_t>> frames(batch,
                                              std::vector<uint32_t>(static_cast<size_t>(o.width) * o.height));
    for (uint64_t first = 0; first < c.timeline.frames; first += batch) {
        if (stop_requested(o)) return CaptureStatus::stopped;
        // The last batch may be short: with 100 frames and batches of 16, the one starting at
        // frame 96 holds 4.
        const size_t count = static_cast<size_t>(std::min<uint64_t>(batch, c.timeline.frames - first));
        // Composed one after another, because all frames share the one core and drawing buffer;
        // scaling into frames[j] keeps each picture while the next is composed. Only the PNG step
        // that follows takes the batch together.
        for (size_t j = 0; j < count; ++j) {
            upscale_rgb(picture, draw_frame(c, drawing, first + j), frames[j].data());
        }
        if (!write_png_batch(c.output.temp_path, first, frames, count, o.width, o.height, error))
            return CaptureStatus::failed;
        report_progress(c, first + count);
    }
    return CaptureStatus::done;
}

// The cheap checks come first, so a missing ffmpeg, refused data or an unwritable output ends the
// capture before any music is rendered. The music then precedes the pictures: it settles the
// number of frames and their clocks, and the encoder needs its WAV file. An early return cleans up
// nothing here; run_capture calls release for every status.
CaptureStatus capture(Capture& c, std::string* error) {
    const CaptureOptions& o = c.options;
    const bool folder = o.kind == CaptureKind::folder;
    if (!folder) {
        c.ffmpeg = find_ffmpeg();
        if (c.ffmpeg.empty()) {
            *error =
                "ffmpeg is not on PATH: install it (Debian: apt-get install ffmpeg), or capture to a "
                "folder (an OUT ending in '/')";
            return CaptureStatus::failed;
        }
    }
    if (open_frame_core(c.core, o.data) != 0) {
        *error = "the data files were refused";
        return CaptureStatus::failed;
    }
    if (!begin_output(c.output, o.out, folder, error)) return CaptureStatus::failed;
    if (folder) {
        c.audio_path = output_file(c.output, "audio.wav");
    } else {
        c.work_folder = make_work_folder();
        if (c.work_folder.empty()) {
            *error = "no folder can be made in the temporary directory";
            return CaptureStatus::failed;
        }
        c.audio_path = c.work_folder + "/audio.wav";
    }
    if (const CaptureStatus s = render_music(c, error); s != CaptureStatus::done) return s;
    FrameDrawing drawing;
    const CaptureStatus s = folder ? write_frames(c, drawing, error) : encode_frames(c, drawing, error);
    if (s != CaptureStatus::done) return s;
    // Written before the commit, so a clocks file that fails leaves nothing under the output's
    // name.
    if (!o.clocks_path.empty() && !write_clocks(c, error)) return CaptureStatus::failed;
    if (stop_requested(o)) return CaptureStatus::stopped;
    return commit_output(c.output, error) ? CaptureStatus::done : CaptureStatus::failed;
}

}  // namespace

CaptureKind capture_kind(const std::string& out) {
    if (out.empty()) return CaptureKind::unknown;
    struct stat st {};
    // Tested before the endings, so an existing folder called "takes.mp4" is a folder capture. A
    // path with a closing slash need not exist yet.
    if (out.back() == '/' || (stat(out.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) return CaptureKind::folder;
    if (ends_with_lower(out, ".mp4")) return CaptureKind::mp4;
    if (ends_with_lower(out, ".webm")) return CaptureKind::webm;
    if (ends_with_lower(out, ".mkv")) return CaptureKind::mkv;
    return CaptureKind::unknown;
}

void default_capture_size(CaptureKind, int& width, int& height) {
    width = 5 * frame_width;
    height = 6 * frame_height;
}

void capture_pixel_aspect(int width, int height, int& num, int& den) {
    // width * num / (height * den) = 4 / 3.
    const int64_t n = int64_t{4} * height, d = int64_t{3} * width;
    // For 320 x 200 the terms are 800 and 960, their divisor is 160, and the shape is 5:6; for
    // 1600 x 1200 both are 4800, giving 1:1. Both sizes must be positive.
    const int64_t g = std::gcd(n, d);
    num = static_cast<int>(n / g);
    den = static_cast<int>(d / g);
}

CaptureStatus run_capture(const CaptureOptions& options, std::string* error) {
    Capture c;
    c.options = options;
    CaptureStatus status = CaptureStatus::failed;
    try {
        status = capture(c, error);
    } catch (const std::bad_alloc&) {
        *error = "out of memory";
    }
    release(c);
    return status;
}
