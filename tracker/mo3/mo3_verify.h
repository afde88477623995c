// Checks an MO3 file against its source module in libopenmpt, the decoder
// that plays it: both must load, report the same orders, patterns, rows and
// duration, and render the same PCM with the same order/row progression
// (44100 Hz stereo 16-bit, dither off, the whole song once).
//
// Contract: "" when they play alike, else one line saying where they part.
// Songs longer than an hour are refused as never ending. libopenmpt objects
// are made and freed inside; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mo3 {

std::string verify_mo3(const std::vector<uint8_t>& source, const std::vector<uint8_t>& mo3_file);

}  // namespace mo3
