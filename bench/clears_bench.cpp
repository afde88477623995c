// The floor and the per-frame fixed costs: BM_FloorMemset (a memset of the
// 512,000 bytes of frame plus depth buffer, what any frame must at least
// cost), the surface clear, the depth clear, the background, and
// init_sine_table (once per run, timed for completeness).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "assets/frame_size.h"
#include "frame/background.h"
#include "platform/console/ptc.h"
#include "render/fixed_point.h"

namespace {

void BM_FloorMemset(benchmark::State& state) {
    auto bytes = std::make_unique<uint8_t[]>(2 * frame_pixels * sizeof(uint32_t));
    for (auto _ : state) {
        std::memset(bytes.get(), 0, 2 * frame_pixels * sizeof(uint32_t));
        // The pointer must escape, or the compiler may drop the memset.
        benchmark::DoNotOptimize(bytes.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 2 * frame_pixels * sizeof(uint32_t));
}
BENCHMARK(BM_FloorMemset);

void BM_SurfaceClear(benchmark::State& state) {
    ptc::Surface surface(frame_width, frame_height, ptc::Format(32, 0xff0000, 0xff00, 0xff, 0));
    for (auto _ : state) {
        surface.clear();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SurfaceClear);

void BM_DepthClear(benchmark::State& state) {
    auto depth_buffer = std::make_unique<uint32_t[]>(frame_pixels);
    for (auto _ : state) {
        std::memset(depth_buffer.get(), 0, frame_pixels * sizeof(uint32_t));
        benchmark::DoNotOptimize(depth_buffer.get());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DepthClear);

void BM_Background(benchmark::State& state) {
    auto frame = std::make_unique<uint32_t[]>(frame_pixels);
    int32_t layer_tick = 0;
    for (auto _ : state) {
        draw_background(frame.get(), 700, layer_tick++);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Background);

void BM_BackgroundReference(benchmark::State& state) {
    auto frame = std::make_unique<uint32_t[]>(frame_pixels);
    int32_t layer_tick = 0;
    for (auto _ : state) {
        draw_background_reference(frame.get(), 700, layer_tick++);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BackgroundReference);

void BM_InitSineTable(benchmark::State& state) {
    for (auto _ : state) {
        init_sine_table();
        benchmark::DoNotOptimize(sine_table);
    }
}
BENCHMARK(BM_InitSineTable);

}  // namespace
