// The banana: a five-ridged tube bent along an arc, with a cut stalk at one
// end and a small wrinkled blossom knob behind a pinched neck at the other.
// One closed mesh, wound so that the outside faces out, with area-weighted
// half-length vertex normals computed from the final integer positions.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "content/content.h"

namespace {

// Everything a user might want to change about the model. Lengths are in
// units of the spine's length; radii in units of the body's radius.
constexpr double bend = 1.55;          // radians the spine turns from stalk to tip
constexpr double body_radius = 0.115;  // of the spine's length
constexpr int ridges = 5;              // the soft edges running along a banana
constexpr double half_extent = 512.0;  // integer model units of the longest half-axis
// The lighting is (light . normal) >> 7 with the light 65534 to 131068 long:
// unit normals would light everything within 60-75 degrees of the light fully.
// At half length the light from overhead spans the whole range (at most 255,
// the loader's truncation only shortens) and the shading stays soft.
constexpr double normal_length = 0.5;

// The radius along the spine (u = 0 at the stalk's cut, 1 at the tip).
constexpr double stalk_crown = 0.36;  // the cut end flares a little
constexpr double stalk_radius = 0.27;
constexpr double stalk_end = 0.10;     // where the body starts to swell
constexpr double shoulder_end = 0.27;  // full radius from here...
constexpr double taper_start = 0.74;   // ...to here
constexpr double neck_start = 0.95;
constexpr double neck_radius = 0.24;
constexpr double pinch_radius = 0.21;
constexpr double knob_start = 0.962;
constexpr double knob_radius = 0.27;
// How sharp the ridges are: the cross-section is a pentagon with its corners
// rounded off, softer for smaller values (2 is a circle).
constexpr double stalk_ridge = 12.0;
constexpr double body_ridge = 16.0;
constexpr double tip_ridge = 8.0;
constexpr double knob_wrinkle = 0.18;

// Vertices around a ring: every count a multiple of the ridges so that the
// ridges stay aligned; fewer where the tube is thin.
constexpr int body_ring = 40;
constexpr int thin_ring = 20;

struct Ring {
    double u;       // place along the spine
    double radius;  // of the body's radius
    double ridge;   // ridge sharpness
    double wrinkle;
    int count;
};

double smooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

double radius_at(double u) {
    if (u < 0.02) return lerp(stalk_crown, 0.30, smooth(u / 0.02));
    if (u < stalk_end) return lerp(0.30, stalk_radius, smooth((u - 0.02) / (stalk_end - 0.02)));
    if (u < shoulder_end)
        return lerp(stalk_radius, 1.0, smooth((u - stalk_end) / (shoulder_end - stalk_end)));
    if (u < taper_start) return 1.0;
    if (u < neck_start) {
        // Full for longer, then blunt: the body rounds off into the neck.
        const double t = (u - taper_start) / (neck_start - taper_start);
        return lerp(1.0, neck_radius, t * t * (2.0 - t));
    }
    return lerp(neck_radius, pinch_radius, smooth((u - neck_start) / (knob_start - neck_start)));
}

double ridge_at(double u) {
    if (u < stalk_end) return stalk_ridge;
    if (u < shoulder_end)
        return lerp(stalk_ridge, body_ridge, smooth((u - stalk_end) / (shoulder_end - stalk_end)));
    if (u < taper_start) return body_ridge;
    return lerp(body_ridge, tip_ridge, smooth((u - taper_start) / (knob_start - taper_start)));
}

void add_span(std::vector<Ring>& rings, double from, double to, int steps, int count) {
    for (int i = 1; i <= steps; ++i) {
        const double u = lerp(from, to, i / double(steps));
        rings.push_back({u, radius_at(u), ridge_at(u), 0.0, count});
    }
}

// The rings from the stalk's cut to the knob; the two poles close the ends.
std::vector<Ring> make_rings() {
    std::vector<Ring> rings;
    // The flat cut of the stalk, from its centre outwards, then a rounded rim.
    rings.push_back({0.0, stalk_crown * 0.3, stalk_ridge, 0.0, ridges});
    rings.push_back({0.0, stalk_crown * 0.65, stalk_ridge, 0.0, thin_ring});
    rings.push_back({0.0, stalk_crown * 0.9, stalk_ridge, 0.0, thin_ring});
    rings.push_back({0.003, radius_at(0.003), stalk_ridge, 0.0, thin_ring});
    add_span(rings, 0.003, stalk_end, 5, thin_ring);
    add_span(rings, stalk_end, shoulder_end, 12, body_ring);
    add_span(rings, shoulder_end, taper_start, 20, body_ring);
    add_span(rings, taper_start, 0.90, 12, body_ring);
    add_span(rings, 0.90, knob_start, 5, thin_ring);
    // The knob: a small wrinkled dome past the pinch.
    constexpr int knob_rings = 6;
    constexpr double knob_length = 0.036;
    for (int i = 1; i <= knob_rings; ++i) {
        const double s = i / double(knob_rings + 1);  // the pole is s = 1
        const double r = s < 0.35 ? lerp(pinch_radius, knob_radius, std::sin(s / 0.35 * std::numbers::pi / 2))
                                  : knob_radius * std::sqrt(1.0 - std::pow((s - 0.35) / 0.65, 2.0));
        rings.push_back({knob_start + knob_length * s, r, tip_ridge,
                         knob_wrinkle * std::sin(std::numbers::pi * s), i < knob_rings ? thin_ring : 10});
    }
    return rings;
}

struct Spine {
    std::array<double, 3> point, inner, side;  // position and the ring's two axes
};

Spine spine_at(double u) {
    const double rho = 1.0 / bend;
    const double a = (u - 0.5) * bend;
    return {{rho * std::sin(a), 0.0, rho * (1.0 - std::cos(a))},
            {-std::sin(a), 0.0, std::cos(a)},
            {0.0, 1.0, 0.0}};
}

// The rounded pentagon: a soft minimum over the five flat sides, whose
// middles lie between the ridges; 1 at the middle of a side.
double section_radius(double theta, double sharpness) {
    double sum = 0.0;
    for (int k = 0; k < ridges; ++k) {
        const double side = (k + 0.5) * 2.0 * std::numbers::pi / ridges;
        sum += std::pow(std::max(0.0, std::cos(theta - side)), sharpness);
    }
    return std::pow(sum, -1.0 / sharpness);
}

std::array<double, 3> ring_point(const Ring& ring, int k) {
    const double theta = 2.0 * std::numbers::pi * k / ring.count;
    const Spine s = spine_at(ring.u);
    double r = body_radius * ring.radius * section_radius(theta, ring.ridge);
    r *= 1.0 + ring.wrinkle * std::cos(2 * ridges * theta + 7.0 * ring.u);
    const double c = r * std::cos(theta), d = r * std::sin(theta);
    return {s.point[0] + c * s.inner[0] + d * s.side[0], s.point[1] + c * s.inner[1] + d * s.side[1],
            s.point[2] + c * s.inner[2] + d * s.side[2]};
}

struct Model {
    std::vector<std::array<double, 3>> points;
    std::vector<std::array<uint32_t, 3>> faces;
};

// Joins two rings with triangles, walking both by angle so that rings of
// different counts meet without a crack.
void stitch(Model& m, uint32_t a0, int a_count, uint32_t b0, int b_count) {
    int i = 0, j = 0;
    while (i < a_count || j < b_count) {
        const uint32_t a = a0 + i % a_count, b = b0 + j % b_count;
        const bool step_a = j >= b_count || (i < a_count && (i + 1) * b_count <= (j + 1) * a_count);
        if (step_a) {
            m.faces.push_back({a, b, a0 + (i + 1) % a_count});
            ++i;
        } else {
            m.faces.push_back({a, b, b0 + (j + 1) % b_count});
            ++j;
        }
    }
}

Model make_model() {
    const std::vector<Ring> rings = make_rings();
    Model m;
    m.points.push_back(spine_at(0.0).point);  // the stalk's pole
    std::vector<uint32_t> first;
    for (const Ring& ring : rings) {
        first.push_back(static_cast<uint32_t>(m.points.size()));
        for (int k = 0; k < ring.count; ++k) m.points.push_back(ring_point(ring, k));
    }
    const uint32_t tip = static_cast<uint32_t>(m.points.size());
    m.points.push_back(spine_at(1.0).point);
    for (int k = 0; k < rings.front().count; ++k)
        m.faces.push_back({0, first.front() + k, first.front() + (k + 1) % rings.front().count});
    for (size_t r = 0; r + 1 < rings.size(); ++r)
        stitch(m, first[r], rings[r].count, first[r + 1], rings[r + 1].count);
    const int last = rings.back().count;
    for (int k = 0; k < last; ++k) m.faces.push_back({tip, first.back() + (k + 1) % last, first.back() + k});
    return m;
}

using Vec = std::array<double, 3>;
Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Whole model units, centred the way the loader centres (min + (max - min) / 2
// rounded down), with the longest half-axis exactly half_extent.
std::vector<Vec> to_model_units(const std::vector<Vec>& points) {
    Vec lo = points[0], hi = points[0];
    for (const Vec& p : points)
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
    double largest = 0.0;
    for (int a = 0; a < 3; ++a) largest = std::max(largest, (hi[a] - lo[a]) / 2.0);
    const double scale = half_extent / largest;
    std::vector<Vec> out;
    for (const Vec& p : points) {
        Vec q;
        for (int a = 0; a < 3; ++a) q[a] = std::round((p[a] - (lo[a] + hi[a]) / 2.0) * scale);
        out.push_back(q);
    }
    for (int a = 0; a < 3; ++a) {
        double mn = out[0][a], mx = out[0][a];
        for (const Vec& p : out) mn = std::min(mn, p[a]), mx = std::max(mx, p[a]);
        const double centre = mn + std::floor((mx - mn) / 2.0);
        for (Vec& p : out) p[a] -= centre;
    }
    return out;
}

}  // namespace

SceneFile make_banana_scene() {
    Model m = make_model();
    const std::vector<Vec> points = to_model_units(m.points);

    // Outward winding: the enclosed volume is positive.
    double volume = 0.0;
    for (const auto& f : m.faces) volume += dot(points[f[0]], cross(points[f[1]], points[f[2]]));
    if (volume < 0.0)
        for (auto& f : m.faces) std::swap(f[1], f[2]);

    std::vector<Vec> normals(points.size(), Vec{0.0, 0.0, 0.0});
    for (const auto& f : m.faces) {
        const Vec n =
            cross(sub(points[f[1]], points[f[0]]), sub(points[f[2]], points[f[0]]));  // length = 2 x area
        for (uint32_t v : f)
            for (int a = 0; a < 3; ++a) normals[v][a] += n[a];
    }

    SceneFileMesh mesh;
    for (size_t v = 0; v < points.size(); ++v) {
        const double length = std::sqrt(dot(normals[v], normals[v]));
        if (length == 0.0) throw std::runtime_error("a banana vertex has no surface around it");
        mesh.positions.push_back({float(points[v][0]), float(points[v][1]), float(points[v][2])});
        const double scale = normal_length / length;
        mesh.normals.push_back(
            {float(normals[v][0] * scale), float(normals[v][1] * scale), float(normals[v][2] * scale)});
    }
    mesh.faces = m.faces;

    SceneFile file;
    file.meshes.push_back(std::move(mesh));
    // A camera fixes the roll at 0; the demo sets its other angles every frame.
    SceneFileCamera camera;
    camera.eye = {0.0f, -4000.0f, 0.0f};
    file.cameras.push_back(camera);
    return file;
}
