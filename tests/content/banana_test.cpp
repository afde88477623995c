// The banana model: it loads unchanged at the demo's size, it is one closed
// surface wound outwards, and its normals are half length and agree with its faces.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include "assets/scene_loader.h"
#include "content/content.h"

namespace {

using Point = std::array<double, 3>;

Point point(const std::array<float, 3>& p) { return {p[0], p[1], p[2]}; }
Point sub(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
// The order of the arguments sets the sign: for two edges leaving one corner, the result points to
// the side from which the corners run counter-clockwise, and its length is twice the triangle's
// area.
Point cross(const Point& a, const Point& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The framework builds a new fixture for each test, so every test generates its own model and none
// sees another's changes.
class Banana : public ::testing::Test {
  protected:
    SceneFile file = make_banana_scene();
};

TEST_F(Banana, LoadsAtSize512WithEveryCoordinateAsWritten) {
    const std::vector<uint8_t> bytes = write_scene_file(file);
    Scene scene{};
    ASSERT_EQ(parse_scene(bytes.data(), bytes.size(), scene, 512), 0);
    EXPECT_EQ(scene.model_size, 512);
    ASSERT_GE(scene.mesh_count, 1);
    ASSERT_LE(scene.mesh_count, 3);
    uint32_t faces = 0;
    for (int m = 0; m < scene.mesh_count; ++m) {
        const Mesh& mesh = scene.meshes[m];
        const SceneFileMesh& written = file.meshes[m];
        faces += mesh.face_count;
        ASSERT_EQ(mesh.vertex_count, written.positions.size());
        for (uint32_t v = 0; v < mesh.vertex_count; ++v) {
            const Vertex& got = mesh.source_vertices[v];
            ASSERT_EQ(got.x, written.positions[v][0]) << v;
            ASSERT_EQ(got.y, written.positions[v][1]) << v;
            ASSERT_EQ(got.z, written.positions[v][2]) << v;
            const double length =
                std::sqrt(double(got.nx) * got.nx + double(got.ny) * got.ny + double(got.nz) * got.nz);
            // Half length: the lighting spreads over the whole range. Truncation
            // takes at most one unit per component and never lengthens, so no
            // light of the sine table's scale from above (0, 0, 65534) lights a
            // vertex past 255.
            ASSERT_NEAR(length, 16384.0, 4.0) << v;
            ASSERT_LE(length, 16384.0) << v;
        }
    }
    EXPECT_GE(faces, 2000u);
    EXPECT_LE(faces, 6000u);
    free_scene(scene);
}

TEST_F(Banana, IsClosedAndWoundOutwards) {
    for (const SceneFileMesh& mesh : file.meshes) {
        // Every edge is used once in each direction: closed, with no crack, and
        // the two faces at an edge agree on which side is outside.
        std::map<std::pair<uint32_t, uint32_t>, int> directed;
        for (const auto& f : mesh.faces) {
            for (int k = 0; k < 3; ++k) {
                // Checked before the loops below use the same indices to read positions and
                // normals.
                ASSERT_LT(f[k], mesh.positions.size());
                // A face 0, 1, 2 counts the edges 0-1, 1-2 and 2-0; the modulo closes the loop
                // back to the first corner.
                ++directed[{f[k], f[(k + 1) % 3]}];
            }
        }
        for (const auto& [edge, uses] : directed) {
            // A second use in the same direction means that a neighbour is wound the other way or
            // that more than two faces share the edge. A missing reverse, tested next, means an
            // open border.
            ASSERT_EQ(uses, 1) << edge.first << "-" << edge.second;
            ASSERT_EQ(directed.count({edge.second, edge.first}), 1u) << edge.first << "-" << edge.second;
        }
        double volume = 0.0;
        for (const auto& f : mesh.faces) {
            const Point a = point(mesh.positions[f[0]]), b = point(mesh.positions[f[1]]),
                        c = point(mesh.positions[f[2]]);
            // Left unnormalised because only its sign against other vectors matters. It is zero
            // when the corners coincide or lie on one line, and such a face has no side to compare
            // with the normals.
            const Point n = cross(sub(b, a), sub(c, a));
            ASSERT_GT(dot(n, n), 0.0) << "a face without area";
            // Each term is six times the signed volume of the tetrahedron between the face and the
            // origin. On a closed mesh the parts outside cancel, so the sum is positive for
            // outward winding wherever the origin lies. The factor of six is left in, as only the
            // sign is tested.
            volume += dot(a, cross(b, c));
            // No face turns its back on the surface its corners' normals describe.
            for (uint32_t v : f) ASSERT_GT(dot(n, point(mesh.normals[v])), 0.0) << "face at " << v;
        }
        EXPECT_GT(volume, 0.0) << "the mesh is inside out";
    }
}

TEST_F(Banana, NormalsAreHalfLength) {
    for (const SceneFileMesh& mesh : file.meshes) {
        ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
        for (const auto& n : mesh.normals) ASSERT_NEAR(std::sqrt(dot(point(n), point(n))), 0.5, 1e-6);
    }
}

TEST_F(Banana, IsTheSameOnEveryRun) {
    const std::vector<uint8_t> bytes = write_scene_file(file);
    // A second, independent generation must match byte for byte, so nothing in the model may
    // depend on addresses, time or unseeded randomness.
    EXPECT_EQ(write_scene_file(make_banana_scene()), bytes);
    std::ifstream built(std::string(FP_DATA_DIR) + "/banana.3dr", std::ios::binary);
    // The comparison within this run is already done here; only the one with the file on disk is
    // skipped.
    if (!built) GTEST_SKIP() << "no built banana.3dr";
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(built), std::istreambuf_iterator<char>()),
              bytes);
}

}  // namespace
