// Models into 3DR scenes: the same cube from OBJ, STL, PLY and glTF, the axes, the
// winding, a glTF camera, the files that are refused, and what the demo's
// loader makes of the result.
#include "content/convert/model_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "assets/frame_size.h"
#include "assets/scene_loader.h"
#include "tests/support/model_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace model_fixture;

namespace fs = std::filesystem;

class ModelImportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = make_temp_folder("model_import_test");
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string write(const std::string& name, const std::string& text) {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    bool import(const std::string& name, const std::string& text, ModelImportOptions options,
                ModelImport& result, std::string* error = nullptr) {
        return import_model(write(name, text), options, result, error);
    }

    fs::path folder;
};

using Vec = std::array<double, 3>;
Vec as_vec(const std::array<float, 3>& v) { return {v[0], v[1], v[2]}; }
Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Faces whose winding's normal points out of the origin-centred mesh.
int outward_faces(const SceneFileMesh& mesh) {
    int outward = 0;
    for (const auto& f : mesh.faces) {
        const Vec a = as_vec(mesh.positions[f[0]]), b = as_vec(mesh.positions[f[1]]),
                  c = as_vec(mesh.positions[f[2]]);
        const Vec centroid{a[0] + b[0] + c[0], a[1] + b[1] + c[1], a[2] + b[2] + c[2]};
        outward += dot(cross(sub(b, a), sub(c, a)), centroid) > 0.0;
    }
    return outward;
}

