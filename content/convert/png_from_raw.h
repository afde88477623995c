// A RAW image back to an indexed PNG, for looking at it or editing it.
//
// Size: with a layer, the image must hold exactly that layer's pixels (the
// title comes out as its three frames stacked); with a width, any whole number
// of rows. Palette: each 6-bit intensity to 8 bits (to_8bit); a byte above 63
// is shown as 63 and counted in `spilled_entries` (the demo spills such a byte
// into the next channel up). Entries the layer's key refuses get alpha 0,
// unless `opaque`; with a width alone there is no key and all are opaque.
// Converting the PNG back with raw_from_pngs gives the same RAW bytes.
//
// Errors: false with a message naming the sizes. Pure; any thread.
#pragma once

#include <optional>
#include <string>

#include "assets/png_writer.h"
#include "assets/raw_image_writer.h"
#include "content/convert/layer_format.h"

// The RAW file's bytes as palette and indices; false when shorter than the
// palette.
bool decode_raw_image(const std::vector<uint8_t>& bytes, RawImage& image, std::string* error);

struct PngFromRawOptions {
    std::optional<LayerName> layer;  // else width
    int width = 0;
    bool opaque = false;
};

struct PngFromRawResult {
    IndexedPicture picture;
    int transparent_entries = 0;
    int spilled_entries = 0;
};

bool png_from_raw(const RawImage& image, const PngFromRawOptions& options, PngFromRawResult& result,
                  std::string* error);
