// Writes a frame as PNG, binary PPM or raw little-endian words, through the
// atomic writer.
#include "assets/frame_file.h"

#include <vector>

#include "assets/png_writer.h"
#include "platform/os/whole_file.h"

namespace {

// Chooses an encoder from the ending of the file name, builds the whole file in memory and passes
// the bytes to write_file_atomically last. An unknown ending or a failed PNG encoding therefore
// returns before the writer is called, with its own text in *error.
bool ends_with(const std::string& text, const char* tail) {
    const std::string t(tail);
    // The size test comes first: with a name shorter than the tail, the unsigned subtraction would
    // wrap.
    return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

// Each cast keeps the low 8 bits, so 0x00123456 becomes 12 34 56 and the top byte is dropped.
std::vector<uint8_t> rgb_bytes(const uint32_t* pixels, int count) {
    std::vector<uint8_t> rgb(3 * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        rgb[3 * i] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(pixels[i]);
    }
    return rgb;
}

std::vector<uint8_t> encode_ppm(const uint32_t* pixels, int width, int height) {
    // The newline after 255 ends the header; the samples must follow it directly, one byte each.
    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    std::vector<uint8_t> bytes(header.begin(), header.end());
    const std::vector<uint8_t> rgb = rgb_bytes(pixels, width * height);
    bytes.insert(bytes.end(), rgb.begin(), rgb.end());
    return bytes;
}

std::vector<uint8_t> encode_bin(const uint32_t* pixels, int count) {
    std::vector<uint8_t> bytes(4 * static_cast<size_t>(count));
    // Shifting fixes the byte order whatever the host's: 0x00123456 is stored as 56 34 12 00.
    for (int i = 0; i < count; ++i)
        for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<uint8_t>(pixels[i] >> (8 * b));
    return bytes;
}

}  // namespace

FrameFileKind frame_file_kind(const std::string& path) {
    // The comparison is case-sensitive, so "a.PNG" is unknown.
    if (ends_with(path, ".png")) return FrameFileKind::png;
    if (ends_with(path, ".ppm")) return FrameFileKind::ppm;
    if (ends_with(path, ".bin")) return FrameFileKind::bin;
    return FrameFileKind::unknown;
}

bool write_frame_file(const std::string& path, const uint32_t* pixels, int width, int height,
                      std::string* error) {
    std::vector<uint8_t> bytes;
    switch (frame_file_kind(path)) {
        case FrameFileKind::png:
            bytes = encode_rgb_png(pixels, width, height);
            // Empty can only mean failure, since even the smallest PNG has a signature.
            if (bytes.empty()) {
                *error = "the PNG encoder failed";
                return false;
            }
            break;
        case FrameFileKind::ppm:
            bytes = encode_ppm(pixels, width, height);
            break;
        case FrameFileKind::bin:
            bytes = encode_bin(pixels, width * height);
            break;
        case FrameFileKind::unknown:
            *error = "the file name must end in .png, .ppm or .bin";
            return false;
    }
    return write_file_atomically(path, bytes, error);
}
