// MO3's lossy sample form: a sample as an Ogg Vorbis stream (libvorbis), and
// the decoder that measures what it keeps.
//
// Contract: vorbis_encode codes a sample's frames (8-bit ones scaled to
// 16-bit, stereo as two channels) at `rate` Hz and a quality of -1..10 (the
// scale of Vorbis's own tools), as one logical stream of fixed serial number,
// so the header pages of two samples with the same rate, channel count and
// quality are the same bytes. `header_bytes` is the size of those pages, which
// come first. The result is the same for the same input. vorbis_decode reads
// such a stream back to frames on the 16-bit scale (planar: all left, then all
// right); false when it is not one. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tracker/module.h"

namespace mo3 {

// The rate every sample is coded at. The player ignores a stream's rate (the
// sample's own speed sets its pitch), so one rate gives every sample the same
// header pages, which the MO3 stores once. Our song's samples play their middle
// C at 19 to 44 kHz; coded at 32 kHz its MO3 at quality 6 was 31% of the
// lossless size at 25.8 dB SNR, against 42% at 25.4 dB coded at each sample's
// own rate.
constexpr uint32_t vorbis_coding_rate = 32000;

struct VorbisStream {
    std::vector<uint8_t> bytes;
    size_t header_bytes = 0;
};

bool vorbis_encode(const tracker::Sample& s, uint32_t rate, float quality, VorbisStream& out);
bool vorbis_decode(const uint8_t* data, size_t size, std::vector<float>& out);

// The signal-to-noise ratio in dB of `coded` against `reference` (inf when
// they are equal, the 16-bit scale for both).
double snr_db(const std::vector<float>& reference, const std::vector<float>& coded);

}  // namespace mo3
