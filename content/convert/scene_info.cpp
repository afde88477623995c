// Summaries of loaded 3DR scenes for the scene-info subcommand.
#include "content/convert/scene_info.h"

#include <algorithm>
#include <cstdio>

#include "assets/frame_size.h"
#include "assets/scene_loader.h"

namespace {

// Both corners are inclusive: each of the six numbers is a coordinate that some vertex has on that
// axis.
struct Bounds3 {
    Point3 low, high;
};

// With no vertices the starting values come back, low above high on every axis, so summarise_scene
// calls this only for a mesh that has some.
Bounds3 bounds_of(const Mesh& mesh) {
    // Starting low at the largest value and high at the smallest lets the first vertex replace
    // both. Starting at 0 would pull the origin into the box of a mesh that lies wholly to one
    // side of it.
    Bounds3 b{{INT32_MAX, INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN, INT32_MIN}};
    for (uint32_t i = 0; i < mesh.vertex_count; ++i) {
        const Vertex& v = mesh.vertices[i];
        const int32_t p[3] = {v.x, v.y, v.z};
        for (int a = 0; a < 3; ++a) {
            b.low[a] = std::min(b.low[a], p[a]);
            b.high[a] = std::max(b.high[a], p[a]);
        }
    }
    return b;
}

using Vec = std::array<double, 3>;

// Widened to double before anything is subtracted, because the difference of two int32 coordinates
// can overflow int32.
Vec position(const Vertex& v) { return {double(v.x), double(v.y), double(v.z)}; }
Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Adds to the totals already in summary instead of resetting them, so the counts and the volume
// run over every mesh. Face indices are used without a range check; only scenes that loaded with
// code 0 get here, and an index past the vertex count has a load error of its own.
void check_winding(const Mesh& mesh, SceneSummary& summary) {
    for (uint32_t f = 0; f < mesh.face_count; ++f) {
        const Face& face = mesh.faces[f];
        const Vertex& a = mesh.vertices[face.vertex_a];
        const Vertex& b = mesh.vertices[face.vertex_b];
        const Vertex& c = mesh.vertices[face.vertex_c];
        // The corner order sets the direction and the length is twice the face's area. Corners
        // (0,0,0), (1,0,0), (0,1,0) give (0,0,1); swapping the last two gives (0,0,-1).
        const Vec n = cross(sub(position(b), position(a)), sub(position(c), position(a)));
        // Signed volume of the tetrahedron between the origin and this face. Over a closed mesh
        // the sum is the enclosed volume, positive when the faces run counter-clockwise seen from
        // outside. It is added before the skip below, so faces with unusable normals still count
        // here.
        summary.signed_volume += dot(position(a), n) / 6.0;
        // The sum is not brought to unit length, since only the sign of its dot product with n is
        // used.
        const Vec normals{double(a.nx) + b.nx + c.nx, double(a.ny) + b.ny + c.ny, double(a.nz) + b.nz + c.nz};
        // A face without area has no direction, and normals that cancel out point nowhere, so such
        // a face can neither agree nor disagree and stays out of both counts.
        if (dot(n, n) == 0.0 || dot(normals, normals) == 0.0) continue;
        ++summary.faces_checked;
        // The comparison adds 1 or 0; normals exactly at right angles to n count as agreeing.
        summary.faces_disagreeing += dot(n, normals) < 0.0;
    }
}

std::string point_text(const Point3& p) {
    // An int32 takes at most 11 characters, so the longest text is 33 for the numbers, 6 for
    // brackets and separators and 1 for the closing zero: 40 of the 48.
    char text[48];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", p[0], p[1], p[2]);
    return text;
}

}  // namespace

// The listed codes are matched before the general rule for positive ones. Code 5 fits both, as a
// failed open and as a read of 5 - 1 = 4 bytes, which is why its text names the two.
std::string scene_code_meaning(int code) {
    switch (code) {
        case 0:
            return "loaded";
        case 5:
            return "the file cannot be opened (or its one read delivered 4 bytes)";
        case scene_error_short_file:
            return "the file is shorter than its header (15 bytes, up to the camera count)";
        case scene_error_bad_header:
            return "the header chunk's id is 17 or 32, or its size is below 7";
        case scene_error_missing_chunk:
            return "a chunk the loader searches for is not in the file (more meshes or cameras in the header "
                   "than chunks)";
        case scene_error_chunk_past_end:
            return "a chunk's frame or payload runs past the end of the file";
        case scene_error_bad_count:
            return "a size field does not fit its count: vertex and face chunks 4 + 12 x count, normal "
                   "chunks "
                   "12 x the vertex count, camera chunks 32";
        case scene_error_face_index:
            return "a face index at or beyond its mesh's vertex count";
        case scene_error_no_mesh:
            return "the header's mesh count is 0";
        case scene_error_no_vertex:
            return "the first mesh has no vertex";
        case scene_error_flat_scene:
            return "every vertex lies at one point while the requested size is not 0";
        case scene_error_not_finite:
            return "a NaN or infinite float (position, normal, eye, target or roll)";
        case scene_error_out_of_range:
            return "a value whose truncation does not fit 32 bits (position, normal x 32768, camera target, "
                   "roll "
                   "or distance)";
        case scene_error_model_size:
            return "the model size is outside 0..16383: the requested size, or at size 0 the largest "
                   "half-extent";
        case scene_error_overflow:
            return "centring would move a coordinate outside 32 bits";
        case scene_error_no_memory:
            return "memory for the scene could not be allocated";
        case scene_error_unmeasurable:
            return "the file cannot be measured: it is not a regular file (a folder, a FIFO, a device: "
                   "refused "
                   "at once, never waited on) or is 2 GiB or longer";
        default:
            break;
    }
    // These codes are the number of bytes read plus one: 101 stands for 100 bytes, and 1 for a
    // read that delivered nothing.
    if (code > 0)
        return "the one read of the whole file delivered " + std::to_string(code - 1) +
               " bytes, another number than its length";
    return "an unknown code";
}

