// What the MO3 encoder and converter refuse (instead of writing a file that
// would play differently), and damaged MO3 files that libopenmpt and our audio library's
// loader refuse.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/audio/mixer.h"
#include "platform/os/whole_file.h"
#include "tests/support/openmpt_render.h"
#include "tests/support/test_songs.h"
#include "tracker/bytes.h"
#include "tracker/it_file.h"
#include "tracker/mo3/mo3_file.h"
#include "tracker/xm_file.h"

using namespace mo3;
using tracker::Cell;
using tracker::Module;

namespace {

// Three ways of failing are covered: modules the writer must turn down, MO3 bytes that loaders
// must reject, and a conversion whose result would sound different. with_cell returns a copy of a
// song with one cell replaced, so the table can plant a single effect in an otherwise good module.
// The damage test alters a good MO3 in memory, while the converter test works on files and also
// checks what is, or is not, left on disk.
Module with_cell(Module m, Cell c) {
    m.patterns[0].rows[1][0] = c;
    return m;
}

}  // namespace

TEST(Mo3Writer, RefusesWhatItCannotCarry) {
    // These first songs serve as the good starting point; everything below changes copies of them.
    Module it = it_test_songs()[0].module, xm = xm_test_songs()[0].module;
    struct Case {
        const char* name;
        Module module;
        const char* says;
    };
    Module mix = it, vibrato = it, broken = it;
    mix.mix_volume = 80;
    vibrato.samples[0].vibrato_type = 3;
    vibrato.samples[0].vibrato_depth = 4;
    broken.orders.push_back(77);
    Module other_it = it, other_xm = xm;
    other_it.created_with = 0x0888;
    other_xm.tracker = "Another Tracker 1.0";
    Module mod = mod_test_songs()[0].module, s3m = s3m_test_songs()[0].module;
    Module three_channels = mod, impulse_s3m = s3m, slow_s3m = s3m, plugins = xm;
    three_channels.channels = 3;
    three_channels.mod_tag = "3CHN";
    // The rows must shrink along with the channel count. Otherwise rows and channels would
    // disagree, and the refusal could be about that instead of the three channels.
    for (tracker::Pattern& p : three_channels.patterns)
        for (std::vector<Cell>& row : p.rows) row.pop_back();
    // The top hex digit of this S3M field names the tracker, and 3 stands for Impulse Tracker.
    impulse_s3m.created_with = 0x3214;
    // 32 is the first value under the limit, as the expected text is "tempo below 33".
    slow_s3m.initial_tempo = 32;
    // Two chunks, each a four-letter name, a little-endian 32-bit size and the data: FX00 is
    // empty, and JUNK holds the four bytes 1 to 4.
    plugins.extensions = {'F', 'X', '0', '0', 0, 0, 0, 0, 'J', 'U', 'N', 'K', 4, 0, 0, 0, 1, 2, 3, 4};
    // A cell lists note, instrument, volume command and its value, then effect and its parameter.
    // "Alone" means that the volume column is empty: {0, 0, 0, 0, 'G', 0x01} is a bare G01.
    const Case cases[] = {
        {"IT G01 alone", with_cell(it, Cell{0, 0, 0, 0, 'G', 0x01}), "volume-column entry"},
        {"IT H05 alone", with_cell(it, Cell{0, 0, 0, 0, 'H', 0x05}), "volume-column entry"},
        {"IT X80 alone", with_cell(it, Cell{0, 0, 0, 0, 'X', 0x80}), "volume-column entry"},
        {"IT K02 alone", with_cell(it, Cell{0, 0, 0, 0, 'K', 0x02}), "volume-column entry"},
        {"XM 320 alone", with_cell(xm, Cell{0, 0, 0, 0, '3', 0x20}), "volume-column entry"},
        {"XM C40 alone", with_cell(xm, Cell{0, 0, 0, 0, 'C', 0x40}), "volume-column entry"},
        {"XM S", with_cell(xm, Cell{0, 0, 0, 0, 'S', 0x01}), "no MO3 form"},
        {"XM X31", with_cell(xm, Cell{0, 0, 0, 0, 'X', 0x31}), "no MO3 form"},
        {"XM R80", with_cell(xm, Cell{0, 0, 0, 0, 'R', 0x80}), "interval 0"},
        {"XM pan slide right 0", with_cell(xm, Cell{0, 0, 'r', 0, 0, 0}), "right 0"},
        {"IT mix volume 80", mix, "mix volume 80"},
        {"random auto-vibrato", vibrato, "random auto-vibrato"},
        {"order past the patterns", broken, "order"},
        {"IT from another tracker", other_it, "tracker"},
        {"XM from another tracker", other_xm, "tracker"},
        {"XM data after the samples", plugins, "does not carry"},
        {"MOD tremolo ramp waveform", with_cell(mod, Cell{0, 0, 0, 0, 'E', 0x71}), "ramp waveform"},
        {"MOD of 3 channels", three_channels, "pre-amp"},
        {"S3M volume-column pan", with_cell(s3m, Cell{0, 0, 'p', 20, 0, 0}), "volume-column pan"},
        {"S3M from Impulse Tracker", impulse_s3m, "tracker"},
        {"S3M initial tempo 32", slow_s3m, "tempo below 33"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> out;
        std::string problem = write_mo3(c.module, Mo3Options{}, out);
        // Only a telling phrase is looked for, so the wording around it may change. An empty
        // string, meaning the module was accepted, lacks the phrase and fails as well.
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
    }
    // The same values with a volume-column entry beside them are carried.
    std::vector<uint8_t> out;
    EXPECT_EQ(write_mo3(with_cell(it, Cell{0, 0, 'v', 30, 'G', 0x01}), Mo3Options{}, out), "");
    EXPECT_EQ(write_mo3(with_cell(xm, Cell{0, 0, 'v', 30, 'C', 0x40}), Mo3Options{}, out), "");
}

TEST(Mo3Damaged, RefusedByLibopenmptAndOurAudioLibrary) {
    std::vector<uint8_t> good;
    ASSERT_EQ(write_mo3(it_test_songs()[0].module, Mo3Options{}, good), "");
    // Overwrites four bytes in place, lowest byte first, so the file keeps its length and only the
    // stored number becomes wrong.
    auto put_u32 = [](std::vector<uint8_t>& f, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    // The size of the packed music sits in bytes 4 to 7, lowest first: 10 02 00 00 in hex is 528.
    // The top byte is widened to unsigned before its shift, because a value of 128 or more would
    // run into the sign bit of an int.
    uint32_t music_size = good[4] | good[5] << 8 | good[6] << 16 | static_cast<uint32_t>(good[7]) << 24;
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    std::vector<Case> cases;
    // Each case starts from the whole good file and changes one thing, so a rejection can be put
    // down to that change.
    cases.push_back({"version 6", good});
    cases.back().file[3] = 6;
    // (A size a few bytes too large decodes a few bytes of junk after the
    // sample headers, which libopenmpt skips: such a file plays as it should.)
    cases.push_back({"music size 16 more", good});
    put_u32(cases.back().file, 4, music_size + 16);
    cases.push_back({"music size one less", good});
    put_u32(cases.back().file, 4, music_size - 1);
    // Close to 2 GiB yet still positive as a signed 32-bit number, so a sign check alone does not
    // catch it.
    cases.push_back({"music size far beyond", good});
    put_u32(cases.back().file, 4, 0x7FFFFFF0);
    // The first 40 bytes hold the 12 that come ahead of the music, as in the size sum of the
    // converter test, and 28 bytes of packed music.
    cases.push_back({"cut inside the music", std::vector<uint8_t>(good.begin(), good.begin() + 40)});

    audio::Mixer mixer;
    // The undamaged file has to load first. Without this, a mixer that refuses everything would
    // pass the loop below, where 0 means refused.
    EXPECT_NE(audio::mixer_load(mixer, good.data(), good.size(), 0), 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(openmpt_render(c.file, false).loaded);
        EXPECT_EQ(audio::mixer_load(mixer, c.file.data(), c.file.size(), 0), 0u);
    }
    audio::mixer_free(mixer);
}

// A slide to the top of the pitch range: XM and MO3 stop it at different
// limits, which only playing both shows. The converter then writes nothing.
TEST(Mo3Convert, WritesOnlyWhatPlaysLikeItsSource) {
    Module xm = xm_test_songs()[0].module;
    // Channel count, pattern width, order list and restart position are all replaced together, so
    // the cut-down song stays a valid module and write_xm_file accepts it.
    xm.channels = 1;
    tracker::Pattern p = tracker::empty_pattern(16, 1);
    p.rows[0][0] = Cell{85, 1, 'v', 40, 0, 0};
    // Row 0 starts a high note, and rows 1 to 7 slide it up with the largest parameter, 255, which
    // drives it into the pitch limit.
    for (int r = 1; r < 8; ++r) p.rows[r][0] = Cell{0, 0, 0, 0, '1', 0xFF};
    xm.patterns = {p};
    xm.orders = {0};
    xm.restart_position = 0;
    std::string dir = testing::TempDir();
    std::string slide = dir + "/mo3_slide.xm", good = dir + "/mo3_good.it", out = dir + "/mo3_out.mo3";
    ASSERT_EQ(tracker::write_xm_file(xm, slide), "");
    ASSERT_EQ(tracker::write_it_file(it_test_songs()[0].module, good), "");

    // A file left by an earlier run would make the check that nothing was written fail.
    std::remove(out.c_str());
    Mo3Report report;
    std::string problem = convert_to_mo3(slide, out, Mo3Options{}, report);
    EXPECT_NE(problem.find("plays differently"), std::string::npos) << problem;
    EXPECT_FALSE(std::ifstream(out).good());

    ASSERT_EQ(convert_to_mo3(good, out, Mo3Options{}, report), "");
    std::vector<uint8_t> written;
    ASSERT_TRUE(read_file(out, max_module_file_bytes, written, nullptr));
    EXPECT_EQ(written.size(), report.file_bytes);
    // The reported parts must add up to the whole file: 12 fixed bytes, the packed music and the
    // samples.
    EXPECT_EQ(report.file_bytes, 12 + report.packed_music_bytes + report.sample_bytes);
    EXPECT_NE(convert_to_mo3(dir + "/missing.it", out, Mo3Options{}, report), "");
}
