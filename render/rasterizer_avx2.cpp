// The fast rasterizer's AVX2 half: spans of eight columns and more filled
// eight at a time (the last few columns as one masked group), and a face
// list set up eight faces at a time with the same selections and formulas
// as raster::set_up, lane by lane (the corners read with loads and
// transposes, not gathers). Small triangles inside the frame's rows have
// their walk start and every row's span set up for all eight faces at once;
// the rows that draw something go, in list order, into one list drawn by an
// eight-column pixel stage that has no branch on the data. Reached only
// where avx2_enabled() says so.
#include "render/rasterizer_parts.h"

#ifdef FP_HAVE_AVX2_PATH
#include <immintrin.h>

#include "render/avx2_pairs.h"
#include "render/divide_avx2.h"

#include <array>
#include <cstring>

namespace raster {

// Eight pixels per step. The unsigned depth test is a signed compare after
// flipping the top bits. Whole groups of eight that all pass are stored as
// vectors; otherwise the passing lanes are stored one by one (masked vector
// stores are slow on some processors). The last few columns (the span need
// not be a multiple of eight) are the top lanes of the span's last eight
// columns, read, blended and written back whole, instead of a pixel loop
// whose unpredictable length mispredicts on nearly every row of a large
// triangle. It touches nothing outside the span. For a span of eight
// columns or more; returns how many it filled (all).
__attribute__((target("avx2"))) int32_t fill_span_avx2(const Span& s, const Colour& c) {
    uint32_t* const pixels = s.pixels;
    uint32_t* const depth = s.depth;
    const int32_t count = s.count;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i flip = _mm256_set1_epi32(INT32_MIN);
    const __m256i red = _mm256_set1_epi32(static_cast<int32_t>(c.red));
    const __m256i green = _mm256_set1_epi32(static_cast<int32_t>(c.green));
    const __m256i blue = _mm256_set1_epi32(static_cast<int32_t>(c.blue));
    const __m256i key_step8 = _mm256_set1_epi32(static_cast<int32_t>(s.key_step * 8u));
    const __m256i intensity_step8 = _mm256_set1_epi32(static_cast<int32_t>(s.intensity_step * 8u));
    __m256i key =
        _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(s.key)),
                         _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int32_t>(s.key_step))));
    __m256i intensity = _mm256_add_epi32(
        _mm256_set1_epi32(static_cast<int32_t>(s.intensity)),
        _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int32_t>(s.intensity_step))));
    int32_t x = 0;
    for (; x + 8 <= count; x += 8) {
        __m256i* const depth_at = reinterpret_cast<__m256i*>(depth + x);
        const __m256i old = _mm256_loadu_si256(depth_at);
        const __m256i nearer = _mm256_cmpgt_epi32(_mm256_xor_si256(key, flip), _mm256_xor_si256(old, flip));
        const unsigned passed = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(nearer)));
        if (passed != 0) {
            const __m256i r = _mm256_srli_epi32(_mm256_mullo_epi32(intensity, red), 24);
            const __m256i g = _mm256_srli_epi32(_mm256_mullo_epi32(intensity, green), 24);
            const __m256i b = _mm256_srli_epi32(_mm256_mullo_epi32(intensity, blue), 24);
            const __m256i colour =
                _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(r, 16), _mm256_slli_epi32(g, 8)), b);
            if (passed == 0xffu) {
                _mm256_storeu_si256(depth_at, key);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + x), colour);
            } else {
                alignas(32) uint32_t keys[8], colours[8];
                _mm256_store_si256(reinterpret_cast<__m256i*>(keys), key);
                _mm256_store_si256(reinterpret_cast<__m256i*>(colours), colour);
                for (unsigned bits = passed; bits != 0; bits &= bits - 1) {
                    const int lane = __builtin_ctz(bits);
                    depth[x + lane] = keys[lane];
                    pixels[x + lane] = colours[lane];
                }
            }
        }
        key = _mm256_add_epi32(key, key_step8);
        intensity = _mm256_add_epi32(intensity, intensity_step8);
    }
    if (x < count) {
        const int32_t at = count - 8;
        const uint32_t from_start = static_cast<uint32_t>(at);
        const __m256i tail_key =
            _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(s.key + s.key_step * from_start)),
                             _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int32_t>(s.key_step))));
        const __m256i tail_intensity = _mm256_add_epi32(
            _mm256_set1_epi32(static_cast<int32_t>(s.intensity + s.intensity_step * from_start)),
            _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int32_t>(s.intensity_step))));
        __m256i* const depth_at = reinterpret_cast<__m256i*>(depth + at);
        __m256i* const pixel_at = reinterpret_cast<__m256i*>(pixels + at);
        const __m256i old_depth = _mm256_loadu_si256(depth_at);
        const __m256i old_pixels = _mm256_loadu_si256(pixel_at);
        const __m256i drawn = _mm256_and_si256(
            _mm256_cmpgt_epi32(lanes, _mm256_set1_epi32(x - at - 1)),
            _mm256_cmpgt_epi32(_mm256_xor_si256(tail_key, flip), _mm256_xor_si256(old_depth, flip)));
        const __m256i r = _mm256_srli_epi32(_mm256_mullo_epi32(tail_intensity, red), 24);
        const __m256i g = _mm256_srli_epi32(_mm256_mullo_epi32(tail_intensity, green), 24);
        const __m256i b = _mm256_srli_epi32(_mm256_mullo_epi32(tail_intensity, blue), 24);
        const __m256i colour =
            _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(r, 16), _mm256_slli_epi32(g, 8)), b);
        _mm256_storeu_si256(depth_at, _mm256_blendv_epi8(old_depth, tail_key, drawn));
        _mm256_storeu_si256(pixel_at, _mm256_blendv_epi8(old_pixels, colour, drawn));
    }
    // Clean upper halves before the caller's SSE code runs again: the
    // compiler does not add this for a function with its own target.
    _mm256_zeroupper();
    return count;
}

