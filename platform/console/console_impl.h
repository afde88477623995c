// The console's SDL state, shared by the console and the surface's copy.
//
// Contract: created by Console's constructor, owned by it; the SDL objects
// exist only between open and close. The renderer and the texture are made
// only when the display's format can be drawn on (more than 8 bits).
// Threads: the thread that opened the console.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    // With the software renderer on a 32-bit RGB window the console scales
    // the last copied frame into the window's pixels itself: several times
    // cheaper than SDL's general stretch and its copy.
    bool own_scaler = false;
    std::unique_ptr<uint32_t[]> frame;
    int first_w = 0, first_h = 0;  // window_size(); 0: fitted to the desktop
    // The overlay (Console::overlay): its pixels, and its texture on the
    // renderer's path, made again when the pixels change.
    std::vector<uint32_t> overlay;
    int overlay_w = 0, overlay_h = 0;
    SDL_Texture* overlay_texture = nullptr;
    bool overlay_changed = false;
    Format format{0, 0, 0, 0, 0};
    int width = 0, height = 0;
    // Pacing: when the last present began and ended, and whether the next one
    // waits (the display did not pace the last frame).
    std::chrono::steady_clock::time_point last_present{}, last_present_end{};
    bool presented = false;
    bool wait_before_present = false;
};

}  // namespace ptc
