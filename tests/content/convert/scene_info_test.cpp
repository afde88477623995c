// The scene summary: the loader's codes in words, and a loaded cube's counts,
// bounds, camera and winding.
#include "content/convert/scene_info.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "assets/scene_loader.h"
#include "assets/scene_writer.h"

namespace {

namespace fs = std::filesystem;

// The cube at half-extent 512, wound counter-clockwise seen from outside,
// with outward normals at length 0.5.
SceneFile cube(float normal_sign) {
    SceneFileMesh mesh;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of the index pick the sign of x, y and z, so vertex 5 (binary 101) is
        // (512, -512, 512). The quads below rely on this numbering.
        const float x = i & 1 ? 512 : -512, y = i & 2 ? 512 : -512, z = i & 4 ? 512 : -512;
        mesh.positions.push_back({x, y, z});
        // Three equal components of 0.5/sqrt(3) give length 0.5. A sign of -1 turns the normals
        // inward and leaves the winding alone.
        const float n = normal_sign * 0.5f / std::sqrt(3.0f);
        mesh.normals.push_back({x > 0 ? n : -n, y > 0 ? n : -n, z > 0 ? n : -n});
    }
    const uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // Both triangles share the diagonal q[0]-q[2] and keep the quad's order, so all 12 faces wind
    // the same way.
    for (const auto& q : quads) {
        mesh.faces.push_back({q[0], q[1], q[2]});
        mesh.faces.push_back({q[0], q[2], q[3]});
    }
    SceneFile file;
    file.meshes.push_back(mesh);
    SceneFileCamera camera;
    camera.eye = {0, -2000, 0};
    camera.roll = 12;
    file.cameras.push_back(camera);
    return file;
}

class SceneInfoTest : public ::testing::Test {
  protected:
    void TearDown() override { fs::remove(path); }
    // Round trip through a real file. The write is checked with EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    SceneSummary summarise(const SceneFile& file) {
        EXPECT_TRUE(write_scene_file(path.c_str(), file));
        return summarise_scene_file(path.string());
    }
    // The process id keeps test processes running side by side from overwriting each other's file.
    fs::path path = fs::temp_directory_path() / ("scene_info_test_" + std::to_string(getpid()) + ".3dr");
};

TEST_F(SceneInfoTest, LoadedCube) {
    const SceneSummary s = summarise(cube(1.0f));
    // ASSERT here and on the sizes, since the lines after them index into the vectors.
    ASSERT_EQ(s.code, 0);
    ASSERT_EQ(s.meshes.size(), 1u);
    EXPECT_EQ(s.meshes[0].vertices, 8u);
    EXPECT_EQ(s.meshes[0].faces, 12u);
    EXPECT_EQ(s.low, (Point3{-512, -512, -512}));
    EXPECT_EQ(s.high, (Point3{512, 512, 512}));
    EXPECT_EQ(s.meshes[0].centre, (Point3{0, 0, 0}));
    ASSERT_EQ(s.cameras.size(), 1u);
    EXPECT_EQ(s.cameras[0].distance, 2000);
    EXPECT_EQ(s.cameras[0].roll, 12);
    EXPECT_EQ(s.faces_checked, 12u);
    EXPECT_EQ(s.faces_disagreeing, 0u);
    EXPECT_GT(s.signed_volume, 0.0);
    const std::string text = format_scene_summary(s);
    EXPECT_NE(text.find("8 vertices, 12 faces"), std::string::npos) << text;
    EXPECT_NE(text.find("0 of 12 faces"), std::string::npos) << text;
    EXPECT_EQ(text.find("--flip-winding"), std::string::npos) << text;
}

TEST_F(SceneInfoTest, WindingAgainstTheNormalsIsFlagged) {
    // Only the normals are flipped, so every face disagrees with them although the winding still
    // faces outward.
    const SceneSummary inward_normals = summarise(cube(-1.0f));
    EXPECT_EQ(inward_normals.faces_disagreeing, 12u);
    EXPECT_NE(format_scene_summary(inward_normals).find("--flip-winding"), std::string::npos);

    SceneFile turned = cube(-1.0f);  // faces and normals both turned inward
    // Swapping two corners reverses a triangle. Winding and normals now agree, so the disagreement
    // count is 0 and only the negative volume shows that the cube is inside out.
    for (auto& f : turned.meshes[0].faces) std::swap(f[1], f[2]);
    const SceneSummary inside_out = summarise(turned);
    EXPECT_EQ(inside_out.faces_disagreeing, 0u);
    EXPECT_LT(inside_out.signed_volume, 0.0);
    EXPECT_NE(format_scene_summary(inside_out).find("--flip-winding"), std::string::npos);
}

TEST_F(SceneInfoTest, RefusalsInWords) {
    SceneFile no_mesh;
    no_mesh.meshes.clear();
    SceneFile bad_index = cube(1.0f);
    // Eight vertices make 7 the last valid index, so 8 tests the exact boundary.
    bad_index.meshes[0].faces[3][1] = 8;
    struct Case {
        const char* name;
        SceneFile file;
        int code;
        const char* words;
    } cases[] = {
        {"no mesh", no_mesh, scene_error_no_mesh, "the header's mesh count is 0"},
        {"face index", bad_index, scene_error_face_index,
         "a face index at or beyond its mesh's vertex count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The writer has to accept these broken scenes, as the refusal is expected from reading
        // them back.
        const SceneSummary s = summarise(c.file);
        EXPECT_EQ(s.code, c.code);
        // Compares the whole text: a refused file yields this single line and no counts.
        EXPECT_EQ(format_scene_summary(s),
                  "error in file: " + std::to_string(c.code) + ": " + std::string(c.words) + "\n");
    }
    // The fixture writes only to `path`, so this name does not exist.
    EXPECT_EQ(summarise_scene_file((path.string() + ".missing")).code, 5);
    EXPECT_NE(scene_code_meaning(5).find("cannot be opened"), std::string::npos);
    EXPECT_NE(scene_code_meaning(101).find("delivered 100 bytes"), std::string::npos);
}

}  // namespace
