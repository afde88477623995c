// The console on SDL2: window or full screen, the 4:3 letterboxed frame,
// paced presentation, and the key test.
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/console/console_impl.h"
#include "platform/console/desktop.h"
#include "platform/console/layout.h"
#include "platform/console/ptc.h"
#include "platform/console/quit_signals.h"
#include "platform/console/scale.h"

namespace ptc {

namespace {

[[noreturn]] void fail(const std::string& what) { throw DynamicError(Error(what + ": " + SDL_GetError())); }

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

// True when the renderer draws through OpenGL in software (Mesa's llvmpipe,
// softpipe or swrast: no GPU). Scaling the frame up there costs a large part
// of a core; the software renderer on the window's own pixels costs little.
bool is_software_gl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get_string) return false;
    const unsigned char* name = get_string(0x1F01);  // GL_RENDERER
    if (!name) return false;
    const char* text = reinterpret_cast<const char*>(name);
    return std::strstr(text, "llvmpipe") || std::strstr(text, "softpipe") ||
           std::strstr(text, "Software Rasterizer");
}

SDL_Renderer* make_software_renderer(SDL_Window* window) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "software") == 0) {
            // The window's pixels straight to the display, not through GL.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            return SDL_CreateRenderer(window, i, 0);
        }
    }
    return nullptr;
}

// Vsync where the display offers it; "DirectX" asks for acceleration first.
// OpenGL in software gives way to the software renderer, unless the user
// chose a renderer (SDL_RENDER_DRIVER).
SDL_Renderer* make_renderer(SDL_Window* window, bool accelerated) {
    SDL_Renderer* r = nullptr;
    if (accelerated) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(window, -1, 0);
    if (r && std::getenv("SDL_RENDER_DRIVER") == nullptr && is_software_gl(r)) {
        SDL_DestroyRenderer(r);
        r = make_software_renderer(window);
        if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    }
    return r;
}

// Time between presents when the display does not pace them: one refresh,
// or 1/70 s where the refresh rate is unknown.
std::chrono::nanoseconds present_interval(SDL_Window* window) {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    int hz = 0;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) hz = mode.refresh_rate;
    if (hz <= 0 || hz > 1000) hz = 70;
    return std::chrono::nanoseconds(1'000'000'000 / hz);
}

// A present that waits for the display (vsync) paces the loop by itself; one
// that returns at once (no vsync: headless, many X servers, some compositors,
// a minimised window) would let the loop draw thousands of identical frames a
// second. So when the loop's own time from one present's end to the next,
// waiting left out, is under 3/4 of the interval, the next present first waits
// until the interval since the last one has passed. Measured every frame, so a
// display that starts or stops pacing is followed.
void present_paced(Console::Impl& c) {
    using clock = std::chrono::steady_clock;
    const std::chrono::nanoseconds interval = present_interval(c.window);
    const clock::time_point ready = clock::now();
    if (c.presented && c.wait_before_present) std::this_thread::sleep_until(c.last_present + interval);
    const clock::time_point start = clock::now();
    if (c.own_scaler) {
        if (SDL_UpdateWindowSurface(c.window) != 0) fail("cannot show the frame");
    } else {
        SDL_RenderPresent(c.renderer);
    }
    const clock::time_point end = clock::now();
    if (c.presented) c.wait_before_present = (end - c.last_present_end) - (start - ready) < interval * 3 / 4;
    c.last_present = start;
    c.last_present_end = end;
    c.presented = true;
}

