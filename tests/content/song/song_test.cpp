// The composed song as a player sees it: libopenmpt loads it without a word,
// its orders drive the picture (intro, eight sections, snare on row bit 2),
// it lasts 1.5 to 3 minutes, loops, and plays below full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <libopenmpt/libopenmpt.hpp>
#include <set>
#include <sstream>

#include "content/song/instruments.h"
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
    EXPECT_GE(mod.get_num_orders(), 12);
    double seconds = mod.get_duration_seconds();
    EXPECT_GE(seconds, 90.0);
    EXPECT_LE(seconds, 180.0);
}

TEST(Song, IntroHasNoDrumsAndOrdersOneToEightAreDistinctSections) {
    openmpt::module mod(song());
    const std::set<int> drums = {music::kick, music::snare, music::closed_hat, music::open_hat, music::crash};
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
        EXPECT_TRUE(used.count(music::kick) && used.count(music::snare))
            << "order " << order << " lacks drums";
    }
    EXPECT_EQ(contents.size(), 8u);
}

// The picture moves nearer on rows with bit 2 set; the snare must land on the
// first row of those beats, rows 4, 12, 20, ..., and nowhere else.
TEST(Song, SnareHitsOnlyTheFirstRowOfBeatsWithRowBitTwo) {
    openmpt::module mod(song());
    int hits = 0;
    for (int order = 0; order < mod.get_num_orders(); ++order) {
        int pattern = mod.get_order_pattern(order);
        for (int row = 0; row < mod.get_pattern_num_rows(pattern); ++row)
            for (int ch = 0; ch < mod.get_num_channels(); ++ch)
                if (mod.get_pattern_row_channel_command(
                        pattern, row, ch, openmpt::module::command_instrument) == music::snare) {
                    EXPECT_EQ(row % 8, 4) << "order " << order << " row " << row;
                    ++hits;
                }
    }
    EXPECT_GT(hits, 100);
}

TEST(Song, PlaysBelowFullScaleWithBalancedSectionsAndLoops) {
    Rendering r = render(song());
    EXPECT_EQ(r.log, "");
    EXPECT_TRUE(r.looped);
    ASSERT_FALSE(r.left.empty());

    float peak = 0;
    for (size_t i = 0; i < r.left.size(); ++i)
        peak = std::max({peak, std::fabs(r.left[i]), std::fabs(r.right[i])});
    EXPECT_LT(peak, 0.9f);

    // RMS per order, in dB: every section audible, none far from the loudest.
    std::vector<double> sum(*std::max_element(r.order.begin(), r.order.end()) + 1, 0.0);
    std::vector<size_t> count(sum.size(), 0);
    for (size_t block = 0; block < r.order.size(); ++block) {
        for (size_t i = block * 480; i < std::min(r.left.size(), (block + 1) * 480); ++i) {
            sum[r.order[block]] += r.left[i] * r.left[i] + r.right[i] * r.right[i];
            count[r.order[block]] += 2;
        }
    }
    std::vector<double> db;
    for (size_t o = 0; o < sum.size(); ++o) db.push_back(10 * std::log10(sum[o] / count[o]));
    double loudest = *std::max_element(db.begin(), db.end());
    for (size_t o = 0; o < db.size(); ++o) {
        EXPECT_GT(db[o], loudest - (o == 0 ? 12.0 : 6.0)) << "order " << o;  // the intro may be a swell
        EXPECT_LT(db[o], -12.0) << "order " << o;
    }
}

}  // namespace
