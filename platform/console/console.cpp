// The console on SDL2: window or full screen, the 4:3 letterboxed frame,
// vsynced presentation, and the key test.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console/console_impl.h"
#include "platform/console/layout.h"
#include "platform/console/ptc.h"
#include "platform/console/quit_signals.h"

namespace ptc {

namespace {

[[noreturn]] void fail(const std::string& what) { throw DynamicError(Error(what + ": " + SDL_GetError())); }

#ifdef _WIN32
const char no_video_text[] = "cannot start the video";
const char no_display_text[] = "There is no display: the desktop could not be reached.";
#else
const char no_video_text[] = "cannot start the video (is there an X or Wayland display?)";
const char no_display_text[] =
    "There is no display: no X or Wayland display could be reached (check DISPLAY or WAYLAND_DISPLAY).";
#endif

// SDL falls back to an invisible driver when there is no X or Wayland
// display; that is only fine when the user asked for it.
bool headless_driver_not_asked_for(const char* chosen) {
    if (chosen == nullptr) return true;
    if (std::strcmp(chosen, "offscreen") != 0 && std::strcmp(chosen, "dummy") != 0) return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked == nullptr || std::strstr(asked, chosen) == nullptr;
}

// The display's format. X at depth 8 gives SDL an unknown window format, so
// fall back to the desktop mode, and count an unknown format as 8 bits: it is
// one SDL cannot render to.
Format display_format(SDL_Window* window) {
    uint32_t f = SDL_GetWindowPixelFormat(window);
    if (f == SDL_PIXELFORMAT_UNKNOWN) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) f = mode.format;
    }
    int bpp = 0;
    uint32_t r = 0, g = 0, b = 0, a = 0;
    if (f == SDL_PIXELFORMAT_UNKNOWN || !SDL_PixelFormatEnumToMasks(f, &bpp, &r, &g, &b, &a))
        return Format(8, 0, 0, 0);
    // X's depth 24 is four bytes a pixel; SDL names it by its 24 used bits.
    if (bpp == 24 && SDL_BYTESPERPIXEL(f) == 4) bpp = 32;
    return Format(bpp, r, g, b, a);
}

// Vsync where the display offers it; "DirectX" asks for acceleration first.
SDL_Renderer* make_renderer(SDL_Window* window, bool accelerated) {
    SDL_Renderer* r = nullptr;
    if (accelerated) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(window, -1, 0);
    return r;
}

void destroy_video(Console::Impl& c) {
    if (c.texture) SDL_DestroyTexture(c.texture);
    if (c.renderer) SDL_DestroyRenderer(c.renderer);
    if (c.window) SDL_DestroyWindow(c.window);
    c.texture = nullptr;
    c.renderer = nullptr;
    c.window = nullptr;
    if (c.video_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    c.video_started = false;
}

}  // namespace

// SIGINT, SIGTERM and SIGHUP turn into a quit request (seen by the next key
// test) from the console's creation on, not only once the window is open.
// They are caught here rather than by SDL, which knows no hang-up.
Console::Console() : impl_(std::make_unique<Impl>()) {
    catch_quit_signals();
    forget_quit_signal();
#ifndef _WIN32
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
#endif
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) fail("cannot start the event queue");
    impl_->events_started = true;
}

Console::~Console() {
    close();
    if (impl_->events_started) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void Console::option(const std::string& text) {
    if (text == "windowed output")
        impl_->windowed = true;
    else if (text == "default output")
        impl_->windowed = false;
    else if (text == "DirectX")
        impl_->accelerated = true;
}

void Console::open(const std::string& title, int width, int height, const Format& format, int pages) {
    (void)format;
    (void)pages;
    Impl& c = *impl_;
    if (c.window) throw DynamicError(Error("the console is already open"));
    if (width <= 0 || height <= 0) throw DynamicError(Error("invalid console size"));
    // Scale the frame up without blur.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail(no_video_text);
    c.video_started = true;
    if (headless_driver_not_asked_for(SDL_GetCurrentVideoDriver())) {
        destroy_video(c);
        throw DynamicError(Error(no_display_text));
    }

    SDL_Rect desktop{0, 0, 640, 480};
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) SDL_GetDisplayBounds(0, &desktop);
    const Rect size = initial_window_size(desktop.w, desktop.h);
    uint32_t flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= c.windowed ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_FULLSCREEN_DESKTOP;
    c.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                                flags);
    if (!c.window) {
        std::string why = std::string("cannot open the window: ") + SDL_GetError();
        destroy_video(c);
        throw DynamicError(Error(why));
    }
    c.width = width;
    c.height = height;
    c.format = display_format(c.window);
    // SDL cannot draw on an 8-bit display: leave the renderer unmade so the
    // caller can see the format and refuse it.
    if (c.format.bits() <= 8) return;

    c.renderer = make_renderer(c.window, c.accelerated);
    if (c.renderer) {
        c.texture = SDL_CreateTexture(c.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      width, height);
    }
    if (!c.renderer || !c.texture) {
        std::string why = std::string("cannot draw on the display: ") + SDL_GetError();
        destroy_video(c);
        throw DynamicError(Error(why));
    }
    // The top byte of 0x00RRGGBB is no alpha: copy the pixels as they are.
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(c.renderer, 0, 0, 0, 255);
    SDL_RenderClear(c.renderer);
    SDL_RenderPresent(c.renderer);
}

void Console::close() {
    if (impl_) destroy_video(*impl_);
}

const Format& Console::format() const { return impl_->format; }
int Console::width() const { return impl_->width; }
int Console::height() const { return impl_->height; }

bool Console::key() {
    if (quit_signal_seen()) return true;
    SDL_PumpEvents();
    // Nothing but key presses and the quit request (the window closed)
    // matters; drop the rest so the queue never fills. Both stay queued: the
    // key is not read.
    SDL_FlushEvents(SDL_QUIT + 1, SDL_KEYDOWN - 1);
    SDL_FlushEvents(SDL_KEYDOWN + 1, SDL_LASTEVENT);
    SDL_Event e;
    return SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0 ||
           SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) > 0;
}

void Console::update() {
    Impl& c = *impl_;
    if (!c.renderer) throw DynamicError(Error("the console is not open for drawing"));
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(c.renderer, &w, &h) != 0) fail("cannot read the output size");
    // Recomputed every frame, so a resized window is filled the same way.
    const Rect r = letterbox_4_3(w, h);
    const SDL_Rect dest{r.x, r.y, r.w, r.h};
    SDL_SetRenderDrawColor(c.renderer, 0, 0, 0, 255);
    SDL_RenderClear(c.renderer);
    SDL_RenderCopy(c.renderer, c.texture, nullptr, &dest);
    SDL_RenderPresent(c.renderer);
}

void console_show_pixels(Console::Impl& c, const uint32_t* pixels, int width, int height, int pitch) {
    if (!c.texture) throw DynamicError(Error("the console is not open for drawing"));
    if (width != c.width || height != c.height)
        throw DynamicError(Error("the surface does not match the console"));
    if (SDL_UpdateTexture(c.texture, nullptr, pixels, pitch) != 0) fail("cannot copy the frame");
}

}  // namespace ptc
