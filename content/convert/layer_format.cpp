// The layers' shapes and keys, for the converters.
#include "content/convert/layer_format.h"

#include "assets/frame_size.h"

// Ties each layer to its picture size, frame count and colour key, and finds a layer by comparing
// text with the names in those same shapes, so a name is spelled in one place only.
LayerShape layer_shape(LayerName layer) {
    switch (layer) {
        case LayerName::title:
            return {"title", title_width, title_height, title_frames, LayerKey::blue_zero};
        case LayerName::scroller:
            return {"scroller", scroller_width, scroller_height, 1, LayerKey::blue_zero};
        case LayerName::credits:
            break;
    }
    return {"credits", credits_width, credits_height, 1, LayerKey::red_zero};
}

bool parse_layer_name(const std::string& text, LayerName& layer) {
    for (LayerName candidate : {LayerName::title, LayerName::scroller, LayerName::credits}) {
        if (text == layer_shape(candidate).name) {
            layer = candidate;
            return true;
        }
    }
    return false;
}

bool loaded_entry_drawn(LayerKey key, uint8_t red, uint8_t green, uint8_t blue) {
    // The shifts are deliberately unmasked: blue 64 becomes 64 << 2 = 256, which is bit 8, the
    // lowest bit of the green byte.
    const uint32_t pixel = (uint32_t{red} << 18) | (uint32_t{green} << 10) | (uint32_t{blue} << 2);
    return (pixel & (key == LayerKey::blue_zero ? title_key : credits_key)) == 0;
}
