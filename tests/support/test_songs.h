// Test helper: small generated modules, IT, XM, MOD and S3M, that exercise
// the model's features (several channels, effects, volume column, 8- and 16-bit samples,
// looped and one-shot, XM instruments with envelopes and key-off).
#pragma once

#include <string>
#include <vector>

#include "tracker/module.h"

std::vector<int16_t> test_wave(int frames, bool sixteen_bit, int period, int shape);

struct TestSong {
    std::string name;
    tracker::Module module;
};

std::vector<TestSong> it_test_songs();
std::vector<TestSong> xm_test_songs();
std::vector<TestSong> mod_test_songs();  // 4, 6 and 8 channels
std::vector<TestSong> s3m_test_songs();  // 4 and 8 channels

// A song of random cells from everything the MO3 encoder carries (no order
// jumps, so it ends), with a volume-column entry wherever an effect needs one;
// an IT song of an even seed plays in instrument mode with random instruments.
tracker::Module random_song(tracker::Format format, uint32_t seed);
