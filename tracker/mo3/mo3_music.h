// The MO3 music data: a Module's song, patterns (as shared tracks),
// instruments and sample headers in the decompressed layout that MO3 files
// hold, before compression.
//
// Contract:
// - mo3_music_data builds the data for an IT (sample or instrument mode) or XM
//   module that check_module accepts. It refuses, with one line saying what and where,
//   anything the MO3 reader would play differently: effects that it folds into
//   the volume column of a cell whose volume column is empty (IT Gxx/Hxy/Xxx
//   with those values, Kxx/Lxx; XM 3xx/8xx with a low nibble 0, Cxx up to 64),
//   XM Rx0 and volume-column pan slide right 0, which libopenmpt plays
//   differently from an MO3,
//   effects without an MO3 form (XM I, J, M, N, O, Q, S, U, V, W, Y, Z and X
//   other than X1x/X2x), IT mix volumes that the MO3 header cannot hold,
//   IT random auto-vibrato (no two loads play it alike, so it cannot be checked),
//   and files whose tracker version (IT) or name (XM) makes libopenmpt apply
//   another tracker's quirks.
// - `codings` gives, per sample, how its data is stored: the sample header's
//   compression field and size follow it.
// - Pure function; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tracker/module.h"

namespace mo3 {

enum class SampleCoding { raw, delta, prediction };

struct SampleBlock {
    SampleCoding coding = SampleCoding::raw;
    std::vector<uint8_t> bytes;  // as stored after the music data
    int copy_of = -1;            // >= 0: an earlier sample with the same data; no bytes stored
};

struct MusicData {
    std::vector<uint8_t> bytes;
    int tracks = 0;
};

std::string mo3_music_data(const tracker::Module& m, const std::vector<SampleBlock>& samples, MusicData& out);

}  // namespace mo3
