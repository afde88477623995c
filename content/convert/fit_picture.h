// Scaling an RGBA picture to another size by area averaging: every target
// pixel is the mean of the source area it covers, each source pixel weighted
// by the share of it inside, colours weighted by alpha (so transparent pixels
// lend no colour to their neighbours). The aspect ratio is not kept.
//
// Contract: 8-bit RGBA, rows top first, both sizes at least 1x1. Memory is the
// target picture plus one row. Pure; any thread.
#pragma once

#include <cstdint>
#include <vector>

std::vector<uint8_t> fit_picture(const std::vector<uint8_t>& rgba, int width, int height, int target_width,
                                 int target_height);
