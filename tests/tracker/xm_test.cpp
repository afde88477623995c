// The XM writer: files that libopenmpt plays as written, and the modules it
// refuses. Reading back is read_back_test.cpp.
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
        // Stops here on failure, since the counts checked below mean nothing for a file that did
        // not load.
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

// Each case spoils one thing in a fresh copy of the first test song, so a refusal can only come
// from that change and not from the one before it.
TEST(XmWriter, RefusesWhatXmCannotSay) {
    Module m = xm_test_songs()[0].module;
    std::vector<uint8_t> bytes;
    m.instruments[0].sample_map[5] = 0;  // one note without a sample
    EXPECT_NE(write_xm(m, bytes), "");
    m = xm_test_songs()[0].module;
    // An XM instrument header has room for 12 envelope points, so 13 is the smallest count that
    // cannot be stored.
    m.instruments[0].volume_envelope.points.resize(13, EnvelopePoint{});
    EXPECT_NE(write_xm(m, bytes), "");
    m = xm_test_songs()[0].module;
    // The contents still fit XM here; only the module's format tag differs.
    m.format = Format::it;
    EXPECT_NE(write_xm(m, bytes), "");
}
