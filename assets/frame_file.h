// Writing one 320 x 200 frame of 0x00RRGGBB pixels to a file, in the format
// its name ends with: ".png" (8-bit RGB), ".ppm" (binary P6) or ".bin" (the
// pixels as little-endian 32-bit words, top row first).
//
// Errors: returns false, with a reason in *error, for another ending or when
// the file cannot be written in full. Threads: no state.
#pragma once

#include <cstdint>
#include <string>

enum class FrameFileKind { png, ppm, bin, unknown };

FrameFileKind frame_file_kind(const std::string& path);

bool write_frame_file(const std::string& path, const uint32_t* pixels, int width, int height,
                      std::string* error);
