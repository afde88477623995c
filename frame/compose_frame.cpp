// The frame function shared by the demo's loop and the frame tool.
#include "frame/compose_frame.h"

#include <cstring>

#include "frame/animation.h"
#include "frame/background.h"
#include "platform/console/ptc.h"
#include "render/render_scene.h"

void compose_frame(ptc::Surface& surface, uint32_t* depth_buffer, Scene& scene, const LayerImages& images,
                   const FrameClocks& clocks) {
    surface.clear();
    std::memset(depth_buffer, 0, sizeof(uint32_t) * frame_pixels);
    uint32_t* pixels = surface.lock();
    draw_background(pixels, clocks.music_start_tick, clocks.layer_tick);
    animate_scene(scene, clocks.tick, clocks.music_position, clocks.music_start_tick);
    render_scene(scene, pixels, depth_buffer);
    draw_layers(pixels, images.title, images.scroller, images.credits, clocks.tick, clocks.music_start_tick,
                clocks.layer_tick);
    surface.unlock();
}
