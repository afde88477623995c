// The scene writer's byte layout, checked independently of the loader.
#include <gtest/gtest.h>

#include <stdexcept>

#include "assets/scene_writer.h"

namespace {

uint32_t u32_at(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST(SceneWriter, LaysOutHeaderMeshCamerasAndExtraChunks) {
    SceneFile file;
    file.meshes.push_back({{{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}}, {{0, 0, 1}, {0, 1, 0}}, {{0, 1, 1}}});
    file.cameras.push_back({{1, 2, 3}, {4, 5, 6}, 0.5f, 0xdeadbeef, {ChunkSlot::before_faces, 0}});
    file.cameras.push_back({});  // at the end
    file.extra_chunks.push_back({99, {7, 8, 9}, {ChunkSlot::before_faces, 0}});
    file.extra_chunks.push_back({98, {}, {ChunkSlot::start}});
    SceneFileOffsets at;
    const std::vector<uint8_t> b = write_scene_file(file, &at);

    // Header: id 1, size 8, counts at 13 and 14.
    EXPECT_EQ(u32_at(b, 0), 1u);
    EXPECT_EQ(u32_at(b, 4), 8u);
    EXPECT_EQ(b[13], 1);
    EXPECT_EQ(b[14], 2);
    // Chunk order: header, extra 98, vertices, extra 99, camera 0, faces, normals, camera 1.
    EXPECT_EQ(at.extra_chunks[1], 16u);
    EXPECT_EQ(at.meshes[0].vertices, 24u);
    EXPECT_EQ(u32_at(b, 28), 4u + 24);  // 4 + 12 n
    EXPECT_EQ(u32_at(b, 32), 2u);
    EXPECT_EQ(at.extra_chunks[0], 24u + 8 + 28);
    EXPECT_EQ(at.cameras[0], at.extra_chunks[0] + 8 + 3);
    EXPECT_EQ(u32_at(b, at.cameras[0] + 4), 32u);
    EXPECT_EQ(u32_at(b, at.cameras[0] + 36), 0xdeadbeefu);
    EXPECT_EQ(at.meshes[0].faces, at.cameras[0] + 40);
    EXPECT_EQ(u32_at(b, at.meshes[0].faces + 4), 16u);  // 4 + 12 m
    EXPECT_EQ(u32_at(b, at.meshes[0].faces + 16), 1u);  // second index of the face
    EXPECT_EQ(at.meshes[0].normals, at.meshes[0].faces + 24);
    EXPECT_EQ(u32_at(b, at.meshes[0].normals + 4), 24u);  // 12 n, no count
    EXPECT_EQ(at.cameras[1], at.meshes[0].normals + 32);
    EXPECT_EQ(b.size(), at.cameras[1] + 40);
}

TEST(SceneWriter, RefusesWhatTheHeaderCannotHold) {
    SceneFile file;
    file.cameras.resize(256);
    EXPECT_THROW(write_scene_file(file), std::length_error);
    file.header_camera_count = 3;  // a deliberate lie is written as given
    EXPECT_EQ(write_scene_file(file)[14], 3);

    SceneFile misplaced;
    misplaced.extra_chunks.push_back({5, {}, {ChunkSlot::before_normals, 0}});
    EXPECT_THROW(write_scene_file(misplaced), std::out_of_range);
}

}  // namespace