// 0x00RRGGBB pixels read the same as RGB888 (top byte unused) and as ARGB8888
// without blending. RGB888 is the window's own format on X at depth 24 and
// in the headless drivers, where the software renderer then scales without a
// conversion pass; ARGB8888 is what every renderer takes.
uint32_t texture_format(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        for (uint32_t i = 0; i < info.num_texture_formats; ++i)
            if (info.texture_formats[i] == SDL_PIXELFORMAT_RGB888) return SDL_PIXELFORMAT_RGB888;
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

// The window's pixels are 32-bit 0x..RRGGBB, so the frame's go in unchanged.
bool window_takes_frame_pixels(SDL_Window* window) {
    const SDL_Surface* s = SDL_GetWindowSurface(window);
    return s &&
           (s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888);
}

void destroy_video(Console::Impl& c) {
    if (c.overlay_texture) SDL_DestroyTexture(c.overlay_texture);
    c.overlay_texture = nullptr;
    c.overlay_changed = !c.overlay.empty();
    if (c.texture) SDL_DestroyTexture(c.texture);
    if (c.renderer) SDL_DestroyRenderer(c.renderer);
    if (c.window) SDL_DestroyWindow(c.window);
    c.frame.reset();
    c.own_scaler = false;
    c.texture = nullptr;
    c.renderer = nullptr;
    c.window = nullptr;
    if (c.video_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    c.video_started = false;
    c.presented = false;
    c.wait_before_present = false;
}

}  // namespace

// SIGINT, SIGTERM and SIGHUP turn into a quit request (seen by the next key
// test) from the console's creation on, not only once the window is open.
// They are caught here rather than by SDL, which knows no hang-up.
Console::Console() : impl_(std::make_unique<Impl>()) {
    catch_quit_signals();
    forget_quit_signal();
    desktop::leave_signals_to_the_console();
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
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail(desktop::no_video_text);
    c.video_started = true;
    if (headless_driver_not_asked_for(SDL_GetCurrentVideoDriver())) {
        destroy_video(c);
        throw DynamicError(Error(desktop::no_display_text));
    }

    SDL_Rect desktop{0, 0, 640, 480};
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) SDL_GetDisplayBounds(0, &desktop);
    Rect size = initial_window_size(desktop.w, desktop.h);
    if (c.windowed && c.first_w > 0 && c.first_h > 0) size = Rect{0, 0, c.first_w, c.first_h};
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
        c.texture = SDL_CreateTexture(c.renderer, texture_format(c.renderer), SDL_TEXTUREACCESS_STREAMING,
                                      width, height);
    }
    if (!c.renderer || !c.texture) {
        std::string why = std::string("cannot draw on the display: ") + SDL_GetError();
        destroy_video(c);
        throw DynamicError(Error(why));
    }
    SDL_RendererInfo info;
    c.own_scaler = SDL_GetRendererInfo(c.renderer, &info) == 0 && std::strcmp(info.name, "software") == 0 &&
                   window_takes_frame_pixels(c.window);
    if (c.own_scaler) c.frame = std::make_unique<uint32_t[]>(static_cast<size_t>(width) * height);
    // The top byte of 0x00RRGGBB is no alpha: copy the pixels as they are.
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(c.renderer, 0, 0, 0, 255);
    SDL_RenderClear(c.renderer);
    SDL_RenderPresent(c.renderer);
}

void Console::window_size(int width, int height) {
    impl_->first_w = width;
    impl_->first_h = height;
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

namespace {

Key key_of(SDL_Keycode code) {
    switch (code) {
        case SDLK_SPACE:
            return Key::space;
        case SDLK_LEFT:
            return Key::left;
        case SDLK_RIGHT:
            return Key::right;
        case SDLK_PAGEUP:
            return Key::page_up;
        case SDLK_PAGEDOWN:
            return Key::page_down;
        case SDLK_HOME:
            return Key::home;
        case SDLK_COMMA:
            return Key::comma;
        case SDLK_PERIOD:
            return Key::period;
        case SDLK_l:
            return Key::l;
        case SDLK_s:
            return Key::s;
        case SDLK_TAB:
            return Key::tab;
        case SDLK_q:
            return Key::q;
        case SDLK_ESCAPE:
            return Key::escape;
    }
    return Key::other;
}

}  // namespace

Key Console::read_key() {
    if (quit_signal_seen()) return Key::quit;
    SDL_PumpEvents();
    SDL_Event e;
    if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) > 0) return Key::quit;
    // Other events (motion, window changes, key releases) are dropped so the
    // queue never fills; the frame follows a resize at every update anyway.
    SDL_FlushEvents(SDL_QUIT + 1, SDL_KEYDOWN - 1);
    SDL_FlushEvents(SDL_KEYDOWN + 1, SDL_LASTEVENT);
    if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYDOWN) > 0) return key_of(e.key.keysym.sym);
    return Key::none;
}

void Console::overlay(const uint32_t* pixels, int width, int height) {
    Impl& c = *impl_;
    if (pixels == nullptr || width <= 0 || height <= 0) width = height = 0;
    c.overlay.assign(pixels, pixels + static_cast<size_t>(width) * height);
    c.overlay_w = width;
    c.overlay_h = height;
    c.overlay_changed = true;
}

