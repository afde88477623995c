// Writing 3DR scene files: meshes with their normals, cameras, and chunks of
// any other id placed wherever a test or a tool wants them.
//
// Contract:
// - write_scene_file() lays out, in this order: the header chunk; then, for
//   each place in file order, the extra chunks and cameras standing there.
//   The places are: start (right after the header), before a mesh's vertex,
//   face or normal chunk, after its normal chunk, and end (after everything).
//   At one place the extra chunks come first, then the cameras, each in
//   vector order; the loader takes cameras in file order.
// - Every size field is the one the loader expects (4 + 12 n, 4 + 12 m, 12 n,
//   32), counted from the vectors as given. The writer does not check that
//   normals match positions or that face indices fit: tests write damaged
//   files on purpose. For the same reason the header's counts and its id can
//   be overridden, and SceneFileOffsets tells where every chunk was put so a
//   test can patch single fields.
// - Errors: more than 255 meshes or cameras without an override of the
//   header count throws std::length_error (the header byte cannot hold it);
//   a place at a mesh that does not exist throws std::out_of_range;
//   the file form returns false (with the reason in *error) when the file
//   cannot be written; it writes through write_file_atomically, so a failed
//   write leaves no partial file.
// - Pure apart from the file form; safe from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SceneFileMesh {
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 3>> normals;  // one per position in a good file
    std::vector<std::array<uint32_t, 3>> faces;
};

enum class ChunkSlot : uint8_t {
    start,            // right after the header chunk
    before_vertices,  // of mesh `mesh`
    before_faces,
    before_normals,
    after_normals,
    end,  // after every other chunk
};

struct ChunkPlace {
    ChunkSlot slot = ChunkSlot::end;
    uint32_t mesh = 0;  // for the four slots that belong to a mesh
};

struct SceneFileCamera {
    std::array<float, 3> eye{};
    std::array<float, 3> target{};
    float roll = 0.0f;
    uint32_t unused = 0;  // the payload's last 4 bytes, which readers ignore
    ChunkPlace place{};
};

// A chunk of any id: stepped over by the loader unless its id is one it seeks.
struct SceneFileChunk {
    uint32_t id = 0;
    std::vector<uint8_t> payload;
    ChunkPlace place{};
};

struct SceneFile {
    std::vector<SceneFileMesh> meshes;
    std::vector<SceneFileCamera> cameras;
    std::vector<SceneFileChunk> extra_chunks;
    uint32_t header_id = 1;                      // anything but 17 and 32 in a good file
    std::optional<uint8_t> header_mesh_count;    // default: meshes.size()
    std::optional<uint8_t> header_camera_count;  // default: cameras.size()
};

// Offsets of the id field of every chunk written.
struct SceneFileOffsets {
    struct MeshChunks {
        size_t vertices, faces, normals;
    };
    std::vector<MeshChunks> meshes;
    std::vector<size_t> cameras;       // in SceneFile::cameras order
    std::vector<size_t> extra_chunks;  // in SceneFile::extra_chunks order
};

std::vector<uint8_t> write_scene_file(const SceneFile& file, SceneFileOffsets* offsets = nullptr);

bool write_scene_file(const char* path, const SceneFile& file, std::string* error = nullptr);
