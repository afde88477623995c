// Opens the SDL2 audio output, falling back to SDL's silent real-time sink.
#include "platform/audio/output.h"

#include <cstdio>
#include <cstring>

#include "platform/audio/sound_driver.h"

namespace {

SDL_AudioDeviceID open_device(const char* name, int rate, SDL_AudioCallback callback, void* user,
                              SDL_AudioSpec* got) {
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = output_buffer_frames;
    want.callback = callback;
    want.userdata = user;
    // No changes allowed: SDL converts to the device, the callback always
    // gets exactly this format.
    return SDL_OpenAudioDevice(name, 0, &want, got, 0);
}

// Drivers that take the data at hand-over: nothing is queued after the callback.
bool consumes_at_hand_over(const char* driver) {
    return driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0);
}

bool open_silent(Output& out, int rate, SDL_AudioCallback callback, void* user, SDL_AudioSpec* got) {
    // SDL does not fall back by itself: restart its audio on the dummy driver,
    // which calls back in real time and discards the data.
    SDL_AudioQuit();
    if (SDL_AudioInit("dummy") != 0) return false;
    out.direct_init = !out.counted_init;
    out.device = open_device(nullptr, rate, callback, user, got);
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
        if (name != nullptr) out.device = open_device(name, rate, callback, user, &got);
    } else if (device == -1) {
        if (out.counted_init) {
            out.device =
                open_on_first_driver([&] { return open_device(nullptr, rate, callback, user, &got); });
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
