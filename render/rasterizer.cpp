// The fast lit triangle rasterizer: the same walk as the plain form
// (render/rasterizer_reference.cpp), arranged for the small triangles a mesh
// is made of. The truncating divisions go through a reciprocal table; both
// triangle shapes share one set-up made of selections instead of branches;
// the edges are plain values so they can live in registers, and the rows
// above and below the middle corner run in two loops; a span of one column
// skips its step divisions (they would never be used); spans of eight or more
// columns are filled eight at a time where the processor has AVX2, and a
// face list is set up eight faces at a time there (its divisions in single
// precision when that is exact for all eight).
#include "render/rasterizer.h"

#include <algorithm>
#include <cstddef>

#include "render/divide.h"
#include "render/wrap.h"

#include "render/avx2_gather.h"
#include "render/cpu.h"
#ifdef FP_HAVE_AVX2_PATH
#include <immintrin.h>
#endif

namespace {

struct Colour {
    uint32_t red, green, blue;
};

struct Edge {
    int32_t x, key, intensity;
    int32_t x_step, key_step, intensity_step;
};

#define FP_INLINE inline __attribute__((always_inline))

// An edge's three per-row steps from P to Q over the rows of `rows`.
FP_INLINE void set_steps(Edge& e, const ScreenVertex& from, const ScreenVertex& to, const Divisor& rows) {
    // (Q << 16) - (P << 16) is (Q - P) << 16 in wrapping arithmetic.
    e.x_step = divide(wrap::shl(wrap::sub(to.x, from.x), 16), rows);
    e.key_step = divide(wrap::sub(to.inv_depth, from.inv_depth), rows);
    e.intensity_step = divide(wrap::shl(wrap::sub(to.intensity, from.intensity), 16), rows);
}

FP_INLINE void start_at(Edge& e, const ScreenVertex& corner) {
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
// Eight pixels per step, the last few one by one. The unsigned depth test is
// a signed compare after flipping the top bits. Only whole groups of eight
// that all pass are stored as vectors; otherwise the passing lanes are stored
// one by one (masked vector stores are slow on some processors), so the
// frame is never read and nothing outside the span is touched.
// Returns how many columns it filled (a multiple of eight).
__attribute__((target("avx2"), noinline)) int32_t fill_span_avx2(const Span& s, const Colour& c) {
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
    // Clean upper halves before the caller's SSE code runs again: the
    // compiler does not add this for a function with its own target.
    _mm256_zeroupper();
    return x;
}

bool use_avx2 = cpu_has_avx2();
#else
bool use_avx2 = false;
#endif

FP_INLINE void fill_span(uint32_t* pixels, uint32_t* depth, int32_t count, uint32_t key, uint32_t key_step,
                         uint32_t intensity, uint32_t intensity_step, const Colour& c) {
#ifdef FP_HAVE_AVX2_PATH
    if (count >= 8 && use_avx2) {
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

}  // namespace

bool rasterizer_use_avx2(bool enable) {
#ifdef FP_HAVE_AVX2_PATH
    use_avx2 = enable && cpu_has_avx2();
#else
    (void)enable;
#endif
    return use_avx2;
}

namespace {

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
FP_INLINE bool set_up(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2, int32_t height,
                      Setup& out) {
    // Facing: clockwise on screen (rows grow downward) has c > 0.
    const int32_t c = wrap::sub(wrap::mul(wrap::sub(v1.x, v0.x), wrap::sub(v2.y, v1.y)),
                                wrap::mul(wrap::sub(v2.x, v1.x), wrap::sub(v1.y, v0.y)));
    if (c <= 0) return false;

    // Order by row; on equal rows the earlier choice stands. Written as
    // selections so that the compiler can avoid branches on them.
    const bool swap01 = v1.y < v0.y;
    const ScreenVertex* first = swap01 ? &v1 : &v0;
    const ScreenVertex* other = swap01 ? &v0 : &v1;
    const bool v2_on_top = v2.y < first->y;
    const ScreenVertex* top = v2_on_top ? &v2 : first;
    const ScreenVertex* rest = v2_on_top ? first : &v2;
    const bool rest_higher = rest->y < other->y;
    const ScreenVertex& t = *top;
    const ScreenVertex& m = rest_higher ? *rest : *other;
    const ScreenVertex& b = rest_higher ? *other : *rest;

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
    const ScreenVertex& left_from = flat && middle_first ? m : t;
    const ScreenVertex& right_from = flat && !middle_first ? m : t;
    const ScreenVertex& left_to = short_on_left ? m : b;
    const ScreenVertex& right_to = short_on_right ? m : b;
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

// Clipping at the top and bottom, and the row walk with the turn at the
// middle row.
FP_INLINE void walk(const Setup& st, uint32_t* pixels, uint32_t* depth_buffer, int32_t width, int32_t height,
                    const Colour& colour) {
    const int32_t end = std::min(st.bottom_y, height);
    const size_t stride = static_cast<size_t>(width);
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
    if (!st.flat && y == st.top_y) {
        // A pointed top's first row, when the walk starts there, is always
        // empty: both edges start at the top corner, so left and right are
        // the same column. Step over it without testing its span (a quarter
        // of all rows).
        advance(left, 1);
        advance(right, 1);
        ++y;
    }
    if (y >= end) return;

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
            draw_span(pixel_row, depth_row, xl, kl, il, xr, kr, ir, width, colour);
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

#ifdef FP_HAVE_AVX2_PATH
// Eight triangles set up at once: the same selections and formulas as
// set_up, lane by lane, with the twelve step divisions done through doubles
// (exact for int32 operands: a non-integer quotient lies at least 1/|d| from
// an integer, far beyond the rounding error, so truncation gives the integer
// quotient; INT32_MIN / -1 converts to 0x80000000, the wrapped result). Lanes
// whose divisor is 0 give an unspecified value that the walk never reads.
// Then each drawable triangle is walked in list order.
__attribute__((target("avx2"))) inline __m256i divide8(__m256i a, __m256i d) {
    const __m128i lo = _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(a)),
                                                         _mm256_cvtepi32_pd(_mm256_castsi256_si128(d))));
    const __m128i hi = _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(a, 1)),
                                                         _mm256_cvtepi32_pd(_mm256_extracti128_si256(d, 1))));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

struct Corners8 {
    __m256i x, y, key, intensity;
};

__attribute__((target("avx2"))) inline Corners8 select8(const Corners8& when_false, const Corners8& when_true,
                                                        __m256i mask) {
    return {_mm256_blendv_epi8(when_false.x, when_true.x, mask),
            _mm256_blendv_epi8(when_false.y, when_true.y, mask),
            _mm256_blendv_epi8(when_false.key, when_true.key, mask),
            _mm256_blendv_epi8(when_false.intensity, when_true.intensity, mask)};
}

struct Edge8 {
    __m256i x, key, intensity, x_step, key_step, intensity_step;
};

// The same quotient in single precision, exact when |a| and |d| are below
// 2^24: both convert exactly, an integer quotient is then exact, and a
// non-integer one (at least 1/|d| from any integer) is rounded by less than
// |a / d| 2^-24 < 1/|d|, so it neither reaches nor crosses an integer.
// Eight lanes per division instead of four.
__attribute__((target("avx2"))) inline __m256i divide8_small(__m256i a, __m256i d) {
    return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(a), _mm256_cvtepi32_ps(d)));
}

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

