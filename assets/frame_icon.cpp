// Cutting and resizing a frame into an icon.
#include "assets/frame_icon.h"

#include <algorithm>
#include <cmath>

namespace {

// Where output pixel i's centre falls in a source of `from` pixels, as the
// lower of the two source pixels and the weight of the upper one.
struct Sample {
    int low;
    double weight;
};

Sample sample_at(int i, int from, int to) {
    const double at = std::clamp((i + 0.5) * from / to - 0.5, 0.0, from - 1.0);
    const int low = std::max(0, std::min(static_cast<int>(at), from - 2));
    return {low, at - low};
}

uint32_t mix(uint32_t a, uint32_t b, double weight) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double ca = (a >> shift) & 0xff, cb = (b >> shift) & 0xff;
        out |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * weight)) << shift;
    }
    return out;
}

}  // namespace

std::vector<uint32_t> frame_icon(const uint32_t* frame, int width, int height, int size) {
    const int side = height;
    const uint32_t* square = frame + (width - side) / 2;
    std::vector<uint32_t> icon(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        const Sample sy = sample_at(y, side, size);
        const uint32_t* row0 = square + static_cast<size_t>(sy.low) * width;
        const uint32_t* row1 = side > 1 ? row0 + width : row0;
        for (int x = 0; x < size; ++x) {
            const Sample sx = sample_at(x, side, size);
            const int x1 = side > 1 ? sx.low + 1 : sx.low;
            const uint32_t top = mix(row0[sx.low], row0[x1], sx.weight);
            const uint32_t bottom = mix(row1[sx.low], row1[x1], sx.weight);
            icon[static_cast<size_t>(y) * size + x] = mix(top, bottom, sy.weight);
        }
    }
    return icon;
}
