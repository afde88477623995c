// The demo on a web page: the native program's start-up, then one pass of
// the frame loop for each animation frame the page asks for. The page script
// (platform/web/page.js) calls these functions; the music plays in the page,
// which is the clock step's source of the heard position.
//
// Contract: fp_web_open once, and only after it gave 0 the others;
// fp_web_begin starts a run (timer and clocks from zero), fp_web_frame runs
// one pass and gives 0 when a key ended the run or a display error was
// reported. Returns of fp_web_open: 0, or the native program's exit codes
// (2 scene refused, 3 image refused, 1 display error or no memory), with
// the reason printed first.
// Threads: the page's main thread.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

#include "demo/demo.h"
#include "demo/frame_loop.h"
#include "frame/frame_core.h"
#include "platform/console/ptc.h"
#include "render/fixed_point.h"
#include "render/wrap.h"

// clang-format off
EM_JS(uint32_t, page_music_position, (uint32_t handle), {
    return Module.fpMusicPosition(handle) >>> 0;
});
// clang-format on

namespace {

// The page plays one song; its handle is never 0.
constexpr uint32_t page_music = 1;

// Lives as long as the page.
struct WebDemo {
    ptc::Console console;
    ptc::Format format{32, 0xff0000, 0xff00, 0xff, 0};
    ptc::Timer timer;
    FrameCore core{};
    std::unique_ptr<ptc::Surface> surface;
    std::unique_ptr<uint32_t[]> composed;  // fp_web_compose's frame, apart from the display's
    FrameLoop loop{};
};

WebDemo* demo = nullptr;

int open_demo() {
    demo = new WebDemo;
    if (const int code = load_frame_images(demo->core, ""); code != 0) return code;
    init_sine_table();
    make_depth_buffer(demo->core);
    if (const int code = load_frame_scene(demo->core, ""); code != 0) return code;
    demo->console.option("DirectX");
    demo->console.option("windowed output");
    demo->console.open("You can resize this window!", frame_width, frame_height, demo->format, 0);
    demo->surface =
        std::make_unique<ptc::Surface>(demo->console.width(), demo->console.height(), demo->format);
    demo->composed = std::make_unique<uint32_t[]>(frame_pixels);
    demo->loop = FrameLoop{&demo->console, demo->surface.get(), &demo->timer, page_music_position,
                           page_music,     &demo->core,         FrameClocks{}};
    // The still frame until the start: the frame of tick 0.
    begin_frame(demo->core);
    draw_frame(demo->core, FrameClocks{}, demo->surface->lock());
    demo->surface->unlock();
    demo->surface->copy(demo->console);
    demo->console.update();
    return 0;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int fp_web_open() {
    try {
        return open_demo();
    } catch (const ptc::DynamicError& e) {
        e.error().report();
        return display_error_exit_code;
    } catch (const std::bad_alloc&) {
        std::printf("out of memory\n");
        return display_error_exit_code;
    }
}

EMSCRIPTEN_KEEPALIVE void fp_web_begin() {
    demo->loop.clocks = FrameClocks{};
    demo->timer.start();
}

EMSCRIPTEN_KEEPALIVE int fp_web_frame() {
    try {
        return frame_loop_step(demo->loop) ? 1 : 0;
    } catch (const ptc::DynamicError& e) {
        e.error().report();
        return 0;
    }
}

// The music position the latest frame read.
EMSCRIPTEN_KEEPALIVE uint32_t fp_web_position() { return demo->loop.clocks.music_position; }

// The frame for these clocks, as the frame tool composes it (the display is
// left alone): its frame_pixels pixels stay valid until the next call.
EMSCRIPTEN_KEEPALIVE const uint32_t* fp_web_compose(int32_t tick, uint32_t position, int32_t start_tick) {
    const FrameClocks clocks{tick, position, start_tick, wrap::sub(tick, start_tick)};
    compose_frame(demo->core, clocks, demo->composed.get());
    return demo->composed.get();
}

}  // extern "C"
