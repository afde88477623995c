// Reading two neighbouring int32 fields, or four, of eight records at once
// (AVX2), without gather instructions: eight 8-byte or 16-byte loads and a
// transpose. Gathers
// are microcoded on some processors (about four times the cost of the loads
// they stand for); the loads and shuffles here are plain instructions.
//
// For the renderer's eight-at-a-time paths, compiled with target("avx2") and
// reached only where cpu_has_avx2() says so. No state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/cpu.h"

#ifdef FP_HAVE_AVX2_PATH
#include <immintrin.h>

// The two int32 fields at base + stride × index[j] and the one after it, for
// j = 0..7: first holds the first field of each record in lane j, second the
// second.
__attribute__((target("avx2"))) inline void load_pairs8(const int32_t* base, size_t stride,
                                                        const uint32_t* index, __m256i& first,
                                                        __m256i& second) {
    const auto pair = [&](int j) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + stride * index[j]));
    };
    // Lanes as [f0 s0 f1 s1 | f4 s4 f5 s5] and [f2 s2 f3 s3 | f6 s6 f7 s7].
    const __m256i q0 = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi64(pair(0), pair(1))),
                                               _mm_unpacklo_epi64(pair(4), pair(5)), 1);
    const __m256i q1 = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi64(pair(2), pair(3))),
                                               _mm_unpacklo_epi64(pair(6), pair(7)), 1);
    // [f0 f1 s0 s1 | f4 f5 s4 s5] and [f2 f3 s2 s3 | f6 f7 s6 s7].
    const __m256i s0 = _mm256_shuffle_epi32(q0, _MM_SHUFFLE(3, 1, 2, 0));
    const __m256i s1 = _mm256_shuffle_epi32(q1, _MM_SHUFFLE(3, 1, 2, 0));
    first = _mm256_unpacklo_epi64(s0, s1);
    second = _mm256_unpackhi_epi64(s0, s1);
}

// The four int32 fields at base + 4 × index[j], for j = 0..7, one vector
// per field with record j in lane j: eight 16-byte loads and a 4 × 4
// transpose in each half.
__attribute__((target("avx2"))) inline void load_quads8(const int32_t* base, const uint32_t* index,
                                                        __m256i (&field)[4]) {
    const auto record = [&](int j) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + 4 * static_cast<size_t>(index[j])));
    };
    __m256i t[4];
    for (int j = 0; j < 4; ++j)
        t[j] = _mm256_inserti128_si256(_mm256_castsi128_si256(record(j)), record(j + 4), 1);
    const __m256i u0 = _mm256_unpacklo_epi32(t[0], t[1]), u1 = _mm256_unpackhi_epi32(t[0], t[1]);
    const __m256i u2 = _mm256_unpacklo_epi32(t[2], t[3]), u3 = _mm256_unpackhi_epi32(t[2], t[3]);
    field[0] = _mm256_unpacklo_epi64(u0, u2);
    field[1] = _mm256_unpackhi_epi64(u0, u2);
    field[2] = _mm256_unpacklo_epi64(u1, u3);
    field[3] = _mm256_unpackhi_epi64(u1, u3);
}
#endif
