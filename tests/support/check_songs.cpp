// The stand-in song cut and jumped as each kind asks.
#include "tests/support/check_songs.h"

#include "tests/support/placeholder_music.h"
#include "tracker/it_file.h"

namespace {

void jump_at_end(tracker::Module& m, uint8_t order) {
    tracker::Cell& c = m.patterns.back().rows.back()[0];
    c.effect = 'B';
    c.param = order;
}

}  // namespace

std::vector<uint8_t> check_song(const std::string& kind) {
    tracker::Module m;
    if (kind == "good") {
        m = make_placeholder_music(4, check_song_rows);
        jump_at_end(m, 1);
    } else if (kind == "order-zero") {
        m = make_placeholder_music(1, check_song_rows);
    } else if (kind == "twelve-orders") {
        m = make_placeholder_music(12, check_song_rows);
        jump_at_end(m, 1);
    } else if (kind == "loops-to-zero") {
        m = make_placeholder_music(4, check_song_rows);
        jump_at_end(m, 0);
    } else if (kind == "long") {
        m = make_placeholder_music(2, 125);
        // A row lasts 2.5 * 31 / 32 = 2.42 seconds, so 250 rows take about 605.
        m.initial_speed = 31;
        m.initial_tempo = 32;
        jump_at_end(m, 1);
    } else {
        return {};
    }
    std::vector<uint8_t> bytes;
    // A refused module ends as an empty vector, just like an unknown kind.
    if (!tracker::write_it(m, bytes).empty()) bytes.clear();
    return bytes;
}
