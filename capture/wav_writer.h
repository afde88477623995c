// Writing a WAV file of 16-bit stereo PCM as it is rendered: the header
// first with the sizes unknown, the samples appended, the sizes filled in at
// the end.
//
// Contract: false from any call once a write failed (error_number says
// why); the caller removes the file. A file of 4 GiB or more of samples is refused (the format's sizes are
// 32 bits). Threads: one writer per thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct WavWriter {
    std::FILE* file = nullptr;
    int rate = 44100;
    uint64_t frames = 0;  // stereo frames written
    bool failed = false;
    int error_number = 0;  // errno of the first failure; 0 for a file too long
};

bool open_wav(WavWriter& w, const std::string& path, int rate);
bool append_wav(WavWriter& w, const int16_t* samples, uint64_t frames);
// Fills in the sizes and closes the file; false when anything failed.
bool close_wav(WavWriter& w);
