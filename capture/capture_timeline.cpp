// The capture's timeline: frame and sample arithmetic, and the music rendered
// offline through the audio library's own mixer.
#include "capture/capture_timeline.h"

#include <cmath>

#include "platform/audio/music_settings.h"

uint64_t first_sample(uint64_t frame, int rate, int fps) {
    // Through whole seconds, so that frame * rate cannot overflow for any
    // frame count a capture reaches.
    const uint64_t seconds = frame / static_cast<uint64_t>(fps);
    const uint64_t rest = frame % static_cast<uint64_t>(fps);
    return seconds * static_cast<uint64_t>(rate) +
           rest * static_cast<uint64_t>(rate) / static_cast<uint64_t>(fps);
}

CaptureTimeline timeline_of_seconds(double seconds, int fps, int rate) {
    CaptureTimeline t;
    t.fps = fps;
    t.rate = rate;
    // A hair below a whole frame still counts as that frame: 2 seconds are
    // 120 frames at 60 per second, not 121 after a rounding error.
    t.frames = static_cast<uint64_t>(std::ceil(seconds * fps - 1e-6));
    if (t.frames == 0) t.frames = 1;
    t.end_sample = first_sample(t.frames, rate, fps);
    return t;
}

CaptureTimeline timeline_of_one_pass(double pass_seconds, int fps, int rate) {
    CaptureTimeline t;
    t.fps = fps;
    t.rate = rate;
    t.frames = static_cast<uint64_t>(std::llround(pass_seconds * fps));
    if (t.frames == 0) t.frames = 1;
    t.end_sample = static_cast<uint64_t>(std::llround(pass_seconds * rate));
    // The last frame keeps at least one sample.
    const uint64_t last_start = first_sample(t.frames - 1, rate, fps);
    if (t.end_sample <= last_start) t.end_sample = last_start + 1;
    return t;
}

uint64_t frame_samples(const CaptureTimeline& t, uint64_t frame) {
    const uint64_t start = first_sample(frame, t.rate, t.fps);
    const uint64_t end = frame + 1 == t.frames ? t.end_sample : first_sample(frame + 1, t.rate, t.fps);
    return end > start ? end - start : 0;
}

bool open_capture_music(CaptureMusic& music, const void* image, size_t size, int rate) {
    music.mixer = audio::Mixer{};
    music.mixer.rate = rate;
    music.mixer.latency_frames = 0;
    music.handle = audio::mixer_load(music.mixer, image, size, demo_music_flags);
    return music.handle != 0 && audio::mixer_play(music.mixer, music.handle);
}

double capture_music_seconds(const CaptureMusic& music) {
    const audio::Music* m = audio::mixer_find(music.mixer, music.handle);
    return m != nullptr ? m->duration_seconds : 0;
}

uint32_t render_capture_audio(CaptureMusic& music, uint64_t frames, std::vector<int16_t>& out) {
    out.resize(2 * frames);
    // The same instant for the hand-over and the question: the listener is
    // at the chunk's first frame.
    audio::mixer_render(music.mixer, out.data(), frames, 0);
    return audio::mixer_position(music.mixer, music.handle, 0);
}

void close_capture_music(CaptureMusic& music) {
    audio::mixer_free(music.mixer);
    music.handle = 0;
}

void step_capture_clocks(FrameClocks& clocks, uint64_t frame, int fps, uint32_t position) {
    const double seconds = static_cast<double>(frame) / static_cast<double>(fps);
    advance_clocks(clocks, seconds, position);
}
