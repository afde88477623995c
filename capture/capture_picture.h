// The capture's pictures: the 320 x 200 frame scaled up by nearest neighbour,
// as 0x00RRGGBB words or as planar 4:2:0 video.
//
// Contract: a Picture keeps the column and row maps of one output size, made
// once; the conversions allocate nothing. Destination pixel (x, y) shows
// source pixel (x * 320 / width, y * 200 / height). The 4:2:0 planes follow
// BT.601 in the limited range (Y 16..235, Cb and Cr 16..240), each chroma
// sample from the mean of its 2 x 2 block; width and height must be even for
// it. Threads: no shared state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<int32_t> source_column;  // per destination column
    std::vector<int32_t> source_row;     // per destination row
};

Picture make_picture(int width, int height);
// Bytes of one 4:2:0 frame.
size_t yuv420_frame_bytes(const Picture& p);

// out: width * height words.
void upscale_rgb(const Picture& p, const uint32_t* frame, uint32_t* out);
// out: the Y plane, then Cb, then Cr (each chroma plane a quarter of Y).
void upscale_yuv420(const Picture& p, const uint32_t* frame, uint8_t* out);
