// The model library's side of the import: read with validation, refuse huge
// polygons, triangulate, then flatten the node tree into triangles.
#include "content/convert/model_reader.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <unistd.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cctype>
#include <cstring>
#include <utility>

#include "content/convert/model_files.h"

namespace {

using Point = ModelData::Point;

bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// A name without a dot is returned whole, so the bare hint "GLB" gives "glb", as does the path
// "part.glb".
std::string lower_ending(const std::string& name) {
    const size_t dot_at = name.find_last_of('.');
    std::string ending = dot_at == std::string::npos ? name : name.substr(dot_at + 1);
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending;
}

bool is_gltf(const std::string& ending) { return ending == "gltf" || ending == "glb"; }

Point point(const aiMatrix4x4& m, const aiVector3D& v) {
    const aiVector3D p = m * v;
    return {p.x, p.y, p.z};
}

// The 3x3 part drops the translation, which must not move a direction; a scale in the matrix
// stays, so the result need not have length 1.
Point direction(const aiMatrix4x4& m, const aiVector3D& v) {
    const aiVector3D d = aiMatrix3x3(m) * v;
    return {d.x, d.y, d.z};
}

// Climbs from the node to the root, putting each parent's matrix on the left, so the node's own
// transform acts on a point first and the root's last.
aiMatrix4x4 global_transform(const aiNode* node) {
    aiMatrix4x4 m;
    for (; node != nullptr; node = node->mParent) m = node->mTransformation * m;
    return m;
}

// Every triangle of every mesh instance, walking the node tree without
// recursion (files may nest deeply).
void collect_triangles(const aiScene& scene, ModelData& data) {
    // Each entry carries the node's transform with its ancestors' already multiplied in. A mesh
    // named by two nodes is therefore emitted twice, once under each transform.
    std::vector<std::pair<const aiNode*, aiMatrix4x4>> stack{
        {scene.mRootNode, scene.mRootNode->mTransformation}};
    while (!stack.empty()) {
        // Copied, not referenced: pop_back ends the entry's life, and the pushes below can move
        // the vector's storage.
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
                // Triangulation leaves points and lines with 1 or 2 indices; they are counted and
                // left out. The index checks must precede the vertex reads below.
                if (face.mNumIndices != 3 || face.mIndices == nullptr ||
                    face.mIndices[0] >= mesh.mNumVertices || face.mIndices[1] >= mesh.mNumVertices ||
                    face.mIndices[2] >= mesh.mNumVertices) {
                    ++data.skipped_faces;
                    continue;
                }
                std::array<Point, 3> t;
                for (int c = 0; c < 3; ++c) t[c] = point(transform, mesh.mVertices[face.mIndices[c]]);
                data.triangles.push_back(t);
                ++taken;
            }
            if (taken == 0) continue;
            ++data.meshes;
            data.vertices += mesh.mNumVertices;
            data.faces += taken;
        }
        // Children in reverse so that they come off the stack in file order.
        for (unsigned i = node->mNumChildren; i-- > 0;) {
            const aiNode* child = node->mChildren[i];
            if (child != nullptr) stack.push_back({child, transform * child->mTransformation});
        }
    }
}

void collect_cameras(const aiScene& scene, bool gltf, ModelData& data) {
    for (unsigned i = 0; i < scene.mNumCameras && data.cameras.size() < 255; ++i) {
        if (scene.mCameras[i] == nullptr) continue;
        const aiCamera& camera = *scene.mCameras[i];
        // The library ties a camera to its node by equal names. Without such a node the identity
        // matrix leaves the camera's vectors unturned and unmoved.
        const aiNode* node = scene.mRootNode->FindNode(camera.mName);
        const aiMatrix4x4 transform = node ? global_transform(node) : aiMatrix4x4();
        // The glTF reader already puts the node's translation in mPosition, so
        // the node transform alone places that camera.
        data.cameras.push_back({point(transform, gltf ? aiVector3D(0, 0, 0) : camera.mPosition),
                                direction(transform, camera.mLookAt), direction(transform, camera.mUp)});
    }
}

