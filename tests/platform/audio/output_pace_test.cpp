// The pace of the outputs that SDL clocks by whole milliseconds: the silent
// sink and SDL's disk recorder must consume their frames in real time, within
// 0.2% over 20 s (SDL alone runs them 1.6-5% fast). Labelled "pace": it takes
// the whole 20 s of real time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/audio/output.h"

namespace {

using Clock = std::chrono::steady_clock;

// Frames handed over, and when the first and the latest buffer were asked for.
struct Tally {
    uint64_t frames_before_latest = 0;
    uint64_t frames = 0;
    Clock::time_point first{}, latest{};
};

void count(void* user, Uint8* stream, int bytes) {
    auto& t = *static_cast<Tally*>(user);
    const Clock::time_point now = Clock::now();
    if (t.frames == 0) t.first = now;
    t.latest = now;
    t.frames_before_latest = t.frames;
    t.frames += static_cast<uint64_t>(bytes) / 4;
    std::memset(stream, 0, static_cast<size_t>(bytes));
}

// Seconds of audio consumed per second of real time, over `seconds`.
double pace(int device, int rate, int seconds) {
    Output out;
    Tally tally;
    EXPECT_TRUE(open_output(out, device, rate, count, &tally));
    start_output(out);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    lock_output(out);
    const Tally t = tally;
    unlock_output(out);
    close_output(out);
    // Buffers 1 .. n-1 were handed over between the first and the latest call.
    const double real = std::chrono::duration<double>(t.latest - t.first).count();
    const double p = static_cast<double>(t.frames_before_latest) / rate / real;
    std::printf("%d Hz: %.5f s of audio per second over %.3f s\n", rate, p, real);
    return p;
}

constexpr int seconds = 20;
constexpr double tolerance = 0.002;

TEST(OutputPace, SilentSinkKeepsRealTime) { EXPECT_NEAR(pace(0, 44100, seconds), 1.0, tolerance); }

TEST(OutputPace, DiskRecorderKeepsRealTime) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    EXPECT_NEAR(pace(-1, 48000, seconds), 1.0, tolerance);
}

}  // namespace
