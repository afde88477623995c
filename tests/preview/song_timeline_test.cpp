// The song's own timeline on a song of known timing (60 ms rows, 16 rows an
// order, the last row jumping back to order 1): row times, the latch, the way
// on after the pass, the clocks after a jump, and stepping by rows and orders.
#include <gtest/gtest.h>

#include "platform/audio/mixer.h"
#include "preview/song_timeline.h"
#include "tests/support/check_songs.h"

namespace {

SongTimeline good_song() {
    const std::vector<uint8_t> bytes = check_song("good");
    SongTimeline t;
    std::string error;
    EXPECT_TRUE(read_song_timeline(bytes.data(), bytes.size(), t, error)) << error;
    return t;
}

TEST(SongTimeline, RowsLatchAndLoopFollowTheSong) {
    const SongTimeline t = good_song();
    ASSERT_EQ(t.orders.size(), 4u);
    EXPECT_EQ(t.rows.size(), 4u * check_song_rows);
    EXPECT_NEAR(t.orders[2].start_seconds, 32 * 0.06, 1e-9);
    EXPECT_NEAR(t.leave_seconds, 16 * 0.06, 1e-9);
    EXPECT_NEAR(t.pass_seconds, 64 * 0.06, 1e-9);
    EXPECT_EQ(t.loop_order, 1);
    EXPECT_EQ(t.loop_row, 0);
}

TEST(SongTimeline, ClocksAfterAJumpAreAnUninterruptedRunsClocks) {
    const SongTimeline t = good_song();
    // Before the latch: no start tick; after it: the tick order 0 ended at.
    FrameClocks c = clocks_at_song_time(t, 0.5, audio::pack_position(0, 8));
    EXPECT_EQ(c.tick, 35);
    EXPECT_EQ(c.music_start_tick, 0);
    EXPECT_EQ(c.layer_tick, 35);
    c = clocks_at_song_time(t, 2.0, audio::pack_position(2, 1));
    EXPECT_EQ(c.tick, 140);
    EXPECT_EQ(c.music_start_tick, 67);  // 0.96 s
    EXPECT_EQ(c.layer_tick, 73);
    EXPECT_EQ(c.music_position, audio::pack_position(2, 1));
    SongTimeline never = t;
    never.leave_seconds = -1;
    EXPECT_EQ(clocks_at_song_time(never, 100.0, 0).music_start_tick, 0);
}

TEST(SongTimeline, StepsWalkTheOrdersAndStopAtTheEnds) {
    const SongTimeline t = good_song();
    struct Step {
        int32_t order, row, rows, want_order, want_row;
    } steps[] = {
        {0, 0, 16, 1, 0},  {0, 8, 16, 1, 8}, {1, 8, -16, 0, 8}, {0, 4, -16, 0, 0},
        {3, 8, 16, 3, 15}, {1, 0, 40, 3, 8}, {2, 0, -33, 0, 0},
    };
    for (const Step& s : steps) {
        int32_t order = s.order, row = s.row;
        step_rows(t, order, row, s.rows);
        EXPECT_EQ(order, s.want_order) << s.order << ":" << s.row << " by " << s.rows;
        EXPECT_EQ(row, s.want_row) << s.order << ":" << s.row << " by " << s.rows;
    }
    EXPECT_EQ(step_order(t, 0, -1), 0);
    EXPECT_EQ(step_order(t, 0, 1), 1);
    EXPECT_EQ(step_order(t, 3, 1), 3);
}

TEST(SongTimeline, RefusesWhatIsNotAModule) {
    const char text[] = "not a song at all";
    SongTimeline t;
    std::string error;
    EXPECT_FALSE(read_song_timeline(text, sizeof text, t, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