namespace {

// Lanes of when_true where mask (whole lanes of ones or zeros) is set.
__attribute__((target("avx2"))) FP_INLINE __m256i blend_lanes(__m256i when_false, __m256i when_true,
                                                              __m256i mask) {
    return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(when_false),
                                                _mm256_castsi256_ps(when_true), _mm256_castsi256_ps(mask)));
}

struct Corners8 {
    __m256i x, y, key, intensity;
};

__attribute__((target("avx2"))) inline Corners8 select8(const Corners8& when_false, const Corners8& when_true,
                                                        __m256i mask) {
    return {blend_lanes(when_false.x, when_true.x, mask), blend_lanes(when_false.y, when_true.y, mask),
            blend_lanes(when_false.key, when_true.key, mask),
            blend_lanes(when_false.intensity, when_true.intensity, mask)};
}

struct Edge8 {
    __m256i x, key, intensity, x_step, key_step, intensity_step;
};

// An edge's start values and the differences its steps divide.
struct EdgeSpan8 {
    __m256i x, key, intensity, dx, dkey, dintensity, rows;
};

__attribute__((target("avx2"))) inline EdgeSpan8 edge_span8(const Corners8& from, const Corners8& to,
                                                            __m256i rows) {
    return {_mm256_slli_epi32(from.x, 16),
            from.key,
            _mm256_slli_epi32(from.intensity, 16),
            _mm256_slli_epi32(_mm256_sub_epi32(to.x, from.x), 16),
            _mm256_sub_epi32(to.key, from.key),
            _mm256_slli_epi32(_mm256_sub_epi32(to.intensity, from.intensity), 16),
            rows};
}

// A value lies in -2^24 + 1 .. 2^24 - 1 when its magnitude (INT32_MIN's
// is 2^31 read unsigned) has no bit at 2^24 or above; or-ing magnitudes
// tests many values at once.
__attribute__((target("avx2"))) inline __m256i magnitudes(const EdgeSpan8& e) {
    return _mm256_or_si256(_mm256_or_si256(_mm256_abs_epi32(e.dx), _mm256_abs_epi32(e.dkey)),
                           _mm256_or_si256(_mm256_abs_epi32(e.dintensity), _mm256_abs_epi32(e.rows)));
}

__attribute__((target("avx2"))) inline Edge8 edge8(const EdgeSpan8& e, bool small) {
    if (small) {
        return {e.x,
                e.key,
                e.intensity,
                divide8_small(e.dx, e.rows),
                divide8_small(e.dkey, e.rows),
                divide8_small(e.dintensity, e.rows)};
    }
    return {e.x,
            e.key,
            e.intensity,
            divide8(e.dx, e.rows),
            divide8(e.dkey, e.rows),
            divide8(e.dintensity, e.rows)};
}

struct EdgeLanes {
    alignas(32) int32_t x[8], key[8], intensity[8], x_step[8], key_step[8], intensity_step[8];
};

__attribute__((target("avx2"))) inline void store8(EdgeLanes& out, const Edge8& e) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.x), e.x);
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.key), e.key);
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.intensity), e.intensity);
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.x_step), e.x_step);
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.key_step), e.key_step);
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.intensity_step), e.intensity_step);
}

inline Edge lane_of(const EdgeLanes& e, int j) {
    return {e.x[j], e.key[j], e.intensity[j], e.x_step[j], e.key_step[j], e.intensity_step[j]};
}

// The light's colour bytes in every lane.
struct Colour8 {
    __m256i red, green, blue;
};

