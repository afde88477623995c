// The console's Linux desktop: X or Wayland, a message box in a process of
// its own, and quit signals caught by quit_signals.cpp rather than by SDL.
#include "platform/console/desktop.h"

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/console/quit_signals.h"

namespace ptc::desktop {

const char no_video_text[] = "cannot start the video (is there an X or Wayland display?)";
const char no_display_text[] =
    "There is no display: no X or Wayland display could be reached (check DISPLAY or WAYLAND_DISPLAY).";

namespace {

bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && v[0] != '\0';
}

}  // namespace

bool has_display() { return env_set("DISPLAY") || env_set("WAYLAND_DISPLAY"); }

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

void leave_signals_to_the_console() { SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); }

}  // namespace ptc::desktop
