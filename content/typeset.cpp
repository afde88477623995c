// Typesetting with FreeType: glyph loading, kerning and coverage blits.
#include "content/typeset.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <stdexcept>

// Opens a scalable font at one pixel size, turns UTF-8 text into glyphs and either measures their
// ink or blits it as 8-bit coverage. Measuring and drawing share one glyph walk and one rounding
// rule, so a measured box matches what is later drawn with the same font. A Font must be open
// before either is called. The size search opens and closes its own font for each size it tries.
Coverage make_coverage(int width, int height) {
    Coverage canvas;
    canvas.width = width;
    canvas.height = height;
    canvas.alpha.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    return canvas;
}

// Closes whatever the Font held, so it can be reused for another path or size. Each failure fills
// the error and leaves the Font closed.
bool open_font(Font& font, const std::string& path, int pixel_height, std::string& error) {
    close_font(font);
    if (FT_Init_FreeType(&font.library) != 0) {
        font.library = nullptr;
        error = "cannot start FreeType";
        return false;
    }
    if (FT_New_Face(font.library, path.c_str(), 0, &font.face) != 0) {
        // Cleared so that close_font releases the library alone.
        font.face = nullptr;
        close_font(font);
        error = "cannot open the font " + path;
        return false;
    }
    if (FT_Set_Pixel_Sizes(font.face, 0, static_cast<FT_UInt>(pixel_height)) != 0) {
        close_font(font);
        error = "cannot set the font size " + std::to_string(pixel_height);
        return false;
    }
    font.pixel_height = pixel_height;
    // FreeType metrics are in 1/64 pixel; adding 63 before the shift rounds up, so 641 gives 11
    // rows, not 10.
    font.ascender = static_cast<int>((font.face->size->metrics.ascender + 63) >> 6);
    // FreeType's descender is normally negative, so it is negated into a depth below the baseline:
    // -150 gives 3.
    font.descender = static_cast<int>((-font.face->size->metrics.descender + 63) >> 6);
    return true;
}

void close_font(Font& font) {
    // The face goes first because FT_Done_FreeType also destroys the faces of its library. The
    // reset at the end makes a second call harmless.
    if (font.face) FT_Done_Face(font.face);
    if (font.library) FT_Done_FreeType(font.library);
    font = Font{};
}

OwnedFont::OwnedFont(const std::string& path, int pixel_height) {
    std::string error;
    // A throwing constructor runs no destructor, but open_font has already released everything on
    // failure.
    if (!open_font(font, path, pixel_height, error)) throw std::runtime_error(error);
}

OwnedFont::~OwnedFont() { close_font(font); }

// Decodes one UTF-8 sequence and moves pos past it; pos must be below text.size(). The bytes E2 82
// AC give 2, then 130, then 8364 (U+20AC).
uint32_t next_code_point(std::string_view text, size_t& pos) {
    constexpr uint32_t replacement = 0xFFFD;
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(pos++);
    if (lead < 0x80) return lead;
    int extra;
    uint32_t cp;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        return replacement;
    }
    for (int i = 0; i < extra; ++i) {
        // The offending byte is not consumed, so the next call decodes it as a character of its
        // own.
        if (pos >= text.size() || (byte(pos) & 0xC0) != 0x80) return replacement;
        cp = (cp << 6) | (byte(pos++) & 0x3F);
    }
    return cp;
}

namespace {

// Walks the text glyph by glyph; `visit` gets the rendered glyph slot and the
// pen position in 26.6 pixels. Returns the final pen position.
template <typename Visit>
FT_Pos walk_glyphs(Font& font, std::string_view text, Visit visit) {
    FT_Pos pen = 0;
    FT_UInt previous = 0;
    const bool kerning = FT_HAS_KERNING(font.face);
    for (size_t pos = 0; pos < text.size();) {
        const FT_UInt glyph = FT_Get_Char_Index(font.face, next_code_point(text, pos));
        // Index 0 is the missing glyph and also marks the start of the text; neither takes part in
        // kerning.
        if (kerning && previous != 0 && glyph != 0) {
            FT_Vector delta;
            if (FT_Get_Kerning(font.face, previous, glyph, FT_KERNING_DEFAULT, &delta) == 0) pen += delta.x;
        }
        // A glyph that fails to load adds no advance, and previous stays at the last one loaded.
        if (FT_Load_Glyph(font.face, glyph, FT_LOAD_RENDER) != 0) continue;
        visit(font.face->glyph, pen);
        pen += font.face->glyph->advance.x;
        previous = glyph;
    }
    return pen;
}

}  // namespace

namespace {

// Rounds the pen to the nearest pixel (100/64 becomes 2) before adding the bitmap's own offset.
int glyph_left(FT_GlyphSlot slot, FT_Pos pen) {
    return static_cast<int>((pen + 32) >> 6) + slot->bitmap_left;
}

}  // namespace

TextBox measure_text(Font& font, std::string_view text) {
    TextBox box;
    bool inked = false;
    const FT_Pos pen = walk_glyphs(font, text, [&](FT_GlyphSlot slot, FT_Pos at) {
        const FT_Bitmap& bitmap = slot->bitmap;
        // Blanks such as spaces leave the box alone, but the walk still advances past them.
        if (bitmap.width == 0 || bitmap.rows == 0) return;
        const int left = glyph_left(slot, at);
        const int right = left + static_cast<int>(bitmap.width);
        const int above = slot->bitmap_top;
        const int below = static_cast<int>(bitmap.rows) - slot->bitmap_top;
        // Seeding from the first inked glyph keeps the box's initial values out of the min and
        // max, so negative edges survive.
        if (!inked) {
            box.left = left;
            box.right = right;
            box.above = above;
            box.below = below;
            inked = true;
        }
        box.left = std::min(box.left, left);
        box.right = std::max(box.right, right);
        box.above = std::max(box.above, above);
        box.below = std::max(box.below, below);
    });
    box.advance = static_cast<int>((pen + 63) >> 6);
    return box;
}

void draw_text(Font& font, Coverage& canvas, int x, int baseline, std::string_view text) {
    walk_glyphs(font, text, [&](FT_GlyphSlot slot, FT_Pos pen) {
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return;
        const int left = x + glyph_left(slot, pen);
        const int top = baseline - slot->bitmap_top;
        for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
            const int cy = top + row;
            if (cy < 0 || cy >= canvas.height) continue;
            // Rows lie pitch bytes apart, which can differ from the width.
            const unsigned char* src = bitmap.buffer + row * bitmap.pitch;
            for (int col = 0; col < static_cast<int>(bitmap.width); ++col) {
                const int cx = left + col;
                if (cx < 0 || cx >= canvas.width) continue;
                uint8_t& dst = canvas.alpha[static_cast<size_t>(cy) * canvas.width + cx];
                // Keeping the larger value stops overlapping glyphs from erasing each other's
                // edges.
                dst = std::max<uint8_t>(dst, src[col]);
            }
        }
    });
}

int fit_pixel_height(const std::string& path, std::string_view text, int max_width, int max_height,
                     int min_height) {
    // Tries sizes from the tallest down, so the first fit is the largest; 0 means none fitted or
    // the font did not open.
    for (int px = max_height; px >= min_height && px > 0; --px) {
        Font font;
        std::string error;
        if (!open_font(font, path, px, error)) return 0;
        const TextBox box = measure_text(font, text);
        // Ink left of the pen origin widens the text: left -2 and right 100 count as 102.
        const bool fits = box.right - std::min(box.left, 0) <= max_width && box.advance <= max_width &&
                          box.above + box.below <= max_height;
        close_font(font);
        if (fits) return px;
    }
    return 0;
}
