// Model import on the model library: flatten the node tree, turn and scale
// into model space, join by rounded position, compute normals, cameras.
#include "content/convert/model_import.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Importer.hpp>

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

Vec point(const aiMatrix4x4& m, const aiVector3D& v) {
    const aiVector3D p = m * v;
    return {p.x, p.y, p.z};
}

Vec direction(const aiMatrix4x4& m, const aiVector3D& v) {
    const aiVector3D d = aiMatrix3x3(m) * v;
    return {d.x, d.y, d.z};
}

aiMatrix4x4 global_transform(const aiNode* node) {
    aiMatrix4x4 m;
    for (; node != nullptr; node = node->mParent) m = node->mTransformation * m;
    return m;
}

struct Triangle {
    std::array<Vec, 3> corners;  // file space, transformed by its node
};

bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// Every triangle of every mesh instance, walking the node tree without
// recursion (files may nest deeply).
void collect_triangles(const aiScene& scene, std::vector<Triangle>& triangles, ModelImport& result) {
    std::vector<std::pair<const aiNode*, aiMatrix4x4>> stack{
        {scene.mRootNode, scene.mRootNode->mTransformation}};
    while (!stack.empty()) {
        const auto [node, transform] = stack.back();
        stack.pop_back();
        for (unsigned i = 0; i < node->mNumMeshes; ++i) {
            if (node->mMeshes[i] >= scene.mNumMeshes) continue;
            const aiMesh* found = scene.mMeshes[node->mMeshes[i]];
            if (found == nullptr || found->mVertices == nullptr || found->mFaces == nullptr) continue;
            const aiMesh& mesh = *found;
            size_t taken = 0;
            for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
                const aiFace& face = mesh.mFaces[f];
                if (face.mNumIndices != 3 || face.mIndices == nullptr ||
                    face.mIndices[0] >= mesh.mNumVertices || face.mIndices[1] >= mesh.mNumVertices ||
                    face.mIndices[2] >= mesh.mNumVertices) {
                    ++result.skipped_faces;
                    continue;
                }
                Triangle t;
                for (int c = 0; c < 3; ++c) t.corners[c] = point(transform, mesh.mVertices[face.mIndices[c]]);
                triangles.push_back(t);
                ++taken;
            }
            if (taken == 0) continue;
            ++result.file_meshes;
            result.file_vertices += mesh.mNumVertices;
            result.file_faces += taken;
        }
        // Children in reverse so that they come off the stack in file order.
        for (unsigned i = node->mNumChildren; i-- > 0;) {
            const aiNode* child = node->mChildren[i];
            if (child != nullptr) stack.push_back({child, transform * child->mTransformation});
        }
    }
}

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

