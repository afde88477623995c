// MO3 files: a Module (IT, XM, S3M or MOD) written as a version 5 MO3 file,
// its music data LZ-compressed and each sample stored raw, delta-coded (plain
// or predicted, whichever is smallest), as a copy of an earlier sample, or
// (on request) as Ogg Vorbis.
//
// Contract:
// - write_mo3 refuses, with one line saying what, whatever mo3_music_data
//   refuses (see tracker/mo3/mo3_music.h); it then writes nothing. Results are
//   "" on success.
// - convert_to_mo3 reads an IT, XM, S3M or MOD file (told apart by its
//   magic), encodes it, and (with `verify`) plays the file and the MO3 in
//   libopenmpt and refuses when they differ in any sample
//   (tracker/mo3/mo3_verify.h); only then it writes the MO3 file and fills
//   `report`. With `vorbis` it proves the lossless MO3 so, then writes the
//   lossy one once its order/row trace is the source's, and measures it.
//   Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tracker/mo3/mo3_lz.h"
#include "tracker/module.h"

namespace mo3 {

enum class SampleChoice { raw, delta, prediction, smallest };

// The quality --vorbis takes when none is given: our song's MO3 at 6 is 31%
// of the lossless one's size at 25.8 dB SNR (at 3: 24%, 18.4 dB).
constexpr float default_vorbis_quality = 6;

struct Mo3Options {
    PackMode pack = PackMode::optimal;
    SampleChoice samples = SampleChoice::smallest;
    bool verify = true;  // convert_to_mo3: play both in libopenmpt and refuse if they differ
    // Lossy samples: each sample whose Ogg Vorbis stream at this quality
    // (-1..10) is smaller than its lossless block goes as Vorbis, sharing the
    // header pages of an earlier sample where they are the same.
    bool vorbis = false;
    float vorbis_quality = default_vorbis_quality;
};

struct Mo3Report {
    size_t music_bytes = 0;         // decompressed music data
    size_t packed_music_bytes = 0;  // as stored
    size_t sample_bytes = 0;        // all sample blocks
    size_t raw_sample_bytes = 0;    // the same samples as raw PCM
    size_t file_bytes = 0;
    int tracks = 0;
    int delta_samples = 0;           // delta-coded, plain or predicted
    int predicted_samples = 0;       // of those, predicted
    int copied_samples = 0;          // stored as a copy of an earlier sample with the same data
    int vorbis_samples = 0;          // stored as Ogg Vorbis
    int shared_headers = 0;          // of those, with the header pages of an earlier one
    double worst_sample_snr_db = 0;  // the Vorbis samples' lowest SNR against their frames
    int worst_sample = 0;            // 1-based, 0 for none
    // convert_to_mo3 with vorbis: the lossless MO3's size and the whole song's
    // SNR against the lossless render.
    size_t lossless_file_bytes = 0;
    double song_snr_db = 0;
};

std::string write_mo3(const tracker::Module& m, const Mo3Options& options, std::vector<uint8_t>& out,
                      Mo3Report* report = nullptr);

// Reads IT, XM, S3M or MOD bytes into a module.
std::string read_module(const uint8_t* data, size_t size, tracker::Module& out);

std::string convert_to_mo3(const std::string& in_path, const std::string& out_path, const Mo3Options& options,
                           Mo3Report& report);

}  // namespace mo3
