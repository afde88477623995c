// Whole files in and out for the converters.
//
// write_file_bytes writes to a new file beside the target and renames it over
// the target only when every byte is written, so a failed write leaves
// neither a partial file nor the temporary one behind.
// Errors: false with a reason (from errno) in *error. Threads: no state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool read_file_bytes(const std::string& path, std::vector<uint8_t>& bytes, std::string* error);

bool write_file_bytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);
