// The fast rasterizer's pieces shared by its portable half (rasterizer.cpp)
// and its AVX2 half (rasterizer_avx2.cpp): edges, spans, the one-triangle
// set-up and the row walk. Internal to the renderer; every function is
// inlined into its caller. No state.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "render/cpu.h"
#include "render/divide.h"
#include "render/scene.h"
#include "render/wrap.h"

namespace raster {

struct Colour {
    uint32_t red, green, blue;
};

struct Edge {
    int32_t x, key, intensity;
    int32_t x_step, key_step, intensity_step;
};

// An edge's three per-row steps from P to Q over the rows of `rows`.
FP_INLINE void set_steps(Edge& e, const ProjectedCorner& from, const ProjectedCorner& to,
                         const Divisor& rows) {
    // (Q << 16) - (P << 16) is (Q - P) << 16 in wrapping arithmetic.
    e.x_step = divide(wrap::shl(wrap::sub(to.x, from.x), 16), rows);
    e.key_step = divide(wrap::sub(to.inv_depth, from.inv_depth), rows);
    e.intensity_step = divide(wrap::shl(wrap::sub(to.intensity, from.intensity), 16), rows);
}

FP_INLINE void start_at(Edge& e, const ProjectedCorner& corner) {
    e.x = wrap::shl(corner.x, 16);
    e.key = corner.inv_depth;
    e.intensity = wrap::shl(corner.intensity, 16);
}

FP_INLINE void advance(Edge& e, int32_t rows) {
    e.x = wrap::add(e.x, wrap::mul(e.x_step, rows));
    e.key = wrap::add(e.key, wrap::mul(e.key_step, rows));
    e.intensity = wrap::add(e.intensity, wrap::mul(e.intensity_step, rows));
}

// The edge at its current values with another edge's three steps.
FP_INLINE Edge with_steps(Edge e, const Edge& steps) {
    e.x_step = steps.x_step;
    e.key_step = steps.key_step;
    e.intensity_step = steps.intensity_step;
    return e;
}

// A clipped span: columns [0, count) of the row pointers, key and intensity
// at the first column, and their per-pixel steps. Keys and intensities wrap,
// so they run as uint32_t.
struct Span {
    uint32_t* pixels;
    uint32_t* depth;
    int32_t count;
    uint32_t key, key_step;
    uint32_t intensity, intensity_step;
};

inline uint32_t shade(uint32_t i, const Colour& c) {
    return ((i * c.red) >> 24) << 16 | ((i * c.green) >> 24) << 8 | ((i * c.blue) >> 24);
}

// Fields are copied to locals first: the stores through uint32_t pointers
// could otherwise alias them and force reloads on every pixel.
FP_INLINE void fill_span_scalar(const Span& s, const Colour& c) {
    uint32_t* const pixels = s.pixels;
    uint32_t* const depth = s.depth;
    const int32_t count = s.count;
    const uint32_t key_step = s.key_step, intensity_step = s.intensity_step;
    const Colour colour = c;
    uint32_t key = s.key;
    uint32_t intensity = s.intensity;
    // A failing pixel stores into a local sink instead of the frame: the
    // selection of the target replaces a branch that mispredicts wherever
    // surfaces overlap.
    uint32_t sink[2];
    for (int32_t x = 0; x < count; ++x) {
        const bool nearer = depth[x] < key;
        uint32_t* const depth_to = nearer ? depth + x : &sink[0];
        uint32_t* const pixel_to = nearer ? pixels + x : &sink[1];
        *depth_to = key;
        *pixel_to = shade(intensity, colour);
        key += key_step;
        intensity += intensity_step;
    }
}

#ifdef FP_HAVE_AVX2_PATH
// Eight columns a step, for a count of eight or more; returns how many it
// filled (all of them).
int32_t fill_span_avx2(const Span& s, const Colour& c);
#endif

FP_INLINE void fill_span(uint32_t* pixels, uint32_t* depth, int32_t count, uint32_t key, uint32_t key_step,
                         uint32_t intensity, uint32_t intensity_step, const Colour& c) {
#ifdef FP_HAVE_AVX2_PATH
    if (count >= 8 && avx2_enabled()) {
        const int32_t done =
            fill_span_avx2({pixels, depth, count, key, key_step, intensity, intensity_step}, c);
        const uint32_t skipped = static_cast<uint32_t>(done);
        pixels += done;
        depth += done;
        count -= done;
        key += key_step * skipped;
        intensity += intensity_step * skipped;
    }
#endif
    fill_span_scalar({pixels, depth, count, key, key_step, intensity, intensity_step}, c);
}

// One row: left edge at (xl, kl, il), right edge at (xr, kr, ir), all
// wrapping 32-bit values.
FP_INLINE void draw_span(uint32_t* pixel_row, uint32_t* depth_row, uint32_t xl, uint32_t kl, uint32_t il,
                         uint32_t xr, uint32_t kr, uint32_t ir, int32_t width, const Colour& colour) {
    // +128: the span reaches the next column only within its last 1/512.
    const int32_t right = static_cast<int32_t>(xr + 128u) >> 16;
    const int32_t left = static_cast<int32_t>(xl) >> 16;
    // One test for the three ways a row is empty (right <= 0, left >= right,
    // nothing left after clipping): max(left, 0) < min(right, width) implies
    // right > 0 and left < right.
    const int32_t first = std::max(left, 0);
    const int32_t last = std::min(right, width);
    if (first >= last) return;
    const int32_t n = right - left;  // both lie in -32768..32767
    if (n == 1) {
        // One column, inside the frame: its steps would never be used.
        if (depth_row[left] < kl) {
            depth_row[left] = kl;
            pixel_row[left] = shade(il, colour);
        }
        return;
    }
    const Divisor columns = divisor(n);
    const uint32_t key_step = static_cast<uint32_t>(divide(static_cast<int32_t>(kr - kl), columns));
    const uint32_t intensity_step = static_cast<uint32_t>(divide(static_cast<int32_t>(ir - il), columns));
    // Starting left of column 0, key and intensity take the unclipped steps
    // up to it.
    const uint32_t skipped = static_cast<uint32_t>(first - left);
    fill_span(pixel_row + first, depth_row + first, last - first, kl + key_step * skipped, key_step,
              il + intensity_step * skipped, intensity_step, colour);
}

// What the set-up of one triangle hands to the row walk.
struct Setup {
    int32_t top_y, middle_y, bottom_y;
    int32_t htm;  // rows from the top corner to the middle one
    bool flat;    // flat top: top and middle corner on one row
    bool short_on_left;
    Edge left, right;           // start values and first steps
    Edge lower;                 // the lower short edge's steps (when pointed and it is reached)
    int32_t remembered_x_step;  // the long edge's (the left edge's on a flat top)
};

// Facing, ordering, early rejection and edge set-up; false when the
// triangle draws nothing.
FP_INLINE bool set_up(const ProjectedCorner& v0, const ProjectedCorner& v1, const ProjectedCorner& v2,
                      int32_t height, Setup& out) {
    // Facing: clockwise on screen (rows grow downward) has c > 0.
    const int32_t c = wrap::sub(wrap::mul(wrap::sub(v1.x, v0.x), wrap::sub(v2.y, v1.y)),
                                wrap::mul(wrap::sub(v2.x, v1.x), wrap::sub(v1.y, v0.y)));
    if (c <= 0) return false;

    // Order by row; on equal rows the earlier choice stands. Written as
    // selections so that the compiler can avoid branches on them.
    const bool swap01 = v1.y < v0.y;
    const ProjectedCorner* first = swap01 ? &v1 : &v0;
    const ProjectedCorner* other = swap01 ? &v0 : &v1;
    const bool v2_on_top = v2.y < first->y;
    const ProjectedCorner* top = v2_on_top ? &v2 : first;
    const ProjectedCorner* rest = v2_on_top ? first : &v2;
    const bool rest_higher = rest->y < other->y;
    const ProjectedCorner& t = *top;
    const ProjectedCorner& m = rest_higher ? *rest : *other;
    const ProjectedCorner& b = rest_higher ? *other : *rest;

    if (t.y > height || b.y <= 0 || b.y == t.y) return false;

    const int32_t htb = wrap::sub(b.y, t.y);
    const int32_t htm = wrap::sub(m.y, t.y);
    const int32_t hmb = wrap::sub(b.y, m.y);

    // One set-up for both shapes, by selection rather than by branches (the
    // shape and the side of the middle corner are unpredictable per face).
    // Pointed top (htm != 0): both edges start at the top corner; the short
    // edge runs to the middle corner on the side the side test gives.
    // Flat top: the left edge starts at the one of top and middle with the
    // smaller x (top on a tie), the right one at the other; both run to the
    // bottom corner.
    const bool flat = htm == 0;
    const bool middle_first = m.x < t.x;
    const int32_t s = wrap::sub(wrap::mul(wrap::sub(m.x, t.x), hmb), wrap::mul(wrap::sub(b.x, m.x), htm));
    const bool short_on_left = !flat && s < 0;
    const bool short_on_right = !flat && s >= 0;
    const ProjectedCorner& left_from = flat && middle_first ? m : t;
    const ProjectedCorner& right_from = flat && !middle_first ? m : t;
    const ProjectedCorner& left_to = short_on_left ? m : b;
    const ProjectedCorner& right_to = short_on_right ? m : b;
    out.top_y = t.y;
    out.middle_y = m.y;
    out.bottom_y = b.y;
    out.htm = htm;
    out.flat = flat;
    out.short_on_left = short_on_left;
    start_at(out.left, left_from);
    start_at(out.right, right_from);
    set_steps(out.left, left_from, left_to, divisor(short_on_left ? htm : htb));
    set_steps(out.right, right_from, right_to, divisor(short_on_right ? htm : htb));
    out.remembered_x_step = short_on_left ? out.right.x_step : out.left.x_step;
    // The lower short edge is only ever reached by a pointed top whose
    // middle corner is above the bottom one (hmb is then never 0).
    out.lower = Edge{};
    if (!flat && hmb != 0) set_steps(out.lower, m, b, divisor(hmb));
    return true;
}

// A pointed top's first row, when the walk starts there, is always empty:
// both edges start at the top corner, so left and right are the same
// column. Steps over it without testing its span (a quarter of all rows).
FP_INLINE void skip_pointed_top_row(const Setup& st, Edge& left, Edge& right, int32_t& y) {
    if (!st.flat && y == st.top_y) {
        advance(left, 1);
        advance(right, 1);
        ++y;
    }
}

// The row walk from row y, where the edges are left and right, to row end
// (not drawn), with the turn onto the lower short edge at the middle row;
// each row's span goes to the span stage, called as
// draw_row(pixel_row, depth_row, xl, kl, il, xr, kr, ir) with the left and
// right edges' x, key and intensity.
template <typename SpanStage>
FP_INLINE void walk_rows(const Setup& st, const Edge& left, const Edge& right, int32_t y, int32_t end,
                         uint32_t* pixels, uint32_t* depth_buffer, int32_t width, const SpanStage& draw_row) {
    if (y >= end) return;
    const size_t stride = static_cast<size_t>(width);
    // The row where the short side turns onto the lower short edge, if the
    // walk gets there; end means never.
    const int32_t turn = !st.flat && st.middle_y >= y && st.middle_y < end ? st.middle_y : end;
    uint32_t* pixel_row = pixels + static_cast<size_t>(y) * stride;
    uint32_t* depth_row = depth_buffer + static_cast<size_t>(y) * stride;
    // The walk on twelve plain wrapping values, which the compiler keeps in
    // registers far better than two records.
    const auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
    uint32_t xl = u(left.x), kl = u(left.key), il = u(left.intensity);
    uint32_t xr = u(right.x), kr = u(right.key), ir = u(right.intensity);
    uint32_t xl_step = u(left.x_step), kl_step = u(left.key_step), il_step = u(left.intensity_step);
    uint32_t xr_step = u(right.x_step), kr_step = u(right.key_step), ir_step = u(right.intensity_step);
    // The rows before the turn, then (unless the turn is the end) the rows
    // from it: two plain loops instead of a test on every row.
    for (int32_t stop = turn;;) {
        for (; y < stop; ++y) {
            draw_row(pixel_row, depth_row, xl, kl, il, xr, kr, ir);
            xl += xl_step, kl += kl_step, il += il_step;
            xr += xr_step, kr += kr_step, ir += ir_step;
            pixel_row += stride;
            depth_row += stride;
        }
        if (stop == end) break;
        // Key and intensity steps of the lower short edge on the short side;
        // the x steps by comparison (larger on the left).
        const Edge& lower = st.lower;
        const bool on_left = st.short_on_left;
        kl_step = on_left ? u(lower.key_step) : kl_step;
        il_step = on_left ? u(lower.intensity_step) : il_step;
        kr_step = on_left ? kr_step : u(lower.key_step);
        ir_step = on_left ? ir_step : u(lower.intensity_step);
        xl_step = u(std::max(st.remembered_x_step, lower.x_step));
        xr_step = u(std::min(st.remembered_x_step, lower.x_step));
        stop = end;
    }
}

// The span stage of walk: draw_span.
struct Spans {
    int32_t width;
    const Colour& colour;
    FP_INLINE void operator()(uint32_t* pixel_row, uint32_t* depth_row, uint32_t xl, uint32_t kl, uint32_t il,
                              uint32_t xr, uint32_t kr, uint32_t ir) const {
        draw_span(pixel_row, depth_row, xl, kl, il, xr, kr, ir, width, colour);
    }
};

// Clipping at the top and bottom, then the row walk.
FP_INLINE void walk(const Setup& st, uint32_t* pixels, uint32_t* depth_buffer, int32_t width, int32_t height,
                    const Colour& colour) {
    const int32_t end = std::min(st.bottom_y, height);
    Edge left = st.left, right = st.right;
    int32_t y = st.top_y;
    if (!st.flat && st.middle_y <= 0) {
        // The whole upper part is above the frame: jump to the middle row,
        // where the short side takes the lower short edge's steps.
        advance(left, st.htm);
        advance(right, st.htm);
        left = st.short_on_left ? with_steps(left, st.lower) : left;
        right = st.short_on_left ? right : with_steps(right, st.lower);
        y = st.middle_y;
    }
    if (y < 0) {
        advance(left, wrap::neg(y));
        advance(right, wrap::neg(y));
        y = 0;
    }
    skip_pointed_top_row(st, left, right, y);
    walk_rows(st, left, right, y, end, pixels, depth_buffer, width, Spans{width, colour});
}

#ifdef FP_HAVE_AVX2_PATH
// Eight faces of the list, set up at once and walked in list order.
void draw_eight_faces(uint32_t* pixels, uint32_t* depth_buffer, const ProjectedCorner* corners,
                      const Face* faces, const uint32_t* list, const Colour& colour, int32_t width,
                      int32_t height);
#endif

}  // namespace raster
