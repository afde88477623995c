// Exact truncating 32-bit division without a divide instruction, for the
// small positive divisors the rasterizer meets (row counts, span lengths).
//
// Contract: divide(a, d) == wrap::div(a, d) for every int32 a and d.
// Divisors 1..divide_table_size take a table of 64-bit reciprocals
// (ceil(2^63 / d)): floor(|a| * r / 2^63) is floor(|a| / d) for every
// |a| < 2^32, so the quotient is exact, the sign restored afterwards
// (truncation toward zero). Other divisors fall back to wrap::div.
// The table is a constant built at compile time; safe from any thread.
#pragma once

#include <array>
#include <cstdint>

#include "render/wrap.h"

namespace divide_detail {

inline constexpr uint32_t table_size = 1024;

constexpr std::array<uint64_t, table_size + 1> make_reciprocals() {
    std::array<uint64_t, table_size + 1> r{};
    for (uint32_t d = 1; d <= table_size; ++d) r[d] = ((uint64_t{1} << 63) + d - 1) / d;
    return r;
}

inline constexpr std::array<uint64_t, table_size + 1> reciprocals = make_reciprocals();

}  // namespace divide_detail

inline constexpr uint32_t divide_table_size = divide_detail::table_size;

// floor(u / d) for d in 1..divide_table_size, any u < 2^32.
inline uint32_t divide_unsigned_small(uint32_t u, uint32_t d) {
    const unsigned __int128 product = static_cast<unsigned __int128>(divide_detail::reciprocals[d]) * u;
    return static_cast<uint32_t>(product >> 63);
}

// A divisor prepared once for several divisions (an edge's three steps).
struct Divisor {
    int32_t d;
    uint64_t reciprocal;  // 0 when d is outside the table
};

inline Divisor divisor(int32_t d) {
    const bool small = static_cast<uint32_t>(d) - 1u < divide_table_size;
    return {d, small ? divide_detail::reciprocals[static_cast<uint32_t>(d)] : 0};
}

inline int32_t divide(int32_t a, const Divisor& d) {
    if (d.reciprocal == 0) return wrap::div(a, d.d);
    // Truncation toward zero: divide the magnitude, then restore the sign.
    const uint32_t sign = static_cast<uint32_t>(a >> 31);  // 0 or all ones
    const uint32_t magnitude = (static_cast<uint32_t>(a) ^ sign) - sign;
    const unsigned __int128 product = static_cast<unsigned __int128>(d.reciprocal) * magnitude;
    const uint32_t q = static_cast<uint32_t>(product >> 63);
    return static_cast<int32_t>((q ^ sign) - sign);
}

inline int32_t divide(int32_t a, int32_t d) { return divide(a, divisor(d)); }
