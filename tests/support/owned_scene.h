// Scenes built in memory for the renderer's tests and benchmarks: the
// records point into vectors this object owns, so a scene needs no loader and
// two scenes built from the same meshes are identical.
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "assets/frame_size.h"
#include "render/fixed_point.h"
#include "render/scene.h"

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<Face> faces;
    uint8_t visible = 1;
};

// The scene values the demo completes its scene with.
inline Scene demo_scene_values() {
    Scene s{};
    s.model_size = scene_model_size;
    s.ambient = scene_ambient;
    s.centre_x = scene_centre_x;
    s.centre_y = scene_centre_y;
    s.width = frame_width;
    s.height = frame_height;
    s.y_scale = scene_y_scale;
    return s;
}

struct OwnedScene {
    std::vector<MeshData> data;
    std::vector<std::vector<ViewVertex>> views;
    std::vector<Mesh> meshes;
    Camera camera{};
    Light light{};
    Scene scene{};

    // view_fill: what every view vertex holds before the first frame.
    explicit OwnedScene(std::vector<MeshData> mesh_data, Scene values = demo_scene_values(),
                        ViewVertex view_fill = {})
        : data(std::move(mesh_data)) {
        scene = values;
        for (MeshData& m : data) {
            views.emplace_back(m.vertices.size(), view_fill);
            Mesh mesh{};
            mesh.source_vertices = m.vertices.data();
            mesh.vertices = m.vertices.data();
            mesh.view_vertices = views.back().data();
            mesh.faces = m.faces.data();
            mesh.vertex_count = static_cast<uint32_t>(m.vertices.size());
            mesh.face_count = static_cast<uint32_t>(m.faces.size());
            mesh.visible = m.visible;
            meshes.push_back(mesh);
        }
        scene.meshes = meshes.data();
        scene.mesh_count = static_cast<uint8_t>(meshes.size());
        scene.cameras = &camera;
        scene.camera_count = 1;
        scene.light = &light;
    }
    OwnedScene(const OwnedScene&) = delete;
    OwnedScene& operator=(const OwnedScene&) = delete;
};

// A closed, smooth ellipsoid of about 2 x rings x segments triangles, centred
// on the origin, half-extents (a, b, c) in model units, unit normals in 15-bit
// fixed point, faces clockwise on screen when seen from outside.
inline MeshData ellipsoid(int rings, int segments, double a, double b, double c) {
    MeshData m;
    const double pi = 3.14159265358979323846;
    const auto add_vertex = [&](double theta, double phi) {
        const double x = std::sin(theta) * std::cos(phi), y = std::sin(theta) * std::sin(phi),
                     z = std::cos(theta);
        double nx = x / a, ny = y / b, nz = z / c;
        const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
        nx /= len, ny /= len, nz /= len;
        m.vertices.push_back({static_cast<int32_t>(a * x), static_cast<int32_t>(b * y),
                              static_cast<int32_t>(c * z), static_cast<int32_t>(nx * 32767),
                              static_cast<int32_t>(ny * 32767), static_cast<int32_t>(nz * 32767)});
    };
    add_vertex(0, 0);  // north pole
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segments; ++s) add_vertex(pi * r / rings, 2 * pi * s / segments);
    add_vertex(pi, 0);  // south pole
    const auto ring_vertex = [&](int r, int s) {
        return static_cast<uint32_t>(1 + (r - 1) * segments + (s % segments));
    };
    const uint32_t south = static_cast<uint32_t>(m.vertices.size() - 1);
    for (int s = 0; s < segments; ++s) {
        m.faces.push_back({0, ring_vertex(1, s), ring_vertex(1, s + 1)});
        for (int r = 1; r + 1 < rings; ++r) {
            m.faces.push_back({ring_vertex(r, s), ring_vertex(r + 1, s), ring_vertex(r, s + 1)});
            m.faces.push_back({ring_vertex(r, s + 1), ring_vertex(r + 1, s), ring_vertex(r + 1, s + 1)});
        }
        m.faces.push_back({ring_vertex(rings - 1, s), south, ring_vertex(rings - 1, s + 1)});
    }
    return m;
}

// The demo's camera and light at a tick before the music starts: yaw 3 t,
// pitch 2 t, distance 4000, the light circling with azimuth 2 t, colour
// 255/220/20. Needs a filled sine table.
inline void animate_like_demo(Scene& scene, int32_t tick) {
    Camera& camera = scene.cameras[0];
    camera.yaw = 3 * tick;
    camera.pitch = 2 * tick;
    camera.distance = 4000;
    const int32_t azimuth = 2 * tick;
    const int32_t elevation = sine(azimuth) >> 8;
    Light& light = *scene.light;
    light.dir_x = fixmul(cosine(azimuth), cosine(elevation));
    light.dir_y = fixmul(sine(azimuth), cosine(elevation));
    light.dir_z = sine(elevation);
    light.red = 255;
    light.green = 220;
    light.blue = 20;
}
