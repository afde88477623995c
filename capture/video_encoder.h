// The video encoder: the ffmpeg program, fed raw frames through a pipe, with
// the capture's finished WAV file as its second input.
//
// Contract:
// - No FFmpeg library is linked; the program is found on PATH and run with
//   posix_spawn in a process group of its own, so that a Ctrl-C at the
//   terminal reaches the capture alone, which then stops the encoder itself.
// - Its messages go to a log file, which finish_encoder and the caller read
//   on failure.
// - SIGPIPE must be ignored by the caller: a dead encoder shows as a failed
//   write.
// - Threads: the caller's thread; one VideoEncoder at a time per thread.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

enum class VideoFormat { mp4, webm, mkv };

// The quality a capture gets without --crf: H.264's chosen by measurement
// (the whole song under 60 MB at 1600 x 1200), VP9's as before.
constexpr int default_x264_crf = 25, default_vp9_crf = 16;
int default_crf(VideoFormat format);

struct EncoderSettings {
    VideoFormat format = VideoFormat::mp4;
    int width = 1600, height = 1200, fps = 60, crf = default_x264_crf;
    int sar_num = 1, sar_den = 1;  // the shape of one pixel on screen
    std::string audio_path;        // the finished WAV file
    std::string out_path;          // written as the format, whatever its name
    std::string log_path;          // the encoder's messages
};

struct VideoEncoder {
    pid_t pid = -1;
    int pipe_fd = -1;
};

// The first regular executable file named ffmpeg on PATH, or "" when there
// is none.
std::string find_ffmpeg();
// Starts `program` with those arguments; false (with a reason) when it cannot.
bool start_encoder(VideoEncoder& e, const std::string& program, const EncoderSettings& s, std::string* error);
// One frame's bytes; false when the encoder is gone or a stop was requested
// (the caller looks at *stop).
bool write_encoder(VideoEncoder& e, const void* data, size_t size, const volatile int* stop);
// Closes the pipe and waits for the encoder to finish the file; false (with
// its exit status and the last lines of its log) when it failed. An interrupted wait kills it.
bool finish_encoder(VideoEncoder& e, const std::string& log_path, const volatile int* stop,
                    std::string* error);
// Kills the encoder and waits for it; nothing when none runs.
void kill_encoder(VideoEncoder& e);
