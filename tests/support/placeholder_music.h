// A small IT module that stands in for the demo's music until the composed
// one is built, and that the tests use as a module with known timing.
//
// Contract: pure; any thread. The module has `orders` orders, one pattern
// each, of `rows` rows at speed 3 and tempo 125 (60 ms per row): a square
// wave on one channel, a note every 4 rows, each pattern a different pitch.
#pragma once

#include <cstdint>
#include <vector>

#include "tracker/module.h"

constexpr double placeholder_row_seconds = 0.06;

tracker::Module make_placeholder_music(int orders, int rows);
// The module written as an IT file; empty if the writer refuses it.
std::vector<uint8_t> placeholder_music_image(int orders, int rows);
