// Two's-complement 32-bit arithmetic without undefined behaviour.
//
// The renderer, the loaders and the animation compute in wrapping 32-bit
// integers: sums and products keep their low 32 bits, divisions truncate
// toward zero, right shifts of signed values floor. Written naively in C++,
// signed overflow is undefined, so every formula that can leave the int32
// range goes through these helpers. They compute in uint32_t or int64_t and
// convert back, which is defined (modular) since C++20.
//
// Contract: pure, inline, no state, safe from any thread.
#pragma once

#include <cstdint>

namespace wrap {

inline int32_t add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t sub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t mul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t neg(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }

// Left shift keeping the low 32 bits (shifting a negative int is fine in C++20,
// but overflow of the shifted value is not: do it unsigned).
inline int32_t shl(int32_t a, int n) { return static_cast<int32_t>(static_cast<uint32_t>(a) << n); }

// Arithmetic (flooring) right shift; defined for negative values since C++20.
inline int32_t sar(int32_t a, int n) { return a >> n; }

// Signed division truncating toward zero. The one case that overflows in
// hardware, INT32_MIN / -1, wraps to INT32_MIN; division by zero is the
// caller's to avoid and gives 0 here rather than trapping.
inline int32_t div(int32_t a, int32_t b) {
    if (b == 0) return 0;
    return static_cast<int32_t>(static_cast<int64_t>(a) / b);
}

}  // namespace wrap
