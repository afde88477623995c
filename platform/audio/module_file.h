// Reading a module file for the library's file entry point: only a regular
// file is read (on Linux opened without blocking, so a FIFO that no one
// writes is refused rather than waited on), at most largest_music_bytes.
//
// Contract: any thread; nothing kept between calls. Gives AUDIO_OK with the
// bytes in out, or the error code (AUDIO_ERROR_FILE: not there, not a
// regular file, offset past its end or a failed read; AUDIO_ERROR_FORMAT:
// larger than the bound). Its Windows form is module_file_win32.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/audio_api.h"

// Larger module files are refused: no module comes near, and a sparse or
// mislabelled file of any size must not be read into memory.
constexpr uint64_t largest_music_bytes = uint64_t{256} << 20;

// How much of a file of `end` bytes to read from `offset`: `length` bytes or
// (0) to its end. AUDIO_OK, or the error code.
inline int part_to_read(uint64_t end, uint64_t offset, uint64_t length, uint64_t& size) {
    if (offset > end) return AUDIO_ERROR_FILE;
    size = end - offset;
    if (length != 0 && length < size) size = length;
    return size > largest_music_bytes ? AUDIO_ERROR_FORMAT : AUDIO_OK;
}

// `length` bytes (0: all) of the file at `path` from `offset`.
int read_module_file(const char* path, uint64_t offset, uint64_t length, std::vector<unsigned char>& out);
