// The fast scene pipeline's AVX2 half: the vertex pass and the face list's
// tests eight at a time, as vectors. Reached only where avx2_enabled() says
// so.
#include "render/render_scene_parts.h"

#ifdef FP_HAVE_AVX2_PATH
#include <immintrin.h>

#include <array>

#include "render/avx2_pairs.h"
#include "render/divide_avx2.h"

namespace pipeline {

namespace {

// fixmul on eight lanes: the low 32 bits of (a * b) >> 15, from the 64-bit
// products of the even and of the odd lanes.
__attribute__((target("avx2"))) inline __m256i fixmul8(__m256i a, __m256i b) {
    const __m256i even = _mm256_srli_epi64(_mm256_mul_epi32(a, b), 15);
    const __m256i odd =
        _mm256_srli_epi64(_mm256_mul_epi32(_mm256_srli_epi64(a, 32), _mm256_srli_epi64(b, 32)), 15);
    return _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xaa);
}

// Four consecutive int32 fields of eight records that lie `stride` int32
// apart, as four vectors with one record per lane (two 4 x 4 transposes).
struct Fields4 {
    __m256i a, b, c, d;
};

__attribute__((target("avx2"))) inline Fields4 load_fields4(const int32_t* first, size_t stride) {
    __m256i t[4];
    for (size_t j = 0; j < 4; ++j) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + j * stride));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + (j + 4) * stride));
        t[j] = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    }
    const __m256i u0 = _mm256_unpacklo_epi32(t[0], t[1]), u1 = _mm256_unpackhi_epi32(t[0], t[1]);
    const __m256i u2 = _mm256_unpacklo_epi32(t[2], t[3]), u3 = _mm256_unpackhi_epi32(t[2], t[3]);
    return {_mm256_unpacklo_epi64(u0, u2), _mm256_unpackhi_epi64(u0, u2), _mm256_unpacklo_epi64(u1, u3),
            _mm256_unpackhi_epi64(u1, u3)};
}

// The first four int32 fields of eight records from four vectors (one record
// per lane), by the inverse transpose: 16 bytes per record.
template <typename Record>
__attribute__((target("avx2"))) inline void store_four_fields8(Record* out, __m256i a, __m256i b, __m256i c,
                                                               __m256i d) {
    const __m256i u0 = _mm256_unpacklo_epi32(a, b), u1 = _mm256_unpackhi_epi32(a, b);
    const __m256i u2 = _mm256_unpacklo_epi32(c, d), u3 = _mm256_unpackhi_epi32(c, d);
    const __m256i r[4] = {_mm256_unpacklo_epi64(u0, u2), _mm256_unpackhi_epi64(u0, u2),
                          _mm256_unpacklo_epi64(u1, u3), _mm256_unpackhi_epi64(u1, u3)};
    for (int j = 0; j < 4; ++j) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&out[j].x), _mm256_castsi256_si128(r[j]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&out[j + 4].x), _mm256_extracti128_si256(r[j], 1));
    }
}

// Eight ViewVertex records from five vectors (one record per lane): the
// first four fields as above, the fifth one by one.
__attribute__((target("avx2"))) inline void store_records8(ViewVertex* out, __m256i a, __m256i b, __m256i c,
                                                           __m256i d, __m256i e) {
    static_assert(sizeof(ViewVertex) == 5 * sizeof(int32_t), "five packed int32 fields");
    store_four_fields8(out, a, b, c, d);
    alignas(32) int32_t fifth[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(fifth), e);
    for (int j = 0; j < 8; ++j) out[j].intensity = fifth[j];
}

// Eight ProjectedCorner records from four vectors (one record per lane).
__attribute__((target("avx2"))) inline void store_corners8(ProjectedCorner* out, __m256i a, __m256i b,
                                                           __m256i c, __m256i d) {
    static_assert(sizeof(ProjectedCorner) == 4 * sizeof(int32_t), "four packed int32 fields");
    store_four_fields8(out, a, b, c, d);
}

// For each 8-bit mask, the lanes of its set bits in order, one per nibble:
// the permutation that packs the kept faces to the front of a vector.
constexpr std::array<uint32_t, 256> make_packings() {
    std::array<uint32_t, 256> p{};
    for (uint32_t mask = 0; mask < 256; ++mask) {
        uint32_t packed = 0, k = 0;
        for (uint32_t lane = 0; lane < 8; ++lane) {
            if (mask & (1u << lane)) packed |= lane << (4 * k++);
        }
        p[mask] = packed;
    }
    return p;
}

constexpr std::array<uint32_t, 256> packings = make_packings();

