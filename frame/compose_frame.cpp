// The frame function every front end composes its frames with.
#include "frame/compose_frame.h"

#include <cstring>

#include "frame/animation.h"
#include "frame/background.h"
#include "render/render_scene.h"

namespace {

// The box is half-open: x1 and y1 are the first column and row left alone, and an empty box clears
// nothing. A full-width box is contiguous in memory, so one memset does it; y0 = 50 and y1 = 60
// clear 10 * 320 entries.
void clear_box(uint32_t* entries, const FrameBox& b) {
    if (b.x0 >= b.x1 || b.y0 >= b.y1) return;
    if (b.x0 == 0 && b.x1 == frame_width) {
        std::memset(entries + b.y0 * frame_width, 0, sizeof(uint32_t) * frame_width * (b.y1 - b.y0));
        return;
    }
    for (int32_t y = b.y0; y < b.y1; ++y)
        std::memset(entries + y * frame_width + b.x0, 0, sizeof(uint32_t) * (b.x1 - b.x0));
}

}  // namespace

void clear_depth(DepthBuffer& depth) {
    clear_box(depth.entries, depth.written);
    depth.written = whole_frame;  // until the object is drawn, should anything throw
}

// The order is the stacking order: the background overwrites every pixel, the object goes over it
// and the layers over both. animate_scene must precede render_scene, or the object would be drawn
// with the previous frame's camera and light.
void draw_frame(uint32_t* pixels, DepthBuffer& depth, Scene& scene, const LayerImages& images,
                const FrameClocks& clocks) {
    draw_background(pixels, clocks.music_start_tick, clocks.layer_tick);
    animate_scene(scene, clocks.tick, clocks.music_position, clocks.music_start_tick);
    render_scene(scene, pixels, depth.entries, depth.written);
    draw_layers(pixels, images.title, images.scroller, images.credits, clocks.tick, clocks.music_start_tick,
                clocks.layer_tick);
}

void compose_frame(uint32_t* pixels, DepthBuffer& depth, Scene& scene, const LayerImages& images,
                   const FrameClocks& clocks) {
    clear_depth(depth);
    draw_frame(pixels, depth, scene, images, clocks);
}

void compose_frame(uint32_t* pixels, uint32_t* depth_buffer, Scene& scene, const LayerImages& images,
                   const FrameClocks& clocks) {
    // The box is local and lost on return, so this form clears everything on each call.
    DepthBuffer depth{depth_buffer, whole_frame};
    compose_frame(pixels, depth, scene, images, clocks);
}