// shade on eight lanes: each channel's byte is the top byte of its product,
// moved into place by shifts and put together by two blends (two
// instructions fewer than shifting each byte home and or-ing them).
__attribute__((target("avx2"))) FP_INLINE __m256i shade8(__m256i intensity, const Colour8& c8) {
    const __m256i red = _mm256_srli_epi32(_mm256_mullo_epi32(intensity, c8.red), 8);       // in byte 2
    const __m256i green = _mm256_srli_epi32(_mm256_mullo_epi32(intensity, c8.green), 16);  // in byte 1
    const __m256i blue = _mm256_srli_epi32(_mm256_mullo_epi32(intensity, c8.blue), 24);    // alone
    const __m256i byte1 = _mm256_set1_epi32(0x0000ff00);
    const __m256i low = _mm256_blendv_epi8(blue, green, byte1);
    return _mm256_blend_epi16(low, red, 0xaa);  // the high half of each lane from red
}

// One row of a small triangle: the same span as draw_span, its pixel stage
// on eight columns at once without a branch on the data. The depth entries
// and pixels at the span's first column and the seven after it are read,
// the passing lanes of the span replaced, and all eight written back (the
// others unchanged); this needs the span to fit eight columns that lie in
// the row, otherwise draw_span draws it.
__attribute__((target("avx2"))) FP_INLINE void draw_short_span(uint32_t* pixel_row, uint32_t* depth_row,
                                                               uint32_t xl, uint32_t kl, uint32_t il,
                                                               uint32_t xr, uint32_t kr, uint32_t ir,
                                                               int32_t width, const Colour& colour,
                                                               const Colour8& c8) {
    const int32_t right = static_cast<int32_t>(xr + 128u) >> 16;
    const int32_t left = static_cast<int32_t>(xl) >> 16;
    const int32_t first = std::max(left, 0);
    const int32_t last = std::min(right, width);
    const int32_t count = last - first;  // 0 or less: an empty row
    if (count > 8 || (count > 0 && first > width - 8)) {
        draw_span(pixel_row, depth_row, xl, kl, il, xr, kr, ir, width, colour);
        return;
    }
    // An empty row passes through with no lane drawn, at a place inside the
    // row; with one column (n = 1) the steps are worked out but reach no
    // drawn lane.
    const int32_t at = std::clamp(first, 0, width - 8);
    const Divisor columns = divisor(std::max(right - left, 1));
    const uint32_t key_step = static_cast<uint32_t>(divide(static_cast<int32_t>(kr - kl), columns));
    const uint32_t intensity_step = static_cast<uint32_t>(divide(static_cast<int32_t>(ir - il), columns));
    const uint32_t skipped = static_cast<uint32_t>(at - left);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i flip = _mm256_set1_epi32(INT32_MIN);
    const __m256i key =
        _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(kl + key_step * skipped)),
                         _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int32_t>(key_step))));
    const __m256i intensity =
        _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(il + intensity_step * skipped)),
                         _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int32_t>(intensity_step))));
    __m256i* const depth_at = reinterpret_cast<__m256i*>(depth_row + at);
    __m256i* const pixel_at = reinterpret_cast<__m256i*>(pixel_row + at);
    const __m256i old_depth = _mm256_loadu_si256(depth_at);
    const __m256i old_pixels = _mm256_loadu_si256(pixel_at);
    const __m256i drawn =
        _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(count), lanes),
                         _mm256_cmpgt_epi32(_mm256_xor_si256(key, flip), _mm256_xor_si256(old_depth, flip)));
    _mm256_storeu_si256(depth_at, blend_lanes(old_depth, key, drawn));
    _mm256_storeu_si256(pixel_at, blend_lanes(old_pixels, shade8(intensity, c8), drawn));
}

// The span stage of walk_unclipped: draw_short_span. Not forced inline:
// the row walk it is handed to is compiled for the baseline, and only once
// that is inlined here can this be (its single use).
struct ShortSpans {
    int32_t width;
    const Colour& colour;
    const Colour8& c8;
    __attribute__((target("avx2"))) inline void operator()(uint32_t* pixel_row, uint32_t* depth_row,
                                                           uint32_t xl, uint32_t kl, uint32_t il, uint32_t xr,
                                                           uint32_t kr, uint32_t ir) const {
        draw_short_span(pixel_row, depth_row, xl, kl, il, xr, kr, ir, width, colour, c8);
    }
};