// All lanes of v in mask lie in -2^24 + 1 .. 2^24 - 1: 0 or all ones.
__attribute__((target("avx2"))) inline __m256i below_2_24(__m256i v, __m256i mask) {
    const __m256i limit = _mm256_set1_epi32(1 << 24);
    const __m256i inside = _mm256_and_si256(
        _mm256_cmpgt_epi32(limit, v), _mm256_cmpgt_epi32(v, _mm256_sub_epi32(_mm256_setzero_si256(), limit)));
    return _mm256_or_si256(inside, _mm256_andnot_si256(mask, _mm256_set1_epi32(-1)));
}

__attribute__((target("avx2"))) inline __m256i fits_in_float(const EdgeSpan8& e, __m256i mask) {
    return _mm256_and_si256(_mm256_and_si256(below_2_24(e.dx, mask), below_2_24(e.dkey, mask)),
                            _mm256_and_si256(below_2_24(e.dintensity, mask), below_2_24(e.rows, mask)));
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

__attribute__((target("avx2"), noinline)) void draw_eight_faces(uint32_t* pixels, uint32_t* depth_buffer,
                                                                const ScreenVertex* corners,
                                                                const Face* faces, const uint32_t* list,
                                                                const Colour& colour, int32_t width,
                                                                int32_t height) {
    // Gather the corners: a ScreenVertex is five int32 (x, y, depth,
    // inv_depth, intensity), so corner i's fields start at 5 i.
    alignas(32) int32_t index[3][8];
    for (int j = 0; j < 8; ++j) {
        const Face& f = faces[list[j]];
        index[0][j] = static_cast<int32_t>(f.vertex_a * 5);
        index[1][j] = static_cast<int32_t>(f.vertex_b * 5);
        index[2][j] = static_cast<int32_t>(f.vertex_c * 5);
    }
    static_assert(sizeof(ScreenVertex) == 5 * sizeof(int32_t), "five packed int32 fields");
    const int* const base = reinterpret_cast<const int*>(corners);
    Corners8 v[3];
    for (int c = 0; c < 3; ++c) {
        const __m256i i = _mm256_load_si256(reinterpret_cast<const __m256i*>(index[c]));
        gather_pairs8<4>(base, i, v[c].x, v[c].y);                // x and y
        gather_pairs8<4>(base + 3, i, v[c].key, v[c].intensity);  // inv_depth and intensity
    }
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
    const __m256i drawn =
        _mm256_andnot_si256(_mm256_or_si256(rejected, one_row_pointed), _mm256_cmpgt_epi32(facing, zero));
    unsigned live = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(drawn)));
    if (live == 0) {
        _mm256_zeroupper();
        return;
    }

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
    const EdgeSpan8 left_span = edge_span8(left_from, left_to, _mm256_blendv_epi8(htb, htm, short_on_left));
    const EdgeSpan8 right_span =
        edge_span8(right_from, right_to, _mm256_blendv_epi8(htb, htm, short_on_right));
    const EdgeSpan8 lower_span = edge_span8(m, b, hmb);
    // Single-precision divisions when every drawn lane allows them (nearly
    // always for a mesh's small triangles).
    const __m256i fits = _mm256_and_si256(
        fits_in_float(left_span, drawn),
        _mm256_and_si256(fits_in_float(right_span, drawn), fits_in_float(lower_span, drawn)));
    const bool small = _mm256_movemask_ps(_mm256_castsi256_ps(fits)) == 0xff;
    const Edge8 left = edge8(left_span, small);
    const Edge8 right = edge8(right_span, small);
    const Edge8 lower = edge8(lower_span, small);
    const __m256i remembered = _mm256_blendv_epi8(left.x_step, right.x_step, short_on_left);

    alignas(32) int32_t top_y[8], middle_y[8], bottom_y[8], rows_to_middle[8], remembered_x_step[8];
    EdgeLanes left_lanes, right_lanes, lower_lanes;
    _mm256_store_si256(reinterpret_cast<__m256i*>(top_y), t.y);
    _mm256_store_si256(reinterpret_cast<__m256i*>(middle_y), m.y);
    _mm256_store_si256(reinterpret_cast<__m256i*>(bottom_y), b.y);
    _mm256_store_si256(reinterpret_cast<__m256i*>(rows_to_middle), htm);
    _mm256_store_si256(reinterpret_cast<__m256i*>(remembered_x_step), remembered);
    store8(left_lanes, left);
    store8(right_lanes, right);
    store8(lower_lanes, lower);
    const unsigned flat_bits = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(flat)));
    const unsigned left_bits = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(short_on_left)));
    for (; live != 0; live &= live - 1) {
        const int j = __builtin_ctz(live);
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
        walk(st, pixels, depth_buffer, width, height, colour);
    }
    _mm256_zeroupper();  // see fill_span_avx2
}
#endif

}  // namespace

