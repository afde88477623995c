// The preview's music: the audio library's own mixer and SDL2 output with
// the demo's settings (rate, flags, no dither), driven directly so that it
// can pause, jump and take a new song while the output stays open.
//
// Contract: one PreviewMusic per process, opened once and never moved while
// open (the output's callback holds its address). Every call is made from
// the main thread; the mixer is shared with SDL's audio thread under the
// output's lock, which each call takes.
// Errors: open_preview_music gives false when no output opens (not even the
// silent sink); load_preview_song false when the mixer cannot read the
// module, keeping the song it had.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/audio/mixer.h"
#include "platform/audio/output.h"

struct PreviewMusic {
    Output output;
    audio::Mixer mixer;
    uint32_t handle = 0;   // 0: no song
    bool running = false;  // the output plays (not paused)
};

bool open_preview_music(PreviewMusic& music);
// Puts this module in place of the song (if any), at row 0 of order 0.
bool load_preview_song(PreviewMusic& music, const void* image, size_t size);
// The song's own time of that place (mixer_seek), -1 without a song.
double seek_preview_music(PreviewMusic& music, int32_t order, int32_t row);
void run_preview_music(PreviewMusic& music, bool running);
// Plays `order` again and again (-1: as written).
void loop_preview_music(PreviewMusic& music, int32_t order);
// The heard position (order | row << 16); 0 without a song.
uint32_t preview_music_position(PreviewMusic& music);
void close_preview_music(PreviewMusic& music);
