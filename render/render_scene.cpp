// The fast scene pipeline (the plain one is render/render_scene_reference.cpp):
// each vertex is transformed, lit and projected once per frame (a corner's
// projection depends only on its vertex, so every face that shares it would
// get the same result) into a scratch array, eight vertices at a time as
// vectors where the processor has AVX2; a branch-free pass lists the
// faces that face the viewer and are not wholly off-screen, and the
// rasterizer draws the list in order (eight set-ups at once where it can).
#include "render/render_scene.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "render/fixed_point.h"
#include "render/rasterizer.h"
#include "render/view_matrix.h"
#include "render/wrap.h"

#include "render/avx2_gather.h"
#include "render/cpu.h"
#ifdef FP_HAVE_AVX2_PATH
#include <immintrin.h>
#endif

#define FP_INLINE inline __attribute__((always_inline))

namespace {

// Per thread, so that tools or tests rendering on several threads do not
// share it; it only grows.
thread_local std::vector<ScreenVertex> projected_corners;
// The projected columns and rows again, 8 bytes per corner: the face list's
// random reads then stay in the first-level cache.
struct ScreenXY {
    int32_t x, y;
};
thread_local std::vector<ScreenXY> projected_xy;
thread_local std::vector<uint32_t> face_list;

struct Projection {
    int32_t centre_x, centre_y, y_scale;
};

// Truncating division for a divisor that is not 0, through doubles: both
// operands are exact, and the quotient's rounding cannot cross an integer
// (a fraction of a non-integer quotient is at least 1/|d|, far above the
// rounding error), so truncation gives the exact quotient. The one quotient
// beyond int32, INT32_MIN / -1 = 2^31, wraps to INT32_MIN through int64.
// Independent divisions pipeline, unlike the integer divider.
inline int32_t divide_nonzero(int32_t a, int32_t d) {
    return static_cast<int32_t>(static_cast<int64_t>(static_cast<double>(a) / static_cast<double>(d)));
}

// What the vertex pass needs besides the vertex, fixed for the frame.
struct VertexPass {
    int32_t m[3][3];
    uint32_t tx, ty, tz;
    int32_t distance, lx, ly, lz, ambient, numerator;
    Projection proj;
};

// The integer part of one vertex: view x and y, the depth d (never 0) and the
// intensity; only the three divisions are left.
struct Transformed {
    int32_t view_x, view_y, d, intensity;
};

FP_INLINE Transformed transform_vertex(const VertexPass& vp, const Vertex& v) {
    const uint32_t dx = static_cast<uint32_t>(v.x) - vp.tx;
    const uint32_t dy = static_cast<uint32_t>(v.y) - vp.ty;
    const uint32_t dz = static_cast<uint32_t>(v.z) - vp.tz;
    // Wrapping sums of products, in uint32_t.
    const auto row = [&](const int32_t(&r)[3]) {
        return static_cast<int32_t>(dx * static_cast<uint32_t>(r[0]) + dy * static_cast<uint32_t>(r[1]) +
                                    dz * static_cast<uint32_t>(r[2]));
    };
    Transformed t;
    t.view_x = row(vp.m[0]);
    t.view_y = row(vp.m[1]);
    t.d = wrap::add(row(vp.m[2]) >> 15, vp.distance);
    if (t.d == 0) t.d = -1;
    const int32_t s = wrap::add(wrap::add(fixmul(vp.lx, v.nx), fixmul(vp.ly, v.ny)), fixmul(vp.lz, v.nz));
    const int32_t l = s >> 7;
    t.intensity = l <= vp.ambient ? vp.ambient : l > 255 ? 255 : l;
    return t;
}

// Everything of the transformed and the projected state but inv_depth and
// the projected x and y. The projected depth comes back from depth << 15,
// which keeps only the low 17 bits of d; a 0 there divides to 0.
FP_INLINE int32_t store_integer_part(const Transformed& t, ScreenVertex& sv, ScreenVertex& p) {
    const int32_t depth = wrap::shl(t.d, 15);
    sv.x = t.view_x;
    sv.y = t.view_y;
    sv.depth = depth;
    sv.intensity = t.intensity;
    p.depth = depth >> 15;
    p.intensity = t.intensity;
    return p.depth;
}

FP_INLINE void store_quotients(const Projection& proj, int32_t inv_depth, int32_t qx, int32_t qy,
                               ScreenVertex& sv, ScreenVertex& p) {
    sv.inv_depth = inv_depth;
    p.inv_depth = inv_depth;
    p.x = wrap::add(qx >> 8, proj.centre_x);
    p.y = wrap::add(fixmul(wrap::shl(qy, 7), proj.y_scale) >> 15, proj.centre_y);
}

FP_INLINE void transform_vertices(const VertexPass& vp, const Vertex* vertices, ScreenVertex* screen,
                                  ScreenVertex* projected, ScreenXY* xy, uint32_t from, uint32_t to) {
    for (uint32_t i = from; i < to; ++i) {
        const Transformed t = transform_vertex(vp, vertices[i]);
        const int32_t pd = store_integer_part(t, screen[i], projected[i]);
        const int32_t qx = pd != 0 ? divide_nonzero(t.view_x, pd) : 0;
        const int32_t qy = pd != 0 ? divide_nonzero(t.view_y, pd) : 0;
        store_quotients(vp.proj, divide_nonzero(vp.numerator, t.d), qx, qy, screen[i], projected[i]);
        xy[i] = {projected[i].x, projected[i].y};
    }
}

#ifdef FP_HAVE_AVX2_PATH
// Four truncating divisions through doubles at once, exact for the same
// reason as divide_nonzero; a quotient beyond int32 (INT32_MIN / -1) converts
// to INT32_MIN, the wrapped result.
__attribute__((target("avx2"))) inline __m128i divide4(__m128i a, __m128i d) {
    return _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(a), _mm256_cvtepi32_pd(d)));
}

