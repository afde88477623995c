// The XOR background pattern, drawn into the locked frame.
#include "driver/background.h"

#include "render/wrap.h"

namespace {

constexpr int32_t width = 320;
constexpr int32_t height = 200;

constexpr uint32_t grey(uint32_t v) { return background_level(v) * 0x010101u; }

}  // namespace

BackgroundOffsets background_offsets(int32_t music_start_tick, int32_t layer_tick) {
    if (music_start_tick == 0) return {0, 0};
    return {wrap::sar(wrap::neg(layer_tick), 1), wrap::sar(layer_tick, 1)};
}

// Only the low four bits of x + a and y + b matter, so the sums are taken in
// uint32_t (same low bits as the wrapped signed sums), and a row's pattern
// repeats every 16 columns: compute those 16 pixels once, then copy them.
void draw_background(uint32_t* frame, int32_t music_start_tick, int32_t layer_tick) {
    const BackgroundOffsets o = background_offsets(music_start_tick, layer_tick);
    const uint32_t a = static_cast<uint32_t>(o.a);
    const uint32_t b = static_cast<uint32_t>(o.b);
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t row_bits = static_cast<uint32_t>(y) + b;
        uint32_t cell[16];
        for (uint32_t x = 0; x < 16; ++x) cell[x] = grey(((x + a) ^ row_bits) & 15u);
        uint32_t* row = frame + y * width;
        for (int32_t x = 0; x < width; ++x) row[x] = cell[x & 15];
    }
}

void draw_background_reference(uint32_t* frame, int32_t music_start_tick, int32_t layer_tick) {
    const BackgroundOffsets o = background_offsets(music_start_tick, layer_tick);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const int32_t v = wrap::add(x, o.a) ^ wrap::add(y, o.b);
            frame[y * width + x] = grey(static_cast<uint32_t>(v & 15));
        }
    }
}