// Has to run before triangulation, which would turn the polygons into triangles and hide their
// size.
unsigned most_corners(const aiScene& scene) {
    unsigned most = 0;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh* mesh = scene.mMeshes[m];
        if (mesh == nullptr || mesh->mFaces == nullptr) continue;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) most = std::max(most, mesh->mFaces[f].mNumIndices);
    }
    return most;
}

// Only names what aiProcess_RemoveComponent strips later, in later_steps. Cameras are not in the
// list because collect_cameras needs them.
void configure(Assimp::Importer& importer) {
    importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS,
                                aiComponent_NORMALS | aiComponent_TANGENTS_AND_BITANGENTS |
                                    aiComponent_COLORS | aiComponent_TEXCOORDS | aiComponent_BONEWEIGHTS |
                                    aiComponent_ANIMATIONS | aiComponent_TEXTURES);
}

// Reading checks the structure first; the steps that trust it come after the
// corner check.
constexpr unsigned read_steps = aiProcess_ValidateDataStructure;
constexpr unsigned later_steps =
    aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_RemoveComponent;

// Shared end of both read functions. The scene belongs to importer, so what is needed is copied
// into data before the caller's importer is destroyed. data is cleared first and stays empty on
// failure.
bool finish(Assimp::Importer& importer, const aiScene* scene, const ModelFiles& files, bool gltf,
            ModelData& data, std::string* error) {
    data = ModelData{};
    if (scene == nullptr || scene->mRootNode == nullptr) {
        std::string text = std::string("the model library cannot read it: ") + importer.GetErrorString();
        if (!files.first_refusal.empty()) text += " (refused: " + files.first_refusal + ")";
        return fail(error, text);
    }
    const unsigned corners = most_corners(*scene);
    // A face of 4096 corners passes; one of 4097 is refused here, before later_steps would
    // triangulate it.
    if (corners > max_face_corners)
        return fail(error, "a face has " + std::to_string(corners) + " corners; at most " +
                               std::to_string(max_face_corners) + " are triangulated");
    scene = importer.ApplyPostProcessing(later_steps);
    if (scene == nullptr || scene->mRootNode == nullptr)
        return fail(error, std::string("the model library cannot read it: ") + importer.GetErrorString());
    collect_triangles(*scene, data);
    collect_cameras(*scene, gltf, data);
    return true;
}

// The library's PLY reader looks for the header's end for ever when it is not
// there (a file cut short in its header spins at full speed): such a header
// is refused first. `start` is the file's first bytes (up to a MiB).
constexpr size_t ply_header_window = size_t{1} << 20;

// compare on a string shorter than three bytes compares what there is, so an empty or tiny start
// counts as no PLY and passes. An end_header beyond the window is not seen, and that file is
// refused.
bool ply_header_ends(const std::string& start) {
    const bool ply = start.compare(0, 3, "ply") == 0 || start.compare(0, 3, "PLY") == 0;
    return !ply || start.find("end_header") != std::string::npos;
}

const char ply_without_end[] = "the PLY header has no end_header line";

void put(std::vector<uint8_t>& out, const void* p, size_t n) {
    if (n == 0) return;
    const size_t at = out.size();
    out.resize(at + n);
    std::memcpy(out.data() + at, p, n);
}

struct Taker {
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
    bool take(void* p, size_t n) {
        // at never passes bytes.size(), so the subtraction cannot wrap, while at + n could for a
        // huge n.
        if (bytes.size() - at < n) return false;
        if (n == 0) return true;  // an empty vector's data() may be null
        std::memcpy(p, bytes.data() + at, n);
        at += n;
        return true;
    }
};

constexpr char data_magic[8] = {'M', 'O', 'D', 'E', 'L', 'D', 'A', '1'};

}  // namespace

