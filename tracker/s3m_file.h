// S3M files: writing a Module as an S3M file and reading one back.
//
// Contract:
// - write_s3m writes the module as an S3M file of format version 2 (unsigned
//   samples) with its channel settings and a pan table, the "created with"
//   version and the master volume as the model holds them. It refuses a module
//   that check_module refuses or that is not S3M, and volumes or speeds a
//   file cannot hold. Results are "" on success, else one line saying why.
// - read_s3m reads S3M files with PCM samples, 8- or 16-bit, mono or stereo,
//   signed or unsigned, unpacked, and AdLib melody instruments; it refuses
//   AdLib drums and channels,
//   packed samples, and a file cut short (a header, order list, pointer,
//   pattern or sample outside the file). It keeps what libopenmpt plays where
//   the file says something else: a volume above 64 as 64, a C5 speed of 0 as
//   8363, loops as libopenmpt cuts them. It never reads outside the given
//   bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tracker/module.h"

namespace tracker {

std::string write_s3m(const Module& m, std::vector<uint8_t>& out);
std::string write_s3m_file(const Module& m, const std::string& path);

std::string read_s3m(const uint8_t* data, size_t size, Module& out);

// True when the bytes carry the S3M signature ("SCRM" at 44, type 0x10).
bool looks_like_s3m(const uint8_t* data, size_t size);

}  // namespace tracker
