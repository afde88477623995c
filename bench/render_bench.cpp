// BM_RenderScene: the frame's depth and pixel clears and render_scene on the
// banana (build/data/banana.3dr; a generated smooth ellipsoid of 2964
// triangles when the file is not there) at 70 ticks spread over the demo's
// whole motion cycle. BM_Sphere/N: the same on spheres of about N triangles
// (1k to 1M) made by the scene writer at start-up. BM_LargeTriangleFill: the
// fill rate on a triangle of about 10,000 pixels that passes the depth test
// every time. The _Reference twins time the plain forms, the oracle the fast
// ones are held to. Compare with BM_FloorMemset (512,000 bytes, the two
// clears) from the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "assets/frame_size.h"
#include "bench/bench_scene.h"
#include "render/cpu.h"
#include "render/fixed_point.h"
#include "render/rasterizer.h"
#include "render/rasterizer_reference.h"
#include "render/render_scene.h"
#include "render/render_scene_reference.h"

namespace {

constexpr int32_t width = frame_width, height = frame_height;

template <void (*Render)(Scene&, uint32_t*, uint32_t*)>
void render_bench(benchmark::State& state, BenchScene& bench, const char* label) {
    auto pixels = std::make_unique<uint32_t[]>(frame_pixels);
    auto depth = std::make_unique<uint32_t[]>(frame_pixels);

    // Covered pixels over the 70 frames, for the pixel rate.
    uint64_t covered = 0;
    for (size_t i = 0; i < 70; ++i) {
        std::memset(depth.get(), 0, frame_pixels * 4);
        animate_like_demo(*bench.scene, spread_tick(i));
        Render(*bench.scene, pixels.get(), depth.get());
        for (size_t p = 0; p < frame_pixels; ++p) covered += depth[p] != 0;
    }

    size_t next = 0;
    for (auto _ : state) {
        std::memset(pixels.get(), 0, frame_pixels * 4);
        std::memset(depth.get(), 0, frame_pixels * 4);
        animate_like_demo(*bench.scene, spread_tick(next));
        Render(*bench.scene, pixels.get(), depth.get());
        benchmark::DoNotOptimize(pixels.get());
        benchmark::ClobberMemory();
        next = next + 1 == 70 ? 0 : next + 1;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["triangles"] = static_cast<double>(bench.triangles());
    state.counters["triangles_per_s"] =
        benchmark::Counter(frames * static_cast<double>(bench.triangles()), benchmark::Counter::kIsRate);
    state.counters["pixels_per_s"] =
        benchmark::Counter(frames * static_cast<double>(covered) / 70.0, benchmark::Counter::kIsRate);
    state.SetLabel(label);
}

template <void (*Render)(Scene&, uint32_t*, uint32_t*)>
void banana_bench(benchmark::State& state) {
    init_sine_table();
    BenchScene bench;
    render_bench<Render>(state, bench,
                         bench.from_file ? "banana.3dr" : "generated ellipsoid (no banana.3dr)");
}

void BM_RenderScene(benchmark::State& state) { banana_bench<render_scene>(state); }
void BM_RenderScene_Reference(benchmark::State& state) { banana_bench<render_scene_reference>(state); }
BENCHMARK(BM_RenderScene);
BENCHMARK(BM_RenderScene_Reference);

// Spheres of about range(0) triangles, written by the scene writer and read
// back by the loader at start-up: how the renderer scales with the mesh.
void BM_Sphere(benchmark::State& state) {
    init_sine_table();
    BenchScene bench(sphere_scene_file(static_cast<uint32_t>(state.range(0))));
    if (!bench.scene) {
        state.SkipWithError("the sphere scene did not load");
        return;
    }
    render_bench<render_scene>(state, bench, "sphere");
}
BENCHMARK(BM_Sphere)->Arg(1 << 10)->Arg(1 << 14)->Arg(1 << 18)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// A clockwise triangle of about 10,000 pixels with an intensity gradient;
// its key grows every call so that every pixel passes the depth test.
template <void (*Draw)(uint32_t*, uint32_t*, const ProjectedCorner*, const Light&, int32_t, int32_t)>
void fill_bench(benchmark::State& state) {
    auto pixels = std::make_unique<uint32_t[]>(frame_pixels);
    auto depth = std::make_unique<uint32_t[]>(frame_pixels);
    const Light light{0, 0, 0, 255, 220, 20};
    ProjectedCorner corners[3] = {{30, 20, 1, 40}, {210, 20, 1, 255}, {30, 131, 1, 120}};
    std::memset(depth.get(), 0, frame_pixels * 4);
    Draw(pixels.get(), depth.get(), corners, light, width, height);
    uint64_t area = 0;
    for (size_t p = 0; p < frame_pixels; ++p) area += depth[p] != 0;

    int32_t key = 1;
    for (auto _ : state) {
        key = key == INT32_MAX ? 1 : key + 1;
        for (ProjectedCorner& c : corners) c.inv_depth = key;
        Draw(pixels.get(), depth.get(), corners, light, width, height);
        benchmark::DoNotOptimize(pixels.get());
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = static_cast<double>(area);
    state.counters["pixels_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(area), benchmark::Counter::kIsRate);
}

void BM_LargeTriangleFill(benchmark::State& state) { fill_bench<draw_lit_triangle>(state); }
void BM_LargeTriangleFill_Portable(benchmark::State& state) {
    use_avx2_paths(false);
    fill_bench<draw_lit_triangle>(state);
    use_avx2_paths(true);
}
void BM_LargeTriangleFill_Reference(benchmark::State& state) {
    fill_bench<draw_lit_triangle_reference>(state);
}
BENCHMARK(BM_LargeTriangleFill);
BENCHMARK(BM_LargeTriangleFill_Portable);
BENCHMARK(BM_LargeTriangleFill_Reference);

}  // namespace
