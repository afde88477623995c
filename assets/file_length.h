// The length of an open file, measured by seeking to its end and back.
//
// Contract: file_length() leaves the stream positioned at its start. It
// returns the length in bytes, or -1 when the stream cannot seek or report
// its position, or when the length does not fit a signed 32-bit count (the
// loaders read files of at most 2 GiB - 1 bytes). Not thread-safe for one
// stream; different streams may be measured at once.
#pragma once

#include <cstdint>
#include <cstdio>

int32_t file_length(std::FILE* stream);