// Joins corners by their rounded position and computes the normals.
SceneFileMesh build_mesh(const std::vector<Triangle>& triangles, const Placement& placement, bool flip,
                         ModelImport& result) {
    SceneFileMesh mesh;
    std::map<std::array<int64_t, 3>, uint32_t> index_of;
    std::vector<Vec> positions;
    for (const Triangle& t : triangles) {
        std::array<uint32_t, 3> face{};
        for (int c = 0; c < 3; ++c) {
            const Vec p = placement.place(t.corners[c]);
            const std::array<int64_t, 3> key{std::llround(p[0]), std::llround(p[1]), std::llround(p[2])};
            const auto [at, added] = index_of.try_emplace(key, static_cast<uint32_t>(positions.size()));
            if (added) positions.push_back({double(key[0]), double(key[1]), double(key[2])});
            face[c] = at->second;
        }
        if (flip) std::swap(face[1], face[2]);
        if (face[0] == face[1] || face[1] == face[2] || face[0] == face[2]) {
            ++result.dropped_faces;
            continue;
        }
        mesh.faces.push_back(face);
    }
    std::vector<Vec> normals(positions.size(), Vec{0, 0, 0});
    for (const auto& f : mesh.faces) {
        const Vec& a = positions[f[0]];
        const Vec n = cross(sub(positions[f[1]], a), sub(positions[f[2]], a));  // twice the area
        result.signed_volume += dot(a, n) / 6.0;
        for (uint32_t v : f) normals[v] = add(normals[v], n);
    }
    for (size_t v = 0; v < positions.size(); ++v) {
        const double l = length(normals[v]);
        mesh.positions.push_back(as_floats(positions[v]));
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
    return std::atan2(-dot(up, right), dot(up, w)) * 512.0 / std::numbers::pi;
}

void convert_cameras(const aiScene& scene, const Placement& placement, bool gltf, SceneFile& out) {
    for (unsigned i = 0; i < scene.mNumCameras && out.cameras.size() < 255; ++i) {
        if (scene.mCameras[i] == nullptr) continue;
        const aiCamera& camera = *scene.mCameras[i];
        const aiNode* node = scene.mRootNode->FindNode(camera.mName);
        const aiMatrix4x4 transform = node ? global_transform(node) : aiMatrix4x4();
        // The glTF reader already puts the node's translation in mPosition, so
        // the node transform alone places that camera.
        const Vec eye_file = point(transform, gltf ? aiVector3D(0, 0, 0) : camera.mPosition);
        const Vec eye = placement.place(eye_file);
        Vec forward = to_model_axes(direction(transform, camera.mLookAt), placement.up);
        Vec up = to_model_axes(direction(transform, camera.mUp), placement.up);
        const double forward_length = length(forward);
        if (forward_length < 1e-12) continue;
        forward = scaled(forward, 1.0 / forward_length);
        up = sub(up, scaled(forward, dot(up, forward)));
        // The target: along the view, as far as the model's centre is.
        const double reach = std::max(length(eye), 1.0);
        SceneFileCamera c;
        c.eye = as_floats(eye);
        c.target = as_floats(add(eye, scaled(forward, reach)));
        c.roll = static_cast<float>(std::round(camera_roll(forward, up)));
        out.cameras.push_back(c);
    }
}

bool finite(const Vec& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

bool convert(const aiScene* scene, const std::string& error_text, bool gltf,
             const ModelImportOptions& options, ModelImport& result, std::string* error) {
    result = ModelImport{};
    if (scene == nullptr || scene->mRootNode == nullptr)
        return fail(error, "the model library cannot read it: " + error_text);
    std::vector<Triangle> triangles;
    collect_triangles(*scene, triangles, result);
    if (triangles.empty()) return fail(error, "the file holds no triangles");

    Bounds file{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
    for (const Triangle& t : triangles)
        for (const Vec& p : t.corners) {
            if (!finite(p)) return fail(error, "a coordinate is not a finite number");
            for (int a = 0; a < 3; ++a) {
                file.low[a] = std::min(file.low[a], p[a]);
                file.high[a] = std::max(file.high[a], p[a]);
            }
        }
    result.file_bounds = file;
    const Vec low = to_model_axes(file.low, options.up), high = to_model_axes(file.high, options.up);
    Vec centre{}, extent{};
    for (int a = 0; a < 3; ++a) {
        centre[a] = (low[a] + high[a]) / 2.0;
        extent[a] = std::abs(high[a] - low[a]) / 2.0;
    }
    const double largest = std::max({extent[0], extent[1], extent[2]});
    if (!(largest > 0.0) || !std::isfinite(scene_model_size / largest))
        return fail(error, "every point of the model lies at one place");
    result.scale = scene_model_size / largest;
    const Placement placement{centre, result.scale, options.up};
    result.scene.meshes.push_back(build_mesh(triangles, placement, options.flip_winding, result));
    if (result.scene.meshes[0].faces.empty())
        return fail(error, "every triangle collapses to a line or a point");
    convert_cameras(*scene, placement, gltf, result.scene);
    return true;
}

constexpr unsigned import_steps =
    aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_RemoveComponent;

void configure(Assimp::Importer& importer) {
    importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS,
                                aiComponent_NORMALS | aiComponent_TANGENTS_AND_BITANGENTS |
                                    aiComponent_COLORS | aiComponent_TEXCOORDS | aiComponent_BONEWEIGHTS |
                                    aiComponent_ANIMATIONS | aiComponent_TEXTURES);
}

bool is_gltf(const std::string& ending) { return ending == "gltf" || ending == "glb"; }

}  // namespace

UpAxis default_up_axis(const std::string& path) {
    const std::string ending = lower_ending(path);
    return ending == "stl" || ending == "ply" ? UpAxis::z : UpAxis::y;
}

bool import_model(const std::string& path, const ModelImportOptions& options, ModelImport& result,
                  std::string* error) {
    Assimp::Importer importer;
    configure(importer);
    const aiScene* scene = importer.ReadFile(path, import_steps);
    return convert(scene, importer.GetErrorString(), is_gltf(lower_ending(path)), options, result, error);
}

bool import_model_from_memory(const uint8_t* bytes, size_t size, const std::string& hint,
                              const ModelImportOptions& options, ModelImport& result, std::string* error) {
    Assimp::Importer importer;
    configure(importer);
    const aiScene* scene = importer.ReadFileFromMemory(bytes, size, import_steps, hint.c_str());
    return convert(scene, importer.GetErrorString(), is_gltf(lower_ending("." + hint)), options, result,
                   error);
}
