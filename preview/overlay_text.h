// The preview's overlay: lines of text set in DejaVu Sans Mono on a dark,
// half-transparent box, as 0xAARRGGBB pixels for the console's overlay.
//
// Contract: open_overlay_font gives false with a reason when the font cannot
// be opened (the preview then runs without an overlay). Threads: the
// caller's. Ownership: the OverlayFont owns its FreeType face.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/typeset.h"

struct OverlayLine {
    std::string text;
    uint32_t colour;  // 0xRRGGBB
};

struct OverlayImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

bool open_overlay_font(Font& font, std::string& error);
OverlayImage draw_overlay(Font& font, const std::vector<OverlayLine>& lines);
