// Checks an MO3 file against its source module in libopenmpt, the decoder
// that plays it: both must load, report the same orders, patterns, rows and
// duration, and render the same PCM with the same order/row progression
// (44100 Hz stereo 16-bit, dither off, the whole song once).
//
// Contract: "" when they play alike, else one line saying where they part.
// Songs longer than an hour are refused as never ending. libopenmpt objects
// are made and freed inside; any thread. libopenmpt's log (its warnings, which
// quote names and bytes from the module) goes to standard error one message a
// line, every control byte of a message escaped (its line breaks too), so a
// crafted module can neither reach the terminal nor print lines that look
// like the tool's own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mo3 {

std::string verify_mo3(const std::vector<uint8_t>& source, const std::vector<uint8_t>& mo3_file);

// For an MO3 with lossy samples: "" when both load and reach the same orders
// and rows in the same blocks of the whole song, with `snr_db` the signal-to-
// noise ratio of the MO3's render against the source's; else one line.
std::string measure_lossy_mo3(const std::vector<uint8_t>& source, const std::vector<uint8_t>& mo3_file,
                              double& snr_db);

// The text with every control character but the line break written as \xHH:
// C0 controls, DEL, and the C1 controls in their UTF-8 form (C2 80..C2 9F).
// Other bytes, UTF-8 included, pass as they are.
std::string escape_control_characters(const std::string& text);

// The same with the line breaks escaped too: the text as one line.
std::string one_line(const std::string& text);

}  // namespace mo3
