// The scroller, title and credits layers: keyed copies clipped to the frame.
#include "frame/layers.h"

#include <algorithm>

#include "render/fixed_point.h"
#include "render/wrap.h"

namespace {

// Written as a select with an unconditional store so that it vectorises.
inline void copy_keyed(uint32_t* dst, const uint32_t* src, int32_t count, uint32_t key) {
    // The key is a bit mask: a source pixel with any key bit set is transparent, and the old frame
    // pixel is stored back. A count of zero copies nothing, as for a scroller row that does not
    // cross the wrap.
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t p = src[i];
        dst[i] = (p & key) != 0 ? dst[i] : p;
    }
}

inline void put_keyed(uint32_t* frame, int32_t x, int32_t y, uint32_t p, uint32_t key) {
    if (x < 0 || x >= frame_width || y < 0 || y >= frame_height) return;
    if ((p & key) == 0) frame[frame_width * y + x] = p;
}

void draw_scroller_reference(uint32_t* frame, const uint32_t* scroller, int32_t layer_tick) {
    for (int32_t j = 0; j < scroller_height; ++j) {
        for (int32_t k = 0; k < frame_width; ++k) {
            const int32_t s = wrap::sub(wrap::add(k, layer_tick), 320);
            if (s <= 0) continue;
            put_keyed(frame, k, j, scroller[scroller_width * j + s % scroller_width], scroller_key);
        }
    }
}

// Source column s = k + layer_tick - 320 for frame column k; only s > 0 is
// drawn, and a row's 320 columns cross the strip's wrap at most once.
void draw_scroller(uint32_t* frame, const uint32_t* scroller, int32_t layer_tick) {
    if (layer_tick > INT32_MAX - frame_width || layer_tick < INT32_MIN + frame_width) {
        draw_scroller_reference(frame, scroller, layer_tick);  // s itself wraps there
        return;
    }
    // The first column with s > 0. At layer_tick 100 it is 221, where s = 221 + 100 - 320 = 1, so
    // 99 columns are drawn; at layer_tick 1 it is 320 and nothing is.
    const int32_t first = std::max(0, 321 - layer_tick);
    if (first >= frame_width) return;
    const int32_t count = frame_width - first;
    const int32_t column = (first + layer_tick - 320) % scroller_width;
    // The part up to the end of the strip's row; the rest restarts at strip column 0. With column
    // 10 short of the end, 10 pixels come first and count - 10 follow.
    const int32_t before_wrap = std::min(count, scroller_width - column);
    for (int32_t j = 0; j < scroller_height; ++j) {
        uint32_t* row = frame + frame_width * j + first;
        const uint32_t* strip = scroller + scroller_width * j;
        copy_keyed(row, strip + column, before_wrap, scroller_key);
        copy_keyed(row + before_wrap, strip, count - before_wrap, scroller_key);
    }
}

void draw_title_reference(uint32_t* frame, const uint32_t* title, int32_t layer_tick) {
    const TitlePlace place = title_place(layer_tick);
    for (int32_t j = 0; j < title_height; ++j) {
        for (int32_t k = 0; k < title_width; ++k) {
            const uint32_t p = title[title_frame_pixels * place.frame + title_width * j + k];
            put_keyed(frame, place.centre_x - 128 + k, place.centre_y - 25 + j, p, title_key);
        }
    }
}

void draw_title(uint32_t* frame, const uint32_t* title, int32_t layer_tick) {
    const TitlePlace place = title_place(layer_tick);
    const int32_t left = place.centre_x - 128;
    const int32_t top = place.centre_y - 25;
    // The image columns k0 to k1 and rows j0 to j1 are those inside the frame. With left = -10, k0
    // is 10 and copying starts at frame column 0.
    const int32_t k0 = std::max(0, -left), k1 = std::min(title_width, frame_width - left);
    const int32_t j0 = std::max(0, -top), j1 = std::min(title_height, frame_height - top);
    if (k0 >= k1) return;
    const uint32_t* source = title + title_frame_pixels * place.frame;
    for (int32_t j = j0; j < j1; ++j)
        copy_keyed(frame + frame_width * (top + j) + left + k0, source + title_width * j + k0, k1 - k0,
                   title_key);
}

void draw_credits_reference(uint32_t* frame, const uint32_t* credits, int32_t tick) {
    for (int32_t j = 0; j < credits_height; ++j) {
        for (int32_t k = 0; k < credits_width; ++k) {
            put_keyed(frame, wrap::add(wrap::sub(tick, 268), k), credits_top + j,
                      credits[credits_width * j + k], credits_key);
        }
    }
}

// Clipped in 64 bits: where tick - 268 wraps, every column lands outside the
// frame in 32 bits as well.
void draw_credits(uint32_t* frame, const uint32_t* credits, int32_t tick) {
    // The credits move right one pixel per tick. At tick 200 left is -68 and k0 is 68; from tick
    // 588 left is 320 or more, k1 is no longer above 0 and nothing is drawn.
    const int64_t left = static_cast<int64_t>(tick) - 268;
    const int64_t k0 = std::max<int64_t>(0, -left), k1 = std::min<int64_t>(credits_width, frame_width - left);
    if (k0 >= k1) return;
    // Rows are not clipped: the image must fit the frame from credits_top down.
    for (int32_t j = 0; j < credits_height; ++j) {
        copy_keyed(frame + frame_width * (credits_top + j) + (left + k0), credits + credits_width * j + k0,
                   static_cast<int32_t>(k1 - k0), credits_key);
    }
}

}  // namespace

// The shifts set the swing: with sine and cosine in the range animate_scene notes, centre_x runs
// from 32 to 287 and centre_y from 136 to 263. The title can therefore hang over the left and
// bottom edges, and draw_title has to clip it.
TitlePlace title_place(int32_t layer_tick) {
    TitlePlace place;
    place.centre_x = 160 + wrap::sar(sine(wrap::mul(6, layer_tick)), 9);
    place.centre_y = 200 + wrap::sar(cosine(wrap::mul(4, layer_tick)), 10);
    // Floored so that a negative layer_tick (a tool's clocks, a timer that
    // wrapped) still picks one of the three frames instead of reading before
    // the image.
    place.frame = wrap::sar(layer_tick, 8) % 3;
    // The remainder keeps the sign: layer_tick -1 shifts to -1, leaves -1 and becomes frame 2.
    // Each frame lasts 256 ticks, so 800 shifts to 3 and gives frame 0.
    if (place.frame < 0) place.frame += 3;
    return place;
}

// Later layers cover earlier ones: the title lies over the scroller and the credits over both. The
// credits follow tick, not layer_tick, so they run even before the music leaves its first order.
void draw_layers(uint32_t* frame, const uint32_t* title, const uint32_t* scroller, const uint32_t* credits,
                 int32_t tick, int32_t music_start_tick, int32_t layer_tick) {
    if (music_start_tick != 0) {
        draw_scroller(frame, scroller, layer_tick);
        draw_title(frame, title, layer_tick);
    }
    draw_credits(frame, credits, tick);
}

void draw_layers_reference(uint32_t* frame, const uint32_t* title, const uint32_t* scroller,
                           const uint32_t* credits, int32_t tick, int32_t music_start_tick,
                           int32_t layer_tick) {
    if (music_start_tick != 0) {
        draw_scroller_reference(frame, scroller, layer_tick);
        draw_title_reference(frame, title, layer_tick);
    }
    draw_credits_reference(frame, credits, tick);
}
