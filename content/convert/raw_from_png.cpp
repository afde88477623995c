// PNG pictures to a layer's RAW image: size check or fit, projection onto the
// key, quantisation, and the PSNR of the result.
#include "content/convert/raw_from_png.h"

#include <cmath>
#include <cstring>

#include "content/convert/fit_picture.h"
#include "content/convert/quantise.h"

namespace {

constexpr uint8_t opaque_alpha = 128;  // alpha below one half is transparent

std::string size_text(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// The RGBA picture of the whole layer, frames stacked, or false with the
// sizes the layer takes.
bool assemble(const std::vector<NamedPicture>& pictures, const RawFromPngOptions& options,
              const LayerShape& shape, std::vector<uint8_t>& rgba, RawConversion& result,
              std::string* error) {
    bool& fitted = result.fitted;
    const bool title = options.layer == LayerName::title;
    // The number of frames the input must supply, which can be less than the layer holds: for the
    // title with options.frames 1 it is 1 while shape.frames stays as it is.
    const int frames = title && options.frames == 1 ? 1 : shape.frames;
    const int frame_bytes = 4 * shape.width * shape.frame_height;
    // Built before any check, since both the wrong number of pictures and the wrong size report
    // it.
    std::string takes = "the " + std::string(shape.name) + " layer takes ";
    if (!title) {
        takes += size_text(shape.width, shape.frame_height);
    } else if (frames == 1) {
        takes += "one frame of " + size_text(shape.width, shape.frame_height) + " with --frames 1";
    } else {
        takes += size_text(shape.width, shape.frame_height * frames) + " (" + std::to_string(frames) +
                 " frames of " + size_text(shape.width, shape.frame_height) + " stacked) or " +
                 std::to_string(frames) + " pictures of " + size_text(shape.width, shape.frame_height);
    }
    if (pictures.size() != 1 && static_cast<int>(pictures.size()) != frames)
        return fail(error, std::to_string(pictures.size()) + " pictures given; " + takes);
    // A single picture has to hold all the frames stacked, otherwise each picture holds one. For
    // three frames of height 100, one picture must be 300 high and three pictures 100 each.
    const int height_each = shape.frame_height * (pictures.size() == 1 ? frames : 1);
    rgba.clear();
    fitted = false;
    for (const NamedPicture& named : pictures) {
        const PngPicture& p = named.picture;
        if (p.width == shape.width && p.height == height_each) {
            rgba.insert(rgba.end(), p.rgba.begin(), p.rgba.end());
        } else if (options.fit) {
            const auto scaled =
                fit_picture_as(options.fit_mode, p.rgba, p.width, p.height, shape.width, height_each);
            rgba.insert(rgba.end(), scaled.begin(), scaled.end());
            fitted = true;
            // Keeps the largest change over all pictures, so one badly stretched frame is not
            // hidden by the others.
            if (options.fit_mode == FitMode::stretch)
                result.aspect_change = std::max(result.aspect_change,
                                                aspect_change(p.width, p.height, shape.width, height_each));
        } else {
            return fail(error, named.name + " is " + size_text(p.width, p.height) + "; " + takes +
                                   " (--fit scales it)");
        }
    }
    // One frame for all three: repeat it.
    while (static_cast<int>(rgba.size()) < frame_bytes * shape.frames)
        rgba.insert(rgba.end(), rgba.begin(), rgba.begin() + frame_bytes);
    return true;
}

// The channels a key leaves free: red and green, or green and blue.
int first_free_channel(LayerKey key) { return key == LayerKey::blue_zero ? 0 : 1; }
// The channel that is not free. The free ones are neighbours, which lets project address them as f
// and f + 1.
int keyed_channel(LayerKey key) { return key == LayerKey::blue_zero ? 2 : 0; }

// Two free channels in 8-bit units after the projection.
std::array<double, 2> project(const uint8_t* pixel, LayerKey key, Projection projection) {
    static constexpr double weight[3] = {0.299, 0.587, 0.114};
    const int f = first_free_channel(key), k = keyed_channel(key);
    double shift = 0.0;
    // Divides the keyed channel's luminance by the combined weight of the free ones, so adding the
    // same shift to both restores it. With blue keyed, (100, 100, 200) gives 0.114 * 200 / 0.886 =
    // 25.7, so red and green become about 125.7.
    if (projection == Projection::keep_luminance) shift = weight[k] * pixel[k] / (weight[f] + weight[f + 1]);
    // A bright pixel can go past 255; it is capped there and loses the rest of the added
    // luminance.
    return {std::min(255.0, pixel[f] + shift), std::min(255.0, pixel[f + 1] + shift)};
}

// An average squared error of 1 gives 10 * log10(65025), about 48.1 dB. Zero error, or no samples
// at all, gives infinity instead of a division by zero.
double psnr_of(double square_error, size_t samples) {
    const double mse = samples > 0 ? square_error / static_cast<double>(samples) : 0.0;
    return mse > 0.0 ? 10.0 * std::log10(255.0 * 255.0 / mse) : INFINITY;
}

// Puts the two free channels back in their places with 0 in the keyed one; the inverse of the
// choice made by first_free_channel.
Rgb6 layer_colour(LayerKey key, GridColour c) {
    return key == LayerKey::blue_zero ? Rgb6{c[0], c[1], 0} : Rgb6{0, c[0], c[1]};
}

// An indexed picture that already fits: the palette on the grid, opaque
// entries drawn by the key, transparent ones refused.
bool keep_palette(const std::vector<NamedPicture>& pictures, const std::vector<uint8_t>& rgba, LayerKey key,
                  RawConversion& result) {
    const auto& palette = pictures[0].picture.palette;
    if (palette.empty() || palette.size() > 256) return false;
    // One image has one palette, so all pictures must agree on every entry, alpha and order
    // included. As the first palette is not empty, this also rules out a picture that is not
    // indexed.
    for (const NamedPicture& named : pictures)
        if (named.picture.palette != palette) return false;
    // Opacity is tested on entries that some pixel uses; an unused entry merely has to lie on the
    // grid. The reader has checked every index against its palette, so the lookup stays in range.
    std::vector<bool> used(palette.size(), false);
    for (const NamedPicture& named : pictures)
        for (uint8_t index : named.picture.indices) used[index] = true;
    for (size_t e = 0; e < palette.size(); ++e) {
        const auto& [r, g, b, a] = palette[e];
        // A channel lies on the grid if going to 6 bits and back returns the same value. Otherwise
        // keeping the palette would alter the colour.
        if (to_8bit(to_6bit(r)) != r || to_8bit(to_6bit(g)) != g || to_8bit(to_6bit(b)) != b) return false;
        const bool drawn = key_draws(key, Rgb6{to_6bit(r), to_6bit(g), to_6bit(b)});
        // The key looks at the colour, not at alpha, so the two must agree: an opaque entry that
        // the key refuses would vanish, and a transparent one that it draws would show up.
        if (used[e] && drawn != (a >= opaque_alpha)) return false;
    }
    // All the refusals are above this line, so a false return leaves result untouched for the
    // quantising path in raw_from_pngs.
    RawImage& image = result.image;
    // Sets all 256 entries, those past the file's palette to the transparent colour.
    for (int e = 0; e < 256; ++e) {
        const Rgb6 c = e < static_cast<int>(palette.size())
                           ? Rgb6{to_6bit(palette[e][0]), to_6bit(palette[e][1]), to_6bit(palette[e][2])}
                           : transparent_colour;
        set_raw_palette_entry(image, e, c.r, c.g, c.b);
    }
    image.indices.clear();
    for (const NamedPicture& named : pictures)
        image.indices.insert(image.indices.end(), named.picture.indices.begin(), named.picture.indices.end());
    const size_t frame = image.indices.size();
    while (image.indices.size() < rgba.size() / 4)
        image.indices.insert(image.indices.end(), image.indices.begin(), image.indices.begin() + frame);
    result.colours = 0;
    for (size_t e = 0; e < palette.size(); ++e) result.colours += used[e] && palette[e][3] >= opaque_alpha;
    result.transparent_pixels = 0;
    for (size_t i = 0; i < rgba.size() / 4; ++i) result.transparent_pixels += rgba[4 * i + 3] < opaque_alpha;
    // No colour was changed, so there is no error to measure.
    result.psnr = result.psnr_original = INFINITY;
    result.palette_kept = true;
    return true;
}

}  // namespace

// On an unknown word projection keeps its value, so the caller can report the text and still hold
// its default.
bool parse_projection(const std::string& text, Projection& projection) {
    if (text == "drop") {
        projection = Projection::drop_keyed;
    } else if (text == "luminance") {
        projection = Projection::keep_luminance;
    } else {
        return false;
    }
    return true;
}

// Assembles the frames into one RGBA picture, tries to keep an indexed input unchanged, and
// otherwise projects, quantises and measures it. On failure result may be partly filled.
bool raw_from_pngs(const std::vector<NamedPicture>& pictures, const RawFromPngOptions& options,
                   RawConversion& result, std::string* error) {
    result = RawConversion{};
    const LayerShape shape = layer_shape(options.layer);
    // 0 means the option was not given and passes for every layer.
    if (options.frames != 0 &&
        !(options.layer == LayerName::title && (options.frames == 1 || options.frames == 3)))
        return fail(error, "--frames is 1 or 3, for the title layer only");
    // Has to come before pictures[0] is looked at below.
    if (pictures.empty()) return fail(error, "no picture given");
    std::vector<uint8_t> rgba;
    if (!assemble(pictures, options, shape, rgba, result, error)) return false;
    // Scaling makes new pixels in rgba that the file's indices no longer describe, so a fitted
    // picture always goes through the quantiser. So does an indexed one that keep_palette refuses.
    if (!result.fitted && !pictures[0].picture.indices.empty() &&
        keep_palette(pictures, rgba, shape.key, result))
        return true;

    const size_t count = rgba.size() / 4;
    QuantiserInput input;
    input.width = shape.width;
    // Covers all the frames stacked, so they share one histogram and one palette.
    input.height = static_cast<int>(count / shape.width);
    input.samples.resize(count);
    input.opaque.resize(count);
    // Kept in 8-bit units and double precision for the error sums below, apart from the 6-bit
    // float samples the quantiser takes.
    std::vector<std::array<double, 2>> projected(count);
    for (size_t i = 0; i < count; ++i) {
        input.opaque[i] = rgba[4 * i + 3] >= opaque_alpha;
        projected[i] = project(&rgba[4 * i], shape.key, options.projection);
        // Maps 0..255 to 0..63 without rounding; the fraction is what lets remap choose and
        // diffuse precisely.
        input.samples[i] = {static_cast<float>(projected[i][0] * 63.0 / 255.0),
                            static_cast<float>(projected[i][1] * 63.0 / 255.0)};
        result.transparent_pixels += !input.opaque[i];
    }
    const bool any_transparent = result.transparent_pixels > 0;
    // Asking for 255 colours keeps entry 255 out of the palette, so the loop below fills it with
    // the transparent colour.
    const std::vector<GridColour> palette = make_palette(input, any_transparent ? 255 : 256);
    std::vector<uint8_t> indices = remap(input, palette, options.dither, shape.frame_height);

    RawImage& image = result.image;
    for (int e = 0; e < 256; ++e) {
        const Rgb6 c =
            e < static_cast<int>(palette.size()) ? layer_colour(shape.key, palette[e]) : transparent_colour;
        set_raw_palette_entry(image, e, c.r, c.g, c.b);
    }
    // Against the projected picture: the two channels the key leaves. Against
    // the original: all three, the keyed one included, as the eye sees them.
    double square_error = 0.0, square_error_original = 0.0;
    size_t samples = 0;
    for (size_t i = 0; i < count; ++i) {
        // remap left these pixels at 0, which is a drawn colour. They are moved to the reserved
        // entry 255, and skipping the rest keeps them out of both error sums.
        if (!input.opaque[i]) {
            indices[i] = 255;
            continue;
        }
        for (int c = 0; c < 2; ++c) {
            // Measured against the projection before its conversion to 6 bits, so the loss from
            // the coarser grid counts as well as that from the palette.
            const double d = projected[i][c] - to_8bit(palette[indices[i]][c]);
            square_error += d * d;
        }
        const Rgb6 shown = layer_colour(shape.key, palette[indices[i]]);
        for (int c = 0; c < 3; ++c) {
            const uint8_t level = c == 0 ? shown.r : c == 1 ? shown.g : shown.b;
            const double d = static_cast<double>(rgba[4 * i + c]) - to_8bit(level);
            square_error_original += d * d;
        }
        // Two samples per opaque pixel for the projected error. The original is compared in three
        // channels, hence samples / 2 * 3 below: 10 pixels give 20 and 30.
        samples += 2;
    }
    image.indices = std::move(indices);
    result.colours = static_cast<int>(palette.size());
    result.psnr = psnr_of(square_error, samples);
    result.psnr_original = psnr_of(square_error_original, samples / 2 * 3);
    return true;
}