namespace {

// Where the overlay sits: a small margin from the window's top-left corner.
constexpr int overlay_margin = 8;

uint32_t blend(uint32_t under, uint32_t over) {
    const uint32_t a = over >> 24;
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t u = (under >> shift) & 0xff, o = (over >> shift) & 0xff;
        out |= ((o * a + u * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

// Over the window's own pixels, after the scaler has drawn them; clipped.
void blend_overlay(const Console::Impl& c, uint32_t* out, int out_w, int out_h, int pitch) {
    for (int y = 0; y < c.overlay_h && overlay_margin + y < out_h; ++y) {
        uint32_t* row = out + static_cast<size_t>(overlay_margin + y) * pitch + overlay_margin;
        const uint32_t* src = c.overlay.data() + static_cast<size_t>(y) * c.overlay_w;
        for (int x = 0; x < c.overlay_w && overlay_margin + x < out_w; ++x) row[x] = blend(row[x], src[x]);
    }
}

// The renderer's path: the overlay as a blended texture over the frame.
void draw_overlay_texture(Console::Impl& c) {
    if (c.overlay_changed) {
        if (c.overlay_texture) SDL_DestroyTexture(c.overlay_texture);
        c.overlay_texture = nullptr;
        if (!c.overlay.empty()) {
            c.overlay_texture = SDL_CreateTexture(c.renderer, SDL_PIXELFORMAT_ARGB8888,
                                                  SDL_TEXTUREACCESS_STATIC, c.overlay_w, c.overlay_h);
            if (!c.overlay_texture) fail("cannot make the overlay");
            SDL_SetTextureBlendMode(c.overlay_texture, SDL_BLENDMODE_BLEND);
            SDL_UpdateTexture(c.overlay_texture, nullptr, c.overlay.data(), c.overlay_w * 4);
        }
        c.overlay_changed = false;
    }
    if (!c.overlay_texture) return;
    const SDL_Rect dest{overlay_margin, overlay_margin, c.overlay_w, c.overlay_h};
    SDL_RenderCopy(c.renderer, c.overlay_texture, nullptr, &dest);
}

void draw_scaled(Console::Impl& c, int w, int h, const Rect& r) {
    // Black bars only where the frame leaves room for them.
    if (r.w < w || r.h < h) {
        SDL_SetRenderDrawColor(c.renderer, 0, 0, 0, 255);
        SDL_RenderClear(c.renderer);
    }
    const SDL_Rect dest{r.x, r.y, r.w, r.h};
    SDL_RenderCopy(c.renderer, c.texture, nullptr, &dest);
}

// The whole window, bars included, scaled straight into the window's own
// pixels (the software renderer draws there too, so nothing else is copied).
void draw_own_scaled(Console::Impl& c) {
    SDL_Surface* window = SDL_GetWindowSurface(c.window);
    if (!window) fail("cannot draw on the window");
    if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) != 0) fail("cannot draw on the window");
    scale_nearest(c.frame.get(), c.width, c.height, static_cast<uint32_t*>(window->pixels), window->w,
                  window->h, window->pitch / 4, letterbox_4_3(window->w, window->h));
    if (!c.overlay.empty())
        blend_overlay(c, static_cast<uint32_t*>(window->pixels), window->w, window->h, window->pitch / 4);
    if (SDL_MUSTLOCK(window)) SDL_UnlockSurface(window);
}

}  // namespace

void Console::update() {
    Impl& c = *impl_;
    if (!c.renderer) throw DynamicError(Error("the console is not open for drawing"));
    if (c.own_scaler) {
        draw_own_scaled(c);
    } else {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(c.renderer, &w, &h) != 0) fail("cannot read the output size");
        // Recomputed every frame, so a resized window is filled the same way.
        draw_scaled(c, w, h, letterbox_4_3(w, h));
        draw_overlay_texture(c);
    }
    present_paced(c);
}

void console_show_pixels(Console::Impl& c, const uint32_t* pixels, int width, int height, int pitch) {
    if (!c.texture) throw DynamicError(Error("the console is not open for drawing"));
    if (width != c.width || height != c.height)
        throw DynamicError(Error("the surface does not match the console"));
    if (c.own_scaler) {
        for (int y = 0; y < height; ++y)
            std::memcpy(c.frame.get() + static_cast<size_t>(y) * width,
                        reinterpret_cast<const char*>(pixels) + static_cast<size_t>(y) * pitch,
                        sizeof(uint32_t) * static_cast<size_t>(width));
        return;
    }
    if (SDL_UpdateTexture(c.texture, nullptr, pixels, pitch) != 0) fail("cannot copy the frame");
}

}  // namespace ptc
