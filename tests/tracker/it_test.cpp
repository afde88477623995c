// The IT writer: files that libopenmpt plays as written, and the modules it
// refuses. Reading back is read_back_test.cpp.
#include <gtest/gtest.h>

#include "tests/support/openmpt_render.h"
#include "tests/support/test_songs.h"
#include "tracker/it_file.h"

using namespace tracker;

TEST(ItWriter, LibopenmptPlaysTheWrittenSongs) {
    for (const TestSong& song : it_test_songs()) {
        SCOPED_TRACE(song.name);
        std::vector<uint8_t> bytes;
        ASSERT_EQ(write_it(song.module, bytes), "");
        OpenmptRender r = openmpt_render(bytes);
        ASSERT_TRUE(r.loaded);
        EXPECT_EQ(r.type, "it");
        EXPECT_EQ(r.patterns, static_cast<int>(song.module.patterns.size()));
        EXPECT_EQ(r.samples, static_cast<int>(song.module.samples.size()));
        for (size_t p = 0; p < song.module.patterns.size(); ++p)
            EXPECT_EQ(r.rows_per_pattern[p], static_cast<int>(song.module.patterns[p].rows.size()));
        for (size_t p = 0; p < song.module.patterns.size(); ++p)
            for (size_t row = 0; row < song.module.patterns[p].rows.size(); ++row)
                for (int c = 0; c < song.module.channels; ++c) {
                    const Cell& cell = song.module.patterns[p].rows[row][c];
                    ASSERT_EQ(r.notes[p][row][c], (std::pair<int, int>(cell.note, cell.instrument)))
                        << p << " " << row;
                }
        EXPECT_TRUE(has_sound(r));
        EXPECT_GT(r.duration, 0.5);
        EXPECT_EQ(r.orders, static_cast<int>(song.module.orders.size()));
    }
}

TEST(ItWriter, RefusesModulesOutsideTheModel) {
    struct Case {
        const char* what;
        void (*spoil)(Module&);
    };
    const Case cases[] = {
        {"no channels", [](Module& m) { m.channels = 0; }},
        {"short row", [](Module& m) { m.patterns[0].rows[3].pop_back(); }},
        {"order past the patterns", [](Module& m) { m.orders.push_back(9); }},
        {"missing sample", [](Module& m) { m.patterns[0].rows[1][0].instrument = 9; }},
        {"loop past the end", [](Module& m) { m.samples[0].loop_end = 99999; }},
        {"8-bit value out of range", [](Module& m) { m.samples[0].pcm[0] = 300; }},
        {"bad volume column", [](Module& m) { m.patterns[0].rows[1][0].volume_command = 'q'; }},
        {"instruments in IT", [](Module& m) { m.instruments.emplace_back(); }},
        {"XM module", [](Module& m) { m.format = Format::xm; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Module m = it_test_songs()[0].module;
        c.spoil(m);
        std::vector<uint8_t> bytes;
        EXPECT_NE(write_it(m, bytes), "");
    }
}
