// BM_Frame: the whole frame function on the demo's real data, over 70 clock
// settings spread evenly before and after the music's start; BM_Layers and
// BM_LayersReference: the three layers alone. Compare with BM_FloorMemset
// (512,000 bytes) from the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "frame/demo_data.h"
#include "frame/frame_core.h"
#include "frame/layers.h"
#include "render/fixed_point.h"
#include "render/wrap.h"

namespace {

// 35 frames before the start (order 0) and 35 after it, 20 ticks apart, the
// later ones walking through orders 1..8 and the row bit.
std::vector<FrameClocks> spread_clocks() {
    constexpr int32_t start = 700;
    std::vector<FrameClocks> clocks;
    for (int i = 0; i < 70; ++i) {
        FrameClocks c{};
        c.tick = 20 * i;
        if (c.tick >= start) {
            c.music_start_tick = start;
            c.music_position = (static_cast<uint32_t>(i) << 16) | static_cast<uint32_t>(1 + i % 8);
        }
        c.layer_tick = wrap::sub(c.tick, c.music_start_tick);
        clocks.push_back(c);
    }
    return clocks;
}

void BM_Frame(benchmark::State& state) {
    FrameCore core{};
    if (open_frame_core(core, FP_DATA_DIR) != 0) {
        state.SkipWithError("the demo's data files are not in " FP_DATA_DIR " (build the data first)");
        return;
    }
    const std::vector<FrameClocks> clocks = spread_clocks();
    auto pixels = std::make_unique<uint32_t[]>(frame_pixels);
    size_t next = 0;
    for (auto _ : state) {
        compose_frame(core, clocks[next], pixels.get());
        benchmark::ClobberMemory();
        next = next + 1 == clocks.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
    close_frame_core(core);
}
BENCHMARK(BM_Frame);

// The layers alone over the same clocks, fast and plain form: their share of
// the frame.
template <auto draw>
void BM_LayersOf(benchmark::State& state) {
    init_sine_table();
    LayerImages images{};
    if (load_layer_images(FP_DATA_DIR, images) != 0) {
        state.SkipWithError("the demo's images are not in " FP_DATA_DIR " (build the data first)");
        return;
    }
    const std::vector<FrameClocks> clocks = spread_clocks();
    auto frame = std::make_unique<uint32_t[]>(frame_pixels);
    size_t next = 0;
    for (auto _ : state) {
        const FrameClocks& c = clocks[next];
        draw(frame.get(), images.title, images.scroller, images.credits, c.tick, c.music_start_tick,
             c.layer_tick);
        benchmark::ClobberMemory();
        next = next + 1 == clocks.size() ? 0 : next + 1;
    }
    free_layer_images(images);
}
void BM_Layers(benchmark::State& state) { BM_LayersOf<draw_layers>(state); }
void BM_LayersReference(benchmark::State& state) { BM_LayersOf<draw_layers_reference>(state); }
BENCHMARK(BM_Layers);
BENCHMARK(BM_LayersReference);

}  // namespace