// walk for a triangle that needs no clipping at the top or bottom (top row
// at 0 or below it, bottom row at most height): the same rows and edge
// values, each row through draw_short_span.
__attribute__((target("avx2"))) FP_INLINE void walk_unclipped(const Setup& st, uint32_t* pixels,
                                                              uint32_t* depth_buffer, int32_t width,
                                                              const Colour& colour, const Colour8& c8) {
    Edge left = st.left, right = st.right;
    int32_t y = st.top_y;
    skip_pointed_top_row(st, left, right, y);
    walk_rows(st, left, right, y, st.bottom_y, pixels, depth_buffer, width, ShortSpans{width, colour, c8});
}

// Eight triangles' corners ordered by row (top, middle, bottom), and the
// lanes that draw something.
struct Ordered8 {
    Corners8 t, m, b;
    __m256i drawn;
};

// raster::Setup for eight triangles: rows from the top to the middle
// corner, the shape, the side of the short edge and the three edges.
struct Setup8 {
    __m256i htm, flat, short_on_left;
    Edge8 left, right, lower;
    __m256i remembered;  // the long edge's x step (the left edge's on a flat top)
};

// Row r of lane j of eight small triangles: where the span's first column
// (moved inside the row when the span is empty) lies in the frame, its
// column count (0 or less: empty), key and intensity at that column, and
// their per-column steps.
struct SpanRows {
    alignas(32) int32_t offset[8][8], count[8][8];
    alignas(32) uint32_t key[8][8], key_step[8][8], intensity[8][8], intensity_step[8][8];
};

// The per-row span set-up of walk_unclipped and draw_short_span for eight
// triangles at once, row by row: per lane the row count and a bit for each
// row whose span is not empty (bit r for row r), and the rows' spans in
// out. Returns those of `lanes` whose rows all fit the eight-column stage:
// at most eight rows, every span within eight columns that lie in the row,
// and the step differences exact in single precision.
struct RowStart8 {
    __m256i rows, drawn_rows;
};