bool read_model(const std::string& path, ModelData& data, std::string* error) {
    // Owned by hand until SetIOHandler, so each early return before it has to delete files.
    ModelFiles* files = new ModelFiles(path);
    uint64_t length = 0;
    std::string why;
    const int fd = files->open_named(path, &length, &why);
    if (fd < 0) {
        delete files;
        return fail(error, why);
    }
    std::string start(static_cast<size_t>(std::min<uint64_t>(length, ply_header_window)), '\0');
    const ssize_t got = pread(fd, start.data(), start.size(), 0);
    close(fd);
    // A short read leaves zero bytes at the end and a failed one returns -1; cutting to what
    // arrived keeps the search on real file bytes.
    start.resize(got > 0 ? static_cast<size_t>(got) : 0);
    if (!ply_header_ends(start)) {
        delete files;
        return fail(error, ply_without_end);
    }
    Assimp::Importer importer;
    configure(importer);
    importer.SetIOHandler(files);  // the importer owns it from here
    const aiScene* scene = importer.ReadFile(path, read_steps);
    // files is still alive: importer owns it and lives until this function returns, so finish can
    // read first_refusal.
    return finish(importer, scene, *files, is_gltf(lower_ending(path)), data, error);
}

bool read_model_from_memory(const uint8_t* bytes, size_t size, const std::string& hint, ModelData& data,
                            std::string* error) {
    const std::string start(reinterpret_cast<const char*>(bytes), std::min(size, ply_header_window));
    if (!ply_header_ends(start)) return fail(error, ply_without_end);
    Assimp::Importer importer;
    configure(importer);
    ModelFiles* files = new ModelFiles("");
    importer.SetIOHandler(files);
    const aiScene* scene = importer.ReadFileFromMemory(bytes, size, read_steps, hint.c_str());
    return finish(importer, scene, *files, is_gltf(lower_ending(hint)), data, error);
}

// The layout is 8 magic bytes, six 8-byte counts, then triangles and cameras at 72 bytes each: two
// triangles and one camera take 56 + 144 + 72 = 272 bytes. Numbers go out in the machine's own
// byte order, and the order of counts must match decode_model_data.
std::vector<uint8_t> encode_model_data(const ModelData& d) {
    std::vector<uint8_t> out;
    put(out, data_magic, sizeof data_magic);
    const uint64_t counts[6] = {d.triangles.size(), d.cameras.size(), d.meshes,
                                d.vertices,         d.faces,          d.skipped_faces};
    put(out, counts, sizeof counts);
    put(out, d.triangles.data(), d.triangles.size() * sizeof d.triangles[0]);
    put(out, d.cameras.data(), d.cameras.size() * sizeof d.cameras[0]);
    return out;
}

bool decode_model_data(const std::vector<uint8_t>& bytes, ModelData& d) {
    d = ModelData{};
    Taker in{bytes};
    char magic[sizeof data_magic];
    uint64_t counts[6];
    if (!in.take(magic, sizeof magic) || std::memcmp(magic, data_magic, sizeof magic) != 0 ||
        !in.take(counts, sizeof counts))
        return false;
    const size_t rest = bytes.size() - in.at;
    // The divisions bound each count first, so the products cannot overflow, nor can resize ask
    // for more than the bytes hold. The sum must then match exactly: with 216 bytes left, 2
    // triangles and 1 camera pass, 4 triangles fail against 216 / 72 = 3, and cut or extra bytes
    // are refused.
    if (counts[0] > rest / sizeof d.triangles[0] || counts[1] > rest / sizeof d.cameras[0] ||
        counts[0] * sizeof d.triangles[0] + counts[1] * sizeof d.cameras[0] != rest)
        return false;
    d.triangles.resize(counts[0]);
    d.cameras.resize(counts[1]);
    // Cannot fail: the sizes were matched against rest above, so the results are not tested.
    in.take(d.triangles.data(), counts[0] * sizeof d.triangles[0]);
    in.take(d.cameras.data(), counts[1] * sizeof d.cameras[0]);
    d.meshes = counts[2];
    d.vertices = counts[3];
    d.faces = counts[4];
    d.skipped_faces = counts[5];
    return true;
}
