// The console's SDL state, shared by the console and the surface's copy.
//
// Contract: created by Console's constructor, owned by it; the SDL objects
// exist only between open and close. The renderer and the texture are made
// only when the display's format can be drawn on (more than 8 bits).
// Threads: the thread that opened the console.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/console/ptc.h"
#include "platform/console/show_pixels.h"

namespace ptc {

struct Console::Impl {
    bool windowed = false;        // "windowed output"; else full screen at the desktop's size
    bool accelerated = false;     // "DirectX": ask for an accelerated renderer first
    bool events_started = false;  // from creation on
    bool video_started = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    Format format{0, 0, 0, 0, 0};
    int width = 0, height = 0;
};

}  // namespace ptc
