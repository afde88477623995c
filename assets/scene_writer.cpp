// Writing 3DR scene files (for tests, tools and the content generator).
#include "assets/scene_writer.h"

#include <cstring>
#include <stdexcept>

#include "assets/scene_loader.h"
#include "platform/os/whole_file.h"

namespace {

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
    // Shifting fixes the order as low byte first on any host: 300 (0x12C) gives 2C 01 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void put_float(std::vector<uint8_t>& out, float value) {
    uint32_t bits;
    // Copies the bit pattern unchanged, so NaN and negative zero reach the file too; 1.0f is
    // 0x3F800000 and is stored as 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof bits);
    put_u32(out, bits);
}

// size counts the payload alone, without these 8 bytes.
void put_chunk_frame(std::vector<uint8_t>& out, uint32_t id, size_t size) {
    put_u32(out, id);
    put_u32(out, static_cast<uint32_t>(size));
}

// The mesh number is ignored for start and end, so a chunk placed there matches whatever its mesh
// field holds.
bool at(const ChunkPlace& place, ChunkSlot slot, uint32_t mesh) {
    if (place.slot != slot) return false;
    return slot == ChunkSlot::start || slot == ChunkSlot::end || place.mesh == mesh;
}

// Both references must outlive the writer, and the vectors in offsets must already have their
// final sizes, since place and mesh assign by index.
struct Writer {
    const SceneFile& file;
    SceneFileOffsets& offsets;
    std::vector<uint8_t> out;

    // Runs once per slot and mesh; as each chunk names one slot, it is written exactly once.
    void place(ChunkSlot slot, uint32_t mesh) {
        for (size_t i = 0; i < file.extra_chunks.size(); ++i) {
            const SceneFileChunk& chunk = file.extra_chunks[i];
            if (!at(chunk.place, slot, mesh)) continue;
            // Taken before the frame goes out, so it is the offset of the id field; i is the
            // vector index, whatever the order in the file.
            offsets.extra_chunks[i] = out.size();
            put_chunk_frame(out, chunk.id, chunk.payload.size());
            out.insert(out.end(), chunk.payload.begin(), chunk.payload.end());
        }
        for (size_t i = 0; i < file.cameras.size(); ++i) {
            const SceneFileCamera& camera = file.cameras[i];
            if (!at(camera.place, slot, mesh)) continue;
            offsets.cameras[i] = out.size();
            // 32 bytes are seven floats and the unused word, 7 * 4 + 4; the chunk id happens to be
            // 32 as well.
            put_chunk_frame(out, scene_chunk_camera, 32);
            for (float v : camera.eye) put_float(out, v);
            for (float v : camera.target) put_float(out, v);
            put_float(out, camera.roll);
            put_u32(out, camera.unused);
        }
    }

    void mesh(const SceneFileMesh& mesh, uint32_t index) {
        SceneFileOffsets::MeshChunks& where = offsets.meshes[index];
        place(ChunkSlot::before_vertices, index);
        where.vertices = out.size();
        put_chunk_frame(out, scene_chunk_vertices, 4 + 12 * mesh.positions.size());
        put_u32(out, static_cast<uint32_t>(mesh.positions.size()));
        for (const auto& p : mesh.positions)
            for (float v : p) put_float(out, v);

        place(ChunkSlot::before_faces, index);
        where.faces = out.size();
        put_chunk_frame(out, scene_chunk_faces, 4 + 12 * mesh.faces.size());
        put_u32(out, static_cast<uint32_t>(mesh.faces.size()));
        for (const auto& f : mesh.faces)
            for (uint32_t v : f) put_u32(out, v);

        place(ChunkSlot::before_normals, index);
        where.normals = out.size();
        // This payload has no count of its own; a reader has to use the one in the vertex chunk.
        put_chunk_frame(out, scene_chunk_normals, 12 * mesh.normals.size());
        for (const auto& n : mesh.normals)
            for (float v : n) put_float(out, v);
        place(ChunkSlot::after_normals, index);
    }
};

uint8_t header_count(std::optional<uint8_t> given, size_t count, const char* what) {
    // An override skips the limit: 300 meshes with 2 given store 2.
    if (given) return *given;
    if (count > 255) throw std::length_error(what);
    return static_cast<uint8_t>(count);
}

void check_place(const ChunkPlace& place, size_t mesh_count) {
    const bool of_mesh = place.slot != ChunkSlot::start && place.slot != ChunkSlot::end;
    if (of_mesh && place.mesh >= mesh_count)
        throw std::out_of_range("chunk placed at a mesh that does not exist");
}

}  // namespace

std::vector<uint8_t> write_scene_file(const SceneFile& file, SceneFileOffsets* offsets) {
    // A chunk at a missing mesh would match no place call and be dropped silently, so it is
    // refused here, before the caller's offsets are reset.
    for (const SceneFileChunk& chunk : file.extra_chunks) check_place(chunk.place, file.meshes.size());
    for (const SceneFileCamera& camera : file.cameras) check_place(camera.place, file.meshes.size());
    SceneFileOffsets local;
    SceneFileOffsets& where = offsets ? *offsets : local;
    where = SceneFileOffsets{};
    where.meshes.resize(file.meshes.size());
    where.cameras.resize(file.cameras.size());
    where.extra_chunks.resize(file.extra_chunks.size());
    // out starts empty at file offset 0, so out.size() is always the offset of the next byte.
    Writer writer{file, where, {}};

    // Header payload: 5 bytes nobody reads, the two counts, one pad byte.
    std::vector<uint8_t>& out = writer.out;
    // The 8 frame bytes and 5 filler bytes put the counts at 13 and 14; with the pad byte the next
    // chunk starts at 16.
    put_chunk_frame(out, file.header_id, 8);
    out.insert(out.end(), 5, 0);
    out.push_back(header_count(file.header_mesh_count, file.meshes.size(), "more than 255 meshes"));
    out.push_back(header_count(file.header_camera_count, file.cameras.size(), "more than 255 cameras"));
    out.push_back(0);

    writer.place(ChunkSlot::start, 0);
    for (uint32_t m = 0; m < file.meshes.size(); ++m) writer.mesh(file.meshes[m], m);
    writer.place(ChunkSlot::end, 0);
    // out is a member, not a local variable, so without the move the return would copy it.
    return std::move(writer.out);
}

bool write_scene_file(const char* path, const SceneFile& file, std::string* error) {
    // The bytes are built first, so an exception from the layout leaves before any file is
    // touched.
    return write_file_atomically(path, write_scene_file(file), error);
}
