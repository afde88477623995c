// The plain lit triangle rasterizer: facing test, ordering by row, edge walk
// with top and bottom clipping, and spans with the strict depth test.
#include "render/rasterizer_reference.h"

#include <algorithm>
#include <cstddef>

#include "render/wrap.h"

namespace {

// One edge of the walk: 16.16 x, plain depth key, 16.16 intensity, and what
// each adds per row.
struct Edge {
    int32_t x, key, intensity;
    int32_t x_step, key_step, intensity_step;
};

// rows must not be 0. Steps truncate toward zero: x from 10 to 13 over 2 rows gives 196608 / 2 =
// 98304, or 1.5 columns a row.
Edge make_edge(const ProjectedCorner& from, const ProjectedCorner& to, int32_t rows) {
    Edge e;
    e.x = wrap::shl(from.x, 16);
    e.key = from.inv_depth;
    e.intensity = wrap::shl(from.intensity, 16);
    e.x_step = wrap::div(wrap::sub(wrap::shl(to.x, 16), e.x), rows);
    e.key_step = wrap::div(wrap::sub(to.inv_depth, e.key), rows);
    e.intensity_step = wrap::div(wrap::sub(wrap::shl(to.intensity, 16), e.intensity), rows);
    return e;
}

// Under wrapping arithmetic one jump of n rows equals n single steps, so clipped rows leave the
// edge exactly where a full walk would.
void advance(Edge& e, int32_t rows) {
    e.x = wrap::add(e.x, wrap::mul(e.x_step, rows));
    e.key = wrap::add(e.key, wrap::mul(e.key_step, rows));
    e.intensity = wrap::add(e.intensity, wrap::mul(e.intensity_step, rows));
}

struct Colour {
    uint32_t red, green, blue;
};

// The top byte of the unsigned 32-bit product I x C, per channel.
uint32_t shade(int32_t intensity, const Colour& c) {
    const uint32_t i = static_cast<uint32_t>(intensity);
    // With intensity 255 << 16, a channel of 256 gives 255 and one of 128 gives 127; larger
    // products wrap before the shift.
    return ((i * c.red) >> 24) << 16 | ((i * c.green) >> 24) << 8 | ((i * c.blue) >> 24);
}

void draw_span(uint32_t* pixels, uint32_t* depth_buffer, size_t row_offset, const Edge& l, const Edge& r,
               int32_t width, const Colour& colour) {
    // +128: the span reaches the next column only within its last 1/512.
    int32_t right = wrap::sar(wrap::add(r.x, 128), 16);
    if (right <= 0) return;
    int32_t left = wrap::sar(l.x, 16);
    // Past this test n is the unclipped span length and at least 1. The steps are divided before
    // clipping, so they do not depend on the frame width.
    if (left >= right) return;
    const int32_t n = wrap::sub(right, left);
    const int32_t key_step = wrap::div(wrap::sub(r.key, l.key), n);
    const int32_t intensity_step = wrap::div(wrap::sub(r.intensity, l.intensity), n);
    int32_t key = l.key;
    int32_t intensity = l.intensity;
    right = std::min(right, width);
    // Columns left of the frame are stepped over, not drawn: left = -3 moves key and intensity on
    // by three steps.
    if (left < 0) {
        key = wrap::add(key, wrap::mul(key_step, wrap::neg(left)));
        intensity = wrap::add(intensity, wrap::mul(intensity_step, wrap::neg(left)));
        left = 0;
    }
    if (left >= right) return;
    for (int32_t x = left; x < right; ++x) {
        const size_t p = row_offset + static_cast<size_t>(x);
        // The larger key wins, compared as unsigned. An equal key keeps the earlier pixel, and a
        // key of 0 never draws.
        if (depth_buffer[p] < static_cast<uint32_t>(key)) {
            pixels[p] = shade(intensity, colour);
            depth_buffer[p] = static_cast<uint32_t>(key);
        }
        key = wrap::add(key, key_step);
        intensity = wrap::add(intensity, intensity_step);
    }
}

}  // namespace

