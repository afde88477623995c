// Setting the overlay's lines: measured, drawn as coverage, coloured over a
// box that keeps them readable on any frame.
#include "preview/overlay_text.h"

#include <algorithm>

#include "content/content.h"

namespace {

// Sizes one image to the widest line and the number of lines, then draws each line into a coverage
// strip of its own and blends that strip in below the one before. The Font that open_overlay_font
// fills is handed back in to draw_overlay, which keeps nothing between calls.
constexpr int text_pixels = 14;
constexpr int padding = 6;
constexpr uint32_t box_alpha = 0xb0;

}  // namespace

bool open_overlay_font(Font& font, std::string& error) {
    return open_font(font, default_font_dir() + "/DejaVuSansMono.ttf", text_pixels, error);
}

OverlayImage draw_overlay(Font& font, const std::vector<OverlayLine>& lines) {
    const int line_height = font.ascender + font.descender + 2;
    int width = 0;
    for (const OverlayLine& l : lines) width = std::max(width, measure_text(font, l.text).advance);
    OverlayImage image;
    image.width = width + 2 * padding;
    image.height = line_height * static_cast<int>(lines.size()) + 2 * padding;
    // Starts as black at the box's alpha, so pixels without text need no further write.
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, box_alpha << 24);
    for (size_t i = 0; i < lines.size(); ++i) {
        Coverage canvas = make_coverage(image.width, line_height);
        draw_text(font, canvas, padding, font.ascender + 1, lines[i].text);
        const int top = padding + static_cast<int>(i) * line_height;
        for (int y = 0; y < line_height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const uint32_t a = canvas.alpha[static_cast<size_t>(y) * image.width + x];
                if (a == 0) continue;
                // The text's colour at its coverage over the box's black.
                uint32_t rgb = 0;
                for (int shift = 0; shift <= 16; shift += 8)
                    rgb |= (((lines[i].colour >> shift) & 0xff) * a / 255) << shift;
                // Coverage lifts the alpha from the box's 176 towards 255: a = 128 gives 176 + 79
                // * 128 / 255 = 215, while white text there becomes 0x808080.
                const uint32_t alpha = box_alpha + (255 - box_alpha) * a / 255;
                image.pixels[static_cast<size_t>(top + y) * image.width + x] = alpha << 24 | rgb;
            }
        }
    }
    return image;
}