__attribute__((target("avx2"))) inline __m256i divide8(__m256i a, __m256i d) {
    const __m128i lo = divide4(_mm256_castsi256_si128(a), _mm256_castsi256_si128(d));
    const __m128i hi = divide4(_mm256_extracti128_si256(a, 1), _mm256_extracti128_si256(d, 1));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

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

// Eight ScreenVertex records from five vectors (one record per lane): the
// first four fields by the inverse transpose, 16 bytes per record, the fifth
// one by one.
__attribute__((target("avx2"))) inline void store_records8(ScreenVertex* out, __m256i a, __m256i b, __m256i c,
                                                           __m256i d, __m256i e) {
    static_assert(sizeof(ScreenVertex) == 5 * sizeof(int32_t), "five packed int32 fields");
    const __m256i u0 = _mm256_unpacklo_epi32(a, b), u1 = _mm256_unpackhi_epi32(a, b);
    const __m256i u2 = _mm256_unpacklo_epi32(c, d), u3 = _mm256_unpackhi_epi32(c, d);
    const __m256i r[4] = {_mm256_unpacklo_epi64(u0, u2), _mm256_unpackhi_epi64(u0, u2),
                          _mm256_unpacklo_epi64(u1, u3), _mm256_unpackhi_epi64(u1, u3)};
    for (int j = 0; j < 4; ++j) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&out[j].x), _mm256_castsi256_si128(r[j]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&out[j + 4].x), _mm256_extracti128_si256(r[j], 1));
    }
    alignas(32) int32_t fifth[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(fifth), e);
    for (int j = 0; j < 8; ++j) out[j].intensity = fifth[j];
}

// Eight vertices at a time, every step of transform_vertex and of the
// projection as vectors (the scalar loop is bound by its instruction count,
// and its three divisions wait for one divider). The intensity clamp is
// min(max(l, ambient), 255), which is the same selection for ambient <= 255.
__attribute__((target("avx2"), noinline)) uint32_t transform_vertices_avx2(const VertexPass& vp,
                                                                           const Vertex* vertices,
                                                                           ScreenVertex* screen,
                                                                           ScreenVertex* projected,
                                                                           ScreenXY* xy, uint32_t count) {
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
        store_records8(screen + i, view[0], view[1], depth, inv_depth, intensity);
        store_records8(projected + i, px, py, pd, inv_depth, intensity);
        const __m256i low = _mm256_unpacklo_epi32(px, py), high = _mm256_unpackhi_epi32(px, py);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(xy + i), _mm256_permute2x128_si256(low, high, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(xy + i + 4),
                            _mm256_permute2x128_si256(low, high, 0x31));
    }
    _mm256_zeroupper();  // the caller's code is not compiled for AVX
    return i;
}

