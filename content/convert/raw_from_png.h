// Turning PNG pictures into a RAW image for one of the demo's layers.
//
// Size: the pictures must match the layer (the title: one picture of its
// three frames stacked, or three pictures of one frame each, or with
// frames = 1 one frame shown in all three; the others one picture), or with
// `fit` they are scaled to it by area averaging (fit_picture.h): stretched,
// cropped or padded with the transparent entry.
// Colours: a pixel with alpha below one half becomes transparent; every other
// pixel is projected onto the colours the layer's key draws (the keyed
// channel dropped, or its share of the luminance spread over the other two)
// and quantised to at most 256 palette entries (quantise.h), or 255 and one
// transparent entry (transparent_colour) when any pixel is transparent.
// An indexed PNG whose palette already lies on the 6-bit grid, with every
// opaque pixel passing the key and every transparent one refused by it, is
// taken as it stands: palette and indices unchanged.
//
// Errors: false with a message naming the expected size (or what else is
// wrong). Deterministic; no shared state.
#pragma once

#include <string>
#include <vector>

#include "assets/raw_image_writer.h"
#include "content/convert/fit_picture.h"
#include "content/convert/layer_format.h"
#include "content/convert/png_reader.h"

enum class Projection : uint8_t {
    drop_keyed,      // the keyed channel is set to 0
    keep_luminance,  // its share of the luminance (Rec. 601 weights) is added to the other two
};

bool parse_projection(const std::string& text, Projection& projection);

struct RawFromPngOptions {
    LayerName layer = LayerName::title;
    int frames = 0;  // title only: 3 (the default, 0) or 1
    bool fit = false;
    bool dither = false;
    Projection projection = Projection::keep_luminance;
    FitMode fit_mode = FitMode::stretch;  // with fit
};

struct NamedPicture {
    std::string name;  // for messages
    PngPicture picture;
};

struct RawConversion {
    RawImage image;
    int colours = 0;                // palette entries that opaque pixels use
    size_t transparent_pixels = 0;  // pixels given the transparent entry
    double psnr = 0.0;              // dB against the projected input; infinite when exact
    double psnr_original = 0.0;     // dB against the input's colours (scaled to fit), what the eye sees
    double aspect_change = 1.0;     // the most a stretched picture's shape changed (fit_picture.h)
    bool palette_kept = false;      // an indexed picture taken as it stands
    bool fitted = false;            // some picture was scaled
};

bool raw_from_pngs(const std::vector<NamedPicture>& pictures, const RawFromPngOptions& options,
                   RawConversion& result, std::string* error);
