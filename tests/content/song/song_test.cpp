// The composed song as a player sees it: libopenmpt loads it without a word,
// its orders drive the picture (intro, eight sections, snare on row bit 2),
// it lasts 1.5 to 3 minutes, loops, and plays below full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <libopenmpt/libopenmpt.hpp>
#include <set>
#include <sstream>

#include "content/song/arrange.h"
#include "content/song/instruments.h"
#include "content/song/score.h"
#include "tests/content/song/listen.h"

namespace {

const std::vector<uint8_t>& song() {
    static const std::vector<uint8_t> bytes = composed_song();
    return bytes;
}

std::set<int> samples_in_pattern(openmpt::module& mod, int pattern) {
    std::set<int> used;
    for (int row = 0; row < mod.get_pattern_num_rows(pattern); ++row)
        for (int ch = 0; ch < mod.get_num_channels(); ++ch)
            if (int s = mod.get_pattern_row_channel_command(pattern, row, ch,
                                                            openmpt::module::command_instrument))
                used.insert(s);
    return used;
}

TEST(Song, LoadsSilentlyWithItsOrdersAndDuration) {
    std::ostringstream log;
    openmpt::module mod(song(), log);
    EXPECT_EQ(log.str(), "");
    EXPECT_EQ(mod.get_metadata("type"), "it");
    EXPECT_EQ(mod.get_num_orders(), 9);  // the intro and the eight sections the light follows
    double seconds = mod.get_duration_seconds();
    EXPECT_GE(seconds, 120.0);
    EXPECT_LE(seconds, 180.0);
}

TEST(Song, IntroHasNoDrumsAndOrdersOneToEightAreDistinctSections) {
    openmpt::module mod(song());
    const std::set<int> drums = {song::kick, song::snare, song::closed_hat, song::open_hat, song::crash};
    std::set<int> intro = samples_in_pattern(mod, mod.get_order_pattern(0));
    EXPECT_FALSE(intro.empty());
    for (int s : intro) EXPECT_EQ(drums.count(s), 0u) << "drum sample " << s << " in the intro";

    std::set<std::string> contents;
    for (int order = 1; order <= 8; ++order) {
        int pattern = mod.get_order_pattern(order);
        std::string text;
        for (int row = 0; row < mod.get_pattern_num_rows(pattern); ++row)
            for (int ch = 0; ch < mod.get_num_channels(); ++ch)
                text += mod.format_pattern_row_channel(pattern, row, ch);
        contents.insert(text);
        std::set<int> used = samples_in_pattern(mod, pattern);
        EXPECT_TRUE(used.count(song::kick) && used.count(song::snare)) << "order " << order << " lacks drums";
    }
    EXPECT_EQ(contents.size(), 8u);
}

// The picture moves nearer on rows with bit 2 set; the backbeat must land on
// the first row of those beats, rows 4, 12, 20, ... Quieter strokes may fall
// anywhere; full strokes elsewhere only in the fills and rolls of a section's
// last two bars.
TEST(Song, FullSnareStrokesOnlyOnTheFirstRowOfBeatsWithRowBitTwo) {
    openmpt::module mod(song());
    int backbeats = 0;
    const int level = song::fixed_point_song().mix[song::snare_track].level;
    for (int order = 1; order < mod.get_num_orders(); ++order) {
        const int pattern = mod.get_order_pattern(order);
        const int rows = mod.get_pattern_num_rows(pattern);
        const int section_level = song::fixed_point_song().sections[pattern].level;
        for (int row = 0; row < rows; ++row)
            for (int ch = 0; ch < mod.get_num_channels(); ++ch) {
                if (mod.get_pattern_row_channel_command(pattern, row, ch,
                                                        openmpt::module::command_instrument) != song::snare)
                    continue;
                const int volume =
                    mod.get_pattern_row_channel_command(pattern, row, ch, openmpt::module::command_volume);
                const bool full = volume * 100 >= level * section_level - 50;
                if (row % 8 == 4) {
                    ++backbeats;
                } else if (full) {
                    EXPECT_GE(row, rows - 32) << "order " << order << " row " << row;
                }
            }
    }
    EXPECT_GT(backbeats, 100);
}

// Made in a tracker: instruments with envelopes play it, and it moves with
// the effects trackers use (arpeggio, slides, vibrato, volume slides, snare
// rolls, sample offset) besides the loop's jump.
TEST(Song, IsPlayedByEnvelopedInstrumentsWithTrackerEffects) {
    tracker::Module m;
    ASSERT_EQ(song::arrange(song::fixed_point_song(), m), "");
    ASSERT_EQ(m.instruments.size(), m.samples.size());
    for (int tonal : {song::bass, song::pad, song::pluck, song::lead}) {
        const tracker::Instrument& ins = m.instruments[tonal - 1];
        EXPECT_TRUE(ins.volume_envelope.enabled) << ins.name;
        EXPECT_NE(ins.new_note_action, 0) << ins.name;  // a new note does not cut the old one dead
        EXPECT_GT(ins.fadeout, 0) << ins.name;
    }
    std::set<char> effects;
    for (const tracker::Pattern& p : m.patterns)
        for (const auto& row : p.rows)
            for (const tracker::Cell& c : row)
                if (c.effect) effects.insert(c.effect);
    for (char e : std::string("BDEFGHJOQ")) EXPECT_EQ(effects.count(e), 1u) << e;
}

// Every note that holds (bass, lead and its echoes) is released by its
// section's last row, or struck there just before the next section strikes
// that channel again at once. The pad rings on into the next section, which
// strikes its own chord at once; the pluck dies away by itself.
TEST(Song, NoNoteOutlastsItsSection) {
    tracker::Module m;
    ASSERT_EQ(song::arrange(song::fixed_point_song(), m), "");
    const tracker::Envelope& pluck = m.instruments[song::pluck - 1].volume_envelope;
    EXPECT_TRUE(pluck.enabled && !pluck.sustain && !pluck.loop && pluck.points.back().value == 0);
    const song::Song& demo = song::fixed_point_song();
    for (int o = 0; o < demo.order_count; ++o) {
        const tracker::Pattern& p = m.patterns[m.orders[o]];
        const tracker::Pattern& next =
            m.patterns[m.orders[o + 1 < demo.order_count ? o + 1 : demo.restart_order]];
        for (int ch :
             {song::bass_channel, song::lead_channel, song::echo_channel, song::echo_right_channel}) {
            bool held = false;
            for (const auto& row : p.rows) {
                const uint8_t note = row[ch].note;
                if (note >= 1 && note <= 120) held = true;
                if (note == tracker::note_off || note == tracker::note_cut) held = false;
            }
            const uint8_t last = p.rows.back()[ch].note, first_next = next.rows.front()[ch].note;
            const bool handed_on = last >= 1 && last <= 120 && first_next != tracker::no_note;
            EXPECT_TRUE(!held || handed_on) << "order " << o << " channel " << ch;
        }
    }
}

// One pass: under full scale; a quiet breakdown, a build that rises, the
// chorus loudest; after the last order the song goes on with order 1.
TEST(Song, PlaysBelowFullScaleWithItsDynamicsAndLoopsToOrderOne) {
    Rendering r = render(song());
    EXPECT_EQ(r.log, "");
    EXPECT_TRUE(r.looped);
    EXPECT_EQ(r.came_back_to, 1);
    ASSERT_FALSE(r.left.empty());

    float peak = 0;
    for (size_t i = 0; i < r.left.size(); ++i)
        peak = std::max({peak, std::fabs(r.left[i]), std::fabs(r.right[i])});
    EXPECT_LT(peak, 0.9f);

    // RMS per order and per half of the build, in dB.
    const int orders = *std::max_element(r.order.begin(), r.order.end()) + 1;
    std::vector<double> sum(orders + 2, 0.0);
    std::vector<size_t> count(sum.size(), 0);
    const size_t build_start = std::find(r.order.begin(), r.order.end(), 6) - r.order.begin();
    const size_t build_blocks = std::count(r.order.begin(), r.order.end(), 6);
    for (size_t block = 0; block < r.order.size(); ++block) {
        size_t at = r.order[block];
        if (r.order[block] == 6) at = block < build_start + build_blocks / 2 ? orders : orders + 1;
        for (size_t i = block * 480; i < std::min(r.left.size(), (block + 1) * 480); ++i) {
            sum[at] += r.left[i] * r.left[i] + r.right[i] * r.right[i];
            count[at] += 2;
        }
    }
    std::vector<double> db;
    for (size_t o = 0; o < sum.size(); ++o)
        db.push_back(count[o] ? 10 * std::log10(sum[o] / count[o]) : -200);
    const int breakdown = 5, chorus = 7;
    for (int o = 0; o < orders; ++o) {
        if (o == 6) continue;
        EXPECT_GT(db[o], db[chorus] - 16.0) << "order " << o;  // every part audible
        if (o != chorus) {
            EXPECT_LT(db[o], db[chorus]) << "order " << o << " is louder than the chorus";
        }
        if (o != breakdown && o != 0) {
            EXPECT_GT(db[o], db[breakdown] + 3.0) << "order " << o;
        }
    }
    EXPECT_GT(db[orders + 1], db[orders] + 2.0) << "the build does not rise";
}

}  // namespace
