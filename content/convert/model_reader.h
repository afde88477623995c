// Reading a model file with the model library into plain data: every
// triangle of every mesh instance, node transforms applied, in the file's
// units and axes, and each camera's eye and directions. This is the only code
// that runs the library; model_child.h runs it in a child process.
//
// The library reads through ModelFiles (model_files.h: the model's folder
// only, regular files only, each bounded), with its validation step on.
// Before its triangulation, a face of more than max_face_corners corners is
// refused: the library's triangulation of one polygon takes time quadratic in
// its corners (about 29 s at 100,000).
//
// A PLY file whose header has no end_header line is refused before the
// library sees it (its PLY reader would look for the end for ever).
//
// Errors: false with one line (the library's refusal, the first file it was
// refused, a face with too many corners, a PLY header without its end). Threads: one read at a time per
// thread; no shared state of ours.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr unsigned max_face_corners = 4096;

struct ModelData {
    using Point = std::array<double, 3>;
    struct Camera {
        Point eye, forward, up;  // file space; forward and up not normalised
    };
    std::vector<std::array<Point, 3>> triangles;
    std::vector<Camera> cameras;
    uint64_t meshes = 0;         // mesh instances with triangles
    uint64_t vertices = 0;       // their vertices as the library gives them
    uint64_t faces = 0;          // their triangles
    uint64_t skipped_faces = 0;  // points and lines, and triangles with a bad index
};

bool read_model(const std::string& path, ModelData& data, std::string* error);

// The same from memory; `hint` is the file name's ending ("obj", "gltf"...).
// A model read from memory may name no other file.
bool read_model_from_memory(const uint8_t* bytes, size_t size, const std::string& hint, ModelData& data,
                            std::string* error);

// The data as bytes for a pipe between two processes of one program, and
// back; decode_model_data refuses bytes that do not hold whole data.
std::vector<uint8_t> encode_model_data(const ModelData& data);
bool decode_model_data(const std::vector<uint8_t>& bytes, ModelData& data);
