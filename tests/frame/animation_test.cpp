// Scene completion and the camera and light that follow the clocks.
#include "frame/animation.h"

#include <gtest/gtest.h>

#include "render/fixed_point.h"

namespace {

// One mesh of two vertices whose working copy was spoilt, centre (5, -6, 7).
Scene one_mesh_scene(uint8_t camera_count) {
    // Cameras and light start out null, so whatever a test finds there was supplied by
    // complete_scene.
    Scene scene{};
    scene.mesh_count = 1;
    scene.meshes = new Mesh[1]{};
    Mesh& mesh = scene.meshes[0];
    mesh.vertex_count = 2;
    // The source holds 1 to 12 while the working copy below starts zeroed, so a vertex that was
    // really copied shows: vertices[1].nz has to turn from 0 into 12.
    mesh.source_vertices = new Vertex[2]{{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
    mesh.vertices = new Vertex[2]{};
    mesh.view_vertices = new ViewVertex[2]{};
    mesh.centre_x = 5, mesh.centre_y = -6, mesh.centre_z = 7;
    scene.camera_count = camera_count;
    // With a count of 0 the camera pointer stays null. Otherwise the fourth value, -33, is the
    // roll that must survive completion.
    if (camera_count) scene.cameras = new Camera[camera_count]{{1, 1, 1, -33, 9, 9, 9}, {}};
    return scene;
}

TEST(CompleteSceneTest, SetsViewportMeshesCameraAndLight) {
    for (uint8_t cameras : {0, 2}) {
        Scene scene = one_mesh_scene(cameras);
        ASSERT_TRUE(complete_scene(scene));
        EXPECT_EQ(scene.ambient, 64);
        EXPECT_EQ(scene.centre_x, 160);
        EXPECT_EQ(scene.centre_y, 100);
        EXPECT_EQ(scene.width, 320);
        EXPECT_EQ(scene.height, 200);
        EXPECT_EQ(scene.y_scale, 27306);
        EXPECT_EQ(scene.meshes[0].visible, 1);
        EXPECT_EQ(scene.meshes[0].vertices[1].nz, 12);
        EXPECT_EQ(scene.meshes[0].vertices[0].x, 1);
        ASSERT_NE(scene.light, nullptr);
        // A scene without cameras is given one; a scene with two keeps both.
        EXPECT_EQ(scene.camera_count, cameras ? cameras : 1);
        const Camera& camera = scene.cameras[0];
        // The target is the mesh's centre, and it replaces the target a file's camera came with.
        EXPECT_EQ(camera.target_x, 5);
        EXPECT_EQ(camera.target_y, -6);
        EXPECT_EQ(camera.target_z, 7);
        EXPECT_EQ(camera.roll, cameras ? -33 : 0);  // a file's camera keeps its roll
        free_scene(scene);
    }
}

TEST(CompleteSceneTest, SceneWithoutMeshIsReportedNotAimed) {
    // The refusal comes after the camera has been made, so the scene still owns memory and must be
    // freed.
    Scene scene{};
    EXPECT_FALSE(complete_scene(scene));
    EXPECT_EQ(scene.camera_count, 1);
    EXPECT_EQ(scene.cameras[0].target_x, 0);
    free_scene(scene);
}

class AnimateSceneTest : public ::testing::Test {
  protected:
    // The sine table is shared by the whole program and the expected values below are read from
    // it, so it is filled once before the first test.
    static void SetUpTestSuite() { init_sine_table(); }
    void SetUp() override {
        scene = one_mesh_scene(0);
        complete_scene(scene);
    }
    void TearDown() override { free_scene(scene); }
    Scene scene;
};

TEST_F(AnimateSceneTest, ColourAndDistanceFollowOrderAndRow) {
    const uint8_t table[9][3] = {{50, 220, 40},   {100, 150, 80},  {150, 80, 120},
                                 {200, 220, 160}, {250, 150, 40},  {50, 80, 80},
                                 {100, 220, 120}, {150, 150, 160}, {200, 80, 40}};
    // A position packs the row above bit 16 and the order below it: 0x00050004 is row 5 of order
    // 4.
    auto check = [&](uint32_t position, int32_t start, const uint8_t* rgb, int32_t distance) {
        animate_scene(scene, 100, position, start);
        EXPECT_EQ(scene.light->red, rgb[0]) << std::hex << position;
        EXPECT_EQ(scene.light->green, rgb[1]) << std::hex << position;
        EXPECT_EQ(scene.light->blue, rgb[2]) << std::hex << position;
        EXPECT_EQ(scene.cameras[0].distance, distance) << std::hex << position;
    };
    const uint8_t fallback[3] = {255, 220, 20};
    for (uint32_t order = 0; order < 9; ++order) check(order, 50, table[order], 4000);
    // Bit 2 of the row brings the camera nearer: 5 & 4 is 4, giving 3000, while 8 & 4 is 0, giving
    // 4000.
    check(0x00050004, 50, table[4], 3000);
    check(0x00080004, 50, table[4], 4000);
    // Row 4 would mean 3000 for an order in the table; past order 8 the distance stays at 4000
    // along with the fallback colour.
    for (uint32_t order : {9u, 10u, 255u}) check(order | 0x00040000, 50, fallback, 4000);
    // Only the low byte of the order counts, so 256 (0x100) picks the first colour.
    check(256, 50, table[0], 4000);
    check(0x00050004, 0, fallback, 4000);  // music not started
    // The distance changes every four rows: 0 to 3 give 4000, 4 to 7 give 3000, 8 to 11 give 4000
    // again.
    for (uint32_t row = 0; row < 40; ++row) {
        animate_scene(scene, 0, (row << 16) | 2, 1);
        EXPECT_EQ(scene.cameras[0].distance, (row & 4) ? 3000 : 4000) << row;
    }
}

TEST_F(AnimateSceneTest, CameraTurnsAndLightCircles) {
    animate_scene(scene, 0, 0, 0);
    EXPECT_EQ(scene.light->dir_x, 131064);
    EXPECT_EQ(scene.light->dir_y, 0);
    EXPECT_EQ(scene.light->dir_z, 0);
    EXPECT_EQ(scene.cameras[0].yaw, 0);

    animate_scene(scene, 5000, 0, 0);
    // Yaw is three times the tick and pitch twice, both left above the 1024 steps of a turn.
    EXPECT_EQ(scene.cameras[0].yaw, 15000);  // no wrapping to a turn
    EXPECT_EQ(scene.cameras[0].pitch, 10000);

    // A quarter turn of azimuth (tick 128): the sine is at its top, elevation 255.
    animate_scene(scene, 128, 0, 0);
    // The azimuth index is twice the tick, here 256, and its sine shifted down by 8 is the
    // elevation: 65534 >> 8 is 255. Adding 256 to an index turns sine into cosine, hence entry 512
    // for dir_x.
    const int32_t s = sine_table[256] >> 8;
    EXPECT_EQ(s, 255);
    EXPECT_EQ(scene.light->dir_x, fixmul(sine_table[512], sine_table[(s + 256) & 1023]));
    EXPECT_EQ(scene.light->dir_y, fixmul(sine_table[256], sine_table[(s + 256) & 1023]));
    EXPECT_EQ(scene.light->dir_z, sine_table[255]);
    // Negative sine: the elevation floors (-65534 >> 8 is -256, not -255).
    animate_scene(scene, 384, 0, 0);
    // Masking wraps the negative index into the table: -256 & 1023 is 768. Rounding towards zero
    // would have read entry 769.
    EXPECT_EQ(scene.light->dir_z, sine_table[(-256) & 1023]);
}

}  // namespace
