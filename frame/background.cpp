// The XOR background pattern, drawn into the locked frame.
#include "frame/background.h"

#include <cstring>

#include "assets/frame_size.h"
#include "render/cpu.h"
#include "render/wrap.h"

BackgroundOffsets background_offsets(int32_t music_start_tick, int32_t layer_tick) {
    if (music_start_tick == 0) return {0, 0};
    return {wrap::sar(wrap::neg(layer_tick), 1), wrap::sar(layer_tick, 1)};
}

namespace {

constexpr uint32_t grey(uint32_t v) { return background_level(v) * 0x010101u; }

// Only the low four bits of x + dx and y + dy matter, so the sums are taken in
// uint32_t (same low bits as the wrapped signed sums), and the grey is chosen
// without branches so the row loop vectorises. Rows 16 apart are the same:
// the first 16 frame rows are made, then the frame so far is copied below
// itself, doubling each time (four large copies, which the C library does
// with its fast string moves, instead of a copy per row or a copy loop).
FP_INLINE void fill_background(uint32_t* frame, uint32_t dx, uint32_t dy) {
    constexpr int32_t block_rows = 16;
    for (uint32_t r = 0; r < block_rows; ++r) {
        const uint32_t pattern_row = (r + dy) & 15u;
        uint32_t* row = frame + r * frame_width;
        for (uint32_t x = 0; x < frame_width; ++x) {
            const uint32_t v = ((x + dx) ^ pattern_row) & 15u;
            row[x] = (v >= 8 ? 0xffffffu : 0u) | (v == 7 ? 0x070707u : 0u);
        }
    }
    for (int32_t done = block_rows; done < frame_height; done *= 2) {
        const int32_t rows = frame_height - done < done ? frame_height - done : done;
        std::memcpy(frame + done * frame_width, frame, sizeof(uint32_t) * frame_width * rows);
    }
}

void fill_background_default(uint32_t* frame, uint32_t dx, uint32_t dy) { fill_background(frame, dx, dy); }

#ifdef FP_HAVE_AVX2_PATH
// The same loop compiled for AVX2 (eight pixels a step), chosen at run time
// where the machine has it.
__attribute__((target("avx2"))) void fill_background_avx2(uint32_t* frame, uint32_t dx, uint32_t dy) {
    fill_background(frame, dx, dy);
}
#endif

}  // namespace

void draw_background(uint32_t* frame, int32_t music_start_tick, int32_t layer_tick) {
    const BackgroundOffsets o = background_offsets(music_start_tick, layer_tick);
    const uint32_t dx = static_cast<uint32_t>(o.dx);
    const uint32_t dy = static_cast<uint32_t>(o.dy);
#ifdef FP_HAVE_AVX2_PATH
    if (avx2_enabled()) return fill_background_avx2(frame, dx, dy);
#endif
    fill_background_default(frame, dx, dy);
}

void draw_background_reference(uint32_t* frame, int32_t music_start_tick, int32_t layer_tick) {
    const BackgroundOffsets o = background_offsets(music_start_tick, layer_tick);
    for (int32_t y = 0; y < frame_height; ++y) {
        for (int32_t x = 0; x < frame_width; ++x) {
            const int32_t v = wrap::add(x, o.dx) ^ wrap::add(y, o.dy);
            frame[y * frame_width + x] = grey(static_cast<uint32_t>(v & 15));
        }
    }
}
