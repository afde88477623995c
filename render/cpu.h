// What the processor offers beyond the baseline the program is compiled for.
//
// The product build targets plain x86-64 (no -march=native); the hot loops
// that gain from AVX2 are compiled a second time for it and chosen at run
// time with cpu_has_avx2(). Pure, cheap, safe from any thread and from static
// initialisers.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#define FP_HAVE_AVX2_PATH 1
inline bool cpu_has_avx2() {
    __builtin_cpu_init();  // needed when called before main, from a static initialiser
    return __builtin_cpu_supports("avx2");
}
#else
inline bool cpu_has_avx2() { return false; }
#endif
