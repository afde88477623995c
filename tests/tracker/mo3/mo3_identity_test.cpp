// An MO3 file made from an IT, XM, MOD or S3M module plays exactly like it in
// libopenmpt: the same PCM, order/row trace, orders, patterns, rows and
// duration, for each way of packing the music and storing the samples.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/os/whole_file.h"
#include "tests/support/openmpt_render.h"
#include "tests/support/test_songs.h"
#include "tracker/bytes.h"
#include "tracker/it_file.h"
#include "tracker/mo3/mo3_file.h"
#include "tracker/mod_file.h"
#include "tracker/s3m_file.h"
#include "tracker/xm_file.h"

using namespace mo3;

namespace {

// Renders a module in its own format through libopenmpt as the reference, packs the same module as
// an MO3, renders that and compares the two. source_bytes picks the writer from the module's
// format, and expect_same_playback goes from the structure down to the single PCM value. The table
// test does this for songs of four formats and several packing ways. The other two tests start
// from music files on disk, and the Vorbis one replaces exact equality with limits on size and
// noise.
std::vector<uint8_t> source_bytes(const tracker::Module& m) {
    std::vector<uint8_t> bytes;
    std::string problem = m.format == tracker::Format::it    ? tracker::write_it(m, bytes)
                          : m.format == tracker::Format::xm  ? tracker::write_xm(m, bytes)
                          : m.format == tracker::Format::mod ? tracker::write_mod(m, bytes)
                                                             : tracker::write_s3m(m, bytes);
    EXPECT_EQ(problem, "");
    return bytes;
}

// An ASSERT in here returns from this helper only, so the calling loop goes on with its next way
// of packing. The structure is compared before the sound, so a failure shows early where the two
// part.
void expect_same_playback(const OpenmptRender& source, const OpenmptRender& packed) {
    ASSERT_TRUE(packed.loaded);
    EXPECT_EQ(packed.type, "mo3");
    // An MO3 made from an XM reports "mo3" as its type and "xm" as its original type, so the
    // latter is held against the source's own type.
    EXPECT_EQ(packed.original_type, source.type);
    EXPECT_EQ(packed.message, source.message);
    EXPECT_EQ(packed.orders, source.orders);
    EXPECT_EQ(packed.patterns, source.patterns);
    EXPECT_EQ(packed.rows_per_pattern, source.rows_per_pattern);
    EXPECT_EQ(packed.notes, source.notes);
    EXPECT_DOUBLE_EQ(packed.duration, source.duration);
    EXPECT_EQ(packed.trace, source.trace);
    // This must stop the helper on a mismatch: the loop below indexes both buffers by the source's
    // length.
    ASSERT_EQ(packed.pcm.size(), source.pcm.size());
    // Finding the first difference gives one useful message instead of a dump of two long buffers.
    // Equal buffers leave the index at the size.
    size_t first_difference = 0;
    while (first_difference < source.pcm.size() &&
           packed.pcm[first_difference] == source.pcm[first_difference])
        ++first_difference;
    // The PCM is interleaved stereo, two values a frame, so index 9 lies in frame 4.
    EXPECT_EQ(first_difference, source.pcm.size()) << "PCM differs from frame " << first_difference / 2;
}

}  // namespace

TEST(Mo3Playback, MatchesTheSourceModule) {
    struct Way {
        const char* name;
        Mo3Options options;
    };
    // The four ways cover three parses and four sample choices between them, without running all
    // twelve pairs.
    const Way ways[] = {
        {"optimal, smallest samples", {PackMode::optimal, SampleChoice::smallest}},
        {"literal only, delta samples", {PackMode::literal_only, SampleChoice::delta}},
        {"greedy, raw samples", {PackMode::greedy, SampleChoice::raw}},
        {"optimal, predicted samples", {PackMode::optimal, SampleChoice::prediction}},
    };
    std::vector<TestSong> songs = it_test_songs();
    for (TestSong& s : xm_test_songs()) songs.push_back(s);
    for (TestSong& s : mod_test_songs()) songs.push_back(s);
    for (TestSong& s : s3m_test_songs()) songs.push_back(s);
    // The seeds are fixed and become part of the song's name, so a failure message tells which
    // song to build again.
    for (uint32_t seed : {1, 2}) {
        songs.push_back({"random it " + std::to_string(seed), random_song(tracker::Format::it, seed)});
        songs.push_back({"random xm " + std::to_string(seed), random_song(tracker::Format::xm, seed)});
    }
    for (const TestSong& song : songs) {
        // One reference render serves all the ways below, as the source does not depend on the
        // packing options.
        OpenmptRender source = openmpt_render(source_bytes(song.module));
        ASSERT_TRUE(source.loaded) << song.name;
        // Two silent renders would be equal whatever the packer did, so a silent source stops the
        // test.
        ASSERT_TRUE(has_sound(source)) << song.name;
        for (const Way& way : ways) {
            SCOPED_TRACE(song.name + ", " + way.name);
            std::vector<uint8_t> file;
            ASSERT_EQ(write_mo3(song.module, way.options, file), "");
            expect_same_playback(source, openmpt_render(file));
        }
    }
}

// The demo's own song, as the build encodes it.
TEST(Mo3Playback, OurSongMatchesItsSource) {
    std::vector<uint8_t> it, packed;
    ASSERT_TRUE(read_file(FP_MUSIC_IT_FILE, max_module_file_bytes, it, nullptr));
    ASSERT_TRUE(read_file(FP_MUSIC_MO3_FILE, max_module_file_bytes, packed, nullptr));
    OpenmptRender source = openmpt_render(it);
    ASSERT_TRUE(source.loaded);
    EXPECT_TRUE(has_sound(source));
    // Playing alike is not enough here: the MO3 must also be smaller than the IT file.
    EXPECT_LT(packed.size(), it.size());
    expect_same_playback(source, openmpt_render(packed));
}

// The demo's song with Vorbis samples at the default quality: at most half
// the lossless MO3, the same orders and rows, and a song SNR of 20 dB or more.
TEST(Mo3Vorbis, OurSongAtHalfTheSizeAndTwentyDecibels) {
    const std::string out = testing::TempDir() + "/mo3_vorbis.mo3";
    Mo3Options options;
    options.vorbis = true;
    Mo3Report report;
    ASSERT_EQ(convert_to_mo3(FP_MUSIC_IT_FILE, out, options, report), "");
    // Both sizes come from the same conversion. A Vorbis file of 40,000 bytes needs a lossless one
    // of at least 80,000.
    EXPECT_LE(report.file_bytes * 2, report.lossless_file_bytes);
    EXPECT_GE(report.song_snr_db, 20.0);
    // Makes sure that Vorbis was really used for at least one sample.
    EXPECT_GT(report.vorbis_samples, 0);
    std::vector<uint8_t> source, lossy;
    ASSERT_TRUE(read_file(FP_MUSIC_IT_FILE, max_module_file_bytes, source, nullptr));
    ASSERT_TRUE(read_file(out, max_module_file_bytes, lossy, nullptr));
    // Ties the size in the report, on which the halving check relies, to the file on disk.
    EXPECT_EQ(lossy.size(), report.file_bytes);
    OpenmptRender a = openmpt_render(source), b = openmpt_render(lossy);
    ASSERT_TRUE(b.loaded);
    // Lossy samples change the PCM, so only the order and row trace can be asked to match exactly.
    EXPECT_EQ(b.trace, a.trace);
    std::remove(out.c_str());
}
