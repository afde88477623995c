// Writes a frame as PNG, binary PPM or raw little-endian words.
#include "assets/frame_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

bool ends_with(const std::string& text, const char* tail) {
    const std::string t(tail);
    return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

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
    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    std::vector<uint8_t> bytes(header.begin(), header.end());
    const std::vector<uint8_t> rgb = rgb_bytes(pixels, width * height);
    bytes.insert(bytes.end(), rgb.begin(), rgb.end());
    return bytes;
}

std::vector<uint8_t> encode_bin(const uint32_t* pixels, int count) {
    std::vector<uint8_t> bytes(4 * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<uint8_t>(pixels[i] >> (8 * b));
    return bytes;
}

void append_png_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

bool encode_png(const uint32_t* pixels, int width, int height, std::vector<uint8_t>& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    // Kept outside the setjmp frame, which libpng leaves by longjmp on errors.
    std::vector<uint8_t> rgb = rgb_bytes(pixels, width * height);
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y) rows[y] = rgb.data() + 3 * static_cast<size_t>(width) * y;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, append_png_bytes, nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

FrameFileKind frame_file_kind(const std::string& path) {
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
            if (!encode_png(pixels, width, height, bytes)) {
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
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        *error = std::string("cannot be created: ") + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int write_error = errno;
    if (std::fclose(file) != 0 || !written) {
        *error = std::string("could not be written in full: ") + std::strerror(written ? errno : write_error);
        return false;
    }
    return true;
}
