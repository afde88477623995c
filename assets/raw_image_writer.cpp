// Writes palettised RAW images (palette, then index bytes).
#include "assets/raw_image_writer.h"

#include "platform/os/whole_file.h"

// Builds a RAW image in memory, palette first and indices after it, and hands the finished bytes
// to the atomic writer.
void set_raw_palette_entry(RawImage& image, int entry, uint8_t red, uint8_t green, uint8_t blue) {
    // The mask keeps the offset inside the palette: entry 256 wraps to 0, and 255 gives offset
    // 765.
    const int at = 3 * (entry & 255);
    image.palette[at] = red;
    image.palette[at + 1] = green;
    image.palette[at + 2] = blue;
}

std::vector<uint8_t> encode_raw_image(const RawImage& image) {
    std::vector<uint8_t> bytes(image.palette.begin(), image.palette.end());
    bytes.insert(bytes.end(), image.indices.begin(), image.indices.end());
    return bytes;
}

bool write_raw_image_file(const char* path, const RawImage& image, std::string* error) {
    return write_file_atomically(path, encode_raw_image(image), error);
}
