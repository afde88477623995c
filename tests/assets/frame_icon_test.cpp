// The icon cut from a frame: its centre square only, resized without shifting.
#include "assets/frame_icon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "assets/frame_size.h"

namespace {

constexpr int width = frame_width, height = frame_height;

// Green outside the centre square; inside it red on the left half, blue on the right.
std::vector<uint32_t> halves_frame() {
    std::vector<uint32_t> frame(width * height, 0x00ff00);
    const int left = (width - height) / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = left; x < left + height; ++x)
            frame[y * width + x] = x < left + height / 2 ? 0xff0000 : 0x0000ff;
    }
    return frame;
}

TEST(FrameIconTest, AtTheFrameHeightItIsTheCentreSquareExactly) {
    std::vector<uint32_t> frame(width * height);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint32_t>(i * 2654435761u) & 0xffffff;
    const std::vector<uint32_t> icon = frame_icon(frame.data(), width, height, height);
    ASSERT_EQ(icon.size(), size_t{height} * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < height; ++x) {
            ASSERT_EQ(icon[y * height + x], frame[y * width + x + (width - height) / 2]) << x << "," << y;
        }
    }
}

TEST(FrameIconTest, ResizedItKeepsTheSquareAndOnlyBlendsAtTheEdgeBetweenColours) {
    const std::vector<uint32_t> frame = halves_frame();
    for (int size : {1, 48, 256, 512}) {
        const std::vector<uint32_t> icon = frame_icon(frame.data(), width, height, size);
        ASSERT_EQ(icon.size(), size_t(size) * size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const uint32_t p = icon[y * size + x];
                ASSERT_EQ(p & 0x00ff00, 0u) << "outside the square at " << x << "," << y << " size " << size;
                // Left of centre red, right blue, blends only within two pixels of it.
                const uint32_t want = 2 * x + 4 < size ? 0xff0000 : 2 * x > size + 4 ? 0x0000ff : p;
                ASSERT_EQ(p, want) << x << "," << y << " size " << size;
            }
        }
    }
}

}  // namespace
