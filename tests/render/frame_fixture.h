// A small frame and depth buffer for the renderer's tests, with guard zones
// before and after both arrays so that a stray write shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/scene.h"

// Holds the frame and depth arrays a test draws into and reads back. The constructor lays out each
// store as guard, rows, guard, with the rows cleared to the background and to key 0. pixels() and
// depth() hand the renderer the address of column 0, row 0; afterwards pixel(), key(), lit() and
// the counting methods read through index(), and guards_intact() looks at both ends. index() takes
// width as the row length, so width must stay as constructed.
struct TestFrame {
    static constexpr size_t guard = 256;
    static constexpr uint32_t background = 0xff000000u;  // a drawn pixel never has bits 24..31 set
    static constexpr uint32_t pixel_guard = 0xa5a5a5a5u;
    static constexpr uint32_t depth_guard = 0x5a5a5a5au;

    int32_t width, height;
    std::vector<uint32_t> pixel_store, depth_store;

    TestFrame(int32_t w, int32_t h) : width(w), height(h) {
        // A zero or negative side gives area 0, so no negative value is cast to size_t. The stores
        // then hold just the two guards, 512 entries, and pixels() still points into the store.
        const size_t area = w > 0 && h > 0 ? static_cast<size_t>(w) * static_cast<size_t>(h) : 0;
        pixel_store.assign(area + 2 * guard, pixel_guard);
        depth_store.assign(area + 2 * guard, depth_guard);
        for (size_t i = 0; i < area; ++i) {
            pixel_store[guard + i] = background;
            depth_store[guard + i] = 0;
        }
    }
    uint32_t* pixels() { return pixel_store.data() + guard; }
    uint32_t* depth() { return depth_store.data() + guard; }
    uint32_t pixel(int32_t x, int32_t y) const { return pixel_store[guard + index(x, y)]; }
    uint32_t key(int32_t x, int32_t y) const { return depth_store[guard + index(x, y)]; }
    bool lit(int32_t x, int32_t y) const { return pixel(x, y) != background; }
    // No bounds check: x == width names column 0 of the next row.
    size_t index(int32_t x, int32_t y) const { return static_cast<size_t>(y) * width + x; }

    // The drawn columns of one row.
    std::vector<int32_t> lit_columns(int32_t y) const {
        std::vector<int32_t> columns;
        for (int32_t x = 0; x < width; ++x)
            if (lit(x, y)) columns.push_back(x);
        return columns;
    }
    size_t lit_count() const {
        size_t n = 0;
        for (int32_t y = 0; y < height; ++y) n += lit_columns(y).size();
        return n;
    }
    bool guards_intact() const {
        // Both stores have the same size, so one end serves for both.
        const size_t end = pixel_store.size();
        for (size_t i = 0; i < guard; ++i) {
            if (pixel_store[i] != pixel_guard || pixel_store[end - 1 - i] != pixel_guard) return false;
            if (depth_store[i] != depth_guard || depth_store[end - 1 - i] != depth_guard) return false;
        }
        return true;
    }
};

// The default key 1000 beats the cleared depth of 0.
inline ProjectedCorner corner(int32_t x, int32_t y, int32_t key = 1000, int32_t intensity = 255) {
    return ProjectedCorner{x, y, key, intensity};
}

// Columns first..last inclusive.
inline std::vector<int32_t> columns(int32_t first, int32_t last) {
    // Stays empty when last is below first.
    std::vector<int32_t> c;
    for (int32_t x = first; x <= last; ++x) c.push_back(x);
    return c;
}
