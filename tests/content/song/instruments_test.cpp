// The synthesized instruments: in tune when a tracker plays them, seamless
// loops, one-shots that end in silence, and modest sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <libopenmpt/libopenmpt.hpp>

#include "content/song/instruments.h"
#include "tests/content/song/listen.h"

namespace {

using song::Instrument;

// Plays `note` (MIDI) on one sample for a second, through libopenmpt.
std::vector<float> play(const tracker::Sample& s, int note) {
    tracker::Module m;
    m.channels = 1;
    m.samples = {s};
    m.patterns = {tracker::empty_pattern(16, 1)};
    m.patterns[0].rows[0][0] = {static_cast<uint8_t>(note + 1), 1, 'v', 64, 0, 0};
    m.orders = {0};
    openmpt::module mod(it_bytes(m));
    std::vector<float> out(48000);
    mod.read(48000, out.size(), out.data());
    return out;
}

TEST(Instruments, TonalSamplesPlayAtTheirNotesPitch) {
    const std::vector<tracker::Sample> samples = song::make_instruments();
    struct Case {
        Instrument which;
        int note;
    };
    const Case cases[] = {{song::bass, 33},  {song::bass, 45},  {song::pad, 57},  {song::pad, 64},
                          {song::pluck, 69}, {song::pluck, 76}, {song::lead, 72}, {song::lead, 81}};
    for (const Case& c : cases) {
        std::vector<float> x = play(samples[c.which - 1], c.note);
        // Steady part only: after the onset, before a pluck has died away.
        std::vector<float> steady(x.begin() + 9600, x.begin() + (c.which == song::pluck ? 16000 : 30000));
        double want = song::note_hz(c.note);
        double got = pitch_hz(steady, 48000, want * 0.8, want * 1.25);
        double cents = 1200 * std::log2(got / want);
        EXPECT_LT(std::fabs(cents), 5.0)
            << samples[c.which - 1].name << " note " << c.note << ": " << got << " Hz";
    }
}

TEST(Instruments, LoopsAreSeamlessAndOneShotsEndInSilence) {
    size_t bytes = 0;
    for (const tracker::Sample& s : song::make_instruments()) {
        bytes += s.pcm.size() * (s.sixteen_bit ? 2 : 1);
        int peak = 0;
        for (int16_t v : s.pcm) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 16000) << s.name;
        EXPECT_LT(peak, 32000) << s.name;
        if (s.loop) {
            ASSERT_LT(s.loop_start, s.loop_end) << s.name;
            ASSERT_LE(s.loop_end, s.pcm.size()) << s.name;
            // The step across the seam is no larger than the steps inside the loop.
            int largest = 0;
            for (uint32_t i = s.loop_start + 1; i < s.loop_end; ++i)
                largest = std::max(largest, std::abs(s.pcm[i] - s.pcm[i - 1]));
            EXPECT_LE(std::abs(s.pcm[s.loop_start] - s.pcm[s.loop_end - 1]), largest) << s.name;
        } else {
            EXPECT_LT(std::abs(s.pcm.back()), 64) << s.name;
        }
    }
    EXPECT_LT(bytes, 300u * 1024);
}

}  // namespace
