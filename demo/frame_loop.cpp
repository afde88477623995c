// One pass of the frame loop, shared by the native loop and the web page.
#include "demo/frame_loop.h"

#include "demo/update_clock.h"
#include "frame/compose_frame.h"
#include "platform/console/ptc.h"

bool frame_loop_step(FrameLoop& loop) {
    if (loop.console->key()) return false;
    update_clock(loop.clocks, *loop.timer, loop.music);
    compose_frame(*loop.surface, loop.depth, *loop.scene, *loop.images, loop.clocks);
    loop.surface->copy(*loop.console);
    loop.console->update();
    return true;
}
