// The nearest-neighbour upscale: a column table, one pass per frame row, and
// a copy for every further output row that shows the same frame row.
#include "platform/console/scale.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The frame coordinate under the centre of output cell i of n: the floor of
// (i + 1/2) * size / n.
int source_of(int i, int n, int size) {
    return static_cast<int>((2 * static_cast<int64_t>(i) + 1) * size / (2 * static_cast<int64_t>(n)));
}

// Each of n frame pixels k times in a row: the whole-factor case (a window
// at a multiple of 320 pixels wide), with fixed inner counts the compiler
// unrolls.
template <int k>
void repeat_each_by(uint32_t* out, const uint32_t* src, int n) {
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < k; ++j) out[k * i + j] = src[i];
}

void repeat_each(uint32_t* out, const uint32_t* src, int n, int k) {
    switch (k) {
        case 1:
            std::memcpy(out, src, sizeof(uint32_t) * static_cast<size_t>(n));
            return;
        case 2:
            return repeat_each_by<2>(out, src, n);
        case 3:
            return repeat_each_by<3>(out, src, n);
        case 4:
            return repeat_each_by<4>(out, src, n);
        default:
            for (int i = 0; i < n; ++i)
                std::fill(out + static_cast<size_t>(k) * i, out + static_cast<size_t>(k) * (i + 1), src[i]);
    }
}

}  // namespace

void scale_nearest(const uint32_t* frame, int frame_w, int frame_h, uint32_t* out, int out_w, int out_h,
                   int out_pitch, const Rect& dest) {
    const int x0 = std::clamp(dest.x, 0, out_w), x1 = std::clamp(dest.x + dest.w, 0, out_w);
    const int y0 = std::clamp(dest.y, 0, out_h), y1 = std::clamp(dest.y + dest.h, 0, out_h);
    const size_t row_bytes = sizeof(uint32_t) * static_cast<size_t>(out_w);
    if (x0 >= x1 || y0 >= y1) {
        for (int y = 0; y < out_h; ++y) std::memset(out + static_cast<size_t>(y) * out_pitch, 0, row_bytes);
        return;
    }
    // Whole factors (exact: the centre rule gives frame column x / k) when the
    // frame's rectangle lies wholly inside the output.
    const bool inside = x0 == dest.x && x1 == dest.x + dest.w;
    const int factor = inside && dest.w % frame_w == 0 ? dest.w / frame_w : 0;
    std::vector<int> column(static_cast<size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x) column[x - x0] = source_of(x - dest.x, dest.w, frame_w);

    int last_source = -1;
    const uint32_t* last_row = nullptr;
    for (int y = 0; y < out_h; ++y) {
        uint32_t* row = out + static_cast<size_t>(y) * out_pitch;
        if (y < y0 || y >= y1) {
            std::memset(row, 0, row_bytes);
            continue;
        }
        const int source = source_of(y - dest.y, dest.h, frame_h);
        if (source == last_source) {
            std::memcpy(row, last_row, row_bytes);
            continue;
        }
        const uint32_t* src = frame + static_cast<size_t>(source) * frame_w;
        std::fill(row, row + x0, 0u);
        if (factor > 0)
            repeat_each(row + x0, src, frame_w, factor);
        else
            for (int x = x0; x < x1; ++x) row[x] = src[column[x - x0]];
        std::fill(row + x1, row + out_w, 0u);
        last_source = source;
        last_row = row;
    }
}
