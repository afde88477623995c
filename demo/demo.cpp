// Start-up, the frame loop and shutdown of the demo, in one straight line.
#include "demo/demo.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "demo/audio_library.h"
#include "demo/frame_loop.h"
#include "frame/frame_core.h"
#include "platform/console/ptc.h"
#include "platform/os/executable_path.h"
#include "render/fixed_point.h"

namespace {

int run_demo_on(FrameCore& core, bool windowed) {
    try {
        // Declared in order of creation, so leaving this block (normally or
        // by a DynamicError) destroys the surface, timer, format and console
        // in reverse order before the error is reported.
        ptc::Console console;
        ptc::Format format(32, 0xff0000, 0xff00, 0xff, 0);
        ptc::Timer timer;

        // A refused image or scene ends the program before any window opens.
        const std::string data = demo_data_folder(executable_folder());
        if (const int code = load_frame_images(core, data); code != 0) return code;
        init_sine_table();
        make_depth_buffer(core);
        if (const int code = load_frame_scene(core, data); code != 0) return code;

        console.option("DirectX");
        console.option(windowed ? "windowed output" : "default output");
        console.open("You can resize this window!", frame_width, frame_height, format, 0);
        if (console.format().bits() == 8) {
            throw ptc::DynamicError(ptc::Error(
                "You need support for more than 256 colors!\nTry changing Windows Screen Properties."));
        }
        ptc::Surface surface(console.width(), console.height(), format);

        // Ends the process (exit code 4, no file left) when the library cannot be had.
        load_audio_library();
        // The folder's own song, else the one the program carries. A song
        // file the library refuses ends the process (exit code 4).
        const uint32_t music = start_music(find_song_file(data));  // 0: no module, no sound
        FrameLoop loop{&console, &surface, &timer,       audio_entry_points.BASS_ChannelGetPosition,
                       music,    &core,    FrameClocks{}};

        timer.start();

        while (frame_loop_step(loop)) {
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

}  // namespace

int run_demo(bool windowed) {
    FrameCore core{};
    const int code = run_demo_on(core, windowed);
    close_frame_core(core);
    return code;
}
