// Reads palettised RAW images: one palette lookup per index byte.
#include "assets/raw_image.h"

#include <climits>
#include <cstdio>
#include <memory>
#include <new>

#include "assets/data_file.h"
#include "assets/file_length.h"

namespace {

// Turns a palette and its index bytes into 32-bit pixels. The file loader measures and reads into
// buffers of its own, the memory loader uses the caller's bytes in place, and both end in expand.
// *pixels is nulled first and set only once the picture is complete. One int carries both
// outcomes: a count from 0 up, or a negative code.
constexpr size_t palette_bytes = 768;

// Pixel i is the palette entry of index byte i. The indices are read from a
// buffer of their own: expanded in place (the indices in the pixel array's
// last quarter), gcc 12 at -O2 drops the whole loop.
void expand(const uint8_t* palette, const uint8_t* indices, uint32_t* pixels, int count) {
    for (int i = 0; i < count; ++i) {
        // An index byte cannot leave the palette: 255 selects bytes 765 to 767, the last three.
        const uint8_t* entry = palette + 3 * indices[i];
        // Each shift is the channel's position plus 2, which scales 6 bits to 8: entry 63, 32, 0
        // gives 0x00fc8000.
        pixels[i] = (static_cast<uint32_t>(entry[0]) << 18) | (static_cast<uint32_t>(entry[1]) << 10) |
                    (static_cast<uint32_t>(entry[2]) << 2);
    }
}

}  // namespace

int load_raw_image(const char* path, uint32_t** pixels) {
    *pixels = nullptr;
    bool not_regular = false;
    std::FILE* file = open_data_file(path, &not_regular);
    if (file == nullptr) return not_regular ? raw_image_not_regular : raw_image_cannot_open;
    const int32_t length = file_length(file);
    // The cast keeps the comparison signed. Against a size_t, a length of -1 would turn into a
    // huge number and pass.
    if (length < static_cast<int32_t>(palette_bytes)) {
        std::fclose(file);
        return length < 0 ? raw_image_read_failed : raw_image_too_short;
    }
    // Not negative after the test above; a file of exactly 768 bytes gives 0, which counts as
    // success.
    const int count = length - static_cast<int>(palette_bytes);
    uint32_t* array = new (std::nothrow) uint32_t[count];
    const std::unique_ptr<uint8_t[]> indices(new (std::nothrow) uint8_t[count]);
    if (array == nullptr || indices == nullptr) {
        // Either allocation may be the one that failed; delete[] accepts null, and indices
        // releases itself.
        delete[] array;
        std::fclose(file);
        return raw_image_no_memory;
    }
    uint8_t palette[palette_bytes];
    // file_length has left the stream at its start, so the palette comes first and the indices
    // follow.
    const size_t palette_read = std::fread(palette, 1, palette_bytes, file);
    const size_t indices_read = std::fread(indices.get(), 1, static_cast<size_t>(count), file);
    std::fclose(file);
    // Catches a file that became shorter after it was measured, as well as read errors.
    if (palette_read != palette_bytes || indices_read != static_cast<size_t>(count)) {
        delete[] array;
        return raw_image_read_failed;
    }
    expand(palette, indices.get(), array, count);
    *pixels = array;
    return count;
}

int load_raw_image_from_memory(const uint8_t* bytes, size_t size, uint32_t** pixels) {
    *pixels = nullptr;
    if (size < palette_bytes) return raw_image_too_short;
    // The subtraction cannot wrap, as shorter input has already returned.
    if (size - palette_bytes > static_cast<size_t>(INT_MAX)) return raw_image_too_large;
    const int count = static_cast<int>(size - palette_bytes);
    uint32_t* array = new (std::nothrow) uint32_t[count];
    if (array == nullptr) return raw_image_no_memory;
    expand(bytes, bytes + palette_bytes, array, count);
    *pixels = array;
    return count;
}

const char* raw_image_error_text(int code) {
    switch (code) {
        case raw_image_cannot_open:
            return "cannot be opened";
        case raw_image_too_short:
            return "is shorter than its 768-byte palette";
        case raw_image_read_failed:
            return "could not be read in full";
        case raw_image_too_large:
            return "holds too many pixels";
        case raw_image_no_memory:
            return "does not fit in memory";
        case raw_image_not_regular:
            return "is not a regular file";
        default:
            // Codes from 0 up are pixel counts, hence the wording for success.
            return code < 0 ? "is not a RAW image" : "was read";
    }
}
