// Writes palettised RAW images (palette, then index bytes).
#include "assets/raw_image_writer.h"

#include <cstdio>

// Builds the byte form of a palettised image in memory and writes it to a file. The file form goes
// through encode_raw_image, so both give the same bytes.
void set_raw_palette_entry(RawImage& image, int entry, uint8_t red, uint8_t green, uint8_t blue) {
    // The mask wraps entry into 0..255 (256 becomes 0, -1 becomes 255), which keeps at + 2 within
    // the 768 bytes.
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

bool write_raw_image_file(const char* path, const RawImage& image) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const std::vector<uint8_t> bytes = encode_raw_image(image);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes buffered bytes, so a write error may show only here.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}
