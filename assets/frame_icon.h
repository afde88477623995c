// An icon from a frame: the frame's centre square (its height by its height),
// resized to size by size with bilinear filtering, so the desktop's icon shows
// what the demo draws.
//
// Contract: frame holds width x height pixels 0x00RRGGBB, width >= height > 0;
// size > 0. Returns size x size pixels in the same format. Pure function.
#pragma once

#include <cstdint>
#include <vector>

std::vector<uint32_t> frame_icon(const uint32_t* frame, int width, int height, int size);
