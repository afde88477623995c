// RAW palette and indices to an indexed picture with the layer's transparency.
#include "content/convert/png_from_raw.h"

#include <algorithm>

// The first 768 bytes are the palette and each byte after it is one pixel's index: 1068 bytes give
// 300 indices, and exactly 768 give none. On false, image is left as it was.
bool decode_raw_image(const std::vector<uint8_t>& bytes, RawImage& image, std::string* error) {
    if (bytes.size() < image.palette.size()) {
        if (error) *error = "is shorter than its 768-byte palette";
        return false;
    }
    std::copy(bytes.begin(), bytes.begin() + image.palette.size(), image.palette.begin());
    image.indices.assign(bytes.begin() + image.palette.size(), bytes.end());
    return true;
}

bool png_from_raw(const RawImage& image, const PngFromRawOptions& options, PngFromRawResult& result,
                  std::string* error) {
    result = PngFromRawResult{};
    const size_t pixels = image.indices.size();
    int width = options.width;
    if (options.layer) {
        const LayerShape shape = layer_shape(*options.layer);
        width = shape.width;
        const size_t expected = static_cast<size_t>(shape.width) * shape.frame_height * shape.frames;
        if (pixels != expected) {
            if (error)
                *error = "holds " + std::to_string(pixels) + " pixels; the " + shape.name + " layer reads " +
                         std::to_string(expected) + " (" + std::to_string(shape.width) + "x" +
                         std::to_string(shape.frame_height * shape.frames) + "); --width shows it anyway";
            return false;
        }
    } else if (width <= 0 || pixels == 0 || pixels % static_cast<size_t>(width) != 0 ||
               pixels / static_cast<size_t>(width) > 0x7fffffffu) {
        // Width 0 is ruled out before the remainder is taken, which would divide by zero. 10
        // pixels at width 4 leave 2 over and are refused; a height above 0x7fffffff would not fit
        // the int in picture.
        if (error)
            *error = "holds " + std::to_string(pixels) + " pixels, not a whole number of rows of " +
                     std::to_string(width);
        return false;
    }
    IndexedPicture& picture = result.picture;
    picture.width = width;
    picture.height = static_cast<int>(pixels / static_cast<size_t>(width));
    picture.indices = image.indices;
    for (int e = 0; e < 256; ++e) {
        const uint8_t* bytes = &image.palette[3 * e];
        const bool spills = bytes[0] > 63 || bytes[1] > 63 || bytes[2] > 63;
        // Adds 1 per entry, however many of its three bytes are above 63.
        result.spilled_entries += spills;
        // The key test gets the bytes as stored, before the clamp to 63 below. Without a layer
        // there is no key and the entry counts as drawn.
        const bool drawn = !options.layer ||
                           loaded_entry_drawn(layer_shape(*options.layer).key, bytes[0], bytes[1], bytes[2]);
        result.transparent_entries += !drawn;
        const auto sample = [&](int c) { return to_8bit(std::min<uint8_t>(bytes[c], 63)); };
        // opaque changes only the alpha: a refused entry still counts in transparent_entries.
        picture.palette.push_back(
            {sample(0), sample(1), sample(2), drawn || options.opaque ? uint8_t{255} : uint8_t{0}});
    }
    return true;
}
