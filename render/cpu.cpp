// The switch of the AVX2 paths.
#include "render/cpu.h"

bool cpu_detail::avx2_enabled = cpu_has_avx2();

bool use_avx2_paths(bool enable) {
    cpu_detail::avx2_enabled = enable && cpu_has_avx2();
    return cpu_detail::avx2_enabled;
}