__attribute__((target("avx2"))) FP_INLINE unsigned set_up_rows8(const Setup8& st, const Ordered8& o,
                                                                int32_t width, unsigned lanes, SpanRows& out,
                                                                RowStart8& start) {
    const Edge8 &left = st.left, &right = st.right, &lower = st.lower;
    const __m256i remembered = st.remembered, flat = st.flat, short_on_left = st.short_on_left;
    const Corners8 &t = o.t, &m = o.m, &b = o.b;
    const __m256i ones = _mm256_set1_epi32(-1);
    const __m256i pointed = _mm256_xor_si256(flat, ones);
    // A pointed top's first row is empty: start one row down (see walk).
    __m256i xl = _mm256_add_epi32(left.x, _mm256_and_si256(left.x_step, pointed));
    __m256i kl = _mm256_add_epi32(left.key, _mm256_and_si256(left.key_step, pointed));
    __m256i il = _mm256_add_epi32(left.intensity, _mm256_and_si256(left.intensity_step, pointed));
    __m256i xr = _mm256_add_epi32(right.x, _mm256_and_si256(right.x_step, pointed));
    __m256i kr = _mm256_add_epi32(right.key, _mm256_and_si256(right.key_step, pointed));
    __m256i ir = _mm256_add_epi32(right.intensity, _mm256_and_si256(right.intensity_step, pointed));
    const __m256i y0 = _mm256_sub_epi32(t.y, pointed);
    const __m256i turn = blend_lanes(b.y, m.y, _mm256_and_si256(pointed, _mm256_cmpgt_epi32(b.y, m.y)));
    const __m256i rows = _mm256_sub_epi32(b.y, y0);
    // The steps from the turn on: the lower short edge's on the short side,
    // the x steps by comparison.
    const __m256i xl_turned = _mm256_max_epi32(remembered, lower.x_step);
    const __m256i xr_turned = _mm256_min_epi32(remembered, lower.x_step);
    const __m256i kl_turned = blend_lanes(left.key_step, lower.key_step, short_on_left);
    const __m256i il_turned = blend_lanes(left.intensity_step, lower.intensity_step, short_on_left);
    const __m256i kr_turned = blend_lanes(lower.key_step, right.key_step, short_on_left);
    const __m256i ir_turned = blend_lanes(lower.intensity_step, right.intensity_step, short_on_left);
    const __m256i w = _mm256_set1_epi32(width), last_start = _mm256_set1_epi32(width - 8);
    // Where each lane's row starts in the frame (meaningless in lanes that
    // do not fit, which never use it).
    __m256i row_offset = _mm256_mullo_epi32(y0, w);
    const __m256i eight = _mm256_set1_epi32(8), one = _mm256_set1_epi32(1), zero = _mm256_setzero_si256();
    __m256i bad = _mm256_cmpgt_epi32(rows, eight);
    __m256i drawn_rows = zero, row_bit = one;
    const unsigned wanted = lanes & ~static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(bad)));
    for (int r = 0; r < 8; ++r) {
        const __m256i row = _mm256_set1_epi32(r);
        const __m256i valid = _mm256_cmpgt_epi32(rows, row);
        if ((static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(valid))) & wanted) == 0) break;
        const __m256i right_column = _mm256_srai_epi32(_mm256_add_epi32(xr, _mm256_set1_epi32(128)), 16);
        const __m256i left_column = _mm256_srai_epi32(xl, 16);
        const __m256i first = _mm256_max_epi32(left_column, zero);
        const __m256i count = _mm256_sub_epi32(_mm256_min_epi32(right_column, w), first);
        const __m256i dk = _mm256_sub_epi32(kr, kl), di = _mm256_sub_epi32(ir, il);
        const __m256i unfit = _mm256_or_si256(
            _mm256_or_si256(
                _mm256_cmpgt_epi32(count, eight),
                _mm256_and_si256(_mm256_cmpgt_epi32(count, zero), _mm256_cmpgt_epi32(first, last_start))),
            _mm256_cmpgt_epi32(
                _mm256_srli_epi32(_mm256_or_si256(_mm256_abs_epi32(dk), _mm256_abs_epi32(di)), 24), zero));
        bad = _mm256_or_si256(bad, _mm256_and_si256(valid, unfit));
        drawn_rows = _mm256_or_si256(
            drawn_rows, _mm256_and_si256(_mm256_and_si256(valid, _mm256_cmpgt_epi32(count, zero)), row_bit));
        row_bit = _mm256_add_epi32(row_bit, row_bit);
        const __m256i n = _mm256_max_epi32(_mm256_sub_epi32(right_column, left_column), one);
        const __m256i at = _mm256_min_epi32(first, last_start);
        const __m256i key_step = divide8_small(dk, n);
        const __m256i intensity_step = divide8_small(di, n);
        const __m256i skipped = _mm256_sub_epi32(at, left_column);
        _mm256_store_si256(reinterpret_cast<__m256i*>(out.offset[r]), _mm256_add_epi32(row_offset, at));
        row_offset = _mm256_add_epi32(row_offset, w);
        _mm256_store_si256(reinterpret_cast<__m256i*>(out.count[r]), count);
        _mm256_store_si256(reinterpret_cast<__m256i*>(out.key[r]),
                           _mm256_add_epi32(kl, _mm256_mullo_epi32(key_step, skipped)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(out.key_step[r]), key_step);
        _mm256_store_si256(reinterpret_cast<__m256i*>(out.intensity[r]),
                           _mm256_add_epi32(il, _mm256_mullo_epi32(intensity_step, skipped)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(out.intensity_step[r]), intensity_step);
        // Advance; from the turn row on with the turned steps.
        const __m256i turned = _mm256_cmpgt_epi32(_mm256_add_epi32(_mm256_add_epi32(y0, row), one), turn);
        xl = _mm256_add_epi32(xl, blend_lanes(left.x_step, xl_turned, turned));
        kl = _mm256_add_epi32(kl, blend_lanes(left.key_step, kl_turned, turned));
        il = _mm256_add_epi32(il, blend_lanes(left.intensity_step, il_turned, turned));
        xr = _mm256_add_epi32(xr, blend_lanes(right.x_step, xr_turned, turned));
        kr = _mm256_add_epi32(kr, blend_lanes(right.key_step, kr_turned, turned));
        ir = _mm256_add_epi32(ir, blend_lanes(right.intensity_step, ir_turned, turned));
    }
    start = {rows, drawn_rows};
    return wanted & ~static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(bad)));
}

// For each set of rows (bit r for row r), 8 r of each row in order, one per
// byte: the lane-0 numbers of their spans in SpanRows.
constexpr std::array<uint64_t, 256> make_row_numbers() {
    std::array<uint64_t, 256> numbers{};
    for (uint32_t rows = 0; rows < 256; ++rows) {
        uint32_t k = 0;
        for (uint32_t r = 0; r < 8; ++r)
            if (rows & (1u << r)) numbers[rows] |= static_cast<uint64_t>(8 * r) << (8 * k++);
    }
    return numbers;
}

constexpr std::array<uint64_t, 256> row_numbers = make_row_numbers();

