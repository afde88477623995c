// The IT, XM, MOD and S3M writers, one table over the formats: files that
// libopenmpt plays as written, and the modules each refuses. Reading back is
// read_back_test.cpp.
#include <gtest/gtest.h>

#include "tests/support/openmpt_render.h"
#include "tests/support/test_songs.h"
#include "tracker/it_file.h"
#include "tracker/mod_file.h"
#include "tracker/s3m_file.h"
#include "tracker/xm_file.h"

using namespace tracker;

namespace {

// Lets one test body serve four formats by putting what differs, the type name, the song list and
// the write function, into a table of function pointers. The first test writes each song, has
// libopenmpt load and render it and compares the result with the module in memory. The second has
// its own table, in which a case names the song to take, the damage to do and the writer that must
// refuse it. The writers share one convention: an empty string means success, anything else is the
// problem.
struct Writer {
    const char* type;  // libopenmpt's name for the format
    std::vector<TestSong> (*songs)();
    std::string (*write)(const Module&, std::vector<uint8_t>&);
};

// The songs and the writer in a row must belong to the same format, as the writers refuse a module
// marked as another. The type's first letter also decides the octave shift below, where only a
// name starting with 'i' goes unshifted.
const Writer writers[] = {
    {"it", it_test_songs, write_it},
    {"xm", xm_test_songs, write_xm},
    {"mod", mod_test_songs, write_mod},
    {"s3m", s3m_test_songs, write_s3m},
};

TEST(ModuleWriters, LibopenmptPlaysTheWrittenSongs) {
    for (const Writer& w : writers) {
        for (const TestSong& song : w.songs()) {
            SCOPED_TRACE(song.name);
            const Module& m = song.module;
            std::vector<uint8_t> bytes;
            ASSERT_EQ(w.write(m, bytes), "");
            OpenmptRender r = openmpt_render(bytes);
            ASSERT_TRUE(r.loaded);
            EXPECT_EQ(r.type, w.type);
            EXPECT_EQ(r.channels, m.channels);
            EXPECT_EQ(r.patterns, static_cast<int>(m.patterns.size()));
            // A module that plays samples directly has an empty instrument list, and libopenmpt
            // must then report 0 instruments too.
            EXPECT_EQ(r.instruments, static_cast<int>(m.instruments.size()));
            for (size_t p = 0; p < m.patterns.size(); ++p) {
                EXPECT_EQ(r.rows_per_pattern[p], static_cast<int>(m.patterns[p].rows.size()));
                for (size_t row = 0; row < m.patterns[p].rows.size(); ++row)
                    for (int c = 0; c < m.channels; ++c) {
                        const Cell& cell = m.patterns[p].rows[row][c];
                        // libopenmpt numbers notes from IT's C-0; the other formats start an octave up
                        int note = cell.note == 0 || cell.note >= note_fade
                                       ? -1
                                       : cell.note + (w.type[0] == 'i' ? 0 : 12);
                        // Skipping these cells means that an instrument number without a note is
                        // not compared either.
                        if (note >= 0) {
                            ASSERT_EQ(r.notes[p][row][c], (std::pair<int, int>(note, cell.instrument)))
                                << p << " " << row << " " << c;
                        }
                    }
            }
            // The checks above look only at structure, so a file whose samples were lost could
            // pass them. Sound and a length above half a second show that it really plays.
            EXPECT_TRUE(has_sound(r));
            EXPECT_GT(r.duration, 0.5);
        }
    }
}

TEST(ModuleWriters, RefuseModulesOutsideTheModel) {
    // Unlike the writers table, a case names its writer itself, so a song can be relabelled as
    // another format and still go to the writer that should notice.
    struct Case {
        const char* what;
        std::vector<TestSong> (*songs)();
        // An index into the list that songs returns; it must exist there, as it is used unchecked.
        // The instrument and envelope cases for IT take song 3, which has instruments to spoil.
        int song;
        std::string (*write)(const Module&, std::vector<uint8_t>&);
        // Changes one thing in a module that the first test shows to be writable, so the refusal
        // can only come from that change.
        void (*spoil)(Module&);
    };
    // Many values sit just past a format's limit. XM envelopes hold at most 12 points, so 13 is
    // one too many. MOD patterns have 64 rows, its effects are a single hex digit, and its sample
    // lengths and loops count two-byte words, which rules out an odd length or a loop start of
    // 501. A stereo sample stores two values a frame, so dropping one leaves half a frame.
    const Case cases[] = {
        {"no channels", it_test_songs, 0, write_it, [](Module& m) { m.channels = 0; }},
        {"short row", it_test_songs, 0, write_it, [](Module& m) { m.patterns[0].rows[3].pop_back(); }},
        {"order past the patterns", it_test_songs, 0, write_it, [](Module& m) { m.orders.push_back(9); }},
        {"missing sample", it_test_songs, 0, write_it,
         [](Module& m) { m.patterns[0].rows[1][0].instrument = 9; }},
        {"loop past the end", it_test_songs, 0, write_it, [](Module& m) { m.samples[0].loop_end = 99999; }},
        {"8-bit value out of range", it_test_songs, 0, write_it,
         [](Module& m) { m.samples[0].pcm[0] = 300; }},
        {"bad volume column", it_test_songs, 0, write_it,
         [](Module& m) { m.patterns[0].rows[1][0].volume_command = 'q'; }},
        {"XM module as IT", it_test_songs, 0, write_it, [](Module& m) { m.format = Format::xm; }},
        {"cell naming a missing instrument", it_test_songs, 0, write_it,
         [](Module& m) { m.instruments.emplace_back(); }},
        {"keyboard naming a missing sample", it_test_songs, 3, write_it,
         [](Module& m) { m.instruments[0].keyboard[60].sample = 9; }},
        {"envelope not starting at tick 0", it_test_songs, 3, write_it,
         [](Module& m) { m.instruments[0].volume_envelope.points[0].tick = 2; }},
        {"pitch envelope value out of range", it_test_songs, 3, write_it,
         [](Module& m) { m.instruments[1].pitch_envelope.points[0].value = 40; }},
        {"sustain loop past the envelope", it_test_songs, 3, write_it,
         [](Module& m) { m.instruments[0].volume_envelope.sustain_end = 9; }},
        {"new-note action out of range", it_test_songs, 3, write_it,
         [](Module& m) { m.instruments[2].new_note_action = 4; }},
        {"filter on the volume envelope", it_test_songs, 3, write_it,
         [](Module& m) { m.instruments[0].volume_envelope.filter = true; }},
        {"XM note without a sample", xm_test_songs, 0, write_xm,
         [](Module& m) { m.instruments[0].sample_map[5] = 0; }},
        {"XM envelope of 13 points", xm_test_songs, 0, write_xm,
         [](Module& m) { m.instruments[0].volume_envelope.points.resize(13, EnvelopePoint{}); }},
        {"IT module as XM", xm_test_songs, 0, write_xm, [](Module& m) { m.format = Format::it; }},
        {"MOD pattern of 32 rows", mod_test_songs, 0, write_mod,
         [](Module& m) { m.patterns[0].rows.resize(32); }},
        {"MOD sample of odd length", mod_test_songs, 0, write_mod,
         [](Module& m) { m.samples[1].pcm.pop_back(); }},
        {"MOD loop on an odd frame", mod_test_songs, 0, write_mod,
         [](Module& m) { m.samples[0].loop_start = 501; }},
        {"MOD tag for another channel count", mod_test_songs, 1, write_mod,
         [](Module& m) { m.mod_tag = "8CHN"; }},
        {"MOD 16-bit sample", mod_test_songs, 0, write_mod,
         [](Module& m) { m.samples[0].sixteen_bit = true; }},
        {"MOD volume column", mod_test_songs, 0, write_mod,
         [](Module& m) { m.patterns[0].rows[1][0].volume_command = 'v'; }},
        {"MOD effect past F", mod_test_songs, 0, write_mod,
         [](Module& m) { m.patterns[0].rows[1][0].effect = 'G'; }},
        {"S3M ping-pong loop", s3m_test_songs, 0, write_s3m,
         [](Module& m) { m.samples[0].ping_pong = true; }},
        {"S3M last channel unused", s3m_test_songs, 0, write_s3m,
         [](Module& m) { m.channel_setting[3] = 255; }},
        {"S3M instruments", s3m_test_songs, 0, write_s3m, [](Module& m) { m.instruments.emplace_back(); }},
        {"S3M stereo sample of odd values", s3m_test_songs, 0, write_s3m,
         [](Module& m) { m.samples[2].pcm.pop_back(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The song list is built again for every case and the module copied out of it, so no
        // damage carries over.
        Module m = c.songs()[c.song].module;
        c.spoil(m);
        std::vector<uint8_t> bytes;
        // Only the fact of a refusal is checked, not its wording. A new case should therefore
        // break a single rule, or it may pass for another reason than its name says.
        EXPECT_NE(c.write(m, bytes), "");
    }
}

}  // namespace
