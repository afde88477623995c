// The mixer on the SDL output, as the audio library runs it, with the
// preview's pause, jump and song replacement.
#include "preview/preview_music.h"

#include <chrono>
#include <cstring>

#include "platform/audio/music_settings.h"

namespace {

// Shares one mixer between the main thread's calls and mix_callback, which SDL runs on its audio
// thread. open_preview_music gives the output the address of the PreviewMusic, and the load, seek,
// loop and position calls then reach the mixer through locked. Loading sets the handle the other
// calls work on, and closing stops the callback before the mixer is freed.
int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void mix_callback(void* user, Uint8* stream, int bytes) {
    auto* music = static_cast<PreviewMusic*>(user);
    // A frame is two 16-bit samples, 4 bytes, so 2048 bytes ask for 512 frames.
    const size_t frames = static_cast<size_t>(bytes) / (2 * sizeof(int16_t));
    try {
        audio::mixer_render(music->mixer, reinterpret_cast<int16_t*>(stream), frames, now_ns());
    } catch (...) {
        std::memset(stream, 0, static_cast<size_t>(bytes));  // out of memory on SDL's thread: silence once
    }
}

// The destructor unlocks after f's result is made and also when f throws, so running out of memory
// in a load does not leave the audio thread waiting.
template <typename F>
auto locked(PreviewMusic& music, F f) {
    lock_output(music.output);
    struct Unlock {
        const Output& out;
        ~Unlock() { unlock_output(out); }
    } unlock{music.output};
    return f();
}

}  // namespace

bool open_preview_music(PreviewMusic& music) {
    music.mixer = audio::Mixer{};
    music.mixer.rate = static_cast<int>(demo_music_rate);
    if (!open_output(music.output, -1, music.mixer.rate, mix_callback, &music)) return false;
    music.mixer.latency_frames = music.output.latency_frames;
    return true;
}

bool load_preview_song(PreviewMusic& music, const void* image, size_t size) {
    // Read before the old song goes, so that a refused one leaves it playing.
    audio::Mixer trial;
    if (audio::mixer_load(trial, image, size, demo_music_flags) == 0) return false;
    audio::mixer_free(trial);
    // One lock spans freeing, loading and starting, so the callback cannot render between them
    // with the song half replaced.
    return locked(music, [&] {
        audio::mixer_free(music.mixer);
        music.handle = audio::mixer_load(music.mixer, image, size, demo_music_flags);
        return music.handle != 0 && audio::mixer_play(music.mixer, music.handle);
    });
}

double seek_preview_music(PreviewMusic& music, int32_t order, int32_t row) {
    if (music.handle == 0) return -1;
    return locked(music, [&] { return audio::mixer_seek(music.mixer, music.handle, order, row); });
}

void run_preview_music(PreviewMusic& music, bool running) {
    if (running)
        start_output(music.output);
    else
        pause_output(music.output);
    music.running = running;
}

void loop_preview_music(PreviewMusic& music, int32_t order) {
    locked(music, [&] {
        audio::mixer_loop_order(music.mixer, music.handle, order);
        return 0;
    });
}

uint32_t preview_music_position(PreviewMusic& music) {
    if (music.handle == 0) return 0;
    const uint32_t p =
        locked(music, [&] { return audio::mixer_position(music.mixer, music.handle, now_ns()); });
    // Callers get order 0, row 0 in place of the mixer's marker, which would otherwise unpack as
    // an order and a row.
    return p == audio::no_position ? 0 : p;
}

void close_preview_music(PreviewMusic& music) {
    close_output(music.output);  // waits for the callback to end
    audio::mixer_free(music.mixer);
    music.handle = 0;
    music.running = false;
}
