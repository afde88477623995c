// Reads PNG files with libpng's sequential API from a memory
// buffer. libpng reports errors by longjmp: every function that sets the jump
// point below keeps only plain locals, so no C++ object is skipped.
#include "content/convert/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/os/whole_file.h"

namespace {

// State that the libpng callbacks share for one read. It serves as both the I/O pointer and the
// error pointer, so read_bytes, on_error and on_warning all reach the same object, and it has to
// outlive the png struct that holds its address.
struct Source {
    const uint8_t* bytes;
    size_t size;
    size_t offset;
    // Filled by on_error just before it jumps, so the text is ready when read_header or read_rows
    // returns false. Longer texts are cut to fit by snprintf.
    char message[420];
    char warning[200];  // the last one: libpng often explains an error in a warning first
};

void read_bytes(png_structp png, png_bytep out, png_size_t count) {
    Source* source = static_cast<Source*>(png_get_io_ptr(png));
    // offset never passes size, so the subtraction cannot wrap, whereas offset + count could. With
    // size 100 and offset 90, a request for 10 bytes passes and one for 11 ends in png_error,
    // which does not return, so the copy below is not reached.
    if (count > source->size - source->offset) png_error(png, "the file ends early");
    std::memcpy(out, source->bytes + source->offset, count);
    source->offset += count;
}

void on_error(png_structp png, png_const_charp message) {
    Source* source = static_cast<Source*>(png_get_error_ptr(png));
    if (source->warning[0] != '\0')
        std::snprintf(source->message, sizeof source->message, "%s (%s)", message, source->warning);
    else
        std::snprintf(source->message, sizeof source->message, "%s", message);
    // libpng requires that an error handler does not return. The jump lands in whichever function
    // set the jump point last, and that function must still be running.
    png_longjmp(png, 1);
}

void on_warning(png_structp png, png_const_charp message) {
    Source* source = static_cast<Source*>(png_get_error_ptr(png));
    std::snprintf(source->warning, sizeof source->warning, "%s", message);
}

struct Header {
    png_uint_32 width, height;
    int colour_type;
    bool indexed;
};

// Reads up to the image data and sets the transforms: 8-bit RGBA, or 8-bit
// indices for an indexed file.
bool read_header(png_structp png, png_infop info, Header* header) {
    // After a jump setjmp returns nonzero, which turns a libpng error into a plain false. Each
    // reading function sets its own point, since one set by a function that has already returned
    // must not be jumped to.
    if (setjmp(png_jmpbuf(png))) return false;
    // Must come before png_read_info, so that an oversized side fails while the header is parsed,
    // before any pixel buffer is sized from it.
    png_set_user_limits(png, png_max_side, png_max_side);
    png_read_info(png, info);
    int bit_depth = 0, interlace = 0;
    // Read before the transforms are set, so colour_type is the one stored in the file and decides
    // between the two layouts.
    png_get_IHDR(png, info, &header->width, &header->height, &bit_depth, &header->colour_type, &interlace,
                 nullptr, nullptr);
    header->indexed = header->colour_type == PNG_COLOR_TYPE_PALETTE;
    if (header->indexed) {
        // Spreads 1, 2 and 4-bit indices to one byte each without scaling their values, so they
        // still count palette entries.
        png_set_packing(png);
    } else {
        // Turns grey below 8 bits into 8 bits and a tRNS chunk into alpha. The add_alpha call
        // further down then adds 255 where there is still no alpha channel.
        png_set_expand(png);
        png_set_scale_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    }
    // Has to precede png_read_update_info, which settles the final row layout. The passes of an
    // interlaced file are then merged into full rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool read_rows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    // Reads on to the end chunk, so a file cut off after its last pixel fails as well.
    png_read_end(png, info);
    return true;
}

bool read_palette(png_structp png, png_infop info, PngPicture& picture) {
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count) == 0 || count <= 0) return false;
    png_bytep alpha = nullptr;
    int alpha_count = 0;
    // tRNS may be missing or shorter than the palette. With 16 colours and 3 alpha values, entries
    // 3 to 15 get alpha 255.
    if (png_get_tRNS(png, info, &alpha, &alpha_count, nullptr) == 0) alpha_count = 0;
    picture.palette.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        picture.palette[i] = {colours[i].red, colours[i].green, colours[i].blue,
                              i < alpha_count ? alpha[i] : uint8_t{255}};
    return true;
}

bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Covers every return after the reader is declared. libpng accepts null for either struct, so
    // a failed creation needs no special case.
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
};

}  // namespace

bool read_png_from_memory(const uint8_t* bytes, size_t size, PngPicture& picture, std::string* error) {
    picture = PngPicture{};
    // The size test comes first because the comparison reads 8 bytes. The signature is not
    // consumed: source.offset starts at 0 and libpng reads it again.
    if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) return fail(error, "not a PNG file");
    Source source{bytes, size, 0, {}, {}};
    // Declared after source, so it is destroyed first, while the pointers libpng holds to source
    // are still valid.
    PngReader reader;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, on_error, on_warning);
    if (reader.png == nullptr) return fail(error, "out of memory");
    reader.info = png_create_info_struct(reader.png);
    if (reader.info == nullptr) return fail(error, "out of memory");
    png_set_read_fn(reader.png, &source, read_bytes);

    Header header{};
    if (!read_header(reader.png, reader.info, &header)) return fail(error, source.message);
    // The side limit alone still allows 16384 x 16384 = 268,435,456 pixels, four times
    // png_max_pixels. The product is taken in 64 bits; 8192 x 8192 is exactly the maximum and
    // passes.
    if (uint64_t{header.width} * header.height > png_max_pixels)
        return fail(error, "the picture is too large (" + std::to_string(header.width) + "x" +
                               std::to_string(header.height) + ")");
    const size_t channels = header.indexed ? 1 : 4;
    // libpng writes this many bytes through each row pointer, so a mismatch with the buffer
    // computed below would overrun it.
    if (png_get_rowbytes(reader.png, reader.info) != channels * header.width)
        return fail(error, "unexpected row layout");

    std::vector<uint8_t> samples(channels * header.width * header.height);
    std::vector<png_bytep> rows(header.height);
    // The rows point into samples, which must not be resized until read_rows is done.
    for (png_uint_32 y = 0; y < header.height; ++y) rows[y] = samples.data() + channels * header.width * y;
    if (!read_rows(reader.png, reader.info, rows.data())) return fail(error, source.message);

    picture.width = static_cast<int>(header.width);
    picture.height = static_cast<int>(header.height);
    if (!header.indexed) {
        picture.rgba = std::move(samples);
        return true;
    }
    if (!read_palette(reader.png, reader.info, picture))
        return fail(error, "an indexed PNG without a palette");
    picture.indices = std::move(samples);
    picture.rgba.resize(4 * picture.indices.size());
    for (size_t i = 0; i < picture.indices.size(); ++i) {
        const uint8_t index = picture.indices[i];
        // Checked before the palette lookup: with 3 entries, index 3 is refused. The picture is
        // reset so that no partly filled pixels reach the caller.
        if (index >= picture.palette.size()) {
            picture = PngPicture{};
            return fail(error, "a pixel's palette index lies past the palette");
        }
        std::memcpy(&picture.rgba[4 * i], picture.palette[index].data(), 4);
    }
    return true;
}

bool read_png_file(const std::string& path, PngPicture& picture, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!read_file(path, max_picture_file_bytes, bytes, error)) return false;
    return read_png_from_memory(bytes.data(), bytes.size(), picture, error);
}
