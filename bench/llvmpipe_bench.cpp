// BM_RenderScene_Llvmpipe and BM_Sphere_Llvmpipe: the software OpenGL a
// user would otherwise pick (Mesa's llvmpipe through OSMesa, one thread:
// LP_NUM_THREADS=0) drawing the same scenes as BM_RenderScene and BM_Sphere
// at the same 70 ticks: one draw call of every triangle from vertex buffers,
// the demo's view and projection as one 4 x 4 matrix, the demo's per-vertex
// light as vertex colours (worked out here each frame, as the demo does, and
// uploaded), back faces culled, depth test, colour and depth clears, then
// glFinish. Skipped with a message where OSMesa was not found at build time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench/bench_scene.h"
#include "render/fixed_point.h"
#include "render/view_matrix.h"
#include "render/wrap.h"

#ifdef FP_HAVE_OSMESA
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/osmesa.h>
#endif

namespace {

#ifdef FP_HAVE_OSMESA

// One mesh in vertex buffers: positions (static), colours (each frame),
// indices (static).
struct GlMesh {
    const Mesh* mesh = nullptr;
    GLuint positions = 0, colours = 0, indices = 0;
    std::vector<uint8_t> colour_bytes;
};

// The demo's projection of a vertex v as a clip-space matrix: with
// dv = v - target and the view matrix rows M0, M1, M2, the depth is
// d = M2 dv / 2^15 + distance, the column M0 dv / (256 d) + centre_x and
// the row M1 dv y_scale / (2^23 d) + centre_y (rows downward). The clip w
// is d; z runs from 16 to 65536 model units.
void demo_matrix(const Scene& scene, GLfloat out[16]) {
    const Camera& c = scene.cameras[0];
    const ViewMatrix vm = view_matrix(c);
    const double t[3] = {double(c.target_x), double(c.target_y), double(c.target_z)};
    double rows[3][4];
    for (int r = 0; r < 3; ++r) {
        double shift = 0;
        for (int k = 0; k < 3; ++k) {
            rows[r][k] = vm.m[r][k];
            shift -= vm.m[r][k] * t[k];
        }
        rows[r][3] = shift;
    }
    double d[4];
    for (int k = 0; k < 4; ++k) d[k] = rows[2][k] / 32768.0;
    d[3] += c.distance;
    const double w = scene.width, h = scene.height;
    const double n = 16, f = 65536;
    for (int k = 0; k < 4; ++k) {
        const double x = 2.0 / (256.0 * w) * rows[0][k] + (2.0 * scene.centre_x / w - 1.0) * d[k];
        const double y =
            -2.0 * scene.y_scale / (h * 8388608.0) * rows[1][k] + (1.0 - 2.0 * scene.centre_y / h) * d[k];
        const double z = (f + n) / (f - n) * d[k] + (k == 3 ? -2.0 * f * n / (f - n) : 0.0);
        // Column-major: element (row, column k) at 4 k + row.
        out[4 * k + 0] = GLfloat(x);
        out[4 * k + 1] = GLfloat(y);
        out[4 * k + 2] = GLfloat(z);
        out[4 * k + 3] = GLfloat(d[k]);
    }
}

// The demo's per-vertex light (the scene pipeline's formula) as RGBA bytes.
void light_colours(const Scene& scene, GlMesh& g) {
    const Light& l = *scene.light;
    const Mesh& m = *g.mesh;
    for (uint32_t i = 0; i < m.vertex_count; ++i) {
        const Vertex& v = m.vertices[i];
        const int32_t s =
            wrap::add(wrap::add(fixmul(l.dir_x, v.nx), fixmul(l.dir_y, v.ny)), fixmul(l.dir_z, v.nz));
        const int32_t lit = s >> 7;
        const uint32_t intensity = lit <= scene.ambient ? scene.ambient : lit > 255 ? 255 : uint32_t(lit);
        uint8_t* rgba = &g.colour_bytes[4 * size_t{i}];
        rgba[0] = uint8_t(intensity * l.red >> 8);
        rgba[1] = uint8_t(intensity * l.green >> 8);
        rgba[2] = uint8_t(intensity * l.blue >> 8);
        rgba[3] = 255;
    }
}

void llvmpipe_bench(benchmark::State& state, BenchScene& bench) {
    // One rasterizer thread, set before the first context makes the driver.
    setenv("LP_NUM_THREADS", "0", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    const Scene& scene = *bench.scene;
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    std::vector<uint8_t> frame(size_t(scene.width) * scene.height * 4);
    if (!context || !OSMesaMakeCurrent(context, frame.data(), GL_UNSIGNED_BYTE, scene.width, scene.height)) {
        if (context) OSMesaDestroyContext(context);
        state.SkipWithError("OSMesa could not make a context");
        return;
    }
    std::vector<GlMesh> meshes;
    for (uint32_t m = 0; m < scene.mesh_count; ++m) {
        const Mesh& mesh = scene.meshes[m];
        GlMesh g;
        g.mesh = &mesh;
        std::vector<GLfloat> xyz;
        for (uint32_t i = 0; i < mesh.vertex_count; ++i)
            xyz.insert(xyz.end(), {GLfloat(mesh.vertices[i].x), GLfloat(mesh.vertices[i].y),
                                   GLfloat(mesh.vertices[i].z)});
        g.colour_bytes.assign(4 * size_t{mesh.vertex_count}, 0);
        glGenBuffers(1, &g.positions);
        glBindBuffer(GL_ARRAY_BUFFER, g.positions);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(xyz.size() * sizeof(GLfloat)), xyz.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &g.colours);
        glBindBuffer(GL_ARRAY_BUFFER, g.colours);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.colour_bytes.size()), nullptr, GL_STREAM_DRAW);
        glGenBuffers(1, &g.indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(size_t{mesh.face_count} * sizeof(Face)), mesh.faces,
                     GL_STATIC_DRAW);
        meshes.push_back(g);
    }
    glViewport(0, 0, scene.width, scene.height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Clockwise with rows downward is counter-clockwise once the matrix turns y up.
    glFrontFace(GL_CCW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glShadeModel(GL_SMOOTH);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glClearColor(0, 0, 0, 1);

    const auto draw = [&](size_t frame_number) {
        animate_like_demo(*bench.scene, spread_tick(frame_number));
        GLfloat matrix[16];
        demo_matrix(scene, matrix);
        glLoadMatrixf(matrix);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (GlMesh& g : meshes) {
            light_colours(scene, g);
            glBindBuffer(GL_ARRAY_BUFFER, g.colours);
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(g.colour_bytes.size()), g.colour_bytes.data());
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
            glBindBuffer(GL_ARRAY_BUFFER, g.positions);
            glVertexPointer(3, GL_FLOAT, 0, nullptr);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
            glDrawElements(GL_TRIANGLES, GLsizei(3 * g.mesh->face_count), GL_UNSIGNED_INT, nullptr);
        }
        glFinish();
    };
    // Covered pixels over the 70 frames (those not left black), for the pixel rate.
    uint64_t covered = 0;
    for (size_t i = 0; i < 70; ++i) {
        draw(i);
        for (size_t p = 0; p < frame.size(); p += 4) covered += (frame[p] | frame[p + 1] | frame[p + 2]) != 0;
    }
    size_t next = 0;
    for (auto _ : state) {
        draw(next);
        next = next + 1 == 70 ? 0 : next + 1;
    }
    const double frames = double(state.iterations());
    state.counters["triangles"] = double(bench.triangles());
    state.counters["triangles_per_s"] =
        benchmark::Counter(frames * double(bench.triangles()), benchmark::Counter::kIsRate);
    state.counters["pixels_per_s"] =
        benchmark::Counter(frames * double(covered) / 70.0, benchmark::Counter::kIsRate);
    state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    for (GlMesh& g : meshes) {
        glDeleteBuffers(1, &g.positions);
        glDeleteBuffers(1, &g.colours);
        glDeleteBuffers(1, &g.indices);
    }
    OSMesaDestroyContext(context);
}

void BM_RenderScene_Llvmpipe(benchmark::State& state) {
    init_sine_table();
    BenchScene bench;
    llvmpipe_bench(state, bench);
}

void BM_Sphere_Llvmpipe(benchmark::State& state) {
    init_sine_table();
    BenchScene bench(sphere_scene_file(static_cast<uint32_t>(state.range(0))));
    if (!bench.scene) {
        state.SkipWithError("the sphere scene did not load");
        return;
    }
    llvmpipe_bench(state, bench);
}

#else

void skipped(benchmark::State& state) {
    state.SkipWithError("OSMesa was not found when this program was built (install libosmesa6-dev)");
    for (auto _ : state) {
    }
}
void BM_RenderScene_Llvmpipe(benchmark::State& state) { skipped(state); }
void BM_Sphere_Llvmpipe(benchmark::State& state) { skipped(state); }

#endif

BENCHMARK(BM_RenderScene_Llvmpipe);
BENCHMARK(BM_Sphere_Llvmpipe)
    ->Arg(1 << 10)
    ->Arg(1 << 14)
    ->Arg(1 << 18)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
