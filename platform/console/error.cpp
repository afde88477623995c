// Error values, the thrown DynamicError, and how an error is shown.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console/ptc.h"

namespace ptc {

namespace {

bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && v[0] != '\0';
}

// A message box only makes sense on a real display; a headless driver the
// user chose (dummy, offscreen) has nobody to click it away.
bool display_for_message_box() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr &&
        (std::strstr(driver, "dummy") != nullptr || std::strstr(driver, "offscreen") != nullptr))
        return false;
    return env_set("DISPLAY") || env_set("WAYLAND_DISPLAY");
}

}  // namespace

Error::Error(std::string message) : text_(std::move(message)) {}

const std::string& Error::message() const { return text_; }

void Error::report() const {
    std::fprintf(stderr, "%s\n", text_.c_str());
    std::fflush(stderr);
    // The box may fail (display gone, no server): standard error has it anyway.
    if (display_for_message_box())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", text_.c_str(), nullptr);
}

DynamicError::DynamicError(const Error& error) : error_(error) {}

const Error& DynamicError::error() const { return error_; }

}  // namespace ptc
