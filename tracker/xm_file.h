// XM files: writing a Module as an XM file and reading one back.
//
// Contract:
// - write_xm refuses a module that check_module refuses or that is not XM,
//   and an instrument that maps some notes to a sample and others to none, or
//   that uses more than 16 samples (XM cannot say either). A sample used by
//   two instruments is written once for each. Results are "" on success, else
//   one line saying why.
// - read_xm reads XM 1.04 files with uncompressed (delta) sample data and
//   refuses stereo and packed samples. The module's samples are the
//   instruments' samples in file order; the bytes after the last sample are
//   kept as the module's `extensions` (write_xm writes them back). It never reads outside the given
//   bytes, whatever they hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tracker/module.h"

namespace tracker {

std::string write_xm(const Module& m, std::vector<uint8_t>& out);
std::string write_xm_file(const Module& m, const std::string& path);

std::string read_xm(const uint8_t* data, size_t size, Module& out);

// XM's volume-column byte for a cell's volume command, and back.
int xm_volume_byte(char command, uint8_t value);
bool xm_volume_from_byte(uint8_t byte, char& command, uint8_t& value);
// XM's effect number for an effect character ('0'..'9', 'A'..'Z'), and back.
int xm_effect_number(char effect);
char xm_effect_char(uint8_t number);

}  // namespace tracker
