// Typesetting with FreeType: anti-aliased text into an 8-bit coverage canvas.
//
// Contract: a Font is opened at one pixel height and closed with close_font
// (or owned by an OwnedFont);
// it owns its FreeType library instance, so fonts are independent of one
// another. Text is UTF-8; a byte sequence that is not valid UTF-8 is drawn as
// U+FFFD. Drawing combines coverage by maximum and clips to the canvas.
// Errors: open_font returns false and fills `error` when the file cannot be
// opened as a font or the size cannot be set. Threads: one thread per Font.
// Output depends only on the font file and the FreeType version, so a given
// machine renders the same bytes on every run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

struct Font {
    FT_LibraryRec_* library = nullptr;
    FT_FaceRec_* face = nullptr;
    int pixel_height = 0;
    int ascender = 0;   // pixels above the baseline
    int descender = 0;  // pixels below the baseline (positive)
};

struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;  // width * height, row after row, 0 = empty, 255 = full
};

Coverage make_coverage(int width, int height);

bool open_font(Font& font, const std::string& path, int pixel_height, std::string& error);
void close_font(Font& font);

// A Font that its scope owns: opened by the constructor (which throws
// std::runtime_error with open_font's error), closed by the destructor on
// every way out, a later open that throws included.
struct OwnedFont {
    Font font;
    OwnedFont(const std::string& path, int pixel_height);
    ~OwnedFont();
    OwnedFont(const OwnedFont&) = delete;
    OwnedFont& operator=(const OwnedFont&) = delete;
};

// Where the text's ink lies relative to the pen start on the baseline.
struct TextBox {
    int advance = 0;  // pen travel in pixels, kerning included
    int left = 0;     // first inked column (may be negative)
    int right = 0;    // one past the last inked column
    int above = 0;    // inked rows above the baseline
    int below = 0;    // inked rows below the baseline
};

TextBox measure_text(Font& font, std::string_view text);

// Draws the text with its pen starting at column x on the baseline row.
void draw_text(Font& font, Coverage& canvas, int x, int baseline, std::string_view text);

// The largest pixel height from max_height down to min_height at which the
// text's ink fits max_width by max_height (and its advance max_width); 0 when
// none fits or the font cannot be opened.
int fit_pixel_height(const std::string& path, std::string_view text, int max_width, int max_height,
                     int min_height);

// Decodes one UTF-8 code point at text[pos] and moves pos past it.
uint32_t next_code_point(std::string_view text, size_t& pos);
