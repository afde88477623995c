// The capture's fade-out: per-frame brightness and per-sample gain.
#include "capture/capture_fade.h"

#include <algorithm>
#include <cmath>

namespace {

uint64_t fade_length(double seconds, int per_second, uint64_t total) {
    if (seconds <= 0) return 0;
    // Two seconds at 60 frames a second give 120; the cap at the total keeps the subtraction in
    // fade_samples from going below zero.
    return std::min<uint64_t>(total, static_cast<uint64_t>(std::llround(seconds * per_second)));
}

}  // namespace

FadeOut make_fade(const CaptureTimeline& timeline, double seconds) {
    FadeOut f;
    f.frames = timeline.frames;
    f.samples = timeline.end_sample;
    f.fade_frames = fade_length(seconds, timeline.fps, f.frames);
    f.fade_samples = fade_length(seconds, timeline.rate, f.samples);
    return f;
}

uint32_t fade_frame_weight(const FadeOut& f, uint64_t frame) {
    // Written as a sum so that nothing wraps below zero. With no fade the two tests cover every
    // frame, so the division below never meets a zero length.
    if (frame + f.fade_frames < f.frames || frame >= f.frames) return 256;
    // Frames still to come after this one, of the fade's: the last frame has
    // none and is black.
    const uint64_t left = f.frames - 1 - frame;
    // Half the length is added to round to nearest: in a fade of 120 frames, 60 left give 128 and
    // 0 left give 0.
    return static_cast<uint32_t>((256 * left + f.fade_frames / 2) / f.fade_frames);
}

const uint32_t* faded_frame(const FadeOut& fade, uint64_t i, const uint32_t* frame, size_t count,
                            std::vector<uint32_t>& buffer) {
    const uint32_t w = fade_frame_weight(fade, i);
    if (w == 256) return frame;
    buffer.resize(count);
    for (size_t p = 0; p < count; ++p) {
        const uint32_t c = frame[p];
        const uint32_t r = ((c >> 16 & 0xff) * w) >> 8, g = ((c >> 8 & 0xff) * w) >> 8,
                       b = ((c & 0xff) * w) >> 8;
        buffer[p] = r << 16 | g << 8 | b;
    }
    return buffer.data();
}

void fade_samples(const FadeOut& f, uint64_t first, int16_t* samples, uint64_t frames) {
    // With no fade this equals the capture's end, so every sample is skipped.
    const uint64_t start = f.samples - f.fade_samples;
    for (uint64_t k = 0; k < frames; ++k) {
        const uint64_t at = first + k;
        if (at < start || at >= f.samples) continue;
        // Halfway through the fade left is about 0.5 and the gain 0.125; the last sample gets
        // exactly 0. As the gain stays below 1, the scaled value always fits 16 bits.
        const double left = static_cast<double>(f.samples - 1 - at) / static_cast<double>(f.fade_samples);
        const double gain = left * left * left;
        for (int c = 0; c < 2; ++c) {
            int16_t& s = samples[2 * k + c];
            s = static_cast<int16_t>(std::lround(s * gain));
        }
    }
}
