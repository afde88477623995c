// Test helper: libopenmpt as the listener of the composed song.
#include "tests/content/song/listen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>

#include "content/song/arrange.h"
#include "tracker/it_file.h"

std::vector<uint8_t> it_bytes(const tracker::Module& m) {
    std::vector<uint8_t> bytes;
    std::string problem = tracker::write_it(m, bytes);
    // An empty string means success. EXPECT records a failure but lets the function return
    // whatever bytes there are.
    EXPECT_EQ(problem, "");
    return bytes;
}

std::vector<uint8_t> composed_song() {
    tracker::Module m;
    std::string problem = song::arrange(song::fixed_point_song(), m);
    EXPECT_EQ(problem, "");
    return it_bytes(m);
}

Rendering render(const std::vector<uint8_t>& bytes) {
    Rendering r;
    std::ostringstream log;
    openmpt::module mod(bytes, log);
    r.log = log.str();
    mod.ctl_set_integer("dither", 0);
    // One repeat lets playback run on past the last order; with none it would stop there and the
    // jump back could not be seen.
    mod.set_repeat_count(1);
    constexpr size_t block = 480;
    std::vector<float> l(block), rr(block);
    bool ended = false;
    for (;;) {
        // Read before rendering, so each block is labelled with the order at its start.
        int order = mod.get_current_order();
        if (order == mod.get_num_orders() - 1) ended = true;
        // Leaving the last order after reaching it is the loop. Breaking before the read keeps the
        // second pass out of the result.
        if (ended && order != mod.get_num_orders() - 1) {
            r.looped = true;
            r.came_back_to = order;
            break;
        }
        size_t got = mod.read(48000, block, l.data(), rr.data());
        // The cap of 600 seconds ends a render that never leaves its last order.
        if (got == 0 || r.left.size() > 48000u * 600) break;
        r.left.insert(r.left.end(), l.begin(), l.begin() + got);
        r.right.insert(r.right.end(), rr.begin(), rr.begin() + got);
        r.order.push_back(order);
    }
    return r;
}

double pitch_hz(const std::vector<float>& x, double rate, double low_hz, double high_hz) {
    int shortest = static_cast<int>(rate / high_hz), longest = static_cast<int>(rate / low_hz) + 1;
    // Leaves room for lag longest + 1, which the interpolation may read; `x` must be longer than
    // that. The same n for every lag keeps the sums comparable.
    size_t n = x.size() - longest - 1;
    auto correlation = [&](int lag) {
        double s = 0;
        for (size_t i = 0; i < n; ++i) s += x[i] * x[i + lag];
        return s;
    };
    int best = shortest;
    double best_value = -1e300;
    for (int lag = shortest; lag <= longest; ++lag) {
        double c = correlation(lag);
        if (c > best_value) best = lag, best_value = c;
    }
    // Parabolic interpolation around the peak for a fraction of a frame.
    double a = correlation(best - 1), b = best_value, c = correlation(best + 1);
    // Sums 8, 10, 9 give -1 / -6, about 0.17 of a frame towards the larger neighbour. Whole lags
    // are too coarse: 880 Hz has a period of 54.5 frames, and lag 55 alone would read 872.7 Hz.
    double offset = (a - c) / (2 * (a - 2 * b + c));
    return rate / (best + offset);
}
