// How an error is shown on the desktop: on standard error, and in a message
// box where a display exists (the box itself is desktop.cpp's).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console/desktop.h"
#include "platform/console/ptc.h"
#include "platform/console/quit_signals.h"

namespace ptc {

namespace {

// A message box only makes sense on a real display; a headless driver the
// user chose (dummy, offscreen) has nobody to click it away.
bool display_for_message_box() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr &&
        (std::strstr(driver, "dummy") != nullptr || std::strstr(driver, "offscreen") != nullptr))
        return false;
    return desktop::has_display();
}

}  // namespace

void Error::report() const {
    std::fprintf(stderr, "%s\n", text_.c_str());
    std::fflush(stderr);
    // The box may fail (display gone, no server): standard error has it anyway.
    if (display_for_message_box()) {
        catch_quit_signals();
        desktop::show_message_box(text_.c_str());
    }
}

}  // namespace ptc
