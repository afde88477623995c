// Random projected triangles for the renderer's differential and guard
// tests: small ones around the frame, ones near the limits of the 16.16 edge
// format, and ones with corners anywhere in the int32 range.
#pragma once

#include <array>
#include <cstdint>
#include <random>

#include "render/scene.h"
#include "render/wrap.h"

class TriangleSource {
  public:
    explicit TriangleSource(uint32_t seed) : rng_(seed) {}

    int32_t any() { return static_cast<int32_t>(rng_()); }
    int32_t in(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng_); }
    bool chance(int percent) { return in(0, 99) < percent; }

    // One coordinate, mostly near the frame, sometimes anywhere.
    int32_t coordinate(int32_t size) {
        switch (in(0, 9)) {
            case 0:
                return any();
            case 1:
                return in(-40000, 40000);
            case 2:
                return in(-32768, 32767);
            case 3:
                return (chance(50) ? 32767 : -32768) + in(-3, 3);
            case 4:
                return 65536 + in(-size, size);
            default:
                return in(-size / 2, size + size / 2);
        }
    }

    std::array<ProjectedCorner, 3> triangle(int32_t width, int32_t height) {
        std::array<ProjectedCorner, 3> t;
        const int32_t key_base = any();
        const bool wild = chance(10);  // every corner anywhere
        for (ProjectedCorner& c : t) {
            c.x = wild ? any() : coordinate(width);
            c.y = wild ? any() : coordinate(height);
            any();  // the draw a depth field once took: each seed still makes the triangles it made
            c.inv_depth = chance(70) ? wrap::add(key_base, in(-1000000, 1000000)) : any();
            c.intensity = chance(90) ? in(0, 255) : any();
        }
        // Shared rows and columns make flat tops, flat bottoms and ties.
        if (chance(20)) t[1].y = t[0].y;
        if (chance(10)) t[2].y = t[in(0, 1)].y;
        if (chance(10)) t[2].x = t[in(0, 1)].x;
        return t;
    }

    // A small triangle, as a mesh is made of: corners within a few pixels of
    // a point in or near the frame, intensities 0..255 and keys that differ
    // by less than 2^24 (the rasterizer's single-precision set-up takes these).
    std::array<ProjectedCorner, 3> small_triangle(int32_t width, int32_t height) {
        std::array<ProjectedCorner, 3> t;
        const int32_t reach = in(0, 12);
        const int32_t cx = in(-4, width + 4), cy = in(-4, height + 4);
        const int32_t key_base = any();
        for (ProjectedCorner& c : t) {
            c.x = cx + in(-reach, reach);
            c.y = cy + in(-reach, reach);
            any();  // as in triangle()
            c.inv_depth = wrap::add(key_base, in(-(1 << 23), (1 << 23) - 1));
            c.intensity = in(0, 255);
        }
        return t;
    }

    std::mt19937& engine() { return rng_; }

  private:
    std::mt19937 rng_;
};
