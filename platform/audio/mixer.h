// The audio library's mixer: the loaded musics, their rendering into the
// output stream, and the position of the music being heard.
//
// Contract:
// - Plain data and free functions, no SDL: the output layer calls
//   mixer_render from its callback and supplies the clock, so the whole
//   timing model can be driven offline.
// - Threads: none of its own. The caller serialises every call on one Mixer
//   (the library holds the output device's lock); libopenmpt objects are not
//   thread-safe.
// - Ownership: the Mixer owns its musics and their libopenmpt modules;
//   mixer_free releases them all. A loaded module keeps its own copy of the
//   image.
// - Output: interleaved stereo, signed 16-bit, at `rate`. Rendering is
//   deterministic (no dither): the same module gives the same samples.
// - Position: order in the low 16 bits, row in the high 16 bits, of the frame
//   that is heard at the given time, not of the renderer's look-ahead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct openmpt_module;

namespace audio {

constexpr uint32_t music_flag_ramp = 1;  // volume ramping
constexpr uint32_t music_flag_loop = 4;  // loop for ever
constexpr uint32_t no_position = 0xFFFFFFFF;
// Frames rendered between two position readings: the position timeline's
// resolution (0.73 ms at 44.1 kHz).
constexpr size_t slice_frames = 32;
// Position changes remembered per music: many seconds of rows, far more than
// the look-ahead between the renderer and the listener.
constexpr size_t mark_capacity = 512;

inline uint32_t pack_position(int32_t order, int32_t row) {
    return (static_cast<uint32_t>(order) & 0xFFFF) | (static_cast<uint32_t>(row) << 16);
}

// From output frame `frame` on, the music plays `position`.
struct PositionMark {
    uint64_t frame;
    uint32_t position;
};

struct Music {
    uint32_t handle = 0;
    openmpt_module* module = nullptr;
    uint32_t flags = 0;
    double duration_seconds = 0;  // one pass of the song
    bool playing = false;
    bool ended = false;
    // Ring of the latest position changes, oldest overwritten first.
    std::vector<PositionMark> marks = std::vector<PositionMark>(mark_capacity);
    size_t mark_count = 0;
    size_t mark_next = 0;
    int32_t loop_order = -1;  // >= 0: the order played again and again (mixer_loop_order)
};

struct Mixer {
    int rate = 44100;
    // Frames between the callback's hand-over and the listener (the output's
    // own queue); 0 for a sink that consumes at hand-over.
    uint64_t latency_frames = 0;
    uint64_t frames_out = 0;  // frames handed to the output so far
    // The latest callback: its first frame, its length and when it ran.
    bool anchored = false;
    uint64_t anchor_frame = 0;
    uint64_t anchor_frames = 0;
    int64_t anchor_ns = 0;
    uint32_t next_handle = 1;
    std::vector<std::unique_ptr<Music>> musics;
    std::vector<int32_t> mix;
    std::vector<int16_t> slice;
};

// Loads a module image (any format libopenmpt reads). Gives its handle (never
// 0), or 0 when libopenmpt cannot load it.
uint32_t mixer_load(Mixer& mixer, const void* data, size_t size, uint32_t flags);
// The music with this handle, or null (0 and unknown handles).
Music* mixer_find(const Mixer& mixer, uint32_t handle);
// Starts (or keeps) a music playing from where it is, from the start again
// once it has ended; false for an unknown handle.
bool mixer_play(Mixer& mixer, uint32_t handle);
// Fills `frames` stereo frames of `out` with the playing musics, mixed and
// clipped; `now_ns` is the time of the hand-over on the caller's clock.
void mixer_render(Mixer& mixer, int16_t* out, size_t frames, int64_t now_ns);
// The output frame being heard at `now_ns` (same clock as mixer_render).
uint64_t mixer_heard_frame(const Mixer& mixer, int64_t now_ns);
// The heard position of a music, or no_position for an unknown handle. A music
// that has not played yet is at 0; one that ended stays at its last position.
uint32_t mixer_position(const Mixer& mixer, uint32_t handle, int64_t now_ns);
// Puts a music at the start of this order and row, with the notes that
// sound there as they would in an uninterrupted run, and makes that the
// heard position at once (what the output still holds of the old place
// plays out under it). Gives the song's own time of the place in seconds
// (an uninterrupted run's time from the start), or -1 for an unknown handle
// or a place the song never reaches.
double mixer_seek(Mixer& mixer, uint32_t handle, int32_t order, int32_t row);
// From now on, the music goes back to row 0 of `order` whenever it leaves
// it (checked at every slice); -1 plays on as written.
void mixer_loop_order(Mixer& mixer, uint32_t handle, int32_t order);
// Frees every music and forgets the output's history.
void mixer_free(Mixer& mixer);

}  // namespace audio
