// Loading 3DR scene files: the bounded chunk walk, the parser on a byte
// buffer, and load_scene, which reads a file whole and hands it to the parser.
#include "assets/scene_loader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include "assets/data_file.h"
#include "assets/file_length.h"

namespace {

constexpr int32_t largest_model_size = 16383;            // model_size << 17 must fit an int32
constexpr double radians_to_angle = 162.97466172610083;  // 512 / pi: 1024ths of a turn
constexpr size_t header_length = 15;                     // up to and with the camera count byte

uint32_t read_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

float read_float(const uint8_t* p) {
    const uint32_t bits = read_u32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Truncation toward zero, refusing what an int32 cannot hold (NaN included).
bool truncate(double value, int32_t& out) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) return false;
    out = static_cast<int32_t>(value);
    return true;
}

// Rounding to a 32-bit float, refusing what would become infinite. Whatever
// is refused here would give a distance beyond 32 bits anyway.
bool to_float(double value, float& out) {
    if (!(std::fabs(value) <= FLT_MAX)) return false;
    out = static_cast<float>(value);
    return true;
}

// Reads n float triples at p into the three int32 fields, each value
// multiplied by factor and truncated.
int read_triples(const uint8_t* p, uint32_t n, double factor, Vertex* vertices, int32_t Vertex::*x,
                 int32_t Vertex::*y, int32_t Vertex::*z) {
    for (uint32_t j = 0; j < n; ++j, p += 12) {
        int32_t Vertex::*const fields[3] = {x, y, z};
        for (int axis = 0; axis < 3; ++axis) {
            const float value = read_float(p + 4 * axis);
            if (!std::isfinite(value)) return scene_error_not_finite;
            if (!truncate(static_cast<double>(value) * factor, vertices[j].*fields[axis]))
                return scene_error_out_of_range;
        }
    }
    return 0;
}

// Finds the chunk `id` from p and checks that its size field is `expected`.
int64_t find_sized_chunk(const uint8_t* data, size_t length, uint32_t id, size_t p, uint64_t expected) {
    const int64_t at = find_chunk(data, length, id, p);
    if (at < 0) return at;
    if (read_u32(data + at + 4) != expected) return scene_error_bad_count;
    return at;
}

// The record count at the head of a vertex or face chunk, whose size field
// must be 4 + 12 count (in 64 bits, where 12 count cannot wrap). The count is
// only read once the size field says it lies inside the chunk.
int read_count(const uint8_t* chunk, uint32_t& count) {
    const uint32_t size = read_u32(chunk + 4);
    if (size < 4) return scene_error_bad_count;
    count = read_u32(chunk + 8);
    if (size != 4 + 12 * static_cast<uint64_t>(count)) return scene_error_bad_count;
    return 0;
}

// One mesh's three chunks from p; p moves behind the normal chunk.
int read_mesh(const uint8_t* data, size_t length, size_t& p, Mesh& mesh, bool first) {
    int64_t at = find_chunk(data, length, scene_chunk_vertices, p);
    if (at < 0) return static_cast<int>(at);
    uint32_t n;
    int status = read_count(data + at, n);
    if (status != 0) return status;
    if (first && n == 0) return scene_error_no_vertex;
    mesh.vertex_count = n;
    mesh.source_vertices = new Vertex[n];
    mesh.vertices = new Vertex[n];
    mesh.view_vertices = new ViewVertex[n];  // the renderer fills it
    status = read_triples(data + at + 12, n, 1.0, mesh.source_vertices, &Vertex::x, &Vertex::y, &Vertex::z);
    if (status != 0) return status;
    p = static_cast<size_t>(at) + 12 + 12 * static_cast<size_t>(n);

    at = find_chunk(data, length, scene_chunk_faces, p);
    if (at < 0) return static_cast<int>(at);
    uint32_t m;
    status = read_count(data + at, m);
    if (status != 0) return status;
    mesh.face_count = m;
    mesh.faces = new Face[m];
    for (uint32_t k = 0; k < m; ++k) {
        const uint8_t* f = data + at + 12 + 12 * static_cast<size_t>(k);
        Face& face = mesh.faces[k];
        face = Face{read_u32(f), read_u32(f + 4), read_u32(f + 8)};
        if (face.vertex_a >= n || face.vertex_b >= n || face.vertex_c >= n) return scene_error_face_index;
    }
    p = static_cast<size_t>(at) + 12 + 12 * static_cast<size_t>(m);

    at = find_sized_chunk(data, length, scene_chunk_normals, p, 12 * static_cast<uint64_t>(n));
    if (at < 0) return static_cast<int>(at);
    status =
        read_triples(data + at + 8, n, 32768.0, mesh.source_vertices, &Vertex::nx, &Vertex::ny, &Vertex::nz);
    if (status != 0) return status;
    p = static_cast<size_t>(at) + 8 + 12 * static_cast<size_t>(n);

    mesh.visible = 0;
    return 0;
}

