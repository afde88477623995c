// MOD files: writing a Module as a 31-sample MOD file and reading one back.
//
// Contract:
// - write_mod writes the module's tag ("M.K.", "M!K!", "xCHN", "xxCH"),
//   31 sample headers (samples past the module's are empty), the order list,
//   the patterns and the signed 8-bit samples. It refuses a module that
//   check_module refuses or that is not MOD, and a loop a MOD file cannot hold
//   as libopenmpt reads it (odd frames, shorter than 4 frames). When patterns
//   follow the last one the orders name, the last hidden order entry names
//   the last pattern, so it is read back. Results are "" on success, else
//   one line saying why.
// - read_mod reads those tags, with 1..32 channels; it refuses other tags,
//   a song of 0 or more than 128 orders, loops past a sample's end and a file
//   cut short. It keeps what libopenmpt plays where the file says something
//   else: a period as its nearest note, a volume above 64 as 64, a loop as
//   libopenmpt reads the loop words. It never reads outside the given bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tracker/module.h"

namespace tracker {

std::string write_mod(const Module& m, std::vector<uint8_t>& out);
std::string write_mod_file(const Module& m, const std::string& path);

std::string read_mod(const uint8_t* data, size_t size, Module& out);

// True when the bytes carry one of the tags read_mod reads at offset 1080.
bool looks_like_mod(const uint8_t* data, size_t size);

}  // namespace tracker
