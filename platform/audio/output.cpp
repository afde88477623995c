// Opens the SDL2 audio output, falling back to SDL's silent sink, and holds
// the drivers that consume at hand-over to real time.
#include "platform/audio/output.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/audio/sound_driver.h"

namespace {

// Drivers that take the data at hand-over: nothing is queued after the callback.
bool consumes_at_hand_over(const char* driver) {
    return driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0);
}

int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Behind by more than this (a stalled machine), the timeline starts afresh
// rather than rush the music to catch up, as a device would after an underrun.
constexpr int64_t pace_restart_ns = 100'000'000;

// SDL waits floor(1000 * frames / rate) ms between buffers (11 ms for the
// 11.61 ms of 512 frames at 44.1 kHz): wait out the rest here, until this
// buffer is due on the timeline, then hand over. The deadlines are absolute,
// so oversleeping never accumulates.
void paced_callback(void* user, Uint8* stream, int bytes) {
    Output& out = *static_cast<Output*>(user);
    const int64_t now = now_ns();
    const int64_t due = out.paced_start_ns + static_cast<int64_t>(out.paced_frames * 1'000'000'000u /
                                                                  static_cast<uint64_t>(out.rate));
    if (out.paced_frames == 0 || now - due > pace_restart_ns) {
        out.paced_start_ns = now;
        out.paced_frames = 0;
    } else if (due > now) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(due - now));
    }
    out.paced_frames += static_cast<uint64_t>(bytes) / (2 * sizeof(int16_t));
    out.callback(out.user, stream, bytes);
}

// Opens on the driver SDL runs now; a driver that consumes at hand-over gets
// the paced callback in front of the caller's.
SDL_AudioDeviceID open_device(Output& out, const char* name, int rate, SDL_AudioCallback callback, void* user,
                              SDL_AudioSpec* got) {
    out.paced = consumes_at_hand_over(SDL_GetCurrentAudioDriver());
    out.callback = callback;
    out.user = user;
    out.rate = rate;
    out.paced_frames = 0;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = output_buffer_frames;
    want.callback = out.paced ? paced_callback : callback;
    want.userdata = out.paced ? &out : user;
    // No changes allowed: SDL converts to the device, the callback always
    // gets exactly this format.
    return SDL_OpenAudioDevice(name, 0, &want, got, 0);
}

bool open_silent(Output& out, int rate, SDL_AudioCallback callback, void* user, SDL_AudioSpec* got) {
    // SDL does not fall back by itself: restart its audio on the dummy driver,
    // which calls back in real time and discards the data.
    SDL_AudioQuit();
    if (SDL_AudioInit("dummy") != 0) return false;
    out.direct_init = !out.counted_init;
    out.device = open_device(out, nullptr, rate, callback, user, got);
    out.silent = true;
    return out.device != 0;
}

}  // namespace

bool open_output(Output& out, int device, int rate, SDL_AudioCallback callback, void* user) {
    out = Output{};
    out.counted_init = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_AudioSpec got{};
    if (device > 0) {
        const char* name = out.counted_init ? SDL_GetAudioDeviceName(device - 1, 0) : nullptr;
        if (name != nullptr) out.device = open_device(out, name, rate, callback, user, &got);
    } else if (device == -1) {
        if (out.counted_init) {
            out.device =
                open_on_first_driver([&] { return open_device(out, nullptr, rate, callback, user, &got); });
        }
        if (out.device == 0) {
            std::fputs("no sound device: playing silently\n", stderr);
            open_silent(out, rate, callback, user, &got);
        }
    } else if (device == 0) {
        open_silent(out, rate, callback, user, &got);
    }
    if (out.device == 0) {
        close_output(out);
        return false;
    }
    out.buffer_frames = got.samples;
    out.latency_frames = consumes_at_hand_over(SDL_GetCurrentAudioDriver()) ? 0 : got.samples;
    return true;
}

void start_output(Output& out) {
    if (out.device != 0) SDL_PauseAudioDevice(out.device, 0);
}

void pause_output(Output& out) {
    if (out.device != 0) SDL_PauseAudioDevice(out.device, 1);
}

void close_output(Output& out) {
    if (out.device != 0) SDL_CloseAudioDevice(out.device);
    if (out.counted_init) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else if (out.direct_init) {
        SDL_AudioQuit();
    }
    out = Output{};
}

void lock_output(const Output& out) {
    if (out.device != 0) SDL_LockAudioDevice(out.device);
}

void unlock_output(const Output& out) {
    if (out.device != 0) SDL_UnlockAudioDevice(out.device);
}
