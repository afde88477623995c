// The audio library's output: an SDL2 audio device, or a silent sink that
// consumes in real time when no device can be opened.
//
// Contract: main thread for open/close/start/lock. The callback runs on SDL's
// audio thread with the device lock held; lock_output() takes the same lock.
// Pace: SDL paces the drivers that take the data at hand-over (the silent
// sink, its disk recorder) by whole milliseconds, short of the buffer's
// length; those are held to the monotonic clock here, each buffer handed
// over when the previous one has played, so they consume exactly `rate`
// frames a second. The paced callback holds the Output's address: it stays
// where it is while open.
// Errors: open_output gives false and leaves the Output closed.
#pragma once

#include <SDL.h>
#include <cstdint>

struct Output {
    SDL_AudioDeviceID device = 0;
    bool silent = false;  // the silent sink, not a sound device
    // Frames per callback and frames queued between hand-over and listener.
    uint32_t buffer_frames = 0;
    uint32_t latency_frames = 0;
    bool counted_init = false;  // SDL_InitSubSystem succeeded (balance it)
    bool direct_init = false;   // the silent sink's driver, started outside the count
    // Pacing of a driver that consumes at hand-over: the caller's callback,
    // and the timeline of the buffers handed over since the first.
    bool paced = false;
    SDL_AudioCallback callback = nullptr;
    void* user = nullptr;
    int rate = 0;
    int64_t paced_start_ns = 0;
    uint64_t paced_frames = 0;
};

// Frames per callback asked for: 11.6 ms at 44.1 kHz.
constexpr uint16_t output_buffer_frames = 512;

// device: -1 default with the silent fallback, 0 silent, n >= 1 the n-th device.
// The default is the first of the desktop's drivers that opens (sound_driver.h);
// its fallback says "no sound device: playing silently" on standard error.
bool open_output(Output& out, int device, int rate, SDL_AudioCallback callback, void* user);
void start_output(Output& out);
// Stops the callback (the musics keep their places) until start_output.
void pause_output(Output& out);
void close_output(Output& out);
void lock_output(const Output& out);
void unlock_output(const Output& out);
