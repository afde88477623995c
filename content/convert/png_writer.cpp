// Indexed PNG encoder on libpng's write API into a byte vector. As in the
// reader, the function that sets the jump point holds only plain locals.
#include "content/convert/png_writer.h"

#include <png.h>

#include <csetjmp>

namespace {

// Called by libpng for each piece of output. The I/O pointer is the byte vector that
// encode_indexed_png registered.
void append_bytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Nothing to flush in memory, but a function is still needed: given null, libpng would use its
// default, which treats the I/O pointer as a FILE.
void flush(png_structp) {}

// The message is dropped; the caller learns of a failure from the empty result.
void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_warning(png_structp, png_const_charp) {}

// The vectors behind these pointers live in encode_indexed_png, which a jump does not unwind, so
// their destructors run normally.
bool write_all(png_structp png, png_infop info, const IndexedPicture* picture, png_colorp colours,
               png_bytep alpha, int alpha_count, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture->width),
                 static_cast<png_uint_32>(picture->height), 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours, static_cast<int>(picture->palette.size()));
    if (alpha_count > 0) png_set_tRNS(png, info, alpha, alpha_count, nullptr);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

}  // namespace

std::vector<uint8_t> encode_indexed_png(const IndexedPicture& picture) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    if (png == nullptr) return {};
    png_infop info = png_create_info_struct(png);
    std::vector<png_color> colours;
    std::vector<png_byte> alpha;
    int alpha_count = 0;
    // Splits the palette into the two tables libpng takes. alpha_count ends just past the last
    // entry that is not opaque: alphas 0, 255, 128, 255 give 3, and an all-opaque palette gives 0,
    // so no tRNS chunk is written.
    for (const auto& [r, g, b, a] : picture.palette) {
        colours.push_back({r, g, b});
        alpha.push_back(a);
        if (a != 255) alpha_count = static_cast<int>(alpha.size());
    }
    std::vector<png_bytep> rows(static_cast<size_t>(picture.height));
    // Expects width x height indices, one byte each. The cast is there because libpng's row type
    // is not const.
    for (int y = 0; y < picture.height; ++y)
        rows[y] = const_cast<png_bytep>(picture.indices.data()) + static_cast<size_t>(y) * picture.width;
    png_set_write_fn(png, &out, append_bytes, flush);
    // Without an info struct write_all is skipped, yet the png struct is still freed below.
    const bool written = info != nullptr && write_all(png, info, &picture, colours.data(), alpha.data(),
                                                      alpha_count, rows.data());
    png_destroy_write_struct(&png, &info);
    // A failure midway leaves the first chunks in out; clearing it makes empty the one sign of
    // failure.
    if (!written) out.clear();
    return out;
}
