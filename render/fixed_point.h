// Fixed-point primitives: the angle unit, the sine table and fixmul.
//
// Angles are int32 in 1024ths of a turn; every lookup masks with & 1023, so
// any value is valid. The table's amplitude is 65534 (not 32767 or 65536):
// the renderer's magnitudes follow from it. fixmul is the 15-bit fixed-point
// product (32768 = 1.0) with a flooring shift.
//
// Contract: init_sine_table() fills the table once at start-up, before any
// reader; afterwards the table is read-only and may be read from any thread.
#pragma once

#include <cstdint>

extern int32_t sine_table[1024];

void init_sine_table();

inline int32_t cosine(int32_t angle) { return sine_table[(static_cast<uint32_t>(angle) + 256u) & 1023u]; }

inline int32_t sine(int32_t angle) { return sine_table[static_cast<uint32_t>(angle) & 1023u]; }

// The exact 64-bit product, floored by 2^15, low 32 bits kept.
inline int32_t fixmul(int32_t a, int32_t b) {
    const int64_t product = static_cast<int64_t>(a) * static_cast<int64_t>(b);
    return static_cast<int32_t>(product >> 15);
}
