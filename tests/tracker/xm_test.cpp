// The XM writer and reader: files that libopenmpt plays as written, and a
// model that survives writing and reading back.
#include <gtest/gtest.h>

#include "tests/support/openmpt_render.h"
#include "tests/support/test_songs.h"
#include "tracker/xm_file.h"

using namespace tracker;

TEST(XmWriter, LibopenmptPlaysTheWrittenSongs) {
    for (const TestSong& song : xm_test_songs()) {
        SCOPED_TRACE(song.name);
        std::vector<uint8_t> bytes;
        ASSERT_EQ(write_xm(song.module, bytes), "");
        OpenmptRender r = openmpt_render(bytes);
        ASSERT_TRUE(r.loaded);
        EXPECT_EQ(r.type, "xm");
        EXPECT_EQ(r.orders, static_cast<int>(song.module.orders.size()));
        EXPECT_EQ(r.patterns, static_cast<int>(song.module.patterns.size()));
        EXPECT_EQ(r.instruments, static_cast<int>(song.module.instruments.size()));
        EXPECT_EQ(r.channels, song.module.channels);
        EXPECT_TRUE(has_sound(r));
        EXPECT_GT(r.duration, 0.5);
    }
}

TEST(XmWriter, RefusesWhatXmCannotSay) {
    Module m = xm_test_songs()[0].module;
    std::vector<uint8_t> bytes;
    m.instruments[0].sample_map[5] = 0;  // one note without a sample
    EXPECT_NE(write_xm(m, bytes), "");
    m = xm_test_songs()[0].module;
    m.instruments[0].volume_envelope.points.resize(13, EnvelopePoint{});
    EXPECT_NE(write_xm(m, bytes), "");
    m = xm_test_songs()[0].module;
    m.format = Format::it;
    EXPECT_NE(write_xm(m, bytes), "");
}

TEST(XmReader, ReadsBackWhatTheWriterWrote) {
    for (const TestSong& song : xm_test_songs()) {
        SCOPED_TRACE(song.name);
        std::vector<uint8_t> bytes, again;
        ASSERT_EQ(write_xm(song.module, bytes), "");
        Module m;
        ASSERT_EQ(read_xm(bytes.data(), bytes.size(), m), "");
        EXPECT_EQ(m.channels, song.module.channels);
        EXPECT_EQ(m.orders, song.module.orders);
        EXPECT_EQ(m.samples.size(), song.module.samples.size() + (song.name == "xm_basic" ? 1u : 0u));
        EXPECT_EQ(m.samples[0].pcm, song.module.samples[0].pcm);
        EXPECT_EQ(m.patterns[0].rows, song.module.patterns[0].rows);
        EXPECT_EQ(m.instruments[0].volume_envelope.points.size(),
                  song.module.instruments[0].volume_envelope.points.size());
        ASSERT_EQ(write_xm(m, again), "");
        EXPECT_EQ(again, bytes);
    }
}

TEST(XmReader, RefusesDamagedFilesWithoutReadingPastThem) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(write_xm(xm_test_songs()[1].module, bytes), "");
    Module m;
    for (size_t n = 0; n < bytes.size(); n += 7) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + n);
        EXPECT_NE(read_xm(cut.data(), cut.size(), m), "") << n;
    }
    std::vector<uint8_t> wild = bytes;
    for (size_t i = 0x40; i < wild.size(); i += 11) wild[i] ^= 0x5A;
    read_xm(wild.data(), wild.size(), m);
}
