// What the processor offers beyond the baseline the program is compiled for,
// and the one switch of the AVX2 paths.
//
// The product build targets plain x86-64 (no -march=native); the hot loops
// that gain from AVX2 are compiled a second time for it (their AVX2 halves in
// *_avx2.cpp files) and chosen at run time with avx2_enabled(), which starts
// as cpu_has_avx2(). cpu_has_avx2() is pure, cheap and safe from any thread
// and from static initialisers; use_avx2_paths() is for tests and benchmarks
// and is not thread-safe: call it between frames.
#pragma once

// Forces inlining where the compiler's estimate would keep a call in a hot
// loop.
#define FP_INLINE inline __attribute__((always_inline))

#if defined(__x86_64__) || defined(__i386__)
#define FP_HAVE_AVX2_PATH 1
inline bool cpu_has_avx2() {
    __builtin_cpu_init();  // needed when called before main, from a static initialiser
    return __builtin_cpu_supports("avx2");
}
#else
inline bool cpu_has_avx2() { return false; }
#endif

namespace cpu_detail {
extern bool avx2_enabled;
}

inline bool avx2_enabled() { return cpu_detail::avx2_enabled; }

// Chooses the AVX2 paths (when the processor has them) or the portable ones
// for the renderer and the background; returns whether AVX2 is now in use.
bool use_avx2_paths(bool enable);
