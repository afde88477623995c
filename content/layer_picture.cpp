// Building the demo's layer pictures: palette ramps, the key check, outlines.
#include "content/layer_picture.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

// One channel decides and the other two are free, so black passes under both keys and can be entry
// 0 of any picture.
bool key_draws(LayerKey key, Rgb6 colour) {
    return key == LayerKey::blue_zero ? colour.b == 0 : colour.r == 0;
}

namespace {

// Refused by the key, so never drawn; a clear signal if it ever showed.
Rgb6 transparent_colour(LayerKey key) { return key == LayerKey::blue_zero ? Rgb6{0, 0, 63} : Rgb6{63, 0, 0}; }

}  // namespace

LayerPicture make_layer_picture(int width, int height, LayerKey key) {
    LayerPicture picture;
    picture.width = width;
    picture.height = height;
    picture.key = key;
    const Rgb6 clear = transparent_colour(key);
    for (int e = 1; e < 256; ++e) set_raw_palette_entry(picture.image, e, clear.r, clear.g, clear.b);
    set_raw_palette_entry(picture.image, 0, 0, 0, 0);
    picture.image.indices.assign(static_cast<size_t>(width) * static_cast<size_t>(height), transparent_entry);
    return picture;
}

Rgb6 mix(Rgb6 a, Rgb6 b, double t) {
    const auto lerp = [t](uint8_t x, uint8_t y) {
        // Rounds to the nearest intensity, halves upwards: from 63 to 36 at t = 0.5 is 49.5 and
        // becomes 50.
        return static_cast<uint8_t>(std::lround(x + (static_cast<double>(y) - x) * t));
    };
    return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b)};
}

int add_ramp(LayerPicture& picture, Rgb6 from, Rgb6 to, int steps) {
    // Entry 255 marks undrawn pixels, so 254 is the last a ramp may take. From entry 1, fifteen
    // ramps of 16 steps use 1..240; a sixteenth would need 241..256 and throws.
    if (steps < 1 || picture.next_entry + steps > transparent_entry)
        throw std::length_error("palette is full");
    const int first = picture.next_entry;
    for (int s = 0; s < steps; ++s) {
        // A ramp of one step takes `to`, which also avoids dividing by steps - 1 = 0.
        const Rgb6 c = mix(from, to, steps == 1 ? 1.0 : static_cast<double>(s) / (steps - 1));
        if (!key_draws(picture.key, c) || c.r > 63 || c.g > 63 || c.b > 63)
            throw std::invalid_argument("ramp colour fails the layer's key");
        set_raw_palette_entry(picture.image, first + s, c.r, c.g, c.b);
    }
    // Moved on only after every step has passed, so a ramp that throws claims no entries.
    picture.next_entry += steps;
    return first;
}

uint8_t ramp_entry(int first_entry, int steps, int coverage) {
    // Adding 127 rounds to the nearest step: with 16 steps, coverage 128 gives (1920 + 127) / 255
    // = 8, and 255 gives 15, the last one.
    const int step = (std::clamp(coverage, 0, 255) * (steps - 1) + 127) / 255;
    return static_cast<uint8_t>(first_entry + step);
}

// There is no bounds check; callers keep x and y inside the picture.
uint8_t& index_at(LayerPicture& picture, int x, int y) {
    return picture.image.indices[static_cast<size_t>(y) * picture.width + x];
}

namespace {

// The coverage grown by `radius` pixels: each pixel takes the largest value
// within that distance.
Coverage dilate(const Coverage& ink, double radius) {
    Coverage grown = make_coverage(ink.width, ink.height);
    // Rounded up so that a fractional radius misses no pixel. For 1.5 the window is 5 x 5, and the
    // circle test keeps the diagonal neighbours (2 <= 2.25) but not those two columns away (4 >
    // 2.25).
    const int reach = static_cast<int>(std::ceil(radius));
    for (int y = 0; y < ink.height; ++y) {
        for (int x = 0; x < ink.width; ++x) {
            uint8_t best = 0;
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= ink.width || sy >= ink.height) continue;
                    if (dx * dx + dy * dy > radius * radius) continue;
                    best = std::max(best, ink.alpha[static_cast<size_t>(sy) * ink.width + sx]);
                }
            }
            grown.alpha[static_cast<size_t>(y) * ink.width + x] = best;
        }
    }
    return grown;
}

}  // namespace

void paint_outlined_text(LayerPicture& picture, const Coverage& ink, int x0, int y0, double outline,
                         int solid, const std::vector<int>& ramps, int steps,
                         const std::function<double(int x, int y)>& hue) {
    const Coverage grown = dilate(ink, outline);
    for (int y = 0; y < ink.height; ++y) {
        for (int x = 0; x < ink.width; ++x) {
            const size_t i = static_cast<size_t>(y) * ink.width + x;
            const int px = x0 + x, py = y0 + y;
            if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
            // Any ink at all is painted, however faint. A pixel reached only by the grown ink has
            // coverage 0 and so takes the first entry of its ramp, which forms the outline.
            if (grown.alpha[i] < solid && ink.alpha[i] == 0) continue;
            const double h = std::clamp(hue(px, py), 0.0, 1.0);
            // Picks the nearest ramp: with 15 ramps a hue of 0.5 gives index 7. `ramps` must hold
            // at least one, or size() - 1 wraps around.
            const size_t ramp = static_cast<size_t>(std::lround(h * static_cast<double>(ramps.size() - 1)));
            index_at(picture, px, py) = ramp_entry(ramps[ramp], steps, ink.alpha[i]);
        }
    }
}