namespace {

SceneSummary summarise_scene(const Scene& scene) {
    SceneSummary summary;
    summary.model_size = scene.model_size;
    summary.low = {INT32_MAX, INT32_MAX, INT32_MAX};
    summary.high = {INT32_MIN, INT32_MIN, INT32_MIN};
    for (int m = 0; m < scene.mesh_count; ++m) {
        const Mesh& mesh = scene.meshes[m];
        MeshSummary s;
        s.vertices = mesh.vertex_count;
        s.faces = mesh.face_count;
        s.centre = {mesh.centre_x, mesh.centre_y, mesh.centre_z};
        // An empty mesh keeps the zero bounds of MeshSummary; without this test its line in the
        // report would show the int32 limits.
        if (mesh.vertex_count > 0) {
            const Bounds3 b = bounds_of(mesh);
            s.low = b.low;
            s.high = b.high;
            for (int a = 0; a < 3; ++a) {
                summary.low[a] = std::min(summary.low[a], b.low[a]);
                summary.high[a] = std::max(summary.high[a], b.high[a]);
            }
        }
        check_winding(mesh, summary);
        summary.meshes.push_back(s);
    }
    // The summary gets its own copies of the cameras, since summarise_scene_file releases the
    // scene before returning it.
    summary.cameras.assign(scene.cameras, scene.cameras + scene.camera_count);
    return summary;
}

}  // namespace

SceneSummary summarise_scene_file(const std::string& path) {
    Scene scene{};
    const int code = load_scene(path.c_str(), scene, scene_model_size);
    // A failed load hands back the code alone with everything else at its defaults, and
    // format_scene_summary then prints just the error line.
    if (code != 0) {
        SceneSummary failed;
        failed.code = code;
        return failed;
    }
    SceneSummary summary = summarise_scene(scene);
    // The release has to follow the summary, which is built by reading the scene's arrays.
    free_scene(scene);
    return summary;
}

std::string format_scene_summary(const SceneSummary& s) {
    if (s.code != 0)
        return "error in file: " + std::to_string(s.code) + ": " + scene_code_meaning(s.code) + "\n";
    // The counts are 32 bits per mesh, so the totals are kept in 64 bits.
    uint64_t vertices = 0, faces = 0;
    for (const MeshSummary& m : s.meshes) {
        vertices += m.vertices;
        faces += m.faces;
    }
    std::string out = std::to_string(s.meshes.size()) + (s.meshes.size() == 1 ? " mesh, " : " meshes, ") +
                      std::to_string(vertices) + " vertices, " + std::to_string(faces) +
                      " faces; model size " + std::to_string(s.model_size) + "\n";
    out += "bounds " + point_text(s.low) + " to " + point_text(s.high) + "\n";
    for (size_t i = 0; i < s.meshes.size(); ++i) {
        const MeshSummary& m = s.meshes[i];
        out += "mesh " + std::to_string(i) + ": " + std::to_string(m.vertices) + " vertices, " +
               std::to_string(m.faces) + " faces, bounds " + point_text(m.low) + " to " + point_text(m.high) +
               ", centre " + point_text(m.centre) + "\n";
    }
    for (size_t i = 0; i < s.cameras.size(); ++i) {
        const Camera& c = s.cameras[i];
        out += "camera " + std::to_string(i) + ": target " +
               point_text({c.target_x, c.target_y, c.target_z}) + ", yaw " + std::to_string(c.yaw) +
               ", pitch " + std::to_string(c.pitch) + ", distance " + std::to_string(c.distance) + ", roll " +
               std::to_string(c.roll) + "\n";
    }
    if (s.cameras.empty()) out += "no camera: the demo makes one\n";
    char line[160];
    // With no face checked the share is 0 instead of a division by zero, which leaves the volume
    // alone to decide on the hint below.
    const double share =
        s.faces_checked ? 100.0 * double(s.faces_disagreeing) / double(s.faces_checked) : 0.0;
    std::snprintf(line, sizeof line, "winding against the normals: %zu of %zu faces (%.1f%%)\n",
                  s.faces_disagreeing, s.faces_checked, share);
    out += line;
    // Either sign is enough. 6 of 10 faces disagreeing is 60% and brings the hint; 5 of 10 is
    // exactly 50% and does not by itself.
    if (s.signed_volume < 0.0 || share > 50.0)
        out += "the faces look wound inside out: convert the model again with --flip-winding\n";
    return out;
}
