// The audio library's entry points: a shared object with C linkage that plays
// tracker modules (MOD, S3M, XM, IT, MO3 through libopenmpt) on the default
// sound output (SDL2 audio). The program loads it at run time and fetches the
// entry points by name.
//
// Contract:
// - Threads: every entry point may be called from any one thread at a time
//   (the program uses its main thread). Mixing runs on the output's own
//   thread; the entry points take the output's lock around shared state.
// - Lifecycle: BASS_Init, then BASS_MusicLoad, BASS_Start and BASS_MusicPlay;
//   BASS_Free ends the output and frees every music. BASS_Init again after
//   BASS_Free starts afresh.
// - Output: stereo, 16-bit, at the rate given to BASS_Init. Without a usable
//   sound device the output is a silent sink that consumes the music in real
//   time, so positions advance as if it were heard.
// - Positions: order in the low 16 bits, row in the high 16 bits, of what is
//   heard now (the output's latency is taken off), to within a few ms.
// - Errors: boolean results are 1 for success and 0 for failure, handles are
//   0 for failure, positions 0xFFFFFFFF; BASS_ErrorGetCode tells the reason
//   of the latest call.
// - No exception leaves an entry point: running out of memory fails the call
//   with AUDIO_ERROR_MEMORY.
// - Ownership: a music loaded from memory is copied; the caller's bytes are
//   not used after BASS_MusicLoad returns.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// BASS_ErrorGetCode's values.
enum {
    AUDIO_OK = 0,
    AUDIO_ERROR_MEMORY = 1,       // out of memory
    AUDIO_ERROR_FILE = 2,         // the file could not be opened or read
    AUDIO_ERROR_HANDLE = 5,       // no music with that handle
    AUDIO_ERROR_NOT_STARTED = 8,  // BASS_Init has not run
    AUDIO_ERROR_ALREADY = 14,     // BASS_Init has already run
    AUDIO_ERROR_DEVICE = 23,      // no such device, or it cannot be opened
    AUDIO_ERROR_FORMAT = 41,      // not a module, or its size cannot be known
};

// BASS_MusicLoad's flags.
enum {
    AUDIO_MUSIC_RAMP = 1,  // ramp volume changes (no clicks)
    AUDIO_MUSIC_LOOP = 4,  // play the song again at its end, for ever
};

// BASS_ChannelIsActive's values.
enum { AUDIO_STOPPED = 0, AUDIO_PLAYING = 1 };

// The error code of the latest call (AUDIO_OK after a success).
int BASS_ErrorGetCode(void);
// Opens the output. device: -1 the default output (falling back to the silent
// sink when it cannot be opened), 0 the silent sink, n >= 1 the n-th output
// device (no fallback). rate: frames per second (> 0). flags: none defined,
// ignored. window: ignored (SDL needs none). Fails when already initialised.
int BASS_Init(int device, uint32_t rate, uint32_t flags, void* window);
// Stops the output and frees every music. Fails when not initialised.
int BASS_Free(void);
// Percentage of the real time that the mixing takes (0 before any output).
float BASS_GetCPU(void);
// Starts the output (the musics that play are heard from now on).
int BASS_Start(void);
// Loads a module. from_memory 1: `file` is the image's address; offset is
// added to it; length 0 means "to the end of the exported, sized symbol that
// holds the address" (measured with dladdr1; on Windows from the exported
// pair NAME and NAME_end around it), and an address it cannot
// measure fails. from_memory 0: `file` is a path, read from `offset`, `length`
// bytes or (0) to its end; only a regular file is read (a folder, a FIFO or a
// device fails with AUDIO_ERROR_FILE, without waiting), and more than 256 MiB
// to read fails with AUDIO_ERROR_FORMAT. flags: AUDIO_MUSIC_RAMP, AUDIO_MUSIC_LOOP. Gives
// the music's handle, never 0, or 0 on failure.
uint32_t BASS_MusicLoad(int from_memory, const void* file, uint32_t offset, uint32_t length, uint32_t flags);
// Plays a music from where it is (the start for a new one, and again from the
// start for one that has ended).
int BASS_MusicPlay(uint32_t handle);
// AUDIO_PLAYING while the music plays, else AUDIO_STOPPED (also for an
// unknown handle).
uint32_t BASS_ChannelIsActive(uint32_t handle);
// The flags the music was loaded with; 0xFFFFFFFF for an unknown handle.
uint32_t BASS_ChannelGetFlags(uint32_t handle);
// The heard position (order | row << 16); 0xFFFFFFFF for an unknown handle,
// 0 included. A music that has not been heard yet is at 0; one that ended
// stays at its last position.
uint32_t BASS_ChannelGetPosition(uint32_t handle);

#ifdef __cplusplus
}
#endif
