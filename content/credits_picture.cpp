// The credits card: a rounded panel with the demo's name and who made the
// code, the graphics and the music, in blues, greens and cyans.
#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "content/content.h"
#include "content/layer_picture.h"

namespace {

// Everything a user might want to change about the credits.
constexpr const char* heading_text = "FIXED POINT";
struct CreditLine {
    const char* role;
    const char* who;
};
constexpr std::array<CreditLine, 3> credit_lines{{
    {"code", "the Fixed Point team"},
    {"graphics", "the Fixed Point team"},
    {"music", "the Fixed Point team"},
}};
constexpr const char* heading_font = "DejaVuSans-Bold.ttf";
constexpr const char* line_font = "DejaVuSansCondensed.ttf";
constexpr const char* role_font = "DejaVuSansCondensed-Bold.ttf";
constexpr int card_width = 256;
constexpr int card_height = 110;
constexpr double corner_radius = 12.0;
constexpr double rim_width = 1.5;     // black edge outside the border
constexpr double border_width = 2.0;  // cyan border inside the rim
constexpr int inner_margin = 12;      // text keeps this far from the card's sides
constexpr int heading_top = 7;
constexpr int heading_height = 20;
constexpr int separator_row = 33;
constexpr int lines_top = 38;
constexpr int line_pitch = 22;
constexpr int role_gap = 8;  // between the right-aligned roles and the names
constexpr int ramp_steps = 16;
constexpr Rgb6 panel_colour{0, 5, 18};
constexpr Rgb6 border_colour{0, 44, 54};
constexpr Rgb6 heading_top_colour{0, 63, 63};
constexpr Rgb6 heading_bottom_colour{0, 36, 63};
constexpr int heading_hues = 4;
constexpr Rgb6 role_colour{0, 58, 30};
constexpr Rgb6 who_colour{0, 50, 63};

// Signed distance from the pixel centre to the card's rounded outline, negative inside.
double card_distance(int x, int y) {
    const double half_w = card_width / 2.0, half_h = card_height / 2.0;
    const double px = std::fabs(x + 0.5 - half_w) - (half_w - corner_radius);
    const double py = std::fabs(y + 0.5 - half_h) - (half_h - corner_radius);
    const double outside = std::hypot(std::max(px, 0.0), std::max(py, 0.0));
    return outside + std::min(std::max(px, py), 0.0) - corner_radius;
}

// Text drawn over the panel, fading from the panel colour into `ramps` at its edges.
void paint_panel_text(LayerPicture& picture, const Coverage& ink, const std::vector<int>& ramps,
                      int rows_per_ramp, int top) {
    for (int y = 0; y < ink.height; ++y) {
        for (int x = 0; x < ink.width; ++x) {
            const uint8_t a = ink.alpha[static_cast<size_t>(y) * ink.width + x];
            if (a == 0) continue;
            const int ramp = std::clamp((y - top) / std::max(rows_per_ramp, 1), 0, int(ramps.size()) - 1);
            index_at(picture, x, y) = ramp_entry(ramps[ramp], ramp_steps, a);
        }
    }
}

// The largest size at which the widest role, the gap and the widest name fit the card.
int fit_line_height(const std::string& role_path, const std::string& who_path, int max_height) {
    for (int px = max_height; px >= 8; --px) {
        OwnedFont role(role_path, px), who(who_path, px);
        int widest_role = 0, widest_who = 0;
        for (const CreditLine& line : credit_lines) {
            widest_role = std::max(widest_role, measure_text(role.font, line.role).advance);
            widest_who = std::max(widest_who, measure_text(who.font, line.who).advance);
        }
        if (widest_role + role_gap + widest_who <= card_width - 2 * inner_margin) return px;
    }
    throw std::runtime_error("the credit lines do not fit the card");
}

}  // namespace

RawImage make_credits_picture(const std::string& font_dir) {
    LayerPicture picture = make_layer_picture(card_width, card_height, LayerKey::red_zero);
    const int border_ramp = add_ramp(picture, border_colour, panel_colour, 8);
    std::vector<int> heading_ramps;
    for (int h = 0; h < heading_hues; ++h)
        heading_ramps.push_back(add_ramp(
            picture, panel_colour,
            mix(heading_top_colour, heading_bottom_colour, h / double(heading_hues - 1)), ramp_steps));
    const std::vector<int> role_ramp{add_ramp(picture, panel_colour, role_colour, ramp_steps)};
    const std::vector<int> who_ramp{add_ramp(picture, panel_colour, who_colour, ramp_steps)};

    // The card: black rim, cyan border fading into the panel, then the panel.
    for (int y = 0; y < card_height; ++y) {
        for (int x = 0; x < card_width; ++x) {
            const double d = -card_distance(x, y);  // depth inside the card
            if (d < 0.0) continue;
            uint8_t& index = index_at(picture, x, y);
            if (d < rim_width) {
                index = 0;
            } else {
                const double into_panel = std::clamp(d - rim_width - border_width + 1.0, 0.0, 1.0);
                index = static_cast<uint8_t>(border_ramp + std::lround(into_panel * 7.0));
            }
        }
    }
    for (int x = inner_margin; x < card_width - inner_margin; ++x)
        index_at(picture, x, separator_row) = border_ramp;

    // The heading, centred.
    const std::string heading_path = font_dir + "/" + heading_font;
    const int heading_px =
        fit_pixel_height(heading_path, heading_text, card_width - 2 * inner_margin, heading_height, 8);
    if (heading_px == 0)
        throw std::runtime_error("the credits heading does not fit (or no font at " + heading_path + ")");
    OwnedFont heading(heading_path, heading_px);
    const TextBox hb = measure_text(heading.font, heading_text);
    Coverage heading_ink = make_coverage(card_width, card_height);
    const int heading_baseline = heading_top + hb.above + (heading_height - hb.above - hb.below) / 2;
    draw_text(heading.font, heading_ink, (card_width - (hb.right - hb.left)) / 2 - hb.left, heading_baseline,
              heading_text);
    paint_panel_text(picture, heading_ink, heading_ramps,
                     (hb.above + hb.below + heading_hues - 1) / heading_hues, heading_baseline - hb.above);

    // The lines: roles right-aligned against the gap, names after it.
    const std::string role_path = font_dir + "/" + role_font, who_path = font_dir + "/" + line_font;
    const int line_px = fit_line_height(role_path, who_path, line_pitch - 6);
    OwnedFont role(role_path, line_px), who(who_path, line_px);
    int widest_role = 0, widest_who = 0;
    for (const CreditLine& line : credit_lines) {
        widest_role = std::max(widest_role, measure_text(role.font, line.role).advance);
        widest_who = std::max(widest_who, measure_text(who.font, line.who).advance);
    }
    const int split = (card_width - (widest_role + role_gap + widest_who)) / 2 + widest_role;
    Coverage role_ink = make_coverage(card_width, card_height),
             who_ink = make_coverage(card_width, card_height);
    for (size_t i = 0; i < credit_lines.size(); ++i) {
        const int baseline =
            lines_top + static_cast<int>(i) * line_pitch + (line_pitch + role.font.ascender) / 2 - 2;
        draw_text(role.font, role_ink, split - measure_text(role.font, credit_lines[i].role).advance,
                  baseline, credit_lines[i].role);
        draw_text(who.font, who_ink, split + role_gap, baseline, credit_lines[i].who);
    }
    paint_panel_text(picture, role_ink, role_ramp, 1, 0);
    paint_panel_text(picture, who_ink, who_ramp, 1, 0);
    return picture.image;
}
