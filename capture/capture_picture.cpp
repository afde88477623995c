// Nearest-neighbour scaling of the frame and its 4:2:0 form for the encoders.
#include "capture/capture_picture.h"

#include <cstring>

#include "assets/frame_size.h"

namespace {

// BT.601 in 16-bit fixed point (Kr 0.299, Kb 0.114; 219 and 224 steps), each
// row of coefficients rounded so that it sums exactly: grey stays grey.
uint8_t luma(int r, int g, int b) {
    return static_cast<uint8_t>(16 + ((16829 * r + 33039 * g + 6416 * b + 32768) >> 16));
}
uint8_t blue_difference(int r, int g, int b) {
    return static_cast<uint8_t>(128 + ((-9714 * r - 19070 * g + 28784 * b + 32768) >> 16));
}
uint8_t red_difference(int r, int g, int b) {
    return static_cast<uint8_t>(128 + ((28784 * r - 24103 * g - 4681 * b + 32768) >> 16));
}

int red(uint32_t p) { return static_cast<int>((p >> 16) & 0xff); }
int green(uint32_t p) { return static_cast<int>((p >> 8) & 0xff); }
int blue(uint32_t p) { return static_cast<int>(p & 0xff); }

}  // namespace

Picture make_picture(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.source_column.resize(width);
    p.source_row.resize(height);
    for (int x = 0; x < width; ++x)
        p.source_column[x] = static_cast<int32_t>(int64_t{x} * frame_width / width);
    for (int y = 0; y < height; ++y)
        p.source_row[y] = static_cast<int32_t>(int64_t{y} * frame_height / height);
    return p;
}

size_t yuv420_frame_bytes(const Picture& p) { return static_cast<size_t>(p.width) * p.height * 3 / 2; }

// Output rows that show the same source row (or pair of rows) as the row
// before are copies of it: at 4x, three rows in four are a memcpy.

void upscale_rgb(const Picture& p, const uint32_t* frame, uint32_t* out) {
    const size_t w = static_cast<size_t>(p.width);
    for (int y = 0; y < p.height; ++y) {
        uint32_t* dst = out + y * w;
        if (y > 0 && p.source_row[y] == p.source_row[y - 1]) {
            std::memcpy(dst, dst - w, w * sizeof(uint32_t));
            continue;
        }
        const uint32_t* row = frame + static_cast<size_t>(p.source_row[y]) * frame_width;
        for (size_t x = 0; x < w; ++x) dst[x] = row[p.source_column[x]];
    }
}

void upscale_yuv420(const Picture& p, const uint32_t* frame, uint8_t* out) {
    const size_t w = static_cast<size_t>(p.width), cw = w / 2;
    uint8_t* y_plane = out;
    uint8_t* cb_plane = out + w * p.height;
    uint8_t* cr_plane = cb_plane + cw * (p.height / 2);
    uint8_t source_luma[frame_width];
    for (int y = 0; y < p.height; ++y) {
        uint8_t* dst = y_plane + y * w;
        if (y > 0 && p.source_row[y] == p.source_row[y - 1]) {
            std::memcpy(dst, dst - w, w);
            continue;
        }
        const uint32_t* row = frame + static_cast<size_t>(p.source_row[y]) * frame_width;
        for (int x = 0; x < frame_width; ++x) source_luma[x] = luma(red(row[x]), green(row[x]), blue(row[x]));
        for (size_t x = 0; x < w; ++x) dst[x] = source_luma[p.source_column[x]];
    }
    for (int y = 0; y < p.height / 2; ++y) {
        uint8_t* cb = cb_plane + y * cw;
        uint8_t* cr = cr_plane + y * cw;
        if (y > 0 && p.source_row[2 * y] == p.source_row[2 * y - 2] &&
            p.source_row[2 * y + 1] == p.source_row[2 * y - 1]) {
            std::memcpy(cb, cb - cw, cw);
            std::memcpy(cr, cr - cw, cw);
            continue;
        }
        const uint32_t* top = frame + static_cast<size_t>(p.source_row[2 * y]) * frame_width;
        const uint32_t* bottom = frame + static_cast<size_t>(p.source_row[2 * y + 1]) * frame_width;
        // Neighbouring blocks that cover the same source columns (two in a
        // row at 4x) share their chroma: it is worked out once.
        int32_t last_left = -1, last_right = -1;
        uint8_t last_cb = 0, last_cr = 0;
        for (size_t x = 0; x < cw; ++x) {
            const int32_t left = p.source_column[2 * x], right = p.source_column[2 * x + 1];
            if (left != last_left || right != last_right) {
                const uint32_t a = top[left], b = top[right], c = bottom[left], d = bottom[right];
                // The mean of the block, rounded.
                const int r = (red(a) + red(b) + red(c) + red(d) + 2) >> 2;
                const int g = (green(a) + green(b) + green(c) + green(d) + 2) >> 2;
                const int bl = (blue(a) + blue(b) + blue(c) + blue(d) + 2) >> 2;
                last_cb = blue_difference(r, g, bl);
                last_cr = red_difference(r, g, bl);
                last_left = left;
                last_right = right;
            }
            cb[x] = last_cb;
            cr[x] = last_cr;
        }
    }
}