// The least and the largest of eight lanes.
__attribute__((target("avx2"))) int32_t horizontal_min(__m256i v) {
    __m128i m = _mm_min_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    m = _mm_min_epi32(m, _mm_shuffle_epi32(m, 0x4e));
    return _mm_cvtsi128_si32(_mm_min_epi32(m, _mm_shuffle_epi32(m, 0xb1)));
}

__attribute__((target("avx2"))) int32_t horizontal_max(__m256i v) {
    __m128i m = _mm_max_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    m = _mm_max_epi32(m, _mm_shuffle_epi32(m, 0x4e));
    return _mm_cvtsi128_si32(_mm_max_epi32(m, _mm_shuffle_epi32(m, 0xb1)));
}

}  // namespace

// Eight vertices at a time, every step of transform_vertex and of the
// projection as vectors (the scalar loop is bound by its instruction count,
// and its three divisions wait for one divider). The intensity clamp is
// min(max(l, ambient), 255), which is the same selection for ambient <= 255.
__attribute__((target("avx2"))) uint32_t transform_vertices_avx2(const VertexPass& vp, const Vertex* vertices,
                                                                 ViewVertex* viewed,
                                                                 ProjectedCorner* projected, ScreenXY* xy,
                                                                 uint32_t count, CornerBounds& bounds) {
    static_assert(sizeof(Vertex) == 6 * sizeof(int32_t), "six packed int32 fields");
    const __m256i zero = _mm256_setzero_si256();
    __m256i m[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[r][c] = _mm256_set1_epi32(vp.m[r][c]);
    const __m256i tx = _mm256_set1_epi32(static_cast<int32_t>(vp.tx));
    const __m256i ty = _mm256_set1_epi32(static_cast<int32_t>(vp.ty));
    const __m256i tz = _mm256_set1_epi32(static_cast<int32_t>(vp.tz));
    const __m256i distance = _mm256_set1_epi32(vp.distance);
    const __m256i lx = _mm256_set1_epi32(vp.lx), ly = _mm256_set1_epi32(vp.ly), lz = _mm256_set1_epi32(vp.lz);
    const __m256i ambient = _mm256_set1_epi32(vp.ambient);
    const __m256i full = _mm256_set1_epi32(255);
    const __m256i minus_one = _mm256_set1_epi32(-1);
    const __m256i numerator = _mm256_set1_epi32(vp.numerator);
    const __m256i centre_x = _mm256_set1_epi32(vp.proj.centre_x);
    const __m256i centre_y = _mm256_set1_epi32(vp.proj.centre_y);
    const __m256i y_scale = _mm256_set1_epi32(vp.proj.y_scale);
    __m256i min_x = _mm256_set1_epi32(bounds.min_x), max_x = _mm256_set1_epi32(bounds.max_x);
    __m256i min_y = _mm256_set1_epi32(bounds.min_y), max_y = _mm256_set1_epi32(bounds.max_y);
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        // x, y, z, nx from field 0 and z, nx, ny, nz from field 2 of each vertex.
        const int32_t* const first = &vertices[i].x;
        const Fields4 position = load_fields4(first, 6);
        const Fields4 normal = load_fields4(first + 2, 6);
        const __m256i dx = _mm256_sub_epi32(position.a, tx);
        const __m256i dy = _mm256_sub_epi32(position.b, ty);
        const __m256i dz = _mm256_sub_epi32(normal.a, tz);
        __m256i view[3];
        for (int r = 0; r < 3; ++r) {
            view[r] = _mm256_add_epi32(
                _mm256_add_epi32(_mm256_mullo_epi32(dx, m[r][0]), _mm256_mullo_epi32(dy, m[r][1])),
                _mm256_mullo_epi32(dz, m[r][2]));
        }
        __m256i d = _mm256_add_epi32(_mm256_srai_epi32(view[2], 15), distance);
        d = _mm256_blendv_epi8(d, minus_one, _mm256_cmpeq_epi32(d, zero));
        const __m256i lit = _mm256_add_epi32(_mm256_add_epi32(fixmul8(lx, normal.b), fixmul8(ly, normal.c)),
                                             fixmul8(lz, normal.d));
        const __m256i intensity =
            _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(lit, 7), ambient), full);
        const __m256i depth = _mm256_slli_epi32(d, 15);
        const __m256i pd = _mm256_srai_epi32(depth, 15);
        const __m256i no_depth = _mm256_cmpeq_epi32(pd, zero);
        const __m256i inv_depth = divide8(numerator, d);
        const __m256i qx = _mm256_andnot_si256(no_depth, divide8(view[0], pd));
        const __m256i qy = _mm256_andnot_si256(no_depth, divide8(view[1], pd));
        const __m256i px = _mm256_add_epi32(_mm256_srai_epi32(qx, 8), centre_x);
        const __m256i py =
            _mm256_add_epi32(_mm256_srai_epi32(fixmul8(_mm256_slli_epi32(qy, 7), y_scale), 15), centre_y);
        store_records8(viewed + i, view[0], view[1], depth, inv_depth, intensity);
        store_corners8(projected + i, px, py, inv_depth, intensity);
        min_x = _mm256_min_epi32(min_x, px);
        max_x = _mm256_max_epi32(max_x, px);
        min_y = _mm256_min_epi32(min_y, py);
        max_y = _mm256_max_epi32(max_y, py);
        const __m256i low = _mm256_unpacklo_epi32(px, py), high = _mm256_unpackhi_epi32(px, py);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(xy + i), _mm256_permute2x128_si256(low, high, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(xy + i + 4),
                            _mm256_permute2x128_si256(low, high, 0x31));
    }
    bounds = {horizontal_min(min_x), horizontal_min(min_y), horizontal_max(max_x), horizontal_max(max_y)};
    _mm256_zeroupper();  // the caller's code is not compiled for AVX
    return i;
}

