// The fast lit triangle rasterizer: the same walk as the plain form, with the
// truncating divisions done by reciprocal tables and the spans filled eight
// pixels at a time where the processor has AVX2.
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

Edge make_edge(const ScreenVertex& from, const ScreenVertex& to, int32_t rows) {
    Edge e;
    e.x = wrap::shl(from.x, 16);
    e.key = from.inv_depth;
    e.intensity = wrap::shl(from.intensity, 16);
    e.x_step = divide(wrap::sub(wrap::shl(to.x, 16), e.x), rows);
    e.key_step = divide(wrap::sub(to.inv_depth, e.key), rows);
    e.intensity_step = divide(wrap::sub(wrap::shl(to.intensity, 16), e.intensity), rows);
    return e;
}

void advance(Edge& e, int32_t rows) {
    e.x = wrap::add(e.x, wrap::mul(e.x_step, rows));
    e.key = wrap::add(e.key, wrap::mul(e.key_step, rows));
    e.intensity = wrap::add(e.intensity, wrap::mul(e.intensity_step, rows));
}

void step(Edge& e) {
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

void fill_span_scalar(const Span& s, const Colour& c) {
    uint32_t key = s.key;
    uint32_t intensity = s.intensity;
    for (int32_t x = 0; x < s.count; ++x) {
        if (s.depth[x] < key) {
            s.depth[x] = key;
            s.pixels[x] = shade(intensity, c);
        }
        key += s.key_step;
        intensity += s.intensity_step;
    }
}

#ifdef FP_HAVE_AVX2_PATH
// Eight pixels per step. The unsigned depth test is a signed compare after
// flipping the top bits. Masked loads and stores keep every access inside the
// span, so the frame is never read and nothing past the row's end is touched.
__attribute__((target("avx2"))) void fill_span_avx2(const Span& s, const Colour& c) {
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
    __m256i key_flipped = _mm256_xor_si256(key, flip);
    for (int32_t x = 0; x < s.count; x += 8) {
        const __m256i inside = _mm256_cmpgt_epi32(_mm256_set1_epi32(s.count - x), lanes);
        int* const depth_at = reinterpret_cast<int*>(s.depth + x);
        const __m256i old = _mm256_maskload_epi32(depth_at, inside);
        const __m256i nearer =
            _mm256_and_si256(inside, _mm256_cmpgt_epi32(key_flipped, _mm256_xor_si256(old, flip)));
        if (!_mm256_testz_si256(nearer, nearer)) {
            const __m256i r = _mm256_srli_epi32(_mm256_mullo_epi32(intensity, red), 24);
            const __m256i g = _mm256_srli_epi32(_mm256_mullo_epi32(intensity, green), 24);
            const __m256i b = _mm256_srli_epi32(_mm256_mullo_epi32(intensity, blue), 24);
            const __m256i colour =
                _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(r, 16), _mm256_slli_epi32(g, 8)), b);
            _mm256_maskstore_epi32(depth_at, nearer, _mm256_xor_si256(key_flipped, flip));
            _mm256_maskstore_epi32(reinterpret_cast<int*>(s.pixels + x), nearer, colour);
        }
        key_flipped = _mm256_add_epi32(key_flipped, key_step8);
        intensity = _mm256_add_epi32(intensity, intensity_step8);
    }
}

bool cpu_has_avx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

bool use_avx2 = cpu_has_avx2();
#else
bool use_avx2 = false;
#endif

inline void fill_span(const Span& s, const Colour& c) {
#ifdef FP_HAVE_AVX2_PATH
    if (use_avx2) {
        fill_span_avx2(s, c);
        return;
    }
#endif
    fill_span_scalar(s, c);
}

inline void draw_span(uint32_t* pixel_row, uint32_t* depth_row, const Edge& l, const Edge& r, int32_t width,
                      const Colour& colour) {
    // +128: the span reaches the next column only within its last 1/512.
    int32_t right = wrap::sar(wrap::add(r.x, 128), 16);
    if (right <= 0) return;
    int32_t left = wrap::sar(l.x, 16);
    if (left >= right) return;
    const int32_t n = right - left;  // both lie in -32768..32767
    const uint32_t key_step = static_cast<uint32_t>(divide(wrap::sub(r.key, l.key), n));
    const uint32_t intensity_step = static_cast<uint32_t>(divide(wrap::sub(r.intensity, l.intensity), n));
    uint32_t key = static_cast<uint32_t>(l.key);
    uint32_t intensity = static_cast<uint32_t>(l.intensity);
    right = std::min(right, width);
    if (left < 0) {
        key += key_step * (0u - static_cast<uint32_t>(left));
        intensity += intensity_step * (0u - static_cast<uint32_t>(left));
        left = 0;
    }
    if (left >= right) return;
    fill_span({pixel_row + left, depth_row + left, right - left, key, key_step, intensity, intensity_step},
              colour);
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

    // Order by row; on equal rows the earlier choice stands.
    const ScreenVertex* first = v1.y < v0.y ? &v1 : &v0;
    const ScreenVertex* other = v1.y < v0.y ? &v0 : &v1;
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
    const bool pointed = htm != 0;

    Edge left, right;
    bool short_on_left = false;
    int32_t remembered_x_step;
    if (pointed) {
        const int32_t s = wrap::sub(wrap::mul(wrap::sub(m.x, t.x), hmb), wrap::mul(wrap::sub(b.x, m.x), htm));
        short_on_left = s < 0;
        const Edge long_edge = make_edge(t, b, htb);
        const Edge short_edge = make_edge(t, m, htm);
        left = short_on_left ? short_edge : long_edge;
        right = short_on_left ? long_edge : short_edge;
        remembered_x_step = long_edge.x_step;
    } else {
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

    const size_t stride = static_cast<size_t>(width);
    uint32_t* pixel_row = pixels + static_cast<size_t>(y) * stride;
    uint32_t* depth_row = depth_buffer + static_cast<size_t>(y) * stride;
    // The lower short edge takes over at the middle row, when the walk gets
    // there; split the walk so the loops carry no test for it.
    const int32_t switch_row = pointed && m.y >= y && m.y < end ? m.y : end;
    for (; y < switch_row; ++y) {
        draw_span(pixel_row, depth_row, left, right, width, colour);
        step(left);
        step(right);
        pixel_row += stride;
        depth_row += stride;
    }
    if (y == end) return;
    const Edge lower = make_edge(m, b, hmb);
    short_side.key_step = lower.key_step;
    short_side.intensity_step = lower.intensity_step;
    left.x_step = std::max(remembered_x_step, lower.x_step);
    right.x_step = std::min(remembered_x_step, lower.x_step);
    for (; y < end; ++y) {
        draw_span(pixel_row, depth_row, left, right, width, colour);
        step(left);
        step(right);
        pixel_row += stride;
        depth_row += stride;
    }
}

void draw_lit_triangle(uint32_t* pixels, uint32_t* depth_buffer, const ScreenVertex* corners,
                       const Light* light, int32_t width, int32_t height) {
    draw_lit_triangle_corners(pixels, depth_buffer, corners[0], corners[1], corners[2], *light, width,
                              height);
}
