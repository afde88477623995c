// The pixel console: display, off-screen surface, pixel formats, timer, key
// test and error report, on SDL2.
//
// Threads: every object belongs to the thread that made it (the main thread);
// SDL's video calls must come from there.
// Ownership: the driver creates each object and destroys it; a Surface is
// plain memory and needs no open Console (the frame tool uses one alone).
// Errors: every failure inside the layer is thrown as ptc::DynamicError
// holding a ptc::Error; nothing returns an error code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace ptc {

class Error {
  public:
    explicit Error(std::string message);
    const std::string& message() const;
    // Shows the message: on standard error, and in a message box where a
    // display exists. Returns when the box is dismissed, or at once when a
    // quit signal (SIGINT, SIGTERM, SIGHUP) arrives while it is up, which
    // closes the box.
    void report() const;

  private:
    std::string text_;
};

class DynamicError {
  public:
    explicit DynamicError(const Error& error);
    const Error& error() const;

  private:
    Error error_;
};

class Format {
  public:
    Format(int bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a = 0);
    int bits() const;
    uint32_t r() const;
    uint32_t g() const;
    uint32_t b() const;
    uint32_t a() const;

  private:
    int bits_;
    uint32_t r_, g_, b_, a_;
};

// Seconds from a monotonic clock. Stopped (time() gives 0) until start().
class Timer {
  public:
    Timer();
    void start();
    double time() const;

  private:
    uint64_t start_ns_;
    bool running_;
};

// The keys read_key tells apart (the preview's keys); every other key is
// other, and a request to quit (window closed, SIGINT, SIGTERM, SIGHUP) quit.
enum class Key {
    none,
    quit,
    other,
    space,
    left,
    right,
    page_up,
    page_down,
    home,
    comma,
    period,
    l,
    s,
    tab,
    q,
    escape
};

class Console {
  public:
    // Starts SDL's event queue and catches SIGINT, SIGTERM and SIGHUP, so
    // they are seen by key() from here on, before the window is open.
    Console();
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // "windowed output", "default output" (full screen) and "DirectX"
    // (prefer an accelerated renderer); other texts are ignored.
    void option(const std::string& text);
    // A windowed console's first size in pixels, in place of the largest
    // multiple of 320 x 240 that fits the desktop; before open.
    void window_size(int width, int height);
    // Opens the window (sized to a multiple of 320 x 240) or the full screen;
    // the width x height frame is shown at 4:3, letterboxed, without blur.
    // Throws when SDL has no real display (its invisible fallback), unless
    // SDL_VIDEODRIVER asks for a headless driver. On a display of 8 bits or
    // fewer it opens but makes no renderer: format() tells, and copy and
    // update throw. format and pages are accepted and not used.
    void open(const std::string& title, int width, int height, const Format& format, int pages);
    void close();
    const Format& format() const;
    int width() const;
    int height() const;
    // True when a key press waits; the key stays unread. Closing the window,
    // SIGINT, SIGTERM and SIGHUP count as a key press (on Windows: closing
    // the window, Ctrl-C and a close request such as taskkill's).
    bool key();
    // Takes the next key press (or the request to quit) from the queue:
    // none when nothing waits. Unlike key(), the press is used up.
    Key read_key();
    // An image shown over the window's top-left corner from the next update
    // on, after the frame has been scaled (so it is in the window only, at
    // one window pixel per image pixel): width x height 0xAARRGGBB pixels,
    // blended by their alpha. Copied; an empty image (width 0) removes it.
    void overlay(const uint32_t* pixels, int width, int height);
    // Shows the last copied frame (vsync where the display offers it).
    void update();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
    friend class Surface;
};

class Surface {
  public:
    Surface(int width, int height, const Format& format);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Rows of width pixels, 0x00RRGGBB, pitch() bytes apart.
    uint32_t* lock();
    void unlock();
    void clear();
    // Hands the pixels to the console, converted to the display.
    void copy(Console& console);
    int width() const;
    int height() const;
    int pitch() const;

  private:
    int width_, height_;
    std::unique_ptr<uint32_t[]> pixels_;
    bool locked_;
};

}  // namespace ptc
