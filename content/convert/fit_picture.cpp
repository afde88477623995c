// Area-averaging resampler: separable overlap weights, source rows streamed.
#include "content/convert/fit_picture.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct Tap {
    int target;
    double weight;  // the share of the target pixel this source pixel covers
};

// For each source pixel along one axis, the target pixels it overlaps.
std::vector<std::vector<Tap>> overlaps(int source, int target) {
    const double step = static_cast<double>(source) / target;  // source pixels per target pixel
    std::vector<std::vector<Tap>> taps(source);
    for (int s = 0; s < source; ++s) {
        const int first = static_cast<int>(std::floor(s / step));
        for (int t = std::max(first, 0); t < target; ++t) {
            const double low = std::max<double>(s, t * step), high = std::min<double>(s + 1, (t + 1) * step);
            if (high <= low) break;
            taps[s].push_back({t, (high - low) / step});
        }
    }
    return taps;
}

}  // namespace

std::vector<uint8_t> fit_picture(const std::vector<uint8_t>& rgba, int width, int height, int target_width,
                                 int target_height) {
    using Sum = std::array<double, 4>;  // alpha-weighted red, green, blue; alpha
    const auto columns = overlaps(width, target_width);
    const auto rows = overlaps(height, target_height);
    std::vector<Sum> sums(static_cast<size_t>(target_width) * target_height, Sum{});
    std::vector<Sum> row(target_width);
    for (int y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), Sum{});
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            const double alpha = p[3] / 255.0;
            for (const Tap& tap : columns[x]) {
                for (int c = 0; c < 3; ++c) row[tap.target][c] += tap.weight * alpha * p[c];
                row[tap.target][3] += tap.weight * alpha;
            }
        }
        for (const Tap& tap : rows[y])
            for (int x = 0; x < target_width; ++x)
                for (int c = 0; c < 4; ++c)
                    sums[static_cast<size_t>(tap.target) * target_width + x][c] += tap.weight * row[x][c];
    }
    std::vector<uint8_t> out(sums.size() * 4);
    for (size_t i = 0; i < sums.size(); ++i) {
        const double alpha = sums[i][3];
        for (int c = 0; c < 3; ++c)
            out[4 * i + c] =
                alpha > 0.0 ? static_cast<uint8_t>(std::clamp(std::lround(sums[i][c] / alpha), 0L, 255L)) : 0;
        out[4 * i + 3] = static_cast<uint8_t>(std::clamp(std::lround(alpha * 255.0), 0L, 255L));
    }
    return out;
}
