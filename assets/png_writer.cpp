// PNG encoder on libpng's write API into a byte vector. The function that
// sets the jump point holds only plain locals: libpng leaves it by longjmp.
#include "assets/png_writer.h"

#include <png.h>

#include <csetjmp>

namespace {

// Encodes pictures through libpng into a byte vector. The two public encoders describe their 8-bit
// samples in a PngLayout; encode sets up libpng and the row pointers, and write_all emits the
// chunks, which arrive here piece by piece. A libpng error jumps from on_error back into
// write_all, which reports false so that encode can release the structs and return nothing.
void append_bytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Nothing is buffered, but the function must exist: given null, libpng would use its default
// flush, which takes the io pointer for a FILE*.
void flush(png_structp) {}

// libpng requires that an error handler does not return.
void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_warning(png_structp, png_const_charp) {}

// What goes into the file besides the rows: the palette only for indexed
// pictures.
struct PngLayout {
    int width = 0;
    int height = 0;
    int colour_type = PNG_COLOR_TYPE_RGB;
    png_colorp colours = nullptr;
    int colour_count = 0;
    png_bytep alpha = nullptr;
    int alpha_count = 0;
};

bool write_all(png_structp png, png_infop info, const PngLayout* layout, png_bytepp rows) {
    // An error in any call below resumes here with 1. The row and output vectors live in the
    // caller's frame, which the jump does not skip, so they are still destroyed normally.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(layout->width), static_cast<png_uint_32>(layout->height),
                 8, layout->colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (layout->colour_count > 0) png_set_PLTE(png, info, layout->colours, layout->colour_count);
    if (layout->alpha_count > 0) png_set_tRNS(png, info, layout->alpha, layout->alpha_count, nullptr);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

std::vector<uint8_t> encode(const PngLayout& layout, const uint8_t* samples, size_t row_bytes) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    if (png == nullptr) return {};
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(static_cast<size_t>(layout.height));
    // libpng takes rows as non-const pointers. With 9-byte rows, row 2 starts at byte 18.
    for (int y = 0; y < layout.height; ++y) rows[y] = const_cast<png_bytep>(samples) + row_bytes * y;
    png_set_write_fn(png, &out, append_bytes, flush);
    // A null info is caught before write_all could use it.
    const bool written = info != nullptr && write_all(png, info, &layout, rows.data());
    png_destroy_write_struct(&png, &info);
    // Drops chunks written before the error, so that a cut-off PNG is not returned.
    if (!written) out.clear();
    return out;
}

}  // namespace

std::vector<uint8_t> encode_indexed_png(const IndexedPicture& picture) {
    std::vector<png_color> colours;
    std::vector<png_byte> alpha;
    PngLayout layout{picture.width, picture.height, PNG_COLOR_TYPE_PALETTE};
    for (const auto& [r, g, b, a] : picture.palette) {
        colours.push_back({r, g, b});
        alpha.push_back(a);
        // Ends the alpha list at the last entry that is not opaque, as PNG takes missing ones as
        // 255: alphas 255, 0, 255, 255 give a count of 2, and all opaque gives 0 and no tRNS.
        if (a != 255) layout.alpha_count = static_cast<int>(alpha.size());
    }
    // The pointers are taken after the loop because push_back may move the arrays.
    layout.colours = colours.data();
    layout.colour_count = static_cast<int>(colours.size());
    layout.alpha = alpha.data();
    return encode(layout, picture.indices.data(), static_cast<size_t>(picture.width));
}

std::vector<uint8_t> encode_rgb_png(const uint32_t* pixels, int width, int height) {
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<uint8_t> rgb(3 * count);
    for (size_t i = 0; i < count; ++i) {
        rgb[3 * i] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(pixels[i]);
    }
    return encode(PngLayout{width, height, PNG_COLOR_TYPE_RGB}, rgb.data(), 3 * static_cast<size_t>(width));
}