int32_t Vertex::*const axes[3] = {&Vertex::x, &Vertex::y, &Vertex::z};

// Widens [min, max] over a run of vertices. Kept in 64 bits, where max - min
// and the midpoint cannot overflow.
void bounds(const Vertex* v, uint32_t n, int32_t Vertex::*axis, int64_t& min, int64_t& max) {
    for (uint32_t j = 0; j < n; ++j) {
        if (v[j].*axis < min) min = v[j].*axis;
        if (v[j].*axis > max) max = v[j].*axis;
    }
}

// min + (max - min) / 2, rounding down (max - min is never negative).
int64_t midpoint(int64_t min, int64_t max) { return min + (max - min) / 2; }

// Moves the scene's bounding box onto the origin; gives each axis's centre
// and the largest half-extent.
int centre_scene(Scene& staged, int32_t centre[3], int64_t& extent) {
    extent = 0;
    for (int a = 0; a < 3; ++a) {
        int64_t min = staged.meshes[0].source_vertices[0].*axes[a], max = min;
        for (uint32_t m = 0; m < staged.mesh_count; ++m)
            bounds(staged.meshes[m].source_vertices, staged.meshes[m].vertex_count, axes[a], min, max);
        const int64_t mid = midpoint(min, max);
        // The larger half is max - mid; it reaches 2^31 only for a span of 2^32 - 1.
        if (max - mid > INT32_MAX) return scene_error_overflow;
        centre[a] = static_cast<int32_t>(mid);
        if (max - mid > extent) extent = max - mid;
        for (uint32_t m = 0; m < staged.mesh_count; ++m) {
            Mesh& mesh = staged.meshes[m];
            for (uint32_t j = 0; j < mesh.vertex_count; ++j) {
                int32_t& c = mesh.source_vertices[j].*axes[a];
                c = static_cast<int32_t>(c - mid);
            }
        }
    }
    return 0;
}

int scale_scene(Scene& staged, float scale) {
    for (uint32_t m = 0; m < staged.mesh_count; ++m) {
        Mesh& mesh = staged.meshes[m];
        for (uint32_t j = 0; j < mesh.vertex_count; ++j)
            for (int32_t Vertex::*axis : axes) {
                int32_t& c = mesh.source_vertices[j].*axis;
                if (!truncate(static_cast<double>(c) * static_cast<double>(scale), c))
                    return scene_error_out_of_range;
            }
    }
    return 0;
}

void centre_meshes(Scene& staged) {
    for (uint32_t m = 0; m < staged.mesh_count; ++m) {
        Mesh& mesh = staged.meshes[m];
        int32_t* const centres[3] = {&mesh.centre_x, &mesh.centre_y, &mesh.centre_z};
        for (int a = 0; a < 3; ++a) {
            *centres[a] = 0;  // a later mesh without vertices sits at the origin
            if (mesh.vertex_count == 0) continue;
            int64_t min = mesh.source_vertices[0].*axes[a], max = min;
            bounds(mesh.source_vertices, mesh.vertex_count, axes[a], min, max);
            *centres[a] = static_cast<int32_t>(midpoint(min, max));
        }
    }
}

// Eye, target and roll in file units to a target in model units, three
// angles and a distance. The centre and the scale factor are 32-bit floats;
// dz and dx² + dy² are rounded to 32-bit floats before pitch and distance.
int read_camera(const uint8_t* payload, const int32_t centre[3], float scale, Camera& camera) {
    double value[7];
    for (int i = 0; i < 7; ++i) {
        const float v = read_float(payload + 4 * i);
        if (!std::isfinite(v)) return scene_error_not_finite;
        value[i] = v;
    }
    const double s = scale;
    int32_t* const targets[3] = {&camera.target_x, &camera.target_y, &camera.target_z};
    for (int a = 0; a < 3; ++a) {
        const double c = static_cast<float>(centre[a]);
        if (!truncate((value[3 + a] - c) * s, *targets[a])) return scene_error_out_of_range;
    }
    if (!truncate(value[6], camera.roll)) return scene_error_out_of_range;

    const double dx = value[0] - value[3], dy = value[1] - value[4], dz = value[2] - value[5];
    float dz_f, planar_f;
    if (!to_float(dz, dz_f) || !to_float(dx * dx + dy * dy, planar_f)) return scene_error_out_of_range;
    const double planar = planar_f, rise = dz_f;
    // atan2 lies in [-pi, pi], so yaw and pitch always fit.
    camera.yaw = static_cast<int32_t>(std::atan2(dy, dx) * radians_to_angle);
    camera.pitch = static_cast<int32_t>(std::atan2(rise, std::sqrt(planar)) * radians_to_angle);
    if (!truncate(std::sqrt(planar + rise * rise) * s, camera.distance)) return scene_error_out_of_range;
    return 0;
}

