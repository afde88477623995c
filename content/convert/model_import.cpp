// Model import: the model library's triangles (read in a child process), then
// turned and scaled into model space, joined by rounded position, with
// normals and cameras, in the tool's own process.
#include "content/convert/model_import.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

#include "assets/frame_size.h"

namespace {

constexpr double normal_length = 0.5;

using Vec = std::array<double, 3>;

Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec scaled(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double length(const Vec& a) { return std::sqrt(dot(a, a)); }

std::string lower_ending(const std::string& path) {
    const size_t dot_at = path.find_last_of('.');
    std::string ending = dot_at == std::string::npos ? "" : path.substr(dot_at + 1);
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending;
}

// File axes to the demo's z-up axes.
Vec to_model_axes(const Vec& p, UpAxis up) { return up == UpAxis::y ? Vec{p[0], -p[2], p[1]} : p; }

bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// The order matters: turn, subtract the centre, then scale, so centre must already be in turned
// axes. With y up, centre (0, 0, 0) and scale 2, the file point (1, 2, 3) turns to (1, -3, 2) and
// lands at (2, -6, 4).
struct Placement {
    Vec centre;    // model axes, file units
    double scale;  // model units per file unit
    UpAxis up;
    Vec place(const Vec& file_point) const {
        return scaled(sub(to_model_axes(file_point, up), centre), scale);
    }
};

std::array<float, 3> as_floats(const Vec& v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

bool has_area(const std::array<Vec, 3>& t) {
    const Vec n = cross(sub(t[1], t[0]), sub(t[2], t[0]));
    return n[0] != 0.0 || n[1] != 0.0 || n[2] != 0.0;
}

// Joins corners by their rounded position and computes the normals.
SceneFileMesh build_mesh(const std::vector<std::array<Vec, 3>>& triangles, const Placement& placement,
                         bool flip, ModelImport& result) {
    SceneFileMesh mesh;
    std::map<std::array<int64_t, 3>, uint32_t> index_of;
    std::vector<Vec> positions;
    for (const auto& t : triangles) {
        std::array<uint32_t, 3> face{};
        for (int c = 0; c < 3; ++c) {
            const Vec p = placement.place(t[c]);
            // llround takes halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3. Corners
            // at 10.2 and 9.8 on an axis share the key 10 there. The values fit the integers
            // because convert has centred and scaled the model.
            const std::array<int64_t, 3> key{std::llround(p[0]), std::llround(p[1]), std::llround(p[2])};
            const auto [at, added] = index_of.try_emplace(key, static_cast<uint32_t>(positions.size()));
            if (added) positions.push_back({double(key[0]), double(key[1]), double(key[2])});
            face[c] = at->second;
        }
        if (flip) std::swap(face[1], face[2]);
        // Judged on the rounded positions: corners (0, 0, 0), (0.4, 0, 0) and (0, 3, 0) leave two
        // equal corners and the face goes. Its vertices stay in positions, perhaps used by no
        // face.
        if (!has_area({positions[face[0]], positions[face[1]], positions[face[2]]})) {
            ++result.dropped_faces;
            continue;
        }
        mesh.faces.push_back(face);
    }
    std::vector<Vec> normals(positions.size(), Vec{0, 0, 0});
    for (const auto& f : mesh.faces) {
        const Vec& a = positions[f[0]];
        const Vec n = cross(sub(positions[f[1]], a), sub(positions[f[2]], a));  // twice the area
        // Adds the signed volume of the tetrahedron from the origin to this face. Corners (0, 0,
        // 6), (6, 0, 6), (0, 6, 6) give n = (0, 0, 36) and 216 / 6 = 36; the opposite winding
        // gives -36.
        result.signed_volume += dot(a, n) / 6.0;
        for (uint32_t v : f) normals[v] = add(normals[v], n);
    }
    for (size_t v = 0; v < positions.size(); ++v) {
        const double l = length(normals[v]);
        mesh.positions.push_back(as_floats(positions[v]));
        // The sum is zero for a vertex whose faces were all dropped or cancel each other; it gets
        // a zero normal rather than a division by zero.
        mesh.normals.push_back(as_floats(l > 0.0 ? scaled(normals[v], normal_length / l) : Vec{0, 0, 0}));
    }
    return mesh;
}

// Roll of a camera in 1024ths of a turn: how far its up vector turns from the
// world's up (z) about the view direction; positive turns it to the left,
// which turns the picture clockwise on screen.
double camera_roll(const Vec& forward, const Vec& up) {
    const Vec world_up = sub(Vec{0, 0, 1}, scaled(forward, forward[2]));
    const double world_up_length = length(world_up);
    if (world_up_length < 1e-9 || length(up) < 1e-9) return 0.0;  // looking straight up or down
    const Vec w = scaled(world_up, 1.0 / world_up_length);
    const Vec right = cross(forward, w);
    // Looking along (0, 1, 0), w is (0, 0, 1) and right is (1, 0, 0). An up of (-1, 0, 0) gives
    // atan2(1, 0), a quarter turn, thus 256.
    return std::atan2(-dot(up, right), dot(up, w)) * 512.0 / std::numbers::pi;
}

void convert_cameras(const ModelData& data, const Placement& placement, SceneFile& out) {
    for (const ModelData::Camera& camera : data.cameras) {
        const Vec eye = placement.place(camera.eye);
        Vec forward = to_model_axes(camera.forward, placement.up);
        Vec up = to_model_axes(camera.up, placement.up);
        const double forward_length = length(forward);
        // A camera with no usable view direction is left out, so the scene can hold fewer cameras
        // than data. The isfinite test also catches NaN, for which the comparison is false.
        if (forward_length < 1e-12 || !std::isfinite(forward_length)) continue;
        forward = scaled(forward, 1.0 / forward_length);
        // An up that runs along the view shrinks to about zero here, and camera_roll then answers
        // 0.
        up = sub(up, scaled(forward, dot(up, forward)));
        // The target: along the view, as far as the model's centre is.
        const double reach = std::max(length(eye), 1.0);
        SceneFileCamera c;
        c.eye = as_floats(eye);
        // The centre sits at the origin after placement, so an eye at (0, -800, 0) looking along
        // (0, 1, 0) targets (0, 0, 0). The minimum of 1 keeps target and eye apart when the eye is
        // at the centre.
        c.target = as_floats(add(eye, scaled(forward, reach)));
        c.roll = static_cast<float>(std::round(camera_roll(forward, up)));
        out.cameras.push_back(c);
    }
}

bool finite(const Vec& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

bool convert(const ModelData& data, const ModelImportOptions& options, ModelImport& result,
             std::string* error) {
    result = ModelImport{};
    result.file_meshes = data.meshes;
    result.file_vertices = data.vertices;
    result.file_faces = data.faces;
    result.skipped_faces = data.skipped_faces;
    const std::vector<std::array<Vec, 3>>& triangles = data.triangles;
    if (triangles.empty()) return fail(error, "the file holds no triangles");

    Bounds file{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
    for (const auto& t : triangles)
        for (const Vec& p : t) {
            // Has to come before the box is used: std::min and std::max would let a NaN pass
            // unnoticed.
            if (!finite(p)) return fail(error, "a coordinate is not a finite number");
            for (int a = 0; a < 3; ++a) {
                file.low[a] = std::min(file.low[a], p[a]);
                file.high[a] = std::max(file.high[a], p[a]);
            }
        }
    result.file_bounds = file;
    // With y up one axis changes sign, so low and high trade places there: file z from 2 to 6
    // becomes -2 and -6. The centre is still -4, and std::abs below keeps the half-extent at 2.
    const Vec low = to_model_axes(file.low, options.up), high = to_model_axes(file.high, options.up);
    Vec centre{}, extent{};
    for (int a = 0; a < 3; ++a) {
        centre[a] = (low[a] + high[a]) / 2.0;
        extent[a] = std::abs(high[a] - low[a]) / 2.0;
    }
    const double largest = std::max({extent[0], extent[1], extent[2]});
    // The negated test also refuses NaN, and a tiny extent whose scale would overflow to infinity
    // is refused as well.
    if (!(largest > 0.0) || !std::isfinite(scene_model_size / largest))
        return fail(error, "every point of the model lies at one place");
    // Tested in file units, so that a file without real faces gets another message than one whose
    // faces vanish only through rounding, which is caught after build_mesh.
    if (std::none_of(triangles.begin(), triangles.end(), has_area))
        return fail(error, "the file holds no triangles: every face has zero area");
    result.scale = scene_model_size / largest;
    const Placement placement{centre, result.scale, options.up};
    result.scene.meshes.push_back(build_mesh(triangles, placement, options.flip_winding, result));
    if (result.scene.meshes[0].faces.empty())
        return fail(error, "every triangle collapses to a line or a point in whole units");
    convert_cameras(data, placement, result.scene);
    return true;
}

}  // namespace

UpAxis default_up_axis(const std::string& path) {
    const std::string ending = lower_ending(path);
    return ending == "stl" || ending == "ply" ? UpAxis::z : UpAxis::y;
}

// A failed read stops at the &&: result stays as it was and error holds the reader's message. A
// failure in convert can leave result partly filled.
bool import_model(const std::string& path, const ModelImportOptions& options, ModelImport& result,
                  std::string* error, const ModelLimits& limits) {
    ModelData data;
    return read_model_in_child(path, limits, data, error) && convert(data, options, result, error);
}

bool import_model_from_memory(const uint8_t* bytes, size_t size, const std::string& hint,
                              const ModelImportOptions& options, ModelImport& result, std::string* error) {
    ModelData data;
    return read_model_from_memory(bytes, size, hint, data, error) && convert(data, options, result, error);
}