void draw_lit_triangle_corners(uint32_t* pixels, uint32_t* depth_buffer, const ScreenVertex& v0,
                               const ScreenVertex& v1, const ScreenVertex& v2, const Light& light,
                               int32_t width, int32_t height) {
    if (width <= 0) return;  // no column to draw (and no row stride to walk)
    Setup st;
    if (!set_up(v0, v1, v2, height, st)) return;
    walk(st, pixels, depth_buffer, width, height, Colour{light.red, light.green, light.blue});
}

void draw_lit_triangle(uint32_t* pixels, uint32_t* depth_buffer, const ScreenVertex* corners,
                       const Light* light, int32_t width, int32_t height) {
    draw_lit_triangle_corners(pixels, depth_buffer, corners[0], corners[1], corners[2], *light, width,
                              height);
}

void draw_lit_faces(uint32_t* pixels, uint32_t* depth_buffer, const ScreenVertex* corners,
                    uint32_t corner_count, const Face* faces, const uint32_t* list, size_t count,
                    const Light& light, int32_t width, int32_t height) {
    if (width <= 0) return;
    const Colour colour{light.red, light.green, light.blue};
    size_t i = 0;
#ifdef FP_HAVE_AVX2_PATH
    // The gathers index int32 fields with 32-bit signed offsets (5 per corner).
    if (use_avx2 && corner_count <= INT32_MAX / 5) {
        for (; i + 8 <= count; i += 8) {
            draw_eight_faces(pixels, depth_buffer, corners, faces, list + i, colour, width, height);
        }
    }
#else
    (void)corner_count;
#endif
    for (; i < count; ++i) {
        const Face& f = faces[list[i]];
        Setup st;
        if (set_up(corners[f.vertex_a], corners[f.vertex_b], corners[f.vertex_c], height, st)) {
            walk(st, pixels, depth_buffer, width, height, colour);
        }
    }
}
