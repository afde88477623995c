// The capture's timeline: which frames a capture has, which audio samples
// each frame owns, and the clocks each frame sees, all derived from the frame
// counter alone.
//
// Contract:
// - Frame i is at i / fps seconds and owns the samples
//   [first_sample(i), first_sample(i + 1)); the last frame of a capture may
//   end earlier (end_sample), so that one pass of the song ends on its own
//   last sample.
// - The music plays from a Mixer driven offline: the same mixer, flags and
//   settings as the audio library gives the demo, rendered one frame's samples
//   at a time, with nothing between the hand-over and the listener. The
//   position a frame sees is the one heard at its first sample.
// - Errors: open_capture_music gives false when the module does not load.
// - Threads: one CaptureMusic per thread (libopenmpt is not thread-safe).
#pragma once

#include <cstdint>
#include <vector>

#include "frame/clock.h"
#include "platform/audio/mixer.h"

struct CaptureTimeline {
    int fps = 60;
    int rate = 44100;
    uint64_t frames = 0;      // frames in the capture
    uint64_t end_sample = 0;  // samples in the capture, the last frame's end
};

// floor(frame * rate / fps), exact in integers.
uint64_t first_sample(uint64_t frame, int rate, int fps);
// The capture of `seconds` (rounded up to a whole frame); its audio ends with
// its last frame.
CaptureTimeline timeline_of_seconds(double seconds, int fps, int rate);
// Exactly one pass of `pass_seconds`: the pass rounded to the nearest frame
// (at least one), the audio ending on the pass's last sample.
CaptureTimeline timeline_of_one_pass(double pass_seconds, int fps, int rate);
// The samples frame i owns in this capture.
uint64_t frame_samples(const CaptureTimeline& timeline, uint64_t frame);

struct CaptureMusic {
    audio::Mixer mixer;
    uint32_t handle = 0;
};

// Loads the module image as the demo does (volume ramping, looping for ever)
// and starts it. False when the module does not load.
bool open_capture_music(CaptureMusic& music, const void* image, size_t size, int rate);
// One pass of the song, in seconds.
double capture_music_seconds(const CaptureMusic& music);
// Renders the next `frames` stereo frames into `out` (resized to fit) and
// gives the position heard at the first of them.
uint32_t render_capture_audio(CaptureMusic& music, uint64_t frames, std::vector<int16_t>& out);
void close_capture_music(CaptureMusic& music);

// The clocks of frame i: the tick of i / fps seconds as the demo computes
// it, the position, and the latch stepped on from the previous frame's.
void step_capture_clocks(FrameClocks& clocks, uint64_t frame, int fps, uint32_t position);
