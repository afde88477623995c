// Eight truncating int32 divisions at once (AVX2), for the renderer's
// eight-at-a-time paths; compiled with target("avx2") and reached only where
// avx2_enabled() says so. No state.
//
// divide8 goes through doubles: both operands convert exactly and a
// non-integer quotient lies at least 1/|d| from an integer, far beyond the
// rounding error, so truncation gives the exact quotient; the one quotient
// beyond int32, INT32_MIN / -1, converts to 0x80000000, the wrapped result.
// A lane whose divisor is 0 gives an unspecified value.
#pragma once

#include "render/cpu.h"

#ifdef FP_HAVE_AVX2_PATH
#include <immintrin.h>

__attribute__((target("avx2"))) inline __m128i divide4(__m128i a, __m128i d) {
    return _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(a), _mm256_cvtepi32_pd(d)));
}

__attribute__((target("avx2"))) inline __m256i divide8(__m256i a, __m256i d) {
    const __m128i lo = divide4(_mm256_castsi256_si128(a), _mm256_castsi256_si128(d));
    const __m128i hi = divide4(_mm256_extracti128_si256(a, 1), _mm256_extracti128_si256(d, 1));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// The same quotient in single precision, exact when |a| and |d| are below
// 2^24: both convert exactly, an integer quotient is then exact, and a
// non-integer one (at least 1/|d| from any integer) is rounded by less than
// |a / d| 2^-24 < 1/|d|, so it neither reaches nor crosses an integer.
// Eight lanes per division instead of four.
__attribute__((target("avx2"))) inline __m256i divide8_small(__m256i a, __m256i d) {
    return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(a), _mm256_cvtepi32_ps(d)));
}
#endif
