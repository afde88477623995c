// The scroller strip: what this demo is and how its pixels are made, in one
// line of fire-coloured outlined text that wraps around without a gap.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "content/content.h"
#include "content/layer_picture.h"

namespace {

// Everything a user might want to change about the scroller.
constexpr const char* scroll_text =
    "FIXED POINT  *  a 320 x 200 demo where the CPU makes every pixel in integer maths: an XOR grid, "
    "a banana turned by a sine table, lit per vertex, filled span by span into a depth buffer  *  "
    "greetings to everyone who still counts angles in 1024ths of a turn!  *";
constexpr const char* scroll_font = "DejaVuSansCondensed-Bold.ttf";
constexpr int strip_width = 2500;
constexpr int strip_height = 30;
constexpr int lead_in = 8;  // empty columns before the text; the gap after it is what is left
constexpr int min_gap = 60;
constexpr double outline_radius = 1.5;
constexpr int outline_solid = 96;
constexpr int hue_count = 15;
constexpr int ramp_steps = 16;
constexpr Rgb6 colour_top{63, 63, 0};
constexpr Rgb6 colour_middle{63, 36, 0};
constexpr Rgb6 colour_bottom{56, 0, 0};

Rgb6 letter_colour(double t) {
    return t < 0.5 ? mix(colour_top, colour_middle, t * 2.0)
                   : mix(colour_middle, colour_bottom, t * 2.0 - 1.0);
}

}  // namespace

RawImage make_scroller_picture(const std::string& font_dir) {
    const std::string path = font_dir + "/" + scroll_font;
    const int margin = static_cast<int>(std::ceil(outline_radius)) + 1;
    const int px =
        fit_pixel_height(path, scroll_text, strip_width - lead_in - min_gap, strip_height - 2 * margin, 12);
    if (px == 0)
        throw std::runtime_error("the scroll text does not fit its strip (or no font at " + path + ")");
    OwnedFont owned(path, px);
    Font& font = owned.font;
    const TextBox box = measure_text(font, scroll_text);
    Coverage ink = make_coverage(strip_width, strip_height);
    const int baseline = (strip_height - (box.above + box.below)) / 2 + box.above;
    draw_text(font, ink, lead_in - std::min(box.left, 0), baseline, scroll_text);

    LayerPicture picture = make_layer_picture(strip_width, strip_height, LayerKey::blue_zero);
    std::vector<int> ramps;
    for (int h = 0; h < hue_count; ++h)
        ramps.push_back(add_ramp(picture, {0, 0, 0}, letter_colour(h / double(hue_count - 1)), ramp_steps));
    const int top = baseline - box.above;
    const int height = box.above + box.below;
    paint_outlined_text(picture, ink, 0, 0, outline_radius, outline_solid, ramps, ramp_steps,
                        [&](int, int y) { return (y - top) / double(height); });
    return picture.image;
}
