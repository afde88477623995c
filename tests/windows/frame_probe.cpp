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
#include "frame/frame_core.h"
#include "render/wrap.h"

namespace {

// One frame from freshly loaded data, like one run of the Linux tool.
bool write_frame(const std::string& data, const FrameClocks& clocks, const std::string& out) {
    FrameCore core{};
    if (open_frame_core(core, data) != 0) return false;
    auto pixels = std::make_unique<uint32_t[]>(frame_pixels);
    compose_frame(core, clocks, pixels.get());
    close_frame_core(core);
    std::FILE* f = std::fopen(out.c_str(), "wb");
    bool ok = f != nullptr && std::fwrite(pixels.get(), sizeof(uint32_t), frame_pixels, f) == frame_pixels;
    if (f != nullptr) ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6 || (argc - 3) % 3 != 0) {
        std::fputs("usage: frame_probe DATA_DIR OUT_PREFIX TICK POSITION START_TICK...\n", stderr);
        return 2;
    }
    for (int i = 3, n = 0; i < argc; i += 3, ++n) {
        FrameClocks clocks{};
        clocks.tick = static_cast<int32_t>(std::strtoll(argv[i], nullptr, 0));
        clocks.music_position = static_cast<uint32_t>(std::strtoull(argv[i + 1], nullptr, 0));
        clocks.music_start_tick = static_cast<int32_t>(std::strtoll(argv[i + 2], nullptr, 0));
        clocks.layer_tick = wrap::sub(clocks.tick, clocks.music_start_tick);
        const std::string out = std::string(argv[2]) + std::to_string(n) + ".bin";
        if (!write_frame(argv[1], clocks, out)) {
            std::fprintf(stderr, "frame_probe: cannot make %s\n", out.c_str());
            return 1;
        }
    }
    return 0;
}
