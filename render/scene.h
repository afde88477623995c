// The records through which the loader, the driver and the renderer share one
// 3D scene.
//
// Ownership: the scene loader allocates the Mesh array, each mesh's three
// vertex arrays and its face array, and the Camera array; the driver adds the
// Light and, when the file has none, one Camera. All come from the general
// heap (new[]) and live until the process ends; nothing frees them during a
// run. Tools and tests that load many scenes release them with free_scene().
//
// Invariants (the loader enforces them for every file it accepts):
// - the three vertex arrays of a mesh have vertex_count elements each;
// - every face index is below its mesh's vertex_count;
// - model_size is at most 16383, so model_size << 17 fits in an int32;
// - by the first frame there is at least one mesh and one camera.
//
// Units: coordinates are integer model units, angles 1024ths of a turn,
// normals 15-bit fixed point (32768 = 1.0).
#pragma once

#include <cstdint>

struct Vertex {
    int32_t x, y, z;     // model units; z is up
    int32_t nx, ny, nz;  // unit normal, 15-bit fixed point, model space
};

struct Face {
    uint32_t vertex_a, vertex_b, vertex_c;  // corner order handed to the rasterizer
};

// A vertex after the vertex pass (Mesh::view_vertices): view-space x and y,
// the depth << 15, the depth-buffer key and the light.
struct ViewVertex {
    int32_t x;
    int32_t y;
    int32_t depth;
    int32_t inv_depth;  // model_size << 17 / depth: the depth-buffer key, larger is nearer
    int32_t intensity;  // ambient..255
};

// A corner projected onto the frame, as the rasterizer reads it: column,
// row, the depth-buffer key and the light, 16 bytes (eight corners' fields
// are then eight loads and one transpose).
struct ProjectedCorner {
    int32_t x, y;       // column, row
    int32_t inv_depth;  // the depth key
    int32_t intensity;  // 0..255
};

struct Mesh {
    Vertex* source_vertices;
    Vertex* vertices;
    ViewVertex* view_vertices;
    Face* faces;
    uint32_t vertex_count;
    uint32_t face_count;
    uint8_t visible;  // transformed and drawn only when exactly 1
    int32_t centre_x, centre_y, centre_z;
};

struct Camera {
    int32_t target_x, target_y, target_z;
    int32_t roll;
    int32_t yaw;
    int32_t pitch;
    int32_t distance;
};

struct Light {
    int32_t dir_x, dir_y, dir_z;  // model space, sine-table scale, not normalised
    uint8_t red, green, blue;
};

struct Scene {
    Mesh* meshes;
    Camera* cameras;
    Light* light;
    int32_t model_size;
    uint8_t ambient;
    uint8_t mesh_count;
    uint8_t camera_count;
    int32_t centre_x;
    int32_t centre_y;
    int32_t width;
    int32_t height;
    int32_t y_scale;  // vertical projection factor, 15-bit fixed point
};

// Releases every array a loaded and completed scene owns and zeroes it.
// The demo never calls it; tools and tests do.
void free_scene(Scene& scene);
