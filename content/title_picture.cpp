// The title picture: "FIXED POINT" in fire colours with a shine that sweeps
// across the letters over the three animation frames.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "content/content.h"
#include "content/layer_picture.h"

namespace {

// Everything a user might want to change about the title.
constexpr const char* title_text = "FIXED POINT";
constexpr const char* title_font = "DejaVuSans-Bold.ttf";
constexpr int frame_width = 256;
constexpr int frame_height = 50;
constexpr int frame_count = 3;
constexpr double outline_radius = 2.0;
constexpr int outline_solid = 96;
constexpr int hue_count = 15;   // ramps from black to a letter colour
constexpr int ramp_steps = 16;  // anti-aliasing steps per ramp
// Letter colours from the bottom of the letters (deep red) to the shine (yellow).
constexpr Rgb6 colour_low{40, 2, 0};
constexpr Rgb6 colour_mid{63, 26, 0};
constexpr Rgb6 colour_high{63, 63, 0};
// Where the shine's centre crosses the text in each frame (0 = left, 1 = right),
// its half-width and its slant (columns per row).
constexpr double shine_centre[frame_count] = {0.18, 0.5, 0.82};
constexpr double shine_half_width = 24.0;
constexpr double shine_slant = 0.6;

Rgb6 letter_colour(double t) {
    return t < 0.5 ? mix(colour_low, colour_mid, t * 2.0) : mix(colour_mid, colour_high, t * 2.0 - 1.0);
}

}  // namespace

RawImage make_title_picture(const std::string& font_dir) {
    const std::string path = font_dir + "/" + title_font;
    const int margin = static_cast<int>(std::ceil(outline_radius)) + 1;
    const int px =
        fit_pixel_height(path, title_text, frame_width - 2 * margin, frame_height - 2 * margin, 12);
    if (px == 0) throw std::runtime_error("the title does not fit its frame (or no font at " + path + ")");
    OwnedFont owned(path, px);
    Font& font = owned.font;
    const TextBox box = measure_text(font, title_text);
    Coverage ink = make_coverage(frame_width, frame_height);
    const int pen_x = (frame_width - (box.right - box.left)) / 2 - box.left;
    const int baseline = (frame_height - (box.above + box.below)) / 2 + box.above;
    draw_text(font, ink, pen_x, baseline, title_text);

    LayerPicture picture = make_layer_picture(frame_width, frame_height * frame_count, LayerKey::blue_zero);
    std::vector<int> ramps;
    for (int h = 0; h < hue_count; ++h)
        ramps.push_back(add_ramp(picture, {0, 0, 0}, letter_colour(h / double(hue_count - 1)), ramp_steps));

    const int ink_top = baseline - box.above;
    const int ink_height = box.above + box.below;
    const int ink_left = pen_x + box.left;
    const int ink_width = box.right - box.left;
    for (int f = 0; f < frame_count; ++f) {
        const double centre = ink_left + shine_centre[f] * ink_width;
        paint_outlined_text(picture, ink, 0, frame_height * f, outline_radius, outline_solid, ramps,
                            ramp_steps, [&](int x, int y) {
                                const int row = y - frame_height * f;
                                // Fire gradient: bright at the top of the letters, deep at the bottom.
                                const double v = std::clamp((row - ink_top) / double(ink_height), 0.0, 1.0);
                                const double base = 0.6 - 0.6 * v;
                                const double d = std::fabs(x + shine_slant * (row - ink_top) - centre);
                                const double shine = std::max(0.0, 1.0 - d / shine_half_width);
                                return base + (1.0 - base) * std::min(1.0, shine * 1.5);
                            });
    }
    return picture.image;
}