// The same tests on eight faces at a time; the kept face numbers are packed
// and stored eight at once at the list's end (entries past the new count are
// scratch, overwritten later, and never beyond the faces tested so far).
// Returns the first face it did not test; count grows.
__attribute__((target("avx2"))) uint32_t drawable_faces_avx2(const Mesh& mesh, const ScreenXY* xy,
                                                             int32_t width, int32_t height, uint32_t* list,
                                                             size_t& count) {
    static_assert(sizeof(Face) == 3 * sizeof(uint32_t), "three packed indices");
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i nibbles = _mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28);
    const __m256i seven = _mm256_set1_epi32(7);
    const __m256i one = _mm256_set1_epi32(1), two = _mm256_set1_epi32(2);
    const __m256i w = _mm256_set1_epi32(width), h = _mm256_set1_epi32(height);
    uint32_t f = 0;
    size_t n = count;
    for (; f + 8 <= mesh.face_count; f += 8) {
        uint32_t a[8], b[8], c[8];
        for (int j = 0; j < 8; ++j) {
            a[j] = mesh.faces[f + j].vertex_a;
            b[j] = mesh.faces[f + j].vertex_b;
            c[j] = mesh.faces[f + j].vertex_c;
        }
        __m256i ax, ay, bx, by, cx, cy;
        load_pairs8(&xy[0].x, 2, a, ax, ay);
        load_pairs8(&xy[0].x, 2, b, bx, by);
        load_pairs8(&xy[0].x, 2, c, cx, cy);
        const __m256i facing =
            _mm256_sub_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(bx, ax), _mm256_sub_epi32(cy, by)),
                             _mm256_mullo_epi32(_mm256_sub_epi32(cx, bx), _mm256_sub_epi32(by, ay)));
        // All three below 0: the sign of their AND. All three at the size
        // or beyond: their minimum is not below it.
        const __m256i left = _mm256_cmpgt_epi32(zero, _mm256_and_si256(ax, _mm256_and_si256(bx, cx)));
        const __m256i above = _mm256_cmpgt_epi32(zero, _mm256_and_si256(ay, _mm256_and_si256(by, cy)));
        const __m256i not_right = _mm256_cmpgt_epi32(w, _mm256_min_epi32(ax, _mm256_min_epi32(bx, cx)));
        const __m256i top = _mm256_min_epi32(ay, _mm256_min_epi32(by, cy));
        const __m256i not_below = _mm256_cmpgt_epi32(h, top);
        const __m256i bottom = _mm256_max_epi32(ay, _mm256_max_epi32(by, cy));
        const __m256i sum = _mm256_add_epi32(ay, _mm256_add_epi32(by, cy));
        const __m256i one_row_pointed = _mm256_and_si256(
            _mm256_cmpeq_epi32(_mm256_sub_epi32(bottom, top), one),
            _mm256_cmpeq_epi32(sum,
                               _mm256_add_epi32(_mm256_add_epi32(top, _mm256_add_epi32(top, top)), two)));
        const __m256i kept = _mm256_andnot_si256(
            _mm256_or_si256(_mm256_or_si256(left, above), one_row_pointed),
            _mm256_and_si256(_mm256_and_si256(not_right, not_below), _mm256_cmpgt_epi32(facing, zero)));
        const unsigned mask = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(kept)));
        const __m256i order = _mm256_and_si256(
            _mm256_srlv_epi32(_mm256_set1_epi32(static_cast<int32_t>(packings[mask])), nibbles), seven);
        const __m256i numbers = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(f)), lane);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(list + n),
                            _mm256_permutevar8x32_epi32(numbers, order));
        n += static_cast<size_t>(__builtin_popcount(mask));
    }
    _mm256_zeroupper();  // the caller's code is not compiled for AVX
    count = n;
    return f;
}

}  // namespace pipeline
#endif
