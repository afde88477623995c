// One pass of the frame loop, shared by the native loop and the web page.
#include "demo/frame_loop.h"

#include "platform/console/ptc.h"

bool frame_loop_step(FrameLoop& loop) {
    if (loop.console->key()) return false;
    update_clock(loop.clocks, *loop.timer, loop.music_position, loop.music);
    begin_frame(*loop.core);
    draw_frame(*loop.core, loop.clocks, loop.surface->lock());
    loop.surface->unlock();
    loop.surface->copy(*loop.console);
    loop.console->update();
    return true;
}
