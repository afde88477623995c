// Capturing the demo to a video file or a folder of frames, frame-exact and
// deterministic: every clock is driven by the frame counter, the music is
// rendered offline by the audio library's own mixer (see capture_timeline.h),
// and each frame is composed by compose_frame exactly as the demo does.
//
// Contract:
// - Outputs: ".mp4" (H.264 4:2:0 and AAC), ".webm" (VP9 and Opus, audio
//   rendered at 48 kHz), ".mkv" (FFV1 0x00RRGGBB and FLAC, lossless), or a
//   folder (frame00000.png ... and audio.wav). The video files are encoded by
//   the ffmpeg program (video_encoder.h); a folder needs nothing else.
// - The data files and the song (the first of frame/demo_data.h's
//   song_file_names the folder holds) are read from options.data.
// - Nothing is left under OUT's name until the capture is complete: the
//   output grows under a hidden temporary name beside OUT (a folder's files
//   in a hidden folder) and is renamed at the end. A failure or a stop
//   request removes every file the capture made.
// - Errors: run_capture gives failed with one line (or ffmpeg's last lines)
//   in *error; data-file refusals have been printed on standard output by
//   their loaders already.
// - Threads: the caller's; *options.stop may be set by a signal handler,
//   and the capture stops at the next frame (or while ffmpeg finishes).
#pragma once

#include <csignal>
#include <cstdint>
#include <string>

enum class CaptureKind { mp4, webm, mkv, folder, unknown };

// By OUT's ending (any case), or folder for a path ending in '/' or naming
// an existing folder.
CaptureKind capture_kind(const std::string& out);
// 1600 x 1200 for every kind: each frame pixel 5 wide and 6 tall, exactly
// 4:3 in square pixels, so that a player, a thumbnail or a site that ignores
// the pixel shape shows it right.
void default_capture_size(CaptureKind kind, int& width, int& height);
// The fade-out of a capture of one whole pass, unless told otherwise.
constexpr double default_fade_seconds = 2;
// The pixel shape that shows width x height at 4:3, in lowest terms.
void capture_pixel_aspect(int width, int height, int& num, int& den);

struct CaptureProgress {
    uint64_t frames_done = 0;
    uint64_t frames_total = 0;
    int fps = 60;
    double elapsed_seconds = 0;  // wall clock since the capture began
};
using CaptureProgressFn = void (*)(const CaptureProgress& progress, void* user);

struct CaptureOptions {
    std::string data;  // folder of the data files; "" is the current folder
    std::string out;
    CaptureKind kind = CaptureKind::unknown;
    int fps = 60;
    double seconds = 0;  // 0: the song's length
    bool loop = false;   // exactly one pass of the song
    int width = 1600, height = 1200;
    int crf = -1;             // below 0: the encoder's default for the format (default_crf)
    double fade_seconds = 0;  // picture and sound faded out over the last seconds
    std::string clocks_path;  // when not "": each frame's clocks, one line each
    CaptureProgressFn progress = nullptr;
    void* progress_user = nullptr;
    const volatile std::sig_atomic_t* stop = nullptr;
};

enum class CaptureStatus { done, failed, stopped };

CaptureStatus run_capture(const CaptureOptions& options, std::string* error);
