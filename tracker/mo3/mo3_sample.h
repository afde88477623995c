// MO3 sample data: raw PCM and the delta bit coding (plain or predicted) of
// mono 8- and 16-bit samples, with the decoder that checks the coding.
//
// Contract: pure functions over vectors. An 8-bit sample's frames are
// -128..127. delta_decode returns false when the bits run out before `frames`
// frames are decoded. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mo3 {

std::vector<uint8_t> raw_sample_bytes(const std::vector<int16_t>& pcm, bool sixteen_bit);

// `predict` false: each frame is coded against the previous one. True: against
// a prediction from the two previous frames and the last residual.
std::vector<uint8_t> delta_encode(const std::vector<int16_t>& pcm, bool sixteen_bit, bool predict = false);
bool delta_decode(const uint8_t* data, size_t size, size_t frames, bool sixteen_bit,
                  std::vector<int16_t>& out, bool predict = false);

}  // namespace mo3
