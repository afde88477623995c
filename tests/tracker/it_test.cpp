// The IT writer: files that libopenmpt plays as written, and the modules it
// refuses. Reading back is read_back_test.cpp.
#include <gtest/gtest.h>

#include "tests/support/openmpt_render.h"
#include "tests/support/test_songs.h"
#include "tracker/it_file.h"

using namespace tracker;

// Checks write_it from both sides: good songs must come back from libopenmpt with the same
// structure and cells, and spoiled ones must be turned down. write_it reports through its returned
// string, where empty means success, and both tests rest on that. The refusal test takes its
// modules from the same songs the first test proves playable, so the one change made to them is
// what gets refused.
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
                    // Empty cells are compared too, and notes need no shift because both sides
                    // number them alike. The pair leaves out the volume column and the effect.
                    ASSERT_EQ(r.notes[p][row][c], (std::pair<int, int>(cell.note, cell.instrument)))
                        << p << " " << row;
                }
        // A file can load with the right structure and still play silence, which the checks above
        // would not notice.
        EXPECT_TRUE(has_sound(r));
        EXPECT_GT(r.duration, 0.5);
        EXPECT_EQ(r.orders, static_cast<int>(song.module.orders.size()));
    }
}

TEST(ItWriter, RefusesModulesOutsideTheModel) {
    struct Case {
        const char* what;
        int song;  // it_test_songs(): 0 sample mode, 3 instrument mode
        // The lambdas capture nothing, which is what lets them convert to this plain function
        // pointer.
        void (*spoil)(Module&);
    };
    // Values are chosen to fall outside a limit: 300 does not fit the -128 to 127 of an 8-bit
    // sample, and 40 is beyond the 32 steps either way of an IT pitch envelope. Appending an
    // instrument to song 0, which is in sample mode, leaves its cells pointing into a list of one.
    const Case cases[] = {
        {"no channels", 0, [](Module& m) { m.channels = 0; }},
        {"short row", 0, [](Module& m) { m.patterns[0].rows[3].pop_back(); }},
        {"order past the patterns", 0, [](Module& m) { m.orders.push_back(9); }},
        {"missing sample", 0, [](Module& m) { m.patterns[0].rows[1][0].instrument = 9; }},
        {"loop past the end", 0, [](Module& m) { m.samples[0].loop_end = 99999; }},
        {"8-bit value out of range", 0, [](Module& m) { m.samples[0].pcm[0] = 300; }},
        {"bad volume column", 0, [](Module& m) { m.patterns[0].rows[1][0].volume_command = 'q'; }},
        {"XM module", 0, [](Module& m) { m.format = Format::xm; }},
        {"cell naming a missing instrument", 0, [](Module& m) { m.instruments.emplace_back(); }},
        {"keyboard naming a missing sample", 3, [](Module& m) { m.instruments[0].keyboard[60].sample = 9; }},
        {"envelope not starting at tick 0", 3,
         [](Module& m) { m.instruments[0].volume_envelope.points[0].tick = 2; }},
        {"pitch envelope value out of range", 3,
         [](Module& m) { m.instruments[1].pitch_envelope.points[0].value = 40; }},
        {"sustain loop past the envelope", 3,
         [](Module& m) { m.instruments[0].volume_envelope.sustain_end = 9; }},
        {"new-note action out of range", 3, [](Module& m) { m.instruments[2].new_note_action = 4; }},
        {"filter on the volume envelope", 3,
         [](Module& m) { m.instruments[0].volume_envelope.filter = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The songs are built anew and copied for each case, so one case's damage never reaches
        // the next.
        Module m = it_test_songs()[c.song].module;
        c.spoil(m);
        std::vector<uint8_t> bytes;
        EXPECT_NE(write_it(m, bytes), "");
    }
}
