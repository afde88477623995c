// The score and its arranger: the harmony stays consonant, the text tracks
// read as documented, and a mistyped score is refused with its place named.
#include <gtest/gtest.h>

#include "content/song/arrange.h"
#include "content/song/instruments.h"
#include "tests/content/song/listen.h"

namespace {

using namespace song;

bool in_chord(int note, const Chord& c) {
    for (int i : c.intervals)
        if ((note - c.root - i) % 12 == 0) return true;
    return false;
}

bool in_a_minor(int note) {
    int pc = note % 12;
    return pc == 9 || pc == 11 || pc == 0 || pc == 2 || pc == 4 || pc == 5 || pc == 7;
}

// Bass, pad and arpeggio play only chord tones; the lead plays chord tones on
// the first and third beats, and otherwise stays in the key or the chord.
TEST(Score, HarmonyIsConsonant) {
    std::vector<SectionPlay> plays;
    ASSERT_EQ(perform(fixed_point_song(), plays), "");
    for (size_t s = 0; s < plays.size(); ++s) {
        const char* name = fixed_point_song().sections[s].name;
        for (int ch = 0; ch < channel_count; ++ch) {
            for (const Event& e : plays[s].channels[ch]) {
                if (e.note < 0) continue;
                const Chord& chord = plays[s].chord[e.row];
                Track t = channel_tracks[ch];
                bool strong = t == bass_track || t == pad_track || t == arp_track ||
                              (t == lead_track && e.row % 8 == 0);
                if (strong) {
                    EXPECT_TRUE(in_chord(e.note, chord)) << name << " channel " << ch << " row " << e.row;
                }
                if (t == lead_track) {
                    EXPECT_TRUE(in_chord(e.note, chord) || in_a_minor(e.note)) << name << " row " << e.row;
                }
            }
        }
    }
}

// No two held notes of the bass, the pad, the lead and its echo lie a
// semitone (or a major seventh, a minor ninth) apart on any row.
TEST(Score, HeldNotesNeverRubASemitone) {
    std::vector<SectionPlay> plays;
    ASSERT_EQ(perform(fixed_point_song(), plays), "");
    const int held_channels[] = {bass_channel, pad_channel,  pad_channel + 1,   pad_channel + 2,
                                 lead_channel, echo_channel, echo_right_channel};
    for (size_t s = 0; s < plays.size(); ++s) {
        int note[channel_count];
        for (int& n : note) n = silence;
        for (int row = 0; row < plays[s].rows; ++row) {
            for (int ch : held_channels)
                for (const Event& e : plays[s].channels[ch])
                    if (e.row == row && e.note >= silence) note[ch] = e.note;
            for (int a : held_channels) {
                for (int b : held_channels) {
                    if (a >= b || note[a] < 0 || note[b] < 0) continue;
                    int interval = ((note[a] - note[b]) % 12 + 12) % 12;
                    EXPECT_TRUE(interval != 1 && interval != 11)
                        << fixed_point_song().sections[s].name << " row " << row << ": channels " << a
                        << " and " << b;
                }
            }
        }
    }
}

TEST(Score, ChordNames) {
    struct Case {
        const char* name;
        bool ok;
        int root;
        std::vector<int> intervals;
    };
    const Case cases[] = {
        {"Am", true, 9, {0, 3, 7}},
        {"F#", true, 6, {0, 4, 7}},
        {"Bb7", true, 10, {0, 4, 7, 10}},
        {"Cmaj7", true, 0, {0, 4, 7, 11}},
        {"Esus4", true, 4, {0, 5, 7}},
        {"Cb", true, 11, {0, 4, 7}},
        {"H", false, 0, {}},
        {"am", false, 0, {}},
        {"Amaj", false, 0, {}},
        {"", false, 0, {}},
    };
    for (const Case& c : cases) {
        Chord chord;
        ASSERT_EQ(parse_chord(c.name, chord), c.ok) << c.name;
        if (!c.ok) continue;
        EXPECT_EQ(chord.root, c.root) << c.name;
        EXPECT_EQ(chord.intervals, c.intervals) << c.name;
    }
}

// A one-section song for the arranger's reading rules.
struct Tiny {
    Section section{"tiny", "Am F", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    int order = 0;
    Song song{};
    Tiny() {
        song = fixed_point_song();
        song.sections = &section;
        song.section_count = 1;
        song.orders = &order;
        song.order_count = 1;
        song.arp_low = 57;
    }
    std::string perform_into(SectionPlay& out) {
        std::vector<SectionPlay> plays;
        std::string problem = perform(song, plays);
        if (problem.empty()) out = plays[0];
        return problem;
    }
};

TEST(Score, TokensNotesDegreesVolumesAndEcho) {
    Tiny t;
    // Am for rows 0..31, F for 32..63; the arp's roots lie from a3 (57) up.
    t.section.arp = "c#5 bb4:20 <5 10 ^ . .*2 | .*24 | 1 12 .*30";
    t.section.lead = "a5:50 .*63";
    SectionPlay p;
    ASSERT_EQ(t.perform_into(p), "");
    const std::vector<Event>& arp = p.channels[arp_channel];
    ASSERT_EQ(arp.size(), 7u);
    const int want[][3] = {
        {0, 73, -1},      {1, 70, 20},  {2, 52, -1}, {3, 72, -1},
        {4, silence, -1}, {32, 65, -1}, {33, 84, -1}};  // row, note, volume (-1: the track's level)
    for (size_t i = 0; i < arp.size(); ++i) {
        EXPECT_EQ(arp[i].row, want[i][0]);
        EXPECT_EQ(arp[i].note, want[i][1]) << "row " << arp[i].row;
        EXPECT_EQ(arp[i].volume, want[i][2] < 0 ? t.song.mix[arp_track].level : want[i][2]);
    }
    // The lead's echo: the same note, echo_delay rows later, quieter.
    const std::vector<Event>& echo = p.channels[echo_channel];
    ASSERT_EQ(echo.size(), 1u);
    EXPECT_EQ(echo[0].row, t.song.echo_delay);
    EXPECT_EQ(echo[0].note, 81);
    EXPECT_EQ(echo[0].volume, 50 * t.song.echo_percent / 100);
}

// Every duck's channel plays at its percentage on the rows where the other
// channel strikes, and at its level elsewhere.
TEST(Score, NotesGiveWayWhereTheirSidechainStrikes) {
    Tiny t;
    t.section.kick = "x...";
    t.section.snare = "....x...";
    t.section.bass = "1";
    t.section.arp = "1";
    SectionPlay p;
    ASSERT_EQ(t.perform_into(p), "");
    for (const Duck& d : ducks) {
        const int level = t.song.mix[channel_tracks[d.channel]].level;
        int ducked = 0, full = 0;
        for (const Event& e : p.channels[d.channel]) {
            bool struck = false;
            for (const Event& u : p.channels[d.under]) struck = struck || u.row == e.row;
            EXPECT_EQ(e.volume, struck ? level * d.percent / 100 : level)
                << "channel " << d.channel << " row " << e.row;
            ++(struck ? ducked : full);
        }
        EXPECT_GT(ducked, 0) << "channel " << d.channel;
        EXPECT_GT(full, 0) << "channel " << d.channel;
    }
}

// Am to F: only the voice on e moves (to f); the others keep sounding.
TEST(Score, PadMovesOnlyTheVoicesThatChange) {
    Tiny t;
    t.section.pad = "x...............................x...............................";
    SectionPlay p;
    ASSERT_EQ(t.perform_into(p), "");
    int moved = 0;
    for (int v = 0; v < 3; ++v) {
        const std::vector<Event>& voice = p.channels[pad_channel + v];
        ASSERT_GE(voice.size(), 1u);
        EXPECT_EQ(voice[0].row, 0);
        EXPECT_TRUE(in_chord(voice[0].note, p.chord[0]));
        if (voice.size() == 2) {
            ++moved;
            EXPECT_EQ(voice[1].row, 32);
            EXPECT_EQ(voice[1].note % 12, 5);  // f
            EXPECT_EQ(voice[1].note - voice[0].note, 1);
        }
    }
    EXPECT_EQ(moved, 1);
}

TEST(Score, MistypedTracksAreRefusedWithTheirPlace) {
    struct Case {
        const char* Section::*field;
        const char* text;
        const char* expect;  // part of the message
    };
    const Case cases[] = {
        {&Section::lead, "h5", "lead: cannot read \"h5\""},
        {&Section::lead, "a9", "lead: cannot read \"a9\""},
        {&Section::lead, "a4:65", "lead: bad volume"},
        {&Section::lead, "b#8", "lead: note out of range"},
        {&Section::lead, "*4", "lead: cannot read \"*4\""},
        {&Section::lead, "a4 . .", "lead: 3 rows do not divide"},
        {&Section::arp, "7", "arp: cannot read \"7\""},  // a triad has no seventh
        {&Section::bass, "<1:", "bass: bad volume"},
        {&Section::kick, "x.q.", "kick: cannot read 'q'"},
        {&Section::snare, "o...", "snare: no open sound"},
        {&Section::hats, "x.x", "hats: 3 steps do not divide"},
        {&Section::pad, "o...", "pad: cannot read 'o'"},
        {&Section::chords, "Am Hm", "chords: cannot read \"Hm\""},
        {&Section::chords, "", "chords: need 1 to 64 chords"},
    };
    for (const Case& c : cases) {
        Tiny t;
        t.section.*c.field = c.text;
        SectionPlay p;
        std::string problem = t.perform_into(p);
        EXPECT_NE(problem.find("section \"tiny\""), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.expect), std::string::npos) << c.text << " gave: " << problem;
    }
    Tiny t;
    t.order = 1;
    tracker::Module m;
    EXPECT_EQ(arrange(t.song, m), "order 0 names no section");
    Tiny fast;
    fast.song.tempo = 300;
    EXPECT_EQ(arrange(fast.song, m), "tempo outside 32..255");
}

TEST(Score, ArrangingTwiceGivesTheSameBytes) {
    std::vector<uint8_t> first = composed_song(), second = composed_song();
    EXPECT_EQ(first, second);
}

}  // namespace
