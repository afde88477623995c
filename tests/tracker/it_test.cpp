// The IT writer and reader: files that libopenmpt plays as written, and a
// model that survives writing and reading back.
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

TEST(ItReader, ReadsBackWhatTheWriterWrote) {
    for (const TestSong& song : it_test_songs()) {
        SCOPED_TRACE(song.name);
        std::vector<uint8_t> bytes, again;
        ASSERT_EQ(write_it(song.module, bytes), "");
        Module m;
        ASSERT_EQ(read_it(bytes.data(), bytes.size(), m), "");
        EXPECT_EQ(m.channels, song.module.channels);
        EXPECT_EQ(m.orders, song.module.orders);
        EXPECT_EQ(m.message, song.module.message);
        EXPECT_EQ(m.samples[0].pcm, song.module.samples[0].pcm);
        EXPECT_EQ(m.patterns[0].rows, song.module.patterns[0].rows);
        ASSERT_EQ(write_it(m, again), "");
        EXPECT_EQ(again, bytes);
    }
}

TEST(ItReader, RefusesDamagedFilesWithoutReadingPastThem) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(write_it(it_test_songs()[1].module, bytes), "");
    Module m;
    for (size_t n = 0; n < bytes.size(); n += 7) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + n);  // exact size, so ASan sees overreads
        EXPECT_NE(read_it(cut.data(), cut.size(), m), "") << n;
    }
    std::vector<uint8_t> wild = bytes;
    for (size_t i = 0x20; i < wild.size(); i += 13) wild[i] ^= 0xA5;
    read_it(wild.data(), wild.size(), m);  // any result, but no fault
}
