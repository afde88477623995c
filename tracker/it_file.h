// IT files: writing a Module as an IT file and reading one back.
//
// Contract:
// - write_it writes IT sample mode, or instrument mode when the module has
//   instruments, with uncompressed signed PCM. It refuses a
//   module that check_module refuses, or one that is not IT. Results are "" on
//   success, else one line saying why; `out` is then unspecified.
// - read_it reads IT files in sample or instrument mode with uncompressed mono
//   samples (what write_it writes and what most trackers write without
//   compression); it refuses compressed and stereo samples, the old (before
//   2.00) instrument format, and instruments with pitch-pan separation or
//   random volume or pan, which the model does not hold, and OpenMPT's MPTM
//   files (IT with OpenMPT's extensions), naming what they add. It never reads
//   outside the given bytes, whatever they hold.
// - The order list is stored with a closing "---" order, which read_it drops
//   again, so write/read round-trips the model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tracker/module.h"

namespace tracker {

std::string write_it(const Module& m, std::vector<uint8_t>& out);
std::string write_it_file(const Module& m, const std::string& path);

std::string read_it(const uint8_t* data, size_t size, Module& out);

// IT's volume-column byte for a cell's volume command, and back (-1 / false
// for values IT cannot hold).
int it_volume_byte(char command, uint8_t value);
bool it_volume_from_byte(uint8_t byte, char& command, uint8_t& value);

}  // namespace tracker
