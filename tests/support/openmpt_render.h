// Test helper: loads module bytes in libopenmpt and renders the whole song
// (44100 Hz stereo 16-bit, dither off), keeping the order/row trace.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct OpenmptRender {
    bool loaded = false;
    std::string type, original_type;
    int orders = 0, patterns = 0, channels = 0, samples = 0, instruments = 0;
    double duration = 0;
    std::vector<int16_t> pcm;                // interleaved stereo
    std::vector<std::pair<int, int>> trace;  // (order, row) after each block
    std::vector<int> rows_per_pattern;
    std::string message;
    // libopenmpt's note and instrument of every cell, [pattern][row][channel]
    std::vector<std::vector<std::vector<std::pair<int, int>>>> notes;
};

OpenmptRender openmpt_render(const std::vector<uint8_t>& bytes, bool render = true);

// True when some rendered value is not zero.
bool has_sound(const OpenmptRender& r);
