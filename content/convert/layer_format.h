// What each of the demo's three layers takes: the picture's size, its frames
// and the colour key its pixels must pass; and the mapping between the RAW
// palette's 6-bit intensities and 8-bit PNG samples.
//
// Contract: sizes come from assets/frame_size.h. Pure functions, any thread.
#pragma once

#include <cstdint>
#include <string>

#include "content/layer_picture.h"

enum class LayerName : uint8_t { title, scroller, credits };

struct LayerShape {
    const char* name;
    int width;
    int frame_height;  // rows of one animation frame
    int frames;        // stacked top to bottom
    LayerKey key;
};

LayerShape layer_shape(LayerName layer);

// "title", "scroller" or "credits".
bool parse_layer_name(const std::string& text, LayerName& layer);

// The layers' test on the pixel the RAW loader makes of a palette entry
// (red << 18 | green << 10 | blue << 2), so bytes above 63, which spill into
// the next channel up, are judged as the demo judges them.
bool loaded_entry_drawn(LayerKey key, uint8_t red, uint8_t green, uint8_t blue);

// A colour that both keys refuse: the transparent palette entry.
constexpr Rgb6 transparent_colour{63, 0, 63};

// 6-bit intensity <-> 8-bit sample, full range (63 <-> 255), rounding to the
// nearest; to_8bit then to_6bit gives back every intensity 0..63.
constexpr uint8_t to_8bit(uint8_t intensity) { return static_cast<uint8_t>((intensity * 255 + 31) / 63); }
constexpr uint8_t to_6bit(uint8_t sample) { return static_cast<uint8_t>((sample * 63 + 127) / 255); }