void draw_lit_triangle_reference(uint32_t* pixels, uint32_t* depth_buffer, const ProjectedCorner* corners,
                                 const Light& light, int32_t width, int32_t height) {
    const Colour colour{light.red, light.green, light.blue};
    const ProjectedCorner& v0 = corners[0];
    const ProjectedCorner& v1 = corners[1];
    const ProjectedCorner& v2 = corners[2];

    // Facing: clockwise on screen (rows grow downward) has c > 0.
    const int32_t c = wrap::sub(wrap::mul(wrap::sub(v1.x, v0.x), wrap::sub(v2.y, v1.y)),
                                wrap::mul(wrap::sub(v2.x, v1.x), wrap::sub(v1.y, v0.y)));
    // Corners (0,0), (4,0), (0,4) give c = 16 and are drawn; the reverse order and zero area stop
    // here.
    if (c <= 0) return;

    // Order by row; on equal rows the earlier choice stands.
    const ProjectedCorner* first = v1.y < v0.y ? &v1 : &v0;
    const ProjectedCorner* other = v1.y < v0.y ? &v0 : &v1;
    const ProjectedCorner* top = first;
    const ProjectedCorner* rest = &v2;
    if (v2.y < first->y) {
        top = &v2;
        rest = first;
    }
    const ProjectedCorner* middle = other;
    const ProjectedCorner* bottom = rest;
    if (rest->y < other->y) {
        middle = rest;
        bottom = other;
    }
    const ProjectedCorner& t = *top;
    const ProjectedCorner& m = *middle;
    const ProjectedCorner& b = *bottom;

    // A top row equal to height passes here and is stopped by the y >= end test. The remaining
    // tests make htb nonzero and b.y at least 1.
    if (t.y > height || b.y <= 0 || b.y == t.y) return;

    const int32_t htb = wrap::sub(b.y, t.y);
    const int32_t htm = wrap::sub(m.y, t.y);
    const int32_t hmb = wrap::sub(b.y, m.y);
    const bool pointed = htm != 0;

    Edge left, right;
    bool short_on_left = false;
    int32_t remembered_x_step;
    if (pointed) {
        // s is negative when the middle corner lies left of the long edge: t (4,0), m (0,2), b
        // (4,4) give -8 - 8 = -16.
        const int32_t s = wrap::sub(wrap::mul(wrap::sub(m.x, t.x), hmb), wrap::mul(wrap::sub(b.x, m.x), htm));
        const Edge long_edge = make_edge(t, b, htb);
        const Edge short_edge = make_edge(t, m, htm);
        short_on_left = s < 0;
        left = short_on_left ? short_edge : long_edge;
        right = short_on_left ? long_edge : short_edge;
        remembered_x_step = long_edge.x_step;
    } else {
        // With a flat top both edges run the full height down to b, and the upper corner with the
        // smaller x starts the left one.
        const bool middle_first = m.x < t.x;
        left = make_edge(middle_first ? m : t, b, htb);
        right = make_edge(middle_first ? t : m, b, htb);
        remembered_x_step = left.x_step;
    }
    Edge& short_side = short_on_left ? left : right;

    const int32_t end = std::min(b.y, height);
    int32_t y = t.y;  // clipped to row 0 below, once the edges have followed
    if (pointed && m.y <= 0) {
        // The whole upper part is above the frame: jump to the middle row.
        advance(left, htm);
        advance(right, htm);
        const Edge lower = make_edge(m, b, hmb);
        // Only the steps change; the values stay as walked, truncation included. From column 0 to
        // 10 in 3 rows the edge reaches 3 x 218453 = 655359, one below 10 << 16, and restarting at
        // m would shift pixels.
        short_side.x_step = lower.x_step;
        short_side.key_step = lower.key_step;
        short_side.intensity_step = lower.intensity_step;
        y = m.y;
    }
    if (y < 0) {
        advance(left, wrap::neg(y));
        advance(right, wrap::neg(y));
        y = 0;
    }
    if (y >= end) return;

    size_t row_offset = static_cast<size_t>(y) * static_cast<size_t>(width);
    for (; y < end; ++y) {
        // The switch comes before the row is drawn, so row m.y uses the values already reached and
        // the new steps act from the next row.
        if (pointed && y == m.y) {
            const Edge lower = make_edge(m, b, hmb);
            short_side.key_step = lower.key_step;
            short_side.intensity_step = lower.intensity_step;
            // Below m the edges converge on b, so the left takes the greater step and the right
            // the smaller. In the example at s, long step 0 and lower step 131072 give left 131072
            // and right 0.
            left.x_step = std::max(remembered_x_step, lower.x_step);
            right.x_step = std::min(remembered_x_step, lower.x_step);
        }
        draw_span(pixels, depth_buffer, row_offset, left, right, width, colour);
        advance(left, 1);
        advance(right, 1);
        row_offset += static_cast<size_t>(width);
    }
}
