// Small model files for the model import's tests: one box in OBJ, STL, PLY
// and glTF (its buffer inline as base64), each written by a few lines here.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace model_fixture {

// Corners of a box of half-extents (hx, hy, hz) and its six faces wound
// counter-clockwise seen from outside, as quads.
inline std::vector<std::array<double, 3>> box_corners(double hx, double hy, double hz) {
    std::vector<std::array<double, 3>> corners;
    // The bits of the index choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is
    // (hx, -hy, hz). The face table below depends on this numbering.
    for (int i = 0; i < 8; ++i) corners.push_back({i & 1 ? hx : -hx, i & 2 ? hy : -hy, i & 4 ? hz : -hz});
    return corners;
}
// The faces come in the order -z, +z, -y, +y, -x, +x. Swapping two neighbouring corners in a row
// would break its winding.
constexpr int box_quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

inline std::string obj_box(double hx, double hy, double hz) {
    std::string text = "# box\no box\n";
    for (const auto& c : box_corners(hx, hy, hz))
        text += "v " + std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) + "\n";
    // OBJ counts vertices from 1, hence the + 1 on each corner.
    for (const auto& q : box_quads)
        text += "f " + std::to_string(q[0] + 1) + " " + std::to_string(q[1] + 1) + " " +
                std::to_string(q[2] + 1) + " " + std::to_string(q[3] + 1) + "\n";
    return text;
}

inline std::string stl_box() {
    const auto corners = box_corners(1, 1, 1);
    std::string text = "solid box\n";
    // STL has triangles without shared vertices, so each quad is cut along its first diagonal into
    // (0, 1, 2) and (0, 2, 3), which keeps the winding. The zero normals leave the vertex order as
    // the one sign of which side is outside.
    for (const auto& q : box_quads)
        for (const auto& t : {std::array<int, 3>{q[0], q[1], q[2]}, std::array<int, 3>{q[0], q[2], q[3]}}) {
            text += " facet normal 0 0 0\n  outer loop\n";
            for (int v : t)
                text += "   vertex " + std::to_string(corners[v][0]) + " " + std::to_string(corners[v][1]) +
                        " " + std::to_string(corners[v][2]) + "\n";
            text += "  endloop\n endfacet\n";
        }
    return text + "endsolid box\n";
}

inline std::string ply_box() {
    // The header's counts, 8 vertices and 6 faces, are fixed text and must match what the two
    // loops write. Face indices start at 0 here, after the corner count 4.
    std::string text =
        "ply\nformat ascii 1.0\nelement vertex 8\nproperty float x\nproperty float y\n"
        "property float z\nelement face 6\nproperty list uchar int vertex_indices\nend_header\n";
    for (const auto& c : box_corners(1, 1, 1))
        text += std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) + "\n";
    for (const auto& q : box_quads)
        text += "4 " + std::to_string(q[0]) + " " + std::to_string(q[1]) + " " + std::to_string(q[2]) + " " +
                std::to_string(q[3]) + "\n";
    return text;
}

// Packs three bytes into 24 bits and writes them as four 6-bit digits. Bytes missing at the end
// count as 0 in n, and their digits become '='. The single byte 0x4D gives the digits 19 and 16,
// so the result is "TQ==".
inline std::string base64(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t n = bytes[i] << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += digits[n >> 18 & 63];
        out += digits[n >> 12 & 63];
        out += i + 1 < bytes.size() ? digits[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

// The unit cube moved to (5, 0, 0), and a camera at (5, 0, 10) looking down
// -z (a glTF camera's view), rolled by `roll_degrees` about its view.
inline std::string gltf_box(double roll_degrees) {
    // The JSON below repeats this buffer's layout as plain numbers: 8 corners * 3 floats * 4 bytes
    // = 96 bytes of positions, then 36 indices * 2 bytes = 72, together 168. A change to the data
    // or its order needs the same change there.
    std::vector<uint8_t> buffer;
    const auto put = [&](const void* data, size_t size) {
        // Copies the value's bytes as they lie in memory; glTF reads them as little-endian, so the
        // host must be little-endian too.
        const auto* p = static_cast<const uint8_t*>(data);
        buffer.insert(buffer.end(), p, p + size);
    };
    for (const auto& c : box_corners(1, 1, 1))
        for (double v : c) {
            const float f = static_cast<float>(v);
            put(&f, 4);
        }
    for (const auto& q : box_quads)
        for (int v : {q[0], q[1], q[2], q[0], q[2], q[3]}) {
            const uint16_t i = static_cast<uint16_t>(v);
            put(&i, 2);
        }
    // A quaternion holds half the angle, so the divisor is 360 instead of 180. A roll of 90
    // degrees gives sine and cosine 0.7071 for z and w.
    const double half = roll_degrees * M_PI / 360.0;
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,1]}],
"nodes":[{"mesh":0,"translation":[5,0,0]},
 {"camera":0,"translation":[5,0,10],"rotation":[0,0,)" +
           std::to_string(std::sin(half)) + "," + std::to_string(std::cos(half)) + R"(]}],
"cameras":[{"type":"perspective","perspective":{"yfov":0.8,"znear":0.1}}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],
"buffers":[{"byteLength":168,"uri":"data:application/octet-stream;base64,)" +
           base64(buffer) + R"("}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":96},{"buffer":0,"byteOffset":96,"byteLength":72}],
"accessors":[{"bufferView":0,"componentType":5126,"count":8,"type":"VEC3","min":[-1,-1,-1],"max":[1,1,1]},
 {"bufferView":1,"componentType":5123,"count":36,"type":"SCALAR"}]})";
}

}  // namespace model_fixture
