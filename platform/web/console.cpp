// The pixel console on a web page's <canvas>: open sizes the canvas, copy
// turns the frame into RGBA bytes, update puts them on the canvas, and the
// key test reads the page's key flag. The page script (fixedpoint.js) does
// the showing, the scaling and the keyboard; this file only calls it.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <vector>

#include "platform/console/ptc.h"
#include "platform/console/show_pixels.h"

// clang-format off
EM_JS(void, page_open_canvas, (const char* title, int width, int height), {
    Module.fpOpenCanvas(UTF8ToString(title), width, height);
});
EM_JS(void, page_show_frame, (const uint8_t* rgba, int width, int height), {
    Module.fpShowFrame(HEAPU8.subarray(rgba, rgba + 4 * width * height), width, height);
});
EM_JS(int, page_key_waiting, (), {
    return Module.fpKeyWaiting() ? 1 : 0;
});
// clang-format on

namespace ptc {

struct Console::Impl {
    Format format{32, 0xff0000, 0xff00, 0xff, 0};
    bool open = false;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // the last copied frame, as the canvas takes it
};

void console_show_pixels(Console::Impl& console, const uint32_t* pixels, int width, int height, int pitch) {
    if (!console.open) throw DynamicError(Error("the console is not open"));
    if (width != console.width || height != console.height)
        throw DynamicError(Error("the surface does not match the console's size"));
    uint8_t* out = console.rgba.data();
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch / 4);
        for (int x = 0; x < width; ++x, out += 4) {
            out[0] = static_cast<uint8_t>(row[x] >> 16);
            out[1] = static_cast<uint8_t>(row[x] >> 8);
            out[2] = static_cast<uint8_t>(row[x]);
            out[3] = 255;
        }
    }
}

Console::Console() : impl_(std::make_unique<Impl>()) {}

Console::~Console() = default;

// A page has one way to show a frame: the options select nothing.
void Console::option(const std::string&) {}

void Console::open(const std::string& title, int width, int height, const Format&, int) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        throw DynamicError(Error("invalid console size"));
    impl_->width = width;
    impl_->height = height;
    impl_->rgba.assign(4 * static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    impl_->open = true;
    page_open_canvas(title.c_str(), width, height);
}

void Console::close() { impl_->open = false; }

const Format& Console::format() const { return impl_->format; }
int Console::width() const { return impl_->width; }
int Console::height() const { return impl_->height; }

bool Console::key() { return page_key_waiting() != 0; }

void Console::update() {
    if (!impl_->open) throw DynamicError(Error("the console is not open"));
    page_show_frame(impl_->rgba.data(), impl_->width, impl_->height);
}

}  // namespace ptc