// The pixel stage of draw_short_span on one row of set_up_rows8: row r of
// lane j, at span = 8 r + j of its arrays.
__attribute__((target("avx2"))) FP_INLINE void draw_row(uint32_t* pixels, uint32_t* depth_buffer,
                                                        const SpanRows& s, uint32_t span, const Colour8& c8) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i flip = _mm256_set1_epi32(INT32_MIN);
    const size_t offset = static_cast<uint32_t>((&s.offset[0][0])[span]);
    const __m256i key = _mm256_add_epi32(
        _mm256_set1_epi32(static_cast<int32_t>((&s.key[0][0])[span])),
        _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int32_t>((&s.key_step[0][0])[span]))));
    const __m256i intensity = _mm256_add_epi32(
        _mm256_set1_epi32(static_cast<int32_t>((&s.intensity[0][0])[span])),
        _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int32_t>((&s.intensity_step[0][0])[span]))));
    __m256i* const depth_at = reinterpret_cast<__m256i*>(depth_buffer + offset);
    __m256i* const pixel_at = reinterpret_cast<__m256i*>(pixels + offset);
    const __m256i old_depth = _mm256_loadu_si256(depth_at);
    const __m256i old_pixels = _mm256_loadu_si256(pixel_at);
    const __m256i drawn =
        _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32((&s.count[0][0])[span]), lanes),
                         _mm256_cmpgt_epi32(_mm256_xor_si256(key, flip), _mm256_xor_si256(old_depth, flip)));
    const __m256i shaded = shade8(intensity, c8);
    _mm256_storeu_si256(depth_at, blend_lanes(old_depth, key, drawn));
    _mm256_storeu_si256(pixel_at, blend_lanes(old_pixels, shaded, drawn));
}

// The corners of eight faces of the list, one vector per field, by loads
// and transposes.
__attribute__((target("avx2"))) FP_INLINE void load_corners8(const ProjectedCorner* corners,
                                                             const Face* faces, const uint32_t* list,
                                                             Corners8 (&v)[3]) {
    alignas(32) uint32_t index[3][8];
    for (int j = 0; j < 8; ++j) {
        const Face& f = faces[list[j]];
        index[0][j] = f.vertex_a;
        index[1][j] = f.vertex_b;
        index[2][j] = f.vertex_c;
    }
    static_assert(sizeof(ProjectedCorner) == 4 * sizeof(int32_t), "four packed int32 fields");
    const int32_t* const base = &corners[0].x;
    for (int c = 0; c < 3; ++c) {
        __m256i field[4];  // x, y, inv_depth, intensity
        load_quads8(base, index[c], field);
        v[c] = {field[0], field[1], field[2], field[3]};
    }
}

// raster::set_up's facing test, ordering by row and early rejection on
// eight lanes.
__attribute__((target("avx2"))) FP_INLINE Ordered8 order_by_row8(const Corners8 (&v)[3], int32_t height) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i facing = _mm256_sub_epi32(
        _mm256_mullo_epi32(_mm256_sub_epi32(v[1].x, v[0].x), _mm256_sub_epi32(v[2].y, v[1].y)),
        _mm256_mullo_epi32(_mm256_sub_epi32(v[2].x, v[1].x), _mm256_sub_epi32(v[1].y, v[0].y)));
    const __m256i swap01 = _mm256_cmpgt_epi32(v[0].y, v[1].y);
    const Corners8 first = select8(v[0], v[1], swap01);
    const Corners8 other = select8(v[1], v[0], swap01);
    const __m256i v2_on_top = _mm256_cmpgt_epi32(first.y, v[2].y);
    const Corners8 t = select8(first, v[2], v2_on_top);
    const Corners8 rest = select8(v[2], first, v2_on_top);
    const __m256i rest_higher = _mm256_cmpgt_epi32(other.y, rest.y);
    const Corners8 m = select8(other, rest, rest_higher);
    const Corners8 b = select8(rest, other, rest_higher);
    const __m256i rejected =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi32(t.y, _mm256_set1_epi32(height)),
                                        _mm256_cmpgt_epi32(_mm256_set1_epi32(1), b.y)),
                        _mm256_cmpeq_epi32(b.y, t.y));
    // A pointed top one row high has only its top row, which is empty (see
    // walk): nothing to walk.
    const __m256i one_row_pointed = _mm256_andnot_si256(
        _mm256_cmpeq_epi32(m.y, t.y), _mm256_cmpeq_epi32(b.y, _mm256_add_epi32(t.y, _mm256_set1_epi32(1))));
    return {
        t, m, b,
        _mm256_andnot_si256(_mm256_or_si256(rejected, one_row_pointed), _mm256_cmpgt_epi32(facing, zero))};
}

