// Builds the stand-in music: a few short patterns of a square wave.
#include "tests/support/placeholder_music.h"

#include "tracker/it_file.h"

// Builds the module in memory: one looped sample, then for each order a pattern of its own with
// the same index. The check songs count on that pairing when they put a jump in the last pattern.
tracker::Module make_placeholder_music(int orders, int rows) {
    tracker::Module m;
    m.format = tracker::Format::it;
    m.name = "Fixed Point placeholder";
    m.channels = 1;
    m.initial_speed = 3;
    m.initial_tempo = 125;
    tracker::Sample square;
    square.name = "square";
    square.sixteen_bit = true;
    // One cycle is 32 high and 32 low values, and the loop spans all 64, so a note holds without a
    // gap.
    for (int i = 0; i < 64; ++i) square.pcm.push_back(i < 32 ? 6000 : -6000);
    square.loop = true;
    square.loop_start = 0;
    square.loop_end = 64;
    square.c5_speed = 8363 * 8;
    m.samples.push_back(square);
    for (int p = 0; p < orders; ++p) {
        tracker::Pattern pattern = tracker::empty_pattern(rows, m.channels);
        for (int r = 0; r < rows; r += 4) {
            tracker::Cell& c = pattern.rows[r][0];
            // Notes stay within 49 to 72: pattern 1, row 8 gives 49 + (3 + 10) % 24 = 62.
            c.note = static_cast<uint8_t>(49 + (p * 3 + r / 4 * 5) % 24);  // around C-4
            c.instrument = 1;
        }
        m.patterns.push_back(pattern);
        m.orders.push_back(static_cast<uint16_t>(p));
    }
    return m;
}

std::vector<uint8_t> placeholder_music_image(int orders, int rows) {
    std::vector<uint8_t> bytes;
    if (!tracker::write_it(make_placeholder_music(orders, rows), bytes).empty()) bytes.clear();
    return bytes;
}
