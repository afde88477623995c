// The Windows build's frame check: composes the demo's frame for each given
// set of clocks, as `fixedpoint-tools frame --out F.bin` does on Linux, and
// writes it as raw little-endian words, so the two can be compared byte for
// byte.
//   frame_probe DATA_DIR OUT_PREFIX TICK POSITION START_TICK [TICK POSITION START_TICK]...
// writes OUT_PREFIX0.bin, OUT_PREFIX1.bin, ... Exit 0, or 1 on any failure.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "frame/clock.h"
#include "frame/compose_frame.h"
#include "frame/demo_data.h"
#include "platform/console/ptc.h"
#include "render/fixed_point.h"
#include "render/wrap.h"

namespace {

// One frame from freshly loaded data, like one run of the Linux tool.
bool write_frame(const std::string& data, const FrameClocks& clocks, const std::string& out) {
    LayerImages images{};
    Scene scene{};
    if (load_layer_images(data, images) != 0) return false;
    if (load_demo_scene(data, scene) != 0) {
        free_layer_images(images);
        return false;
    }
    const ptc::Format format(32, 0xff0000, 0xff00, 0xff, 0);
    ptc::Surface surface(frame_width, frame_height, format);
    auto depth_buffer = std::make_unique<uint32_t[]>(frame_pixels);
    compose_frame(surface, depth_buffer.get(), scene, images, clocks);
    std::FILE* f = std::fopen(out.c_str(), "wb");
    const uint32_t* pixels = surface.lock();
    bool ok = f != nullptr && std::fwrite(pixels, sizeof *pixels, frame_pixels, f) == frame_pixels;
    surface.unlock();
    if (f != nullptr) ok = std::fclose(f) == 0 && ok;
    free_scene(scene);
    free_layer_images(images);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6 || (argc - 3) % 3 != 0) {
        std::fputs("usage: frame_probe DATA_DIR OUT_PREFIX TICK POSITION START_TICK...\n", stderr);
        return 2;
    }
    init_sine_table();
    for (int i = 3, n = 0; i < argc; i += 3, ++n) {
        FrameClocks clocks{};
        clocks.tick = static_cast<int32_t>(std::strtoll(argv[i], nullptr, 0));
        clocks.music_position = static_cast<uint32_t>(std::strtoull(argv[i + 1], nullptr, 0));
        clocks.music_start_tick = static_cast<int32_t>(std::strtoll(argv[i + 2], nullptr, 0));
        clocks.layer_tick = wrap::sub(clocks.tick, clocks.music_start_tick);
        const std::string out = std::string(argv[2]) + std::to_string(n) + ".bin";
        try {
            if (!write_frame(argv[1], clocks, out)) {
                std::fprintf(stderr, "frame_probe: cannot make %s\n", out.c_str());
                return 1;
            }
        } catch (const ptc::DynamicError& e) {
            std::fprintf(stderr, "frame_probe: %s\n", e.error().message().c_str());
            return 1;
        }
    }
    return 0;
}
