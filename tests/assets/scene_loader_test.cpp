// The scene loader: what good files give, and the refusal of damaged ones.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "assets/file_length.h"
#include "assets/scene_loader.h"
#include "assets/scene_writer.h"

namespace {

using Triple = std::array<float, 3>;

// A Scene that releases whatever a load gave it.
struct Loaded {
    Scene scene{};
    // A failed ASSERT returns from the test at once, and this destructor still runs then. The
    // braces on the member zero its pointers, so free_scene does not get indeterminate ones when a
    // load failed or never ran.
    ~Loaded() { free_scene(scene); }
};

// Parses a copy of exactly the file's length, so that the address sanitizer
// sees any read past the end (a vector's spare capacity would hide it).
int parse(const std::vector<uint8_t>& bytes, Scene& scene, int32_t size) {
    // For an empty vector, new uint8_t[0] still gives a non-null pointer, so the parser gets an
    // address with length 0. The copy is freed on return, so the sanitizer also sees a Scene that
    // kept a pointer into it.
    const std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    return parse_scene(exact.get(), bytes.size(), scene, size);
}

// A mesh of the given positions, each with the normal (0, 0, 1), and one face.
SceneFileMesh mesh_of(std::vector<Triple> positions) {
    SceneFileMesh mesh;
    // The normals are sized before the move below, because a moved-from vector no longer has a
    // size to rely on.
    mesh.normals.assign(positions.size(), Triple{0, 0, 1});
    mesh.positions = std::move(positions);
    // Without vertices, size() - 1 would wrap to 0xffffffff and give a corner that does not exist,
    // so an empty mesh gets no face.
    if (!mesh.positions.empty())
        mesh.faces.push_back({0, 0, static_cast<uint32_t>(mesh.positions.size() - 1)});
    return mesh;
}

// Overwrites four bytes in place, low byte first, and does not grow the vector, so at + 4 must not
// exceed its size. 0x40000000 is written as 0, 0, 0, 0x40. In a chunk the id lies at offset 0, the
// payload size at 4 and a vertex or face count at 8.
void put_u32(std::vector<uint8_t>& b, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Reads the source vertices without a bounds check; the reference lasts as long as the scene's own
// arrays.
const Vertex& vertex(const Scene& s, uint32_t m, uint32_t j) { return s.meshes[m].source_vertices[j]; }

TEST(SceneLoader, CentresEachAxisOverAllMeshesWithSizeZero) {
    // x runs from -10 to 11, y from -7 to -2, z from 0 to 5, spread over two meshes.
    SceneFile file;
    file.meshes.push_back(mesh_of({{-10, -7, 0}, {-4, -3, 1}}));
    file.meshes.push_back(mesh_of({{11, -2, 5}}));
    Loaded l;
    l.scene.ambient = 77;  // fields the loader must leave alone
    l.scene.width = -1;
    ASSERT_EQ(parse(write_scene_file(file), l.scene, 0), 0);
    const Scene& s = l.scene;
    EXPECT_EQ(s.mesh_count, 2);
    EXPECT_EQ(s.camera_count, 0);
    // The x centre 0.5 is rounded down to 0, so the two sides are 10 and 11 long and the longer
    // one counts.
    EXPECT_EQ(s.model_size, 11);  // the largest half-extent
    EXPECT_EQ(s.ambient, 77);
    EXPECT_EQ(s.width, -1);
    // Centres 0, -5 and 2.
    EXPECT_EQ(vertex(s, 0, 0).x, -10);
    EXPECT_EQ(vertex(s, 0, 0).y, -2);
    EXPECT_EQ(vertex(s, 0, 0).z, -2);
    EXPECT_EQ(vertex(s, 1, 0).x, 11);
    // The y centre -4.5 is rounded down to -5, so -2 becomes 3; rounding toward zero would give -4
    // and a 2 here.
    EXPECT_EQ(vertex(s, 1, 0).y, 3);
    EXPECT_EQ(vertex(s, 1, 0).z, 3);
    // Mesh centres from each mesh's own box, after centring; rounding down.
    EXPECT_EQ(s.meshes[0].centre_x, -7);  // -10 + 6 / 2
    EXPECT_EQ(s.meshes[0].centre_y, 0);   // -2 + 4 / 2
    // The box runs from -2 to -1. Halving the sum -3 toward zero would give -1; adding half the
    // size to the low edge gives -2.
    EXPECT_EQ(s.meshes[0].centre_z, -2);  // -2 + 1 / 2
    EXPECT_EQ(s.meshes[1].centre_x, 11);
    for (uint32_t m = 0; m < 2; ++m) {
        const Mesh& mesh = s.meshes[m];
        EXPECT_EQ(mesh.visible, 0);
        // A fresh load must leave the vertices and source_vertices of a mesh with the same bytes,
        // so neither may miss the centring.
        EXPECT_EQ(std::memcmp(mesh.vertices, mesh.source_vertices, mesh.vertex_count * sizeof(Vertex)), 0);
    }
}

TEST(SceneLoader, ScalesByTheFactorHeldAsAFloat) {
    // 512 / 100 as a float is 5.11999988..., so 100 becomes 511, not 512.
    SceneFile file;
    file.meshes.push_back(mesh_of({{-100, -50, 0}, {100, 50, 10}}));
    Loaded l;
    ASSERT_EQ(parse(write_scene_file(file), l.scene, 512), 0);
    // The model size is the size asked for, although the outermost vertex lands at 511.
    EXPECT_EQ(l.scene.model_size, 512);
    // The product 511.9999885 has to be truncated before it is rounded to a float, since the
    // nearest float is 512.
    EXPECT_EQ(vertex(l.scene, 0, 0).x, -511);
    EXPECT_EQ(vertex(l.scene, 0, 1).x, 511);
    EXPECT_EQ(vertex(l.scene, 0, 1).y, 255);     // 50 * 5.1199...
    EXPECT_EQ(vertex(l.scene, 0, 1).z, 25);      // 5 * 5.1199...
    // A normal component of 1 is held as 32768, one more than a signed 16-bit number can hold.
    EXPECT_EQ(vertex(l.scene, 0, 0).nz, 32768);  // normals are not scaled
    EXPECT_EQ(l.scene.meshes[0].centre_x, 0);
}

TEST(SceneLoader, TruncatesTowardZero) {
    SceneFile file;
    file.meshes.push_back(mesh_of({{2.7f, -2.7f, 0}, {-2.7f, 2.7f, 0}}));
    // Normals are multiplied by 32768 and cut: 0.99999 gives 32767.67 and so 32767, and -0.99999
    // gives -32767.
    file.meshes[0].normals = {{1.0f, 0.99999f, -0.5f}, {-0.99999f, -1.0f, 0.5f}};
    Loaded l;
    ASSERT_EQ(parse(write_scene_file(file), l.scene, 0), 0);
    const Vertex& a = vertex(l.scene, 0, 0);
    const Vertex& b = vertex(l.scene, 0, 1);
    EXPECT_EQ(a.x, 2);
    // Rounding down would give -3 here; cutting toward zero gives -2, the mirror image of the 2
    // above.
    EXPECT_EQ(a.y, -2);
    EXPECT_EQ(b.x, -2);
    EXPECT_EQ(a.nx, 32768);
    EXPECT_EQ(a.ny, 32767);
    EXPECT_EQ(a.nz, -16384);
    EXPECT_EQ(b.nx, -32767);
    EXPECT_EQ(b.nz, 16384);
}

struct CameraCase {
    const char* name;
    // The corners fix the centre and the scale for the camera too. With lo and hi the centre is 0,
    // so at size 0 the camera's coordinates pass through unchanged.
    Triple low, high;  // the scene's two corners
    // Size 0 keeps the file's units; another size scales the largest half-extent to it.
    int32_t size;
    // Both points are in the file's coordinates, before centring and scaling.
    Triple eye, target;
    float roll;
    std::array<int32_t, 3> want_target;
    // Yaw and pitch count 1024 to a full turn and give the direction from the target to the eye:
    // an eye at -y has yaw -256, at -x 512, and straight above pitch 256. Roll is not converted to
    // these units, just cut to a whole number, so 3.9 gives 3. Distance is cut as well: an eye at
    // (-1, -1, 0) is 1.41 away and gives 1.
    int32_t want_roll, want_yaw, want_pitch, want_distance;
};

TEST(SceneLoader, TurnsCamerasIntoTargetAnglesAndDistance) {
    const Triple lo{-1, -1, -1}, hi{1, 1, 1};
    // In the scaled case the eye is 10 units from the target, so the distance is 10 * 5.1199... =
    // 51.199..., cut to 51. In the case with the centre held as a float, the target becomes
    // 16777218 - 16777216 = 2; an exact centre would give 1.
    const CameraCase cases[] = {
        {"eye behind", lo, hi, 0, {0, -10, 0}, {0, 0, 0}, 3.9f, {0, 0, 0}, 3, -256, 0, 10},
        {"eye at -x", lo, hi, 0, {-1, 0, 0}, {0, 0, 0}, -3.9f, {0, 0, 0}, -3, 512, 0, 1},
        {"eye at -x -y", lo, hi, 0, {-1, -1, 0}, {0, 0, 0}, 0, {0, 0, 0}, 0, -384, 0, 1},
        {"eye above", lo, hi, 0, {0, 0, 5}, {0, 0, 0}, 0, {0, 0, 0}, 0, 0, 256, 5},
        {"eye below", lo, hi, 0, {0, 0, -5}, {0, 0, 0}, 0, {0, 0, 0}, 0, 0, -256, 5},
        // Centre (10, 0, 0), scale 5.1199...: the target comes from the file's
        // float (2.5 * s = 12.79), not from a truncated 12 (2 * s = 10.24).
        {"scaled",
         {-90, -100, -100},
         {110, 100, 100},
         512,
         {12.5f, -10, 0},
         {12.5f, 0, 0},
         0,
         {12, 0, 0},
         0,
         -256,
         0,
         51},
        // The centre 16777217 is held as the float 16777216.
        {"centre as float",
         {16777216.0f, 0, 0},
         {16777218.0f, 0, 0},
         0,
         {16777218.0f, -3, 0},
         {16777218.0f, 0, 0},
         0,
         {2, 0, 0},
         0,
         -256,
         0,
         3},
        // dz = 4097.9999 rounds to the float 4098; in double it would give 4097.
        {"dz as float", lo, hi, 0, {0, 0, 4098}, {0, 0, 0.0001f}, 0, {0, 0, 0}, 0, 0, 256, 4098},
        // dx² + dy² = 16793603.2 rounds to the float 16793604 = 4098².
        {"planar as float", lo, hi, 0, {4098, 0, 0}, {0.0001f, 0, 0}, 0, {0, 0, 0}, 0, 0, 0, 4098},
    };
    for (const CameraCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneFile file;
        file.meshes.push_back(mesh_of({c.low, c.high}));
        file.cameras.push_back({c.eye, c.target, c.roll});
        Loaded l;
        // A failed ASSERT ends the whole test, so later cases do not run, while a failed EXPECT
        // below lets the loop go on.
        ASSERT_EQ(parse(write_scene_file(file), l.scene, c.size), 0);
        ASSERT_EQ(l.scene.camera_count, 1);
        const Camera& cam = l.scene.cameras[0];
        EXPECT_EQ(cam.target_x, c.want_target[0]);
        EXPECT_EQ(cam.target_y, c.want_target[1]);
        EXPECT_EQ(cam.target_z, c.want_target[2]);
        EXPECT_EQ(cam.roll, c.want_roll);
        EXPECT_EQ(cam.yaw, c.want_yaw);
        EXPECT_EQ(cam.pitch, c.want_pitch);
        EXPECT_EQ(cam.distance, c.want_distance);
    }
}

// Two meshes and three cameras, every camera with its own roll.
SceneFile two_meshes_three_cameras() {
    SceneFile file;
    // This mesh spans -4 to 4 on each axis, so the centre is 0 and the factor at size 512 is
    // exactly 128.
    file.meshes.push_back(mesh_of({{-4, -4, -4}, {4, 4, 4}, {0, 1, 2}}));
    // Lies inside the first mesh's box, so it changes neither centre nor scale. Its two vertices
    // make 2 the lowest bad face index.
    file.meshes.push_back(mesh_of({{1, 1, 1}, {2, 3, 4}}));
    // The rolls are 1, 2 and 3, so cameras that came out in the wrong order would show.
    for (int i = 0; i < 3; ++i) file.cameras.push_back({{0, -10, 0}, {0, 0, 0}, 1.0f + i});
    return file;
}

bool same_scene(const Scene& a, const Scene& b) {
    // The counts have to agree before the loops and comparisons below use a's counts to index b's
    // arrays.
    if (a.mesh_count != b.mesh_count || a.camera_count != b.camera_count || a.model_size != b.model_size)
        return false;
    for (uint32_t m = 0; m < a.mesh_count; ++m) {
        const Mesh& x = a.meshes[m];
        const Mesh& y = b.meshes[m];
        // The vertex and face counts come first in the condition, so short-circuiting keeps memcmp
        // from reading past the shorter array.
        if (x.vertex_count != y.vertex_count || x.face_count != y.face_count || x.centre_x != y.centre_x ||
            x.centre_y != y.centre_y || x.centre_z != y.centre_z ||
            std::memcmp(x.source_vertices, y.source_vertices, x.vertex_count * sizeof(Vertex)) != 0 ||
            std::memcmp(x.faces, y.faces, x.face_count * sizeof(Face)) != 0)
            return false;
    }
    return std::memcmp(a.cameras, b.cameras, a.camera_count * sizeof(Camera)) == 0;
}

TEST(SceneLoader, StepsOverOtherChunksAndFindsCamerasAnywhere) {
    SceneFile plain = two_meshes_three_cameras();
    Loaded expected;
    ASSERT_EQ(parse(write_scene_file(plain), expected.scene, 512), 0);
    // Pins the reference itself: the third camera in the file is the third in the scene.
    ASSERT_EQ(expected.scene.cameras[2].roll, 3);

    // The same scene with foreign chunks everywhere (one of them looks like a
    // frame inside), a camera between the first mesh's vertex and face chunks
    // and one between the meshes: the loader must give the same records.
    SceneFile busy = two_meshes_three_cameras();
    // These eight bytes read as a frame with the face chunk's id 19 and size 200. A loader that
    // searched byte by byte, instead of stepping by chunk size, would take them for a chunk.
    const std::vector<uint8_t> fake_frame = {19, 0, 0, 0, 200, 0, 0, 0};
    for (ChunkSlot slot : {ChunkSlot::start, ChunkSlot::before_vertices, ChunkSlot::before_faces,
                           ChunkSlot::before_normals, ChunkSlot::after_normals, ChunkSlot::end}) {
        busy.extra_chunks.push_back({0x1234, fake_frame, {slot, 0}});
        // A chunk with id 0 and no payload is eight zero bytes, and the walk must still advance
        // past its frame.
        busy.extra_chunks.push_back({0, {}, {slot, 1}});
    }
    // Camera 0 now lies inside the first mesh, camera 1 ahead of the second mesh's vertices, and
    // camera 2 keeps its place at the end. Their order in the file is unchanged, so the rolls must
    // still be 1, 2, 3.
    busy.cameras[0].place = {ChunkSlot::before_faces, 0};
    busy.cameras[1].place = {ChunkSlot::before_vertices, 1};
    Loaded got;
    ASSERT_EQ(parse(write_scene_file(busy), got.scene, 512), 0);
    EXPECT_TRUE(same_scene(expected.scene, got.scene));
}

TEST(SceneLoader, AcceptsEmptyListsAndExtremeCoordinates) {
    // No camera, a mesh without faces, a later mesh without vertices.
    SceneFile file;
    file.meshes.push_back(mesh_of({{-3, 0, 0}, {3, 1, 1}}));
    file.meshes[0].faces.clear();
    // A mesh without vertices is accepted here because it is not the first; in first place it is
    // refused with scene_error_no_vertex.
    file.meshes.push_back(mesh_of({}));
    Loaded l;
    ASSERT_EQ(parse(write_scene_file(file), l.scene, 100), 0);
    EXPECT_EQ(l.scene.camera_count, 0);
    EXPECT_EQ(l.scene.meshes[0].face_count, 0u);
    EXPECT_EQ(l.scene.meshes[1].vertex_count, 0u);
    // There is no box to take a centre from, and the result must be 0, not something worked out
    // from unset limits.
    EXPECT_EQ(l.scene.meshes[1].centre_x, 0);

    // The widest span float coordinates allow: no overflow in centring or scaling.
    SceneFile wide;
    // 2147483520 is the largest float below 2^31. The span of 4294967168 does not fit in 32 bits
    // with a sign; the centre is -64 and each end lies 2147483584 from it.
    wide.meshes.push_back(mesh_of({{-2147483648.0f, 0, 0}, {2147483520.0f, 0, 0}}));
    wide.cameras.push_back({{2147483520.0f, 0, 0}, {-2147483648.0f, 0, 0}, 0});
    Loaded w;
    ASSERT_EQ(parse(write_scene_file(wide), w.scene, 512), 0);
    // 2147483584 * 512 / 2147483584 would be 512, but the factor held as a float is 2^-22, which
    // gives 511.99998 and so 511.
    EXPECT_EQ(vertex(w.scene, 0, 0).x, -511);
    EXPECT_EQ(vertex(w.scene, 0, 1).x, 511);
    EXPECT_EQ(w.scene.cameras[0].yaw, 0);
    // Eye and target are 4294967168 apart, which is 1023.99997 after scaling, cut to 1023.
    EXPECT_EQ(w.scene.cameras[0].distance, 1023);
}

struct BadFile {
    const char* name;
    int want;
    // Changes the description before it is written, so the writer lays out the damaged file and
    // its offsets fit the result.
    std::function<void(SceneFile&)> edit_file = nullptr;
    // Changes the written bytes, for damage such as a cut or a false size field. Either edit may
    // be null, which skips it.
    std::function<void(std::vector<uint8_t>&, const SceneFileOffsets&)> edit_bytes = nullptr;
    int32_t size = 512;
};

TEST(SceneLoader, RefusesDamagedFilesWithTheirOwnCodes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    using Bytes = std::vector<uint8_t>;
    using At = const SceneFileOffsets&;
    // The header's two counts lie at bytes 13 and 14. A file of 14 bytes ends before the second
    // one, and a header of size 6 covers bytes 8 to 13, so it leaves that count outside too.
    const BadFile cases[] = {
        {"empty", scene_error_short_file, nullptr, [](Bytes& b, At) { b.clear(); }},
        {"14 bytes", scene_error_short_file, nullptr, [](Bytes& b, At) { b.resize(14); }},
        {"header id 17", scene_error_bad_header, [](SceneFile& f) { f.header_id = 17; }},
        {"header id 32", scene_error_bad_header, [](SceneFile& f) { f.header_id = 32; }},
        {"header size 6", scene_error_bad_header, nullptr, [](Bytes& b, At) { put_u32(b, 4, 6); }},
        {"more meshes than chunks", scene_error_missing_chunk, [](SceneFile& f) { f.header_mesh_count = 3; }},
        {"more cameras than chunks", scene_error_missing_chunk,
         [](SceneFile& f) { f.header_camera_count = 4; }},
        {"cut inside the last chunk", scene_error_chunk_past_end, nullptr,
         [](Bytes& b, At) { b.erase(b.end() - 5, b.end()); }},
        {"cut inside a frame", scene_error_chunk_past_end, [](SceneFile& f) { f.header_camera_count = 4; },
         [](Bytes& b, At) { b.resize(b.size() + 4); }},
        {"stepped-over chunk past the end", scene_error_chunk_past_end,
         [](SceneFile& f) {
             // The chunk starts at 16, right after the header. With the size patched to
             // 0xfffffff0, 16 + 8 + size wraps to 8 in 32 bits, which would send the walk back
             // into the file.
             f.extra_chunks.push_back({7, {1, 2}, {ChunkSlot::start}});
         },
         [](Bytes& b, At at) { put_u32(b, at.extra_chunks[0] + 4, 0xfffffff0u); }},
        {"header past the end", scene_error_chunk_past_end, nullptr,
         [](Bytes& b, At) { put_u32(b, 4, 100000); }},
        {"vertex count above its chunk", scene_error_bad_count, nullptr,
         [](Bytes& b, At at) { put_u32(b, at.meshes[0].vertices + 8, 4); }},
        // 4 + 12 * 0x40000000 is 4 in 32 bits.
        {"vertex count wrapping 32 bits", scene_error_bad_count, nullptr,
         [](Bytes& b, At at) {
             put_u32(b, at.meshes[0].vertices + 4, 4);
             put_u32(b, at.meshes[0].vertices + 8, 0x40000000u);
         }},
        // A size field of 0: the count would lie outside the chunk.
        {"vertex chunk too small for its count", scene_error_bad_count,
         [](SceneFile& f) {
             f.header_mesh_count = 3;  // the third mesh's count would lie past the buffer
             // Without cameras, the empty vertex chunk ends the file, and no bytes follow it.
             f.cameras.clear();
             f.extra_chunks.push_back({17, {}, {ChunkSlot::end}});
         }},
        {"face chunk too small for its count", scene_error_bad_count,
         [](SceneFile& f) {
             // Placed ahead of the second mesh's own face chunk, so it is found first; three bytes
             // cannot hold the four of a count.
             f.extra_chunks.push_back({19, {1, 0, 0}, {ChunkSlot::before_faces, 1}});
         }},
        {"face count below its chunk", scene_error_bad_count, nullptr,
         [](Bytes& b, At at) { put_u32(b, at.meshes[1].faces + 8, 0); }},
        {"normal chunk one short", scene_error_bad_count,
         [](SceneFile& f) { f.meshes[1].normals.pop_back(); }},
        {"camera chunk of 28 bytes", scene_error_bad_count, nullptr,
         [](Bytes& b, At at) { put_u32(b, at.cameras[2] + 4, 28); }},
        // Each corner on its own: the second mesh has two vertices.
        {"first corner at vertex_count", scene_error_face_index,
         [](SceneFile& f) {
             f.meshes[1].faces.push_back({2, 0, 1});
         }},
        {"third corner at vertex_count", scene_error_face_index,
         [](SceneFile& f) {
             f.meshes[1].faces.push_back({0, 1, 2});
         }},
        {"second corner 2^32 - 1", scene_error_face_index,
         [](SceneFile& f) {
             // Read as a signed number this is -1, which would pass a plain "less than
             // vertex_count" test.
             f.meshes[0].faces.push_back({0, 0xffffffffu, 0});
         }},
        {"no mesh", scene_error_no_mesh, [](SceneFile& f) { f.meshes.clear(); }},
        {"first mesh without vertices", scene_error_no_vertex,
         [](SceneFile& f) { f.meshes[0] = mesh_of({}); }},
        {"all vertices at one point", scene_error_flat_scene,
         [](SceneFile& f) {
             // The half-extent is 0, so size 512 would ask for the factor 512 / 0.
             f.meshes[0] = mesh_of({{3, 3, 3}});
             f.meshes[1] = mesh_of({{3, 3, 3}, {3, 3, 3}});
         }},
        {"NaN position", scene_error_not_finite, [nan](SceneFile& f) { f.meshes[1].positions[1][2] = nan; }},
        {"infinite normal", scene_error_not_finite,
         [inf](SceneFile& f) { f.meshes[0].normals[2][0] = -inf; }},
        {"NaN roll", scene_error_not_finite, [nan](SceneFile& f) { f.cameras[1].roll = nan; }},
        {"infinite eye", scene_error_not_finite, [inf](SceneFile& f) { f.cameras[2].eye[0] = inf; }},
        {"position 2^31", scene_error_out_of_range,
         [](SceneFile& f) { f.meshes[0].positions[0][0] = 2147483648.0f; }},
        {"position below -2^31", scene_error_out_of_range,
         [](SceneFile& f) { f.meshes[0].positions[0][1] = -2147483904.0f; }},
        {"normal 65536", scene_error_out_of_range,
         [](SceneFile& f) { f.meshes[0].normals[0][2] = 65536.0f; }},
        {"camera target 1e30", scene_error_out_of_range,
         [](SceneFile& f) { f.cameras[0].target[1] = 1e30f; }},
        {"distance 3e9", scene_error_out_of_range,
         [](SceneFile& f) {
             // 3e9 is above 2147483647, the largest 32-bit signed value; size 0 leaves the
             // distance unscaled.
             f.cameras[0].eye = {0, 0, 3e9f};
         },
         nullptr, 0},
        {"distance squared past float", scene_error_out_of_range,
         [](SceneFile& f) {
             // The square of 1e30 is 1e60, far above the float maximum of about 3.4e38, so the sum
             // turns infinite.
             f.cameras[0].eye = {1e30f, 0, 0};
         }},
        {"roll 3e9", scene_error_out_of_range, [](SceneFile& f) { f.cameras[0].roll = 3e9f; }},
        {"half-extent 16384 at size 0", scene_error_model_size,
         [](SceneFile& f) {
             f.meshes[0] = mesh_of({{-16384, 0, 0}, {16384, 0, 0}});
         },
         nullptr, 0},
        {"size 16384", scene_error_model_size, nullptr, nullptr, 16384},
        {"negative size", scene_error_model_size, nullptr, nullptr, -1},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so one case's damage cannot reach the next.
        SceneFile file = two_meshes_three_cameras();
        if (c.edit_file) c.edit_file(file);
        SceneFileOffsets at;
        std::vector<uint8_t> bytes = write_scene_file(file, &at);
        // The offsets still hold here, because the byte edits patch in place or change the length
        // at the end.
        if (c.edit_bytes) c.edit_bytes(bytes, at);

        // A plain Scene, not a Loaded: the fill below leaves garbage in its pointers, which must
        // not reach free_scene.
        Scene scene;
        // A pattern other than zero also shows a field that was set to 0.
        std::memset(&scene, 0xa5, sizeof scene);
        Scene before;
        std::memcpy(&before, &scene, sizeof scene);
        EXPECT_EQ(parse(bytes, scene, c.size), c.want);
        // A refused load must leave the caller's scene as it was, down to the last byte, not half
        // replaced.
        EXPECT_EQ(std::memcmp(&scene, &before, sizeof scene), 0) << "the Scene was touched";
    }
    // The base file itself loads, and a flat scene is fine at size 0.
    Loaded base;
    // Without this, a refusal above might come from the base file and not from the edit.
    EXPECT_EQ(parse(write_scene_file(two_meshes_three_cameras()), base.scene, 512), 0);
    SceneFile flat;
    flat.meshes.push_back(mesh_of({{3, 3, 3}, {3, 3, 3}}));
    Loaded f;
    ASSERT_EQ(parse(write_scene_file(flat), f.scene, 0), 0);
    EXPECT_EQ(f.scene.model_size, 0);
    SceneFile largest;
    // One below the half-extent refused above, so the two cases together fix the limit.
    largest.meshes.push_back(mesh_of({{-16383, 0, 0}, {16383, 0, 0}}));
    Loaded g;
    ASSERT_EQ(parse(write_scene_file(largest), g.scene, 0), 0);
    EXPECT_EQ(g.scene.model_size, 16383);
}

TEST(SceneLoader, FindChunkStaysInsideTheBuffer) {
    // id 9 size 0, id 5 size 4, then a frame cut after its id.
    const std::vector<uint8_t> b = {9, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 4, 0, 0, 0, 1, 2, 3, 4, 6, 0, 0, 0};
    EXPECT_EQ(find_chunk(b.data(), 20, 5, 0), 8);
    // Offset 0 is a valid result and must not be read as "nothing found".
    EXPECT_EQ(find_chunk(b.data(), 20, 9, 0), 0);
    // The walk goes from 0 to 8 to 20, exactly the length given, so the chunks are intact and the
    // id is just absent.
    EXPECT_EQ(find_chunk(b.data(), 20, 6, 0), scene_error_missing_chunk);
    EXPECT_EQ(find_chunk(b.data(), 19, 5, 0), scene_error_chunk_past_end);  // found, payload cut
    // The id 6 matches, but four bytes are left and a frame needs eight.
    EXPECT_EQ(find_chunk(b.data(), b.size(), 6, 0), scene_error_chunk_past_end);
    // The start already lies past the end; an unsigned 20 - 21 would wrap to a huge remainder.
    EXPECT_EQ(find_chunk(b.data(), 20, 5, 21), scene_error_chunk_past_end);
}

#ifndef _WIN32  // POSIX streams (fopencookie, pipes): Linux only
// A stream whose end lies at `length` but whose reads deliver only `data`.
struct ShortStream {
    std::vector<uint8_t> data;
    // What a seek to the end reports, whatever the size of data.
    long length;
    long position = 0;
};

std::FILE* open_short_stream(ShortStream& s) {
    // The stream keeps the address of s, so s must outlive it. No close handler is set, so fclose
    // leaves s alone.
    cookie_io_functions_t io{};
    io.read = [](void* c, char* buf, size_t n) -> ssize_t {
        auto& s = *static_cast<ShortStream*>(c);
        // After a seek to 100 with 4 bytes of data, the unsigned 4 - 100 would wrap, so past the
        // data the count is 0, which stdio takes as the end of the file.
        const size_t left = s.position < static_cast<long>(s.data.size()) ? s.data.size() - s.position : 0;
        const size_t got = std::min(n, left);
        std::memcpy(buf, s.data.data() + s.position, got);
        s.position += static_cast<long>(got);
        return static_cast<ssize_t>(got);
    };
    // The callback must store the resulting position through offset and return 0 for success;
    // ftell relies on that.
    io.seek = [](void* c, off64_t* offset, int whence) -> int {
        auto& s = *static_cast<ShortStream*>(c);
        const long base = whence == SEEK_END ? s.length : whence == SEEK_CUR ? s.position : 0;
        s.position = base + static_cast<long>(*offset);
        *offset = s.position;
        return 0;
    };
    return fopencookie(&s, "rb", io);
}

TEST(SceneLoader, ReadsTheWholeFileOnceOrGivesTheReadCountPlusOne) {
    ShortStream short_read{{1, 2, 3, 4}, 100};
    std::FILE* stream = open_short_stream(short_read);
    ASSERT_NE(stream, nullptr);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(read_scene_bytes(stream, bytes), 5);  // 4 bytes read: the same as "cannot open"
    // The four bytes that did arrive are not handed over.
    EXPECT_TRUE(bytes.empty());
    std::fclose(stream);

    ShortStream whole{{1, 2, 3}, 3};
    stream = open_short_stream(whole);
    EXPECT_EQ(read_scene_bytes(stream, bytes), 0);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
    std::fclose(stream);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    stream = fdopen(fds[0], "rb");
    EXPECT_EQ(file_length(stream), -1);
    // The write end is open and nothing was written, so an attempt to read would block; the
    // refusal has to come from the failed measurement.
    EXPECT_EQ(read_scene_bytes(stream, bytes), scene_error_unmeasurable);
    std::fclose(stream);
    // fclose closed the read end along with its stream; the write end has no stream and is closed
    // by hand.
    close(fds[1]);
}
#endif

TEST(SceneLoader, LoadsFromAFileOrGivesFive) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    // The process id keeps test runs going on at the same time from sharing a file.
    const std::string path = (dir / ("scene_loader_test_" + std::to_string(getpid()) + ".3dr")).string();
    const SceneFile file = two_meshes_three_cameras();
    ASSERT_TRUE(write_scene_file(path.c_str(), file));
    Loaded from_disk, from_memory;
    EXPECT_EQ(load_scene(path.c_str(), from_disk.scene, 512), 0);
    ASSERT_EQ(parse(write_scene_file(file), from_memory.scene, 512), 0);
    EXPECT_TRUE(same_scene(from_disk.scene, from_memory.scene));

    std::FILE* stream = std::fopen(path.c_str(), "rb");
    // Moves the position to 1, so the checks below show that the length counts from the start of
    // the file, not from the current position.
    std::fgetc(stream);
    EXPECT_EQ(file_length(stream), static_cast<int32_t>(write_scene_file(file).size()));
    EXPECT_EQ(std::ftell(stream), 0);  // back at the start
    std::fclose(stream);
    // From here on the same path stands for a file that cannot be opened.
    std::filesystem::remove(path);

    Scene untouched{};
    EXPECT_EQ(load_scene(path.c_str(), untouched, 512), 5);
    EXPECT_EQ(untouched.meshes, nullptr);
#ifdef _WIN32
    EXPECT_EQ(load_scene(dir.string().c_str(), untouched, 512), 5);  // a folder: Windows will not open it
#else
    // On Linux, fopen can open a folder for reading, so the refusal comes later, from the
    // measurement.
    EXPECT_EQ(load_scene(dir.string().c_str(), untouched, 512), scene_error_unmeasurable);  // a folder
#endif
}

}  // namespace