bool use_avx2 = cpu_has_avx2();
#else
bool use_avx2 = false;
#endif

void transform_mesh(const Scene& scene, const ViewMatrix& view, const Projection& proj, Mesh& mesh,
                    ScreenVertex* projected, ScreenXY* xy) {
    const Camera& camera = scene.cameras[0];
    const Light& light = *scene.light;
    VertexPass vp;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) vp.m[r][c] = view.m[r][c];
    vp.tx = static_cast<uint32_t>(camera.target_x);
    vp.ty = static_cast<uint32_t>(camera.target_y);
    vp.tz = static_cast<uint32_t>(camera.target_z);
    vp.distance = camera.distance;
    vp.lx = light.dir_x;
    vp.ly = light.dir_y;
    vp.lz = light.dir_z;
    vp.ambient = scene.ambient;
    vp.numerator = wrap::shl(scene.model_size, 17);
    vp.proj = proj;
    uint32_t done = 0;
#ifdef FP_HAVE_AVX2_PATH
    if (use_avx2)
        done = transform_vertices_avx2(vp, mesh.vertices, mesh.screen_vertices, projected, xy,
                                       mesh.vertex_count);
#endif
    transform_vertices(vp, mesh.vertices, mesh.screen_vertices, projected, xy, done, mesh.vertex_count);
}

// The faces that can draw: clockwise (the rasterizer's own facing test, so
// it passes again there) and not wholly past one side of the viewport. The
// list is built without branches, so the unpredictable facing test costs no
// mispredictions; the faces keep their array order.
// Faces from..face_count - 1, appended at list + count; returns the new count.
size_t drawable_faces(const Mesh& mesh, const ScreenXY* projected, int32_t width, int32_t height,
                      uint32_t* list, uint32_t from, size_t count) {
    for (uint32_t f = from; f < mesh.face_count; ++f) {
        const Face& face = mesh.faces[f];
        const ScreenXY a = projected[face.vertex_a];
        const ScreenXY b = projected[face.vertex_b];
        const ScreenXY c = projected[face.vertex_c];
        const int32_t facing = wrap::sub(wrap::mul(wrap::sub(b.x, a.x), wrap::sub(c.y, b.y)),
                                         wrap::mul(wrap::sub(c.x, b.x), wrap::sub(b.y, a.y)));
        const bool off = (a.x < 0 && b.x < 0 && c.x < 0) | (a.x >= width && b.x >= width && c.x >= width) |
                         (a.y < 0 && b.y < 0 && c.y < 0) | (a.y >= height && b.y >= height && c.y >= height);
        list[count] = f;
        count += static_cast<size_t>((facing > 0) & !off);
    }
    return count;
}

#ifdef FP_HAVE_AVX2_PATH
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

