// How an error is shown on the desktop: on standard error, and in a message
// box where a display exists.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console/ptc.h"

namespace ptc {

namespace {

#ifndef _WIN32
bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && v[0] != '\0';
}
#endif

// A message box only makes sense on a real display; a headless driver the
// user chose (dummy, offscreen) has nobody to click it away. Windows always
// has its desktop.
bool display_for_message_box() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr &&
        (std::strstr(driver, "dummy") != nullptr || std::strstr(driver, "offscreen") != nullptr))
        return false;
#ifdef _WIN32
    return true;
#else
    return env_set("DISPLAY") || env_set("WAYLAND_DISPLAY");
#endif
}

}  // namespace

void Error::report() const {
    std::fprintf(stderr, "%s\n", text_.c_str());
    std::fflush(stderr);
    // The box may fail (display gone, no server): standard error has it anyway.
    if (display_for_message_box())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", text_.c_str(), nullptr);
}

}  // namespace ptc