// raster::set_up's edges on eight lanes: the twelve step divisions through
// divide8, or divide8_small when every drawn lane allows it; lanes whose
// divisor is 0 give a value the walk never reads.
__attribute__((target("avx2"))) FP_INLINE Setup8 set_up_edges8(const Ordered8& o) {
    const Corners8 &t = o.t, &m = o.m, &b = o.b;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i htb = _mm256_sub_epi32(b.y, t.y);
    const __m256i htm = _mm256_sub_epi32(m.y, t.y);
    const __m256i hmb = _mm256_sub_epi32(b.y, m.y);
    const __m256i flat = _mm256_cmpeq_epi32(htm, zero);
    const __m256i middle_first = _mm256_cmpgt_epi32(t.x, m.x);
    const __m256i s = _mm256_sub_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(m.x, t.x), hmb),
                                       _mm256_mullo_epi32(_mm256_sub_epi32(b.x, m.x), htm));
    const __m256i negative = _mm256_cmpgt_epi32(zero, s);
    const __m256i short_on_left = _mm256_andnot_si256(flat, negative);
    const __m256i short_on_right =
        _mm256_andnot_si256(flat, _mm256_xor_si256(negative, _mm256_set1_epi32(-1)));
    const Corners8 left_from = select8(t, m, _mm256_and_si256(flat, middle_first));
    const Corners8 right_from = select8(t, m, _mm256_andnot_si256(middle_first, flat));
    const Corners8 left_to = select8(b, m, short_on_left);
    const Corners8 right_to = select8(b, m, short_on_right);
    const EdgeSpan8 left_span = edge_span8(left_from, left_to, blend_lanes(htb, htm, short_on_left));
    const EdgeSpan8 right_span = edge_span8(right_from, right_to, blend_lanes(htb, htm, short_on_right));
    const EdgeSpan8 lower_span = edge_span8(m, b, hmb);
    // Single-precision divisions when every drawn lane allows them (nearly
    // always for a mesh's small triangles).
    const __m256i drawn_magnitudes = _mm256_and_si256(
        o.drawn, _mm256_or_si256(magnitudes(left_span),
                                 _mm256_or_si256(magnitudes(right_span), magnitudes(lower_span))));
    const bool small =
        _mm256_testz_si256(drawn_magnitudes, _mm256_set1_epi32(static_cast<int32_t>(0xff000000u)));
    const Edge8 left = edge8(left_span, small);
    const Edge8 right = edge8(right_span, small);
    const Edge8 lower = edge8(lower_span, small);
    return {
        htm, flat, short_on_left, left, right, lower, blend_lanes(left.x_step, right.x_step, short_on_left)};
}

// The lanes of small triangles wholly inside the rows of the frame and
// narrow enough for eight-column spans: those that may take the
// branch-free pixel stage.
__attribute__((target("avx2"))) FP_INLINE unsigned small_lanes8(const Ordered8& o, int32_t width,
                                                                int32_t height) {
    const Corners8 &t = o.t, &m = o.m, &b = o.b;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i min_x = _mm256_min_epi32(t.x, _mm256_min_epi32(m.x, b.x));
    const __m256i max_x = _mm256_max_epi32(t.x, _mm256_max_epi32(m.x, b.x));
    const __m256i inside_rows = _mm256_andnot_si256(
        _mm256_cmpgt_epi32(zero, t.y),
        _mm256_xor_si256(_mm256_cmpgt_epi32(b.y, _mm256_set1_epi32(height)), _mm256_set1_epi32(-1)));
    const __m256i narrow = _mm256_and_si256(
        _mm256_cmpgt_epi32(_mm256_set1_epi32(8), _mm256_sub_epi32(max_x, min_x)),
        _mm256_and_si256(_mm256_cmpgt_epi32(min_x, zero),
                         _mm256_cmpgt_epi32(_mm256_set1_epi32(std::min(width, 32767) - 7), max_x)));
    return static_cast<unsigned>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(inside_rows, narrow))));
}

// The drawn rows of the `live` lanes, face by face in list order, through
// draw_row: all in one list and one loop, whose end the branch predictor
// misses once for the eight faces instead of once per face (a face has two
// or three rows, in no pattern). Only rows whose span is not empty go in (a
// fifth are empty: sliver ends, triangles that cover no pixel centre). Each
// lane appends the numbers of its drawn rows with one store, from a table
// indexed by their bits, and moves the list's end by their count.
__attribute__((target("avx2"))) FP_INLINE void draw_listed_rows(uint32_t* pixels, uint32_t* depth_buffer,
                                                                const SpanRows& span_rows,
                                                                const RowStart8& row_start, unsigned live,
                                                                const Colour8& c8) {
    alignas(32) uint32_t drawn_rows[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(drawn_rows), row_start.drawn_rows);
    alignas(8) uint8_t spans[8 * 8];
    size_t n = 0;
    for (int j = 0; j < 8; ++j) {
        const uint32_t rows = drawn_rows[j] & (0u - ((live >> j) & 1u));
        const uint64_t numbers = row_numbers[rows] + 0x0101010101010101u * static_cast<uint64_t>(j);
        std::memcpy(spans + n, &numbers, sizeof numbers);  // n is at most 7 x 8 here
        n += static_cast<size_t>(__builtin_popcount(rows));
    }
    for (size_t k = 0; k < n; ++k) {
        const uint32_t span = spans[k];
        draw_row(pixels, depth_buffer, span_rows, span, c8);
    }
}

