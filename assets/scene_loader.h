// Loading a 3DR scene file into the renderer's Scene records.
//
// Layout: little-endian chunks (u32 id, u32 size, size payload bytes) from
// offset 0. The header chunk comes first; the file bytes 13 and 14 are the
// mesh and camera counts. Each mesh is a vertex chunk (17: u32 n, n float
// triples), a face chunk (19: u32 m, m u32 triples) and a normal chunk (20:
// n float triples), in this order; camera chunks (32: eye, target, roll as
// floats, 4 unused bytes) stand anywhere. Chunks of other ids are stepped
// over wherever they stand.
//
// Results: 0 when loaded; 5 when the file cannot be opened; -15 for what is
// not a regular file (opened without waiting on a FIFO); the read count
// + 1 when one read of the whole file delivers another number of bytes than
// its length; a negative SceneError when the file is refused. Nothing else
// is read or written outside the buffer, whatever the bytes are.
//
// On success the loader fills meshes, cameras, mesh_count, camera_count and
// model_size (no other Scene field), every mesh's visible is 0 and vertices
// equals source_vertices; the arrays come from new[] and belong to the Scene.
// On any failure the Scene is untouched and nothing is left allocated.
//
// Threads: no shared state; loads may run at once on different Scenes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "render/scene.h"

enum : uint32_t {
    scene_chunk_vertices = 17,
    scene_chunk_faces = 19,
    scene_chunk_normals = 20,
    scene_chunk_camera = 32,
};

// The loader's own refusals. Negative so that they never meet 5 or a read
// count + 1 (always at least 1).
enum SceneError : int {
    scene_error_short_file = -1,      // shorter than the header's 15 bytes
    scene_error_bad_header = -2,      // header id 17 or 32, or header size below 7
    scene_error_missing_chunk = -3,   // a chunk searched for is not in the file
    scene_error_chunk_past_end = -4,  // a chunk's frame or payload runs past the end
    scene_error_bad_count = -5,       // a size field that does not fit its count
    scene_error_face_index = -6,      // a face index at or beyond vertex_count
    scene_error_no_mesh = -7,         // mesh count 0
    scene_error_no_vertex = -8,       // the first mesh has no vertex
    scene_error_flat_scene = -9,      // every vertex at one point and a size other than 0
    scene_error_not_finite = -10,     // a NaN or infinite float
    scene_error_out_of_range = -11,   // a value whose truncation does not fit 32 bits
    scene_error_model_size = -12,     // model_size outside 0..16383
    scene_error_overflow = -13,       // centring takes a coordinate outside 32 bits
    scene_error_no_memory = -14,      // an allocation failed
    scene_error_unmeasurable = -15,   // not a regular file (a folder, a FIFO), or too long (see file_length)
};

int load_scene(const char* path, Scene& scene, int32_t size);

// The parser on the file's bytes: the same results as load_scene after the
// read (0 or a SceneError). Reads only data[0, length).
int parse_scene(const uint8_t* data, size_t length, Scene& scene, int32_t size);

// One read of a whole open stream measured by file_length: 0 and the bytes,
// or the read count + 1, or scene_error_unmeasurable / scene_error_no_memory.
int read_scene_bytes(std::FILE* stream, std::vector<uint8_t>& bytes);

// The offset of the id field of the first chunk at or after start whose id
// matches, stepping over other chunks by their size fields; or
// scene_error_missing_chunk when the walk reaches the end exactly, or
// scene_error_chunk_past_end when a frame, a stepped-over chunk or the found
// chunk's payload runs past it.
int64_t find_chunk(const uint8_t* data, size_t length, uint32_t id, size_t start);
