// Gathering two neighbouring int32 fields of eight records at once (AVX2).
//
// For the renderer's eight-at-a-time paths, compiled with target("avx2") and
// reached only where cpu_has_avx2() says so. No state.
#pragma once

#include "render/cpu.h"

#ifdef FP_HAVE_AVX2_PATH
#include <immintrin.h>

// The two int32 fields at byte offset index × Scale from base, for each of the
// eight indices: two 64-bit gathers of the pairs (half the elements of
// gathering the fields apart), then split into the first and second field.
template <int Scale>
__attribute__((target("avx2"))) inline void gather_pairs8(const void* base, __m256i index, __m256i& first,
                                                          __m256i& second) {
    const long long* const pairs = static_cast<const long long*>(base);
    const __m256i split = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256i low = _mm256_permutevar8x32_epi32(
        _mm256_i32gather_epi64(pairs, _mm256_castsi256_si128(index), Scale), split);
    const __m256i high = _mm256_permutevar8x32_epi32(
        _mm256_i32gather_epi64(pairs, _mm256_extracti128_si256(index, 1), Scale), split);
    first = _mm256_permute2x128_si256(low, high, 0x20);
    second = _mm256_permute2x128_si256(low, high, 0x31);
}
#endif
