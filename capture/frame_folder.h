// Writing a capture's frames as numbered PNG files, a batch at a time, each
// frame of the batch on a thread of its own: PNG encoding is by far the
// slowest step of a folder capture.
//
// Contract: frames[0 .. count) hold frames first, first + 1, ... as
// width x height 0x00RRGGBB words; each goes to "<folder>/frameNNNNN.png".
// Errors: false, with the first failing file and its reason. Threads: starts
// and joins its own; the caller's buffers are only read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool write_png_batch(const std::string& folder, uint64_t first,
                     const std::vector<std::vector<uint32_t>>& frames, size_t count, int width, int height,
                     std::string* error);
