// The sine table, filled once from double-precision sines.
#include "render/fixed_point.h"

#include <cmath>

int32_t sine_table[1024];

void init_sine_table() {
    // 2π/1024 as the nearest double; sin() of it is exact enough that every
    // entry truncates the same way on any libm (the nearest products lie at
    // least 0.002 from an integer).
    const double step = 0.006135923151542565;
    for (int i = 0; i < 1024; ++i) {
        sine_table[i] = static_cast<int32_t>(std::sin(i * step) * 65534.0);
    }
}
