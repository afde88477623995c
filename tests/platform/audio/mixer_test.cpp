// The mixer: rendering, handles, looping, and above all the heard position
// against libopenmpt's own timeline of the module.
#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/mixer.h"
#include "tests/support/placeholder_music.h"

namespace {

constexpr int rate = 44100;

// The output frame at which each order first sounds, as libopenmpt itself
// reports it when rendering one frame at a time.
std::vector<uint64_t> order_start_frames(const std::vector<uint8_t>& image, int orders) {
    openmpt_module* m =
        openmpt_module_create_from_memory2(image.data(), image.size(), openmpt_log_func_silent, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(m, nullptr);
    std::vector<uint64_t> starts(orders, 0);
    int16_t frame[2];
    int seen = 0;
    for (uint64_t f = 0; seen < orders - 1 && openmpt_module_read_interleaved_stereo(m, rate, 1, frame) == 1;
         ++f) {
        if (openmpt_module_get_current_order(m) == seen + 1) starts[++seen] = f;
    }
    openmpt_module_destroy(m);
    return starts;
}

int64_t ns_of_frames(double frames) { return std::llround(frames * 1e9 / rate); }

struct DeviceCase {
    const char* name;
    uint64_t buffer;
    uint64_t latency;
    int64_t late_ns;  // every callback this much behind its due time
};

class HeardPosition : public testing::TestWithParam<DeviceCase> {};

// A simulated device plays frame f at time f / rate. The callback for the
// chunk starting at frame A runs when the device still has `latency` frames
// queued, at (A - latency) / rate, plus its lateness. Reading the position
// every 0.5 ms, each order change must show within 20 ms of when the first
// frame of that order is heard.
TEST_P(HeardPosition, OrderChangesFollowTheModulesTimeline) {
    const DeviceCase& c = GetParam();
    const int orders = 5;
    std::vector<uint8_t> image = placeholder_music_image(orders, 8);
    std::vector<uint64_t> starts = order_start_frames(image, orders);
    ASSERT_GT(starts[orders - 1], 0u);

    audio::Mixer mixer;
    mixer.rate = rate;
    mixer.latency_frames = c.latency;
    uint32_t h = audio::mixer_load(mixer, image.data(), image.size(), audio::music_flag_loop);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(audio::mixer_play(mixer, h));

    std::vector<int16_t> out(c.buffer * 2);
    std::vector<int64_t> seen_ns(orders, -1);
    uint64_t next_chunk = 0;
    const int64_t end_ns = ns_of_frames(static_cast<double>(starts[orders - 1]) + 0.5 * rate);
    for (int64_t t = 0; t < end_ns; t += 500000) {
        while (true) {
            int64_t due = ns_of_frames(static_cast<double>(next_chunk) - static_cast<double>(c.latency));
            if (due + c.late_ns > t) break;
            audio::mixer_render(mixer, out.data(), c.buffer, due + c.late_ns);
            next_chunk += c.buffer;
        }
        uint32_t order = audio::mixer_position(mixer, h, t) & 0xFFFF;
        if (order < static_cast<uint32_t>(orders) && seen_ns[order] < 0) seen_ns[order] = t;
    }
    for (int k = 1; k < orders; ++k) {
        int64_t heard_ns = ns_of_frames(static_cast<double>(starts[k]));
        EXPECT_NEAR(static_cast<double>(seen_ns[k]), static_cast<double>(heard_ns), 20e6) << "order " << k;
    }
    audio::mixer_free(mixer);
}

INSTANTIATE_TEST_SUITE_P(Devices, HeardPosition,
                         testing::Values(DeviceCase{"sink", 512, 0, 0}, DeviceCase{"device", 512, 512, 0},
                                         DeviceCase{"deep_queue", 1024, 2048, 0},
                                         DeviceCase{"late_callbacks", 512, 512, 3000000},
                                         DeviceCase{"small_buffer", 64, 128, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The output clock alone: the frame heard is the latest chunk's first frame
// plus the time since its hand-over, less what is queued; it never runs past
// the chunk (a stalled output holds) and never below the stream's start.
TEST(Mixer, HeardFrameFromTheLatestHandOver) {
    struct Case {
        uint64_t latency;
        uint64_t chunks_before;  // 512-frame chunks handed over before the latest
        double elapsed_frames;   // since the latest hand-over
        uint64_t expected;
    } cases[] = {
        {0, 0, 0, 0},     {0, 3, 100, 1636}, {512, 3, 100, 1124}, {512, 0, 100, 0},
        {512, 0, 600, 0}, {0, 3, 520, 2048}, {0, 3, 44100, 2048}, {2048, 9, 44100, 3072},
    };
    for (const Case& c : cases) {
        audio::Mixer mixer;
        mixer.latency_frames = c.latency;
        std::vector<int16_t> out(512 * 2);
        for (uint64_t i = 0; i <= c.chunks_before; ++i) audio::mixer_render(mixer, out.data(), 512, 1000);
        EXPECT_EQ(audio::mixer_heard_frame(mixer, 1000 + ns_of_frames(c.elapsed_frames)), c.expected)
            << "latency " << c.latency << ", " << c.chunks_before << " chunks, " << c.elapsed_frames
            << " frames on";
    }
    EXPECT_EQ(audio::mixer_heard_frame(audio::Mixer{}, 5000000000), 0u) << "nothing handed over yet";
}

std::vector<int16_t> render(const std::vector<uint8_t>& image, uint32_t flags, size_t frames) {
    audio::Mixer mixer;
    uint32_t h = audio::mixer_load(mixer, image.data(), image.size(), flags);
    EXPECT_TRUE(audio::mixer_play(mixer, h));
    std::vector<int16_t> out(frames * 2);
    for (size_t done = 0; done < frames; done += 500) {
        audio::mixer_render(mixer, out.data() + done * 2, std::min<size_t>(500, frames - done), 0);
    }
    audio::mixer_free(mixer);
    return out;
}

TEST(Mixer, TheSameModuleAlwaysGivesTheSameSamples) {
    std::vector<uint8_t> image = placeholder_music_image(2, 8);
    std::vector<int16_t> a = render(image, audio::music_flag_ramp | audio::music_flag_loop, rate);
    std::vector<int16_t> b = render(image, audio::music_flag_ramp | audio::music_flag_loop, rate);
    EXPECT_EQ(a, b);
    int peak = 0;
    for (int16_t s : a) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 1000) << "the music is silent";
}

TEST(Mixer, HandlesAndPositionsBeforeAndAfterPlaying) {
    std::vector<uint8_t> image = placeholder_music_image(1, 16);
    audio::Mixer mixer;
    const uint8_t junk[64] = {1, 2, 3};
    EXPECT_EQ(audio::mixer_load(mixer, junk, sizeof junk, 0), 0u);
    EXPECT_EQ(audio::mixer_load(mixer, nullptr, 0, 0), 0u);
    uint32_t a = audio::mixer_load(mixer, image.data(), image.size(), 0);
    uint32_t b = audio::mixer_load(mixer, image.data(), image.size(), 0);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(audio::mixer_position(mixer, 0, 0), audio::no_position);
    EXPECT_EQ(audio::mixer_position(mixer, b + 1, 0), audio::no_position);
    EXPECT_FALSE(audio::mixer_play(mixer, 0));
    EXPECT_EQ(audio::mixer_position(mixer, a, 0), 0u) << "loaded, not played: the start";

    // b starts with the second chunk, at frame 1024: 60 ms per row from there.
    std::vector<int16_t> out(1024 * 2);
    audio::mixer_render(mixer, out.data(), 1024, 0);
    ASSERT_TRUE(audio::mixer_play(mixer, b));
    uint64_t frame = 1024;
    for (; frame < 1024 + rate / 2; frame += 1024)
        audio::mixer_render(mixer, out.data(), 1024, ns_of_frames(frame));
    EXPECT_EQ(audio::mixer_position(mixer, a, ns_of_frames(frame)), 0u) << "a never played";
    uint32_t row = audio::mixer_position(mixer, b, ns_of_frames(frame)) >> 16;
    EXPECT_EQ(row, static_cast<uint32_t>((frame - 1024) / (placeholder_row_seconds * rate)));
    audio::mixer_free(mixer);
}

// Two orders of 8 rows: 0.96 s of song, played for 1.8 s. Without the loop flag the music ends,
// goes silent and keeps its last position; with it the song starts again.
TEST(Mixer, SongEndStopsOrLoops) {
    std::vector<uint8_t> image = placeholder_music_image(2, 8);
    for (uint32_t flags : {0u, static_cast<uint32_t>(audio::music_flag_loop)}) {
        audio::Mixer mixer;
        uint32_t h = audio::mixer_load(mixer, image.data(), image.size(), flags);
        ASSERT_TRUE(audio::mixer_play(mixer, h));
        std::vector<int16_t> out(1000 * 2);
        std::vector<uint32_t> orders;
        for (int i = 0; i < 80; ++i) {  // 1.8 s
            audio::mixer_render(mixer, out.data(), 1000, ns_of_frames(i * 1000.0));
            uint32_t order = audio::mixer_position(mixer, h, ns_of_frames(i * 1000.0 + 999)) & 0xFFFF;
            if (orders.empty() || orders.back() != order) orders.push_back(order);
        }
        const audio::Music* m = audio::mixer_find(mixer, h);
        if (flags == 0) {
            EXPECT_EQ(orders, (std::vector<uint32_t>{0, 1}));
            EXPECT_FALSE(m->playing);
            EXPECT_EQ(out, std::vector<int16_t>(out.size(), 0)) << "silence after the end";
            ASSERT_TRUE(audio::mixer_play(mixer, h)) << "played again: from the start";
            audio::mixer_render(mixer, out.data(), 1000, ns_of_frames(80000));
            EXPECT_TRUE(m->playing);
            EXPECT_NE(out, std::vector<int16_t>(out.size(), 0));
            EXPECT_EQ(audio::mixer_position(mixer, h, ns_of_frames(80999)), 0u);
        } else {
            EXPECT_EQ(orders, (std::vector<uint32_t>{0, 1, 0, 1}));
            EXPECT_TRUE(m->playing);
        }
        audio::mixer_free(mixer);
    }
}

}  // namespace
