// The fast lit triangle rasterizer: the same walk as the plain form
// (render/rasterizer_reference.cpp), arranged for the small triangles a mesh
// is made of. The truncating divisions go through a reciprocal table; both
// triangle shapes share one set-up made of selections instead of branches;
// the edges are plain values so they can live in registers; a span of one
// column skips its step divisions (they would never be used); spans of eight
// or more columns are filled eight at a time where the processor has AVX2.
#include "render/rasterizer.h"

#include <algorithm>
#include <cstddef>

#include "render/divide.h"
#include "render/wrap.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define FP_HAVE_AVX2_PATH 1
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

FP_INLINE void step(Edge& e) {
    e.x = wrap::add(e.x, e.x_step);
    e.key = wrap::add(e.key, e.key_step);
    e.intensity = wrap::add(e.intensity, e.intensity_step);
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

bool cpu_has_avx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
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

void draw_lit_triangle_corners(uint32_t* pixels, uint32_t* depth_buffer, const ScreenVertex& v0,
                               const ScreenVertex& v1, const ScreenVertex& v2, const Light& light,
                               int32_t width, int32_t height) {
    if (width <= 0) return;  // no column to draw (and no row stride to walk)
    // Facing: clockwise on screen (rows grow downward) has c > 0.
    const int32_t c = wrap::sub(wrap::mul(wrap::sub(v1.x, v0.x), wrap::sub(v2.y, v1.y)),
                                wrap::mul(wrap::sub(v2.x, v1.x), wrap::sub(v1.y, v0.y)));
    if (c <= 0) return;
    const Colour colour{light.red, light.green, light.blue};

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

    if (t.y > height || b.y <= 0 || b.y == t.y) return;

    const int32_t htb = wrap::sub(b.y, t.y);
    const int32_t htm = wrap::sub(m.y, t.y);
    const int32_t hmb = wrap::sub(b.y, m.y);
    const int32_t end = std::min(b.y, height);
    const size_t stride = static_cast<size_t>(width);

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
    // Edges are values, never referenced by address, so that they can stay
    // in registers through the row walk.
    Edge left, right;
    start_at(left, left_from);
    start_at(right, right_from);
    set_steps(left, left_from, left_to, divisor(short_on_left ? htm : htb));
    set_steps(right, right_from, right_to, divisor(short_on_right ? htm : htb));
    // The long edge's x step (the left edge's on a flat top).
    const int32_t remembered_x_step = short_on_left ? right.x_step : left.x_step;

    int32_t y = t.y;
    if (!flat && m.y <= 0) {
        // The whole upper part is above the frame: jump to the middle row,
        // where the short side takes the lower short edge's steps.
        advance(left, htm);
        advance(right, htm);
        Edge lower;
        set_steps(lower, m, b, divisor(hmb));
        left = short_on_left ? with_steps(left, lower) : left;
        right = short_on_left ? right : with_steps(right, lower);
        y = m.y;
    }
    if (y < 0) {
        advance(left, wrap::neg(y));
        advance(right, wrap::neg(y));
        y = 0;
    }
    if (y >= end) return;

    // The row where the short side turns onto the lower short edge, if the
    // walk gets there; end means never.
    const int32_t turn = !flat && m.y >= y && m.y < end ? m.y : end;
    uint32_t* pixel_row = pixels + static_cast<size_t>(y) * stride;
    uint32_t* depth_row = depth_buffer + static_cast<size_t>(y) * stride;
    // The walk on twelve plain wrapping values, which the compiler keeps in
    // registers far better than two records.
    const auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
    uint32_t xl = u(left.x), kl = u(left.key), il = u(left.intensity);
    uint32_t xr = u(right.x), kr = u(right.key), ir = u(right.intensity);
    uint32_t xl_step = u(left.x_step), kl_step = u(left.key_step), il_step = u(left.intensity_step);
    uint32_t xr_step = u(right.x_step), kr_step = u(right.key_step), ir_step = u(right.intensity_step);
    for (; y < end; ++y) {
        if (y == turn) {
            // Key and intensity steps of the lower short edge on the short
            // side; the x steps by comparison (larger on the left).
            Edge lower;
            set_steps(lower, m, b, divisor(hmb));
            kl_step = short_on_left ? u(lower.key_step) : kl_step;
            il_step = short_on_left ? u(lower.intensity_step) : il_step;
            kr_step = short_on_left ? kr_step : u(lower.key_step);
            ir_step = short_on_left ? ir_step : u(lower.intensity_step);
            xl_step = u(std::max(remembered_x_step, lower.x_step));
            xr_step = u(std::min(remembered_x_step, lower.x_step));
        }
        draw_span(pixel_row, depth_row, xl, kl, il, xr, kr, ir, width, colour);
        xl += xl_step, kl += kl_step, il += il_step;
        xr += xr_step, kr += kr_step, ir += ir_step;
        pixel_row += stride;
        depth_row += stride;
    }
}

void draw_lit_triangle(uint32_t* pixels, uint32_t* depth_buffer, const ScreenVertex* corners,
                       const Light* light, int32_t width, int32_t height) {
    draw_lit_triangle_corners(pixels, depth_buffer, corners[0], corners[1], corners[2], *light, width,
                              height);
}