TEST_F(ModelImportTest, TheSameCubeFromEveryFormat) {
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {{"cube.obj", obj_box(1, 1, 1)},
                 {"cube.stl", stl_box()},
                 {"cube.ply", ply_box()},
                 {"cube.gltf", gltf_box(0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelImport result;
        std::string error;
        ASSERT_TRUE(import(c.name, c.text, {default_up_axis(c.name)}, result, &error)) << error;
        ASSERT_EQ(result.scene.meshes.size(), 1u);
        const SceneFileMesh& mesh = result.scene.meshes[0];
        EXPECT_EQ(mesh.positions.size(), 8u);  // joined by position whatever the reader gave
        EXPECT_EQ(mesh.faces.size(), 12u);
        EXPECT_EQ(result.file_faces, 12u);
        for (const auto& p : mesh.positions)
            for (float v : p) EXPECT_EQ(std::abs(v), 512.0f);
        for (const auto& n : mesh.normals) EXPECT_NEAR(std::sqrt(dot(as_vec(n), as_vec(n))), 0.5, 1e-6);
        EXPECT_EQ(outward_faces(mesh), 12);
        EXPECT_GT(result.signed_volume, 0.0);
    }
}

TEST_F(ModelImportTest, AxesAndWinding) {
    // Half-extents 1, 3, 2 in the file: the largest (3) becomes 512.
    struct Case {
        const char* name;
        ModelImportOptions options;
        Vec extent;  // in the demo's axes
        bool outward;
    } cases[] = {
        {"y up", {UpAxis::y}, {171, 341, 512}, true},  // (x, y, z) -> (x, -z, y)
        {"z up", {UpAxis::z}, {171, 512, 341}, true},
        {"flipped", {UpAxis::y, true}, {171, 341, 512}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelImport result;
        ASSERT_TRUE(import("box.obj", obj_box(1, 3, 2), c.options, result));
        const SceneFileMesh& mesh = result.scene.meshes[0];
        Vec high{0, 0, 0};
        for (const auto& p : mesh.positions)
            for (int a = 0; a < 3; ++a) high[a] = std::max(high[a], double(p[a]));
        EXPECT_EQ(high, c.extent);
        EXPECT_EQ(outward_faces(mesh), c.outward ? 12 : 0);
        EXPECT_EQ(result.signed_volume > 0.0, c.outward);
    }
    EXPECT_EQ(default_up_axis("part.STL"), UpAxis::z);
    EXPECT_EQ(default_up_axis("scan.ply"), UpAxis::z);
    EXPECT_EQ(default_up_axis("model.glb"), UpAxis::y);
}

TEST_F(ModelImportTest, GltfCameraEyeTargetAndRoll) {
    ModelImport result;
    std::string error;
    ASSERT_TRUE(import("cube.gltf", gltf_box(30), {UpAxis::y}, result, &error)) << error;
    ASSERT_EQ(result.scene.cameras.size(), 1u);
    const SceneFileCamera& camera = result.scene.cameras[0];
    // 10 file units in front of the cube's centre, towards -y once z is up.
    EXPECT_EQ(camera.eye, (std::array<float, 3>{0, -5120, 0}));
    EXPECT_EQ(camera.target, (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(camera.roll, 85.0f);  // 30 degrees in 1024ths of a turn

    // The demo's loader takes it as it is written: coordinates, normals, camera.
    const fs::path path = folder / "cube.3dr";
    ASSERT_TRUE(write_scene_file(path.c_str(), result.scene));
    Scene scene{};
    ASSERT_EQ(load_scene(path.c_str(), scene, scene_model_size), 0);
    const SceneFileMesh& mesh = result.scene.meshes[0];
    ASSERT_EQ(scene.meshes[0].vertex_count, mesh.positions.size());
    for (uint32_t i = 0; i < scene.meshes[0].vertex_count; ++i) {
        const Vertex& v = scene.meshes[0].vertices[i];
        EXPECT_EQ((std::array<float, 3>{float(v.x), float(v.y), float(v.z)}), mesh.positions[i]);
        const double n = std::sqrt(double(v.nx) * v.nx + double(v.ny) * v.ny + double(v.nz) * v.nz);
        EXPECT_NEAR(n, 16384.0, 2.0);
    }
    EXPECT_EQ(scene.cameras[0].roll, 85);
    EXPECT_EQ(scene.cameras[0].distance, 5120);
    EXPECT_EQ(scene.cameras[0].yaw, -256);  // the eye on -y of its target
    free_scene(scene);
}

TEST_F(ModelImportTest, RefusesFilesWithoutAModel) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"points.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n", "contains no faces"},
        {"lines.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2 3\n", "no triangles"},
        {"one-place.obj", "v 1 1 1\nv 1 1 1\nv 1 1 1\nf 1 2 3\n", "one place"},
        {"infinite.obj", "v 1e999 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\n", "not a finite number"},
        {"broken.gltf", "{\"asset\": {\"version\": \"2.0\"}, \"meshes\": [", "cannot read"},
        {"empty.obj", "", "cannot read"},
        {"unknown.xyz123", "solid", "cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelImport result;
        std::string error;
        EXPECT_FALSE(import(c.name, c.text, {}, result, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    ModelImport result;
    std::string error;
    EXPECT_FALSE(import_model((folder / "missing.obj").string(), {}, result, &error));
}

TEST_F(ModelImportTest, DamagedFilesAreRefusedOrRead) {
    // Cut short and with bytes changed: whatever the reader makes of them,
    // the import gives a scene or a message (the sanitizer build runs this).
    for (const auto& [hint, text] : {std::pair<std::string, std::string>{"obj", obj_box(1, 2, 3)},
                                     std::pair<std::string, std::string>{"gltf", gltf_box(10)}}) {
        for (size_t cut = 0; cut < text.size(); cut += text.size() / 23 + 1) {
            for (int damage = 0; damage < 2; ++damage) {
                std::string bytes = text.substr(0, cut);
                if (damage && !bytes.empty()) bytes[bytes.size() / 2] = '9';
                ModelImport result;
                std::string error;
                if (import_model_from_memory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                             hint, {}, result, &error)) {
                    ASSERT_EQ(result.scene.meshes.size(), 1u);
                    EXPECT_FALSE(result.scene.meshes[0].faces.empty());
                } else {
                    EXPECT_FALSE(error.empty());
                }
            }
        }
    }
}

}  // namespace
