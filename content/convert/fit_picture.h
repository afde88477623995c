// Scaling an RGBA picture to another size by area averaging: every target
// pixel is the mean of the source area it covers, each source pixel weighted
// by the share of it inside, colours weighted by alpha (so transparent pixels
// lend no colour to their neighbours). fit_picture stretches (the aspect
// ratio is not kept); fit_picture_as can instead crop the picture's middle
// to the target's shape, or scale it whole into the target and pad the rest
// with transparent pixels.
//
// Contract: 8-bit RGBA, rows top first, both sizes at least 1x1. Memory is the
// target picture plus one row. Pure; any thread.
#pragma once

#include <cstdint>
#include <vector>

std::vector<uint8_t> fit_picture(const std::vector<uint8_t>& rgba, int width, int height, int target_width,
                                 int target_height);

enum class FitMode : uint8_t { stretch, crop, pad };

bool parse_fit_mode(const char* text, FitMode& mode);
std::vector<uint8_t> fit_picture_as(FitMode mode, const std::vector<uint8_t>& rgba, int width, int height,
                                    int target_width, int target_height);
// How much stretching changes the shape: the larger of the two aspect ratios
// over the smaller (1: the same shape).
double aspect_change(int width, int height, int target_width, int target_height);