// The same tests on eight faces at a time; the kept face numbers are packed
// and stored eight at once at the list's end (entries past the new count are
// scratch, overwritten later, and never beyond the faces tested so far). The
// indices are loaded 16 bytes per face, so the last face is left to the
// scalar loop. Returns the first face it did not test; count grows.
__attribute__((target("avx2"), noinline)) uint32_t drawable_faces_avx2(const Mesh& mesh, const ScreenXY* xy,
                                                                       int32_t width, int32_t height,
                                                                       uint32_t* list, size_t& count) {
    static_assert(sizeof(Face) == 3 * sizeof(uint32_t), "three packed indices");
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i nibbles = _mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28);
    const __m256i seven = _mm256_set1_epi32(7);
    const __m256i w = _mm256_set1_epi32(width), h = _mm256_set1_epi32(height);
    const int32_t* const indices = reinterpret_cast<const int32_t*>(mesh.faces);
    uint32_t f = 0;
    size_t n = count;
    for (; f + 8 < mesh.face_count; f += 8) {
        const Fields4 corner = load_fields4(indices + 3 * static_cast<size_t>(f), 3);
        __m256i ax, ay, bx, by, cx, cy;
        gather_pairs8<sizeof(ScreenXY)>(xy, corner.a, ax, ay);
        gather_pairs8<sizeof(ScreenXY)>(xy, corner.b, bx, by);
        gather_pairs8<sizeof(ScreenXY)>(xy, corner.c, cx, cy);
        const __m256i facing =
            _mm256_sub_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(bx, ax), _mm256_sub_epi32(cy, by)),
                             _mm256_mullo_epi32(_mm256_sub_epi32(cx, bx), _mm256_sub_epi32(by, ay)));
        // All three below 0: the sign of their AND. All three at the size
        // or beyond: their minimum is not below it.
        const __m256i left = _mm256_cmpgt_epi32(zero, _mm256_and_si256(ax, _mm256_and_si256(bx, cx)));
        const __m256i above = _mm256_cmpgt_epi32(zero, _mm256_and_si256(ay, _mm256_and_si256(by, cy)));
        const __m256i not_right = _mm256_cmpgt_epi32(w, _mm256_min_epi32(ax, _mm256_min_epi32(bx, cx)));
        const __m256i not_below = _mm256_cmpgt_epi32(h, _mm256_min_epi32(ay, _mm256_min_epi32(by, cy)));
        const __m256i kept = _mm256_andnot_si256(
            _mm256_or_si256(left, above),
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
#endif

// The drawable faces of a mesh in array order; returns their count.
size_t list_drawable_faces(const Mesh& mesh, const ScreenXY* xy, int32_t width, int32_t height,
                           uint32_t* list) {
    size_t count = 0;
    uint32_t from = 0;
#ifdef FP_HAVE_AVX2_PATH
    // The gathers take the indices as signed 32-bit offsets.
    if (use_avx2 && mesh.vertex_count <= INT32_MAX)
        from = drawable_faces_avx2(mesh, xy, width, height, list, count);
#endif
    return drawable_faces(mesh, xy, width, height, list, from, count);
}

void draw_mesh(const Scene& scene, const Mesh& mesh, const ScreenVertex* projected, const ScreenXY* xy,
               uint32_t* face_list, uint32_t* pixels, uint32_t* depth_buffer) {
    const int32_t width = scene.width;
    const int32_t height = scene.height;
    const Light& light = *scene.light;
    const size_t count = list_drawable_faces(mesh, xy, width, height, face_list);
    draw_lit_faces(pixels, depth_buffer, projected, mesh.vertex_count, mesh.faces, face_list, count, light,
                   width, height);
}

}  // namespace

bool render_scene_use_avx2(bool enable) {
#ifdef FP_HAVE_AVX2_PATH
    use_avx2 = enable && cpu_has_avx2();
#else
    (void)enable;
#endif
    return use_avx2;
}

void render_scene(Scene& scene, uint32_t* pixels, uint32_t* depth_buffer) {
    size_t total = 0, most_faces = 0;
    for (uint32_t m = 0; m < scene.mesh_count; ++m) {
        if (scene.meshes[m].visible != 1) continue;
        total += scene.meshes[m].vertex_count;
        most_faces = std::max<size_t>(most_faces, scene.meshes[m].face_count);
    }
    if (projected_corners.size() < total) projected_corners.resize(total);
    if (projected_xy.size() < total) projected_xy.resize(total);
    if (face_list.size() < most_faces) face_list.resize(most_faces);
    ScreenVertex* const projected = projected_corners.data();

    const ViewMatrix view = view_matrix(scene.cameras[0]);
    const Projection proj{scene.centre_x, scene.centre_y, scene.y_scale};
    size_t offset = 0;
    for (uint32_t m = 0; m < scene.mesh_count; ++m) {
        Mesh& mesh = scene.meshes[m];
        if (mesh.visible != 1) continue;
        transform_mesh(scene, view, proj, mesh, projected + offset, projected_xy.data() + offset);
        offset += mesh.vertex_count;
    }
    offset = 0;
    for (uint32_t m = 0; m < scene.mesh_count; ++m) {
        const Mesh& mesh = scene.meshes[m];
        if (mesh.visible != 1) continue;
        draw_mesh(scene, mesh, projected + offset, projected_xy.data() + offset, face_list.data(), pixels,
                  depth_buffer);
        offset += mesh.vertex_count;
    }
}