// Holds what the parser has allocated until it is handed to the caller's
// Scene; on any early return (or bad_alloc) it releases all of it.
struct StagedScene {
    Scene scene{};
    ~StagedScene() { free_scene(scene); }
};

int parse(const uint8_t* data, size_t length, Scene& scene, int32_t size) {
    if (size < 0 || size > largest_model_size) return scene_error_model_size;
    if (length < header_length) return scene_error_short_file;
    const uint32_t header_id = read_u32(data);
    if (header_id == scene_chunk_vertices || header_id == scene_chunk_camera || read_u32(data + 4) < 7)
        return scene_error_bad_header;
    const uint8_t mesh_count = data[13], camera_count = data[14];
    if (mesh_count == 0) return scene_error_no_mesh;

    StagedScene staged;
    Scene& s = staged.scene;
    s.meshes = new Mesh[mesh_count]();
    s.mesh_count = mesh_count;
    s.cameras = new Camera[camera_count]();
    s.camera_count = camera_count;

    size_t p = 0;
    for (uint32_t m = 0; m < mesh_count; ++m) {
        const int status = read_mesh(data, length, p, s.meshes[m], m == 0);
        if (status != 0) return status;
    }

    int32_t centre[3];
    int64_t extent;
    int status = centre_scene(s, centre, extent);
    if (status != 0) return status;
    float scale = 1.0f;
    if (size != 0) {
        if (extent == 0) return scene_error_flat_scene;
        scale = static_cast<float>(static_cast<double>(size) / static_cast<double>(extent));
        status = scale_scene(s, scale);
        if (status != 0) return status;
        s.model_size = size;
    } else {
        if (extent > largest_model_size) return scene_error_model_size;
        s.model_size = static_cast<int32_t>(extent);
    }
    centre_meshes(s);

    size_t q = 0;
    for (uint32_t c = 0; c < camera_count; ++c) {
        const int64_t at = find_sized_chunk(data, length, scene_chunk_camera, q, 32);
        if (at < 0) return static_cast<int>(at);
        status = read_camera(data + at + 8, centre, scale, s.cameras[c]);
        if (status != 0) return status;
        q = static_cast<size_t>(at) + 40;
    }

    for (uint32_t m = 0; m < mesh_count; ++m) {
        const Mesh& mesh = s.meshes[m];
        std::copy(mesh.source_vertices, mesh.source_vertices + mesh.vertex_count, mesh.vertices);
    }

    scene.meshes = s.meshes;
    scene.cameras = s.cameras;
    scene.mesh_count = s.mesh_count;
    scene.camera_count = s.camera_count;
    scene.model_size = s.model_size;
    s = Scene{};  // handed over: nothing left to release
    return 0;
}

}  // namespace

int64_t find_chunk(const uint8_t* data, size_t length, uint32_t id, size_t start) {
    size_t p = start;
    for (;;) {
        if (p == length) return scene_error_missing_chunk;
        if (p > length || length - p < 8) return scene_error_chunk_past_end;
        const uint32_t size = read_u32(data + p + 4);
        if (size > length - p - 8) return scene_error_chunk_past_end;
        if (read_u32(data + p) == id) return static_cast<int64_t>(p);
        p += 8 + static_cast<size_t>(size);
    }
}

int parse_scene(const uint8_t* data, size_t length, Scene& scene, int32_t size) {
    try {
        return parse(data, length, scene, size);
    } catch (const std::bad_alloc&) {
        return scene_error_no_memory;
    }
}

int read_scene_bytes(std::FILE* stream, std::vector<uint8_t>& bytes) {
    const int32_t length = file_length(stream);
    if (length < 0) return scene_error_unmeasurable;
    try {
        bytes.assign(static_cast<size_t>(length), 0);
    } catch (const std::bad_alloc&) {
        return scene_error_no_memory;
    }
    const size_t got = length == 0 ? 0 : std::fread(bytes.data(), 1, bytes.size(), stream);
    if (got != bytes.size()) {
        std::vector<uint8_t>().swap(bytes);
        return static_cast<int>(got) + 1;
    }
    return 0;
}

int load_scene(const char* path, Scene& scene, int32_t size) {
    bool not_regular = false;
    std::FILE* stream = open_data_file(path, &not_regular);
    if (!stream) return not_regular ? scene_error_unmeasurable : 5;
    std::vector<uint8_t> bytes;
    const int read = read_scene_bytes(stream, bytes);
    std::fclose(stream);
    if (read != 0) return read;
    return parse_scene(bytes.data(), bytes.size(), scene, size);
}
