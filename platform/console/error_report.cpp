// How an error is shown on the desktop: on standard error, and in a message
// box where a display exists.
#include <SDL.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console/ptc.h"
#include "platform/console/quit_signals.h"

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

#ifdef _WIN32
// Ctrl-C and a close request reach SDL, not the box: it stays until dismissed.
void show_message_box(const char* text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", text, nullptr);
}
#else
// The box runs modal in a process of its own (SDL's X11 box may fork once
// more), so that a quit signal can take it down: the child leads a process
// group, and the whole group goes. Without fork, the box runs here.
void show_message_box(const char* text) {
    const pid_t child = fork();
    if (child < 0) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", text, nullptr);
        return;
    }
    if (child == 0) {
        setpgid(0, 0);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", text, nullptr);
        _exit(0);
    }
    setpgid(child, child);  // also here: the group exists whichever runs first
    while (waitpid(child, nullptr, WNOHANG) == 0) {
        if (quit_signal_seen()) {
            kill(-child, SIGKILL);
            waitpid(child, nullptr, 0);
            return;
        }
        usleep(10000);
    }
}
#endif

}  // namespace

void Error::report() const {
    std::fprintf(stderr, "%s\n", text_.c_str());
    std::fflush(stderr);
    // The box may fail (display gone, no server): standard error has it anyway.
    if (display_for_message_box()) {
        catch_quit_signals();
        show_message_box(text_.c_str());
    }
}

}  // namespace ptc
