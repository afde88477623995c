// The table division against plain truncating division.
#include "render/divide.h"

#include <gtest/gtest.h>

#include <random>

#include "render/wrap.h"

namespace {

TEST(Divide, MatchesTruncatingDivision) {
    // The lists hold INT32_MIN with -1 and a divisor of 0, both undefined for the built-in
    // operator, so wrap::div supplies the expected value.
    const int32_t numerators[] = {0,      1, -1, 7, -7, 65535, -65536, INT32_MAX, INT32_MIN, INT32_MIN + 1,
                                  1 << 30};
    const int32_t divisors[] = {1,    2,     3,         7,  255, 320, 1023,     1024,
                                1025, 65535, INT32_MAX, -1, -3,  0,   INT32_MIN};
    for (int32_t a : numerators)
        for (int32_t d : divisors) EXPECT_EQ(divide(a, d), wrap::div(a, d)) << a << " / " << d;
    std::mt19937 rng(99);
    for (int i = 0; i < 2000000; ++i) {
        const int32_t a = static_cast<int32_t>(rng());
        // Divisors run from 0 to divide_table_size + 7, which takes in both sides of the table's
        // end.
        const int32_t d = static_cast<int32_t>(rng() % (divide_table_size + 8));
        ASSERT_EQ(divide(a, d), wrap::div(a, d)) << a << " / " << d;
    }
}

TEST(Divide, EveryTableEntryAtTheWorstNumerators) {
    for (uint32_t d = 1; d <= divide_table_size; ++d) {
        // A quotient changes at multiples of d, so the numerators sit on such multiples and just
        // below them. For d = 7, 2 * d - 1 is 13 and must still give 1.
        for (uint32_t u : {0xffffffffu, 0x80000000u, 0x7fffffffu, d - 1, d, 2 * d - 1, 0xffffffffu / d * d,
                           0xffffffffu / d * d - 1}) {
            ASSERT_EQ(divide_unsigned_small(u, d), u / d) << u << " / " << d;
        }
    }
}

}  // namespace
