// The MO3 music data: a Module's song, patterns (as shared tracks),
// instruments and sample headers in the decompressed layout that MO3 files
// hold, before compression.
//
// Contract:
// - mo3_music_data builds the data for an IT (sample or instrument mode), XM,
//   MOD or S3M module that check_module accepts, as an MO3 of the module's own
//   type. It refuses, with one line saying what and where, anything the MO3
//   reader would play differently: effects that it folds into the volume
//   column of a cell whose volume column is empty (IT Gxx/Hxy/Xxx with those
//   values, Kxx/Lxx; XM 3xx/8xx with a low nibble 0, Cxx up to 64), XM Rx0
//   and volume-column pan slide right 0, S3M volume-column pan and the MOD
//   tremolo ramp waveform, which libopenmpt plays differently from an MO3,
//   effects without an MO3 form (XM I, J, M, N, O, Q, S, U, V, W, Y, Z and X
//   other than X1x/X2x), sample pre-amps (IT mix volume, a MOD's channel
//   count, an S3M's master volume) that the MO3 header cannot hold, IT random
//   auto-vibrato (no two loads play it alike, so it cannot be checked), files
//   whose tracker version (IT, S3M) or name (XM) makes libopenmpt apply
//   another tracker's quirks, and XM data after the samples other than
//   OpenMPT's (message, MIDI macros, names, mix plugins, property blocks).
// - Where libopenmpt reads a source's cells from the whole song (a MOD's
//   panning and breaks) or ignores them (a muted S3M channel), the tracks hold
//   what it plays.
// - `samples` gives, per sample, how its data is stored: the sample header's
//   compression field and size follow it.
// - Pure function; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tracker/module.h"

namespace mo3 {

// vorbis: an Ogg Vorbis stream with its own header pages; vorbis_shared: the
// audio pages only, the header pages taken from sample `header_from`.
enum class SampleCoding { raw, delta, prediction, adlib, vorbis, vorbis_shared };

struct SampleBlock {
    SampleCoding coding = SampleCoding::raw;
    std::vector<uint8_t> bytes;  // as stored after the music data
    int copy_of = -1;            // >= 0: an earlier sample with the same data; no bytes stored
    int header_from = -1;        // vorbis_shared: the sample whose stream starts with the header pages
    size_t header_bytes = 0;     // vorbis, vorbis_shared: the size of those header pages
};

struct MusicData {
    std::vector<uint8_t> bytes;
    int tracks = 0;
};

std::string mo3_music_data(const tracker::Module& m, const std::vector<SampleBlock>& samples, MusicData& out);

// True for a MOD that libopenmpt plays in ProTracker mode (an M.K. or M!K!
// song whose notes stay within the Amiga's three octaves), which no MO3 can
// ask for: such a song's MO3 plays alike only where it meets none of that
// mode's quirks.
bool plays_in_protracker_mode(const tracker::Module& m);

}  // namespace mo3
