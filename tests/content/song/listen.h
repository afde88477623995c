// Test helper: the composed song's bytes, and libopenmpt as the listener
// (loading with its log captured, rendering to float, measuring pitch).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tracker/module.h"

// The demo's song, arranged and written as IT bytes; fails the test on error.
std::vector<uint8_t> composed_song();
std::vector<uint8_t> it_bytes(const tracker::Module& m);

struct Rendering {
    std::string log;  // libopenmpt's messages while loading
    std::vector<float> left, right;
    std::vector<int> order;  // the order playing, per 10 ms block
    bool looped = false;     // the song went on after its last order
    int came_back_to = -1;   // the order it went on with
};

// Renders one pass of the song at 48000 Hz (dither off, no extra gain).
Rendering render(const std::vector<uint8_t>& bytes);

// The fundamental of `x` in Hz, by the autocorrelation peak between
// `low_hz` and `high_hz`.
double pitch_hz(const std::vector<float>& x, double rate, double low_hz, double high_hz);
