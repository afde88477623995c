// The console's Windows desktop: always there, a message box in the process,
// and SDL's own quit event for Ctrl-C and a close request.
#include "platform/console/desktop.h"

#include <SDL.h>

namespace ptc::desktop {

const char no_video_text[] = "cannot start the video";
const char no_display_text[] = "There is no display: the desktop could not be reached.";

bool has_display() { return true; }

// Ctrl-C and a close request reach SDL, not the box: it stays until dismissed.
void show_message_box(const char* text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", text, nullptr);
}

void leave_signals_to_the_console() {}

}  // namespace ptc::desktop
