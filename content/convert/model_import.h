// Importing a 3D model of any format the model library reads (glTF 2.0, OBJ,
// PLY, STL; FBX as far as the library manages) as a 3DR scene for the demo.
//
// What comes out: one mesh of every triangle of every mesh instance in the
// file (node transforms applied; points and lines left out), z up, centred on
// the origin and scaled to half-extent 512 in whole units, vertices joined by
// position after rounding, faces that collapse to a line or a point dropped,
// and area-weighted vertex normals at length 0.5 (the lighting reaches full
// brightness at that length). Each camera of the file becomes a 3DR camera:
// its eye, a target along its view direction, its roll in 1024ths of a turn.
// The file's own normals, texture coordinates and colours are not used.
//
// Axes: the model library does not convert them. `up` names the file's up
// axis; y is turned to z by (x, y, z) -> (x, -z, y), a rotation, so the
// winding is kept. `flip_winding` reverses every face (for files wound
// clockwise, which the demo would draw inside out).
//
// The file is read by the model library in a child process under
// `limits` (model_child.h); only plain triangles come back, and all
// the conversion below runs here. The from-memory form reads in this process
// (for the fuzzer and the tests).
//
// Errors: false with a message: the library's refusal, its crash, its limit
// reached, no triangles (also when every face has zero area), all points at
// one place, a coordinate that is not finite, every face collapsing once
// rounded. Threads: one import at a time per thread; no shared state of ours.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "assets/scene_writer.h"
#include "content/convert/model_child.h"

enum class UpAxis : uint8_t { y, z };

// The usual up axis of a file by its name: z for STL and PLY, y otherwise.
UpAxis default_up_axis(const std::string& path);

struct ModelImportOptions {
    UpAxis up = UpAxis::y;
    bool flip_winding = false;
};

struct Bounds {
    std::array<double, 3> low{}, high{};
};

struct ModelImport {
    SceneFile scene;
    size_t file_meshes = 0;      // mesh instances with triangles
    size_t file_vertices = 0;    // their vertices as the library gives them
    size_t file_faces = 0;       // their triangles
    size_t skipped_faces = 0;    // points and lines, and triangles with a bad index
    size_t dropped_faces = 0;    // triangles that collapse once rounded
    Bounds file_bounds;          // in the file's units and axes
    double scale = 0.0;          // model units per file unit
    double signed_volume = 0.0;  // of the result; below 0 when it is wound inside out
};

bool import_model(const std::string& path, const ModelImportOptions& options, ModelImport& result,
                  std::string* error, const ModelLimits& limits = {});

// The same from memory; `hint` is the file name's ending ("obj", "gltf"...).
bool import_model_from_memory(const uint8_t* bytes, size_t size, const std::string& hint,
                              const ModelImportOptions& options, ModelImport& result, std::string* error);
