// Reads palettised RAW images into 32-bit pixels, 0x00RRGGBB.
//
// A RAW file is 768 bytes of palette (256 entries of red, green, blue, each a
// 6-bit intensity) followed by one palette index per pixel; it has no header,
// and its pixel count N is its length minus 768. Pixel i is
// (red << 18) | (green << 10) | (blue << 2) of the entry that index byte i
// selects. Palette bytes are not masked: a byte above 63 spills into the
// bits above its channel.
//
// Ownership: on success *pixels receives a new[] array of N pixels (an empty
// array when N is 0) that belongs to the caller. On failure *pixels is null.
// Errors: the result is N on success, or one of the negative RawImageError
// codes; raw_image_error_text() words them for a message.
// Threads: no state between calls; safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>

enum RawImageError : int {
    raw_image_cannot_open = -1,  // the file does not open
    raw_image_too_short = -2,    // fewer bytes than the 768-byte palette
    raw_image_read_failed = -3,  // the file could not be measured, or a read came up short
    raw_image_too_large = -4,    // more pixels than an int counts (from memory only)
    raw_image_no_memory = -5,    // the pixel array could not be allocated
    raw_image_not_regular = -6,  // a folder, a FIFO or a device, refused before any read
};

// Opens `path` for reading (without waiting on a FIFO; only a regular file
// is read): one read of the palette, one read of the index bytes, then the
// palette lookup into the pixel array.
int load_raw_image(const char* path, uint32_t** pixels);

// The same from `size` bytes in memory.
int load_raw_image_from_memory(const uint8_t* bytes, size_t size, uint32_t** pixels);

const char* raw_image_error_text(int code);
