// The fade-out at the end of a capture: the picture towards black and the
// sound towards silence over its last seconds.
//
// Contract: a FadeOut over a capture's timeline covers its last
// round(seconds * fps) frames and round(seconds * rate) samples (the whole
// capture when it is shorter; none for 0 seconds). Before the fade every gain
// is exactly 1, so those frames and samples stay bit for bit what they were;
// the gains fall to 0 at the capture's last frame and its last sample. The
// picture's gain is linear in brightness; the sound's is the cube of the
// share of the fade still to come, which a listener hears as an even fade
// (a tenth of the way from the end it is 60 dB down). Pure; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "capture/capture_timeline.h"

struct FadeOut {
    uint64_t frames = 0, fade_frames = 0;    // the capture's, and the fade's
    uint64_t samples = 0, fade_samples = 0;  // stereo frames of audio
};

FadeOut make_fade(const CaptureTimeline& timeline, double seconds);
// Frame i's brightness in 256ths (256: unchanged, 0: black).
uint32_t fade_frame_weight(const FadeOut& fade, uint64_t frame);
// The frame as it is shown: `frame` itself before the fade, else a darkened
// copy in `buffer` (count 0x00RRGGBB words).
const uint32_t* faded_frame(const FadeOut& fade, uint64_t i, const uint32_t* frame, size_t count,
                            std::vector<uint32_t>& buffer);
// Scales interleaved stereo samples in place; `first` is the index of the
// first stereo frame among the capture's samples.
void fade_samples(const FadeOut& fade, uint64_t first, int16_t* samples, uint64_t frames);
