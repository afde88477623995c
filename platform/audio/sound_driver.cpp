// Trying SDL's audio drivers in the Linux desktop's order, with ALSA kept
// quiet (the Windows form is sound_driver_win32.cpp).
#include "platform/audio/sound_driver.h"

#include <dlfcn.h>

#include <cstring>

namespace {

// ALSA's error printer: file, line, function, error number, printf format.
extern "C" {
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);
void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}
}

// The sound library SDL itself uses (the same object, by its soname), held
// while its printer is replaced. Null when ALSA is not installed.
struct AlsaQuiet {
    void* library = nullptr;
    AlsaSetErrorHandler set_handler = nullptr;
};

AlsaQuiet quiet_alsa() {
    AlsaQuiet quiet;
    quiet.library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (quiet.library == nullptr) return quiet;
    quiet.set_handler =
        reinterpret_cast<AlsaSetErrorHandler>(dlsym(quiet.library, "snd_lib_error_set_handler"));
    if (quiet.set_handler != nullptr) quiet.set_handler(ignore_alsa_error);
    return quiet;
}

// Null puts ALSA's own printer back: ours lives in this object, which the
// program unloads while ALSA may stay loaded.
void restore_alsa(AlsaQuiet& quiet) {
    if (quiet.set_handler != nullptr) quiet.set_handler(nullptr);
    if (quiet.library != nullptr) dlclose(quiet.library);
    quiet = AlsaQuiet{};
}

// SDL_AUDIODRIVER, from the environment or set as a hint.
bool driver_named_by_user() {
    const char* named = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    return named != nullptr && *named != '\0';
}

// Restarts SDL's audio on `driver` unless it already runs there.
bool start_driver(const char* driver) {
    const char* current = SDL_GetCurrentAudioDriver();
    if (current != nullptr && std::strcmp(current, driver) == 0) return true;
    SDL_AudioQuit();
    return SDL_AudioInit(driver) == 0;
}

}  // namespace

SDL_AudioDeviceID open_on_first_driver(const std::function<SDL_AudioDeviceID()>& open) {
    AlsaQuiet quiet = quiet_alsa();
    SDL_AudioDeviceID device = 0;
    if (driver_named_by_user()) {
        device = open();
    } else {
        for (const char* driver : sound_driver_order) {
            if (!start_driver(driver)) continue;
            device = open();
            if (device != 0) break;
        }
        if (device == 0) SDL_AudioQuit();
    }
    restore_alsa(quiet);
    return device;
}
