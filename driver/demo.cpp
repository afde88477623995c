// Start-up, the frame loop and shutdown of the demo, in one straight line.
#include "driver/demo.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "driver/background.h"
#include "music/audio_library.h"
#include "platform/console/ptc.h"
#include "render/fixed_point.h"

namespace {

constexpr int32_t width = 320;
constexpr int32_t height = 200;

}  // namespace

int run_demo(bool windowed) {
    try {
        // Declared in order of creation, so leaving this block (normally or
        // by a DynamicError) destroys the surface, timer, format and console
        // in reverse order before the error is reported.
        ptc::Console console;
        ptc::Format format(32, 0xff0000, 0xff00, 0xff, 0);
        ptc::Timer timer;

        init_sine_table();
        auto depth_buffer = std::make_unique<uint32_t[]>(width * height);

        console.option("DirectX");
        console.option(windowed ? "windowed output" : "default output");
        console.open("You can resize this window!", width, height, format, 0);
        if (console.format().bits() == 8) {
            throw ptc::DynamicError(ptc::Error(
                "You need support for more than 256 colors!\nTry changing Windows Screen Properties."));
        }
        ptc::Surface surface(console.width(), console.height(), format);

        // Ends the process (exit code 4, no file left) when the library cannot be had.
        load_audio_library();
        [[maybe_unused]] const uint32_t music = start_music();  // 0: no module, no sound

        timer.start();

        while (!console.key()) {
            surface.clear();
            std::memset(depth_buffer.get(), 0, sizeof(uint32_t) * width * height);
            uint32_t* pixels = surface.lock();
            draw_background(pixels, 0, 0);
            surface.unlock();
            surface.copy(console);
            console.update();
        }

        audio_entry_points.BASS_Free();
        unload_audio_library();
        console.close();
        return 0;
    } catch (const ptc::DynamicError& e) {
        close_audio_library();  // the music may have started: stop it, delete its file
        e.error().report();
        return display_error_exit_code;
    } catch (const std::bad_alloc&) {
        close_audio_library();
        std::fprintf(stderr, "out of memory\n");
        return display_error_exit_code;
    }
}
