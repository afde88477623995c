// Ending the process and finding the foreground window (the same on every
// platform); holding back signals is exit_signals.cpp's.
#include "platform/os/process.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>

void end_process(int code) {
    std::fflush(nullptr);
    _exit(code);
}

void* foreground_window() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return nullptr;
    return SDL_GetKeyboardFocus();
}