// The `live` lanes one by one in list order: those in rows_bits through the
// pixel stage from their rows' spans, the others walked from their lane's
// set-up (walk_unclipped where small_bits allows it).
__attribute__((target("avx2"))) FP_INLINE void walk_lanes(
    uint32_t* pixels, uint32_t* depth_buffer, const Ordered8& o, const Setup8& set, const SpanRows& span_rows,
    const RowStart8& row_start, unsigned live, unsigned rows_bits, unsigned small_bits, const Colour& colour,
    const Colour8& c8, int32_t width, int32_t height) {
    alignas(32) int32_t row_count[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(row_count), row_start.rows);
    const unsigned flat_bits = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(set.flat)));
    const unsigned left_bits =
        static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(set.short_on_left)));
    alignas(32) int32_t top_y[8], middle_y[8], bottom_y[8], rows_to_middle[8], remembered_x_step[8];
    EdgeLanes left_lanes, right_lanes, lower_lanes;
    _mm256_store_si256(reinterpret_cast<__m256i*>(top_y), o.t.y);
    _mm256_store_si256(reinterpret_cast<__m256i*>(middle_y), o.m.y);
    _mm256_store_si256(reinterpret_cast<__m256i*>(bottom_y), o.b.y);
    _mm256_store_si256(reinterpret_cast<__m256i*>(rows_to_middle), set.htm);
    _mm256_store_si256(reinterpret_cast<__m256i*>(remembered_x_step), set.remembered);
    store8(left_lanes, set.left);
    store8(right_lanes, set.right);
    store8(lower_lanes, set.lower);
    for (; live != 0; live &= live - 1) {
        const int j = __builtin_ctz(live);
        if ((rows_bits >> j) & 1u) {
            for (int32_t r = 0; r < row_count[j]; ++r)
                draw_row(pixels, depth_buffer, span_rows, static_cast<uint32_t>(8 * r + j), c8);
            continue;
        }
        Setup st;
        st.top_y = top_y[j];
        st.middle_y = middle_y[j];
        st.bottom_y = bottom_y[j];
        st.htm = rows_to_middle[j];
        st.flat = (flat_bits >> j) & 1u;
        st.short_on_left = (left_bits >> j) & 1u;
        st.left = lane_of(left_lanes, j);
        st.right = lane_of(right_lanes, j);
        st.lower = lane_of(lower_lanes, j);
        st.remembered_x_step = remembered_x_step[j];
        if ((small_bits >> j) & 1u)
            walk_unclipped(st, pixels, depth_buffer, width, colour, c8);
        else
            walk(st, pixels, depth_buffer, width, height, colour);
    }
}

}  // namespace

// The corners loaded, ordered and rejected, the edges and the small lanes'
// rows set up, all eight at once; then the rows drawn in list order.
__attribute__((target("avx2"))) void draw_eight_faces(uint32_t* pixels, uint32_t* depth_buffer,
                                                      const ProjectedCorner* corners, const Face* faces,
                                                      const uint32_t* list, const Colour& colour,
                                                      int32_t width, int32_t height) {
    Corners8 v[3];
    load_corners8(corners, faces, list, v);
    // Not const: GCC 12 keeps a const record built by an inlined call in
    // memory (a fifth more instructions here) instead of in registers.
    Ordered8 o = order_by_row8(v, height);
    const unsigned live = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(o.drawn)));
    if (live == 0) {
        _mm256_zeroupper();
        return;
    }
    Setup8 set = set_up_edges8(o);  // not const: as o
    const unsigned small_bits = small_lanes8(o, width, height);
    SpanRows span_rows;
    RowStart8 row_start;
    // The pixel stage's frame offsets are int32.
    const bool offsets_fit = static_cast<int64_t>(width) * height <= INT32_MAX;
    const unsigned rows_bits =
        set_up_rows8(set, o, width, offsets_fit ? small_bits & live : 0u, span_rows, row_start);
    const Colour8 c8{_mm256_set1_epi32(static_cast<int32_t>(colour.red)),
                     _mm256_set1_epi32(static_cast<int32_t>(colour.green)),
                     _mm256_set1_epi32(static_cast<int32_t>(colour.blue))};
    // Nearly always every drawn face of the eight takes the pixel stage.
    if (rows_bits == live)
        draw_listed_rows(pixels, depth_buffer, span_rows, row_start, live, c8);
    else
        walk_lanes(pixels, depth_buffer, o, set, span_rows, row_start, live, rows_bits, small_bits, colour,
                   c8, width, height);
    _mm256_zeroupper();  // see fill_span_avx2
}

}  // namespace raster
#endif
