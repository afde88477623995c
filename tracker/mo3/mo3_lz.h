// The MO3 music-data compression: LZ77 with an interleaved control-bit stream.
//
// Contract:
// - mo3_pack compresses `data` (at least 1 byte) into a stream that the MO3
//   decoder expands back to exactly `data`. Pack modes: literal_only (every
//   byte a literal, the safe fallback), greedy (longest match at each step) and
//   optimal (a shortest-path parse over the exact bit costs). No size limit
//   beyond memory: about 32 bytes of work space per input byte.
// - mo3_unpack expands `stream` until `size` bytes exist. It returns false for
//   a stream that ends early, a distance before the start, a length past the
//   end, or a reuse of the distance before one was set; `consumed` then says
//   nothing. On success `consumed` is the number of stream bytes read.
// - Pure functions, no global state; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mo3 {

enum class PackMode { literal_only, greedy, optimal };

std::vector<uint8_t> mo3_pack(const std::vector<uint8_t>& data, PackMode mode);

bool mo3_unpack(const uint8_t* stream, size_t stream_size, size_t size, std::vector<uint8_t>& out,
                size_t& consumed);

}  // namespace mo3
