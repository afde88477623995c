// The score's shape: a song of sections, each written as short text tracks
// (drum steps, chord names, note tokens), and the mix of its tracks. The demo's
// own song is in content/song/score.cpp; content/song/arrange.h turns a song
// into a tracker module.
//
// Contract:
// - A section is `rows` rows (1..200, 64 unless given): 4 rows to a beat, 16
//   to a bar. A track shorter than that repeats until the section is full;
//   nullptr or "" is silence. Chords spread evenly over the section ("Am F C G":
//   one a quarter of the section).
// - Drum tracks (kick, snare, hats, crash) take one character a row; spaces
//   and '|' are ignored. '.' rest, 'x' a hit at the track's level, 'X' an
//   accent, '1'..'9' a hit at that ninth of full volume, 'r' and 'R' a roll
//   (a hit at the track's level retriggered every 3 or every 2 ticks). In the
//   hats, 'o' and 'O' are the open hat (at the track's level, accented).
// - The pad takes the same characters: a hit voices the row's chord on three
//   channels, moving each voice as little as it can (a voice whose note stays
//   keeps sounding); 'X' strikes all three again; '^' silences them.
// - Melodic tracks (bass, arp, lead) take whitespace-separated tokens, one a
//   row ('|' is ignored): '.' nothing new, '^' silence, a note name ("c#5",
//   "bb4"; a4 = 440 Hz), or a degree of the row's chord: 1 3 5 7 for root,
//   third, fifth and seventh, 8 10 12 14 15 an octave (two for 15) higher,
//   and '<' before a degree an octave lower. A degree's root lies in the
//   track's register. Any note or degree may end in ":NN", its volume 0..64,
//   and any token (also '.') in "!Xyy", an effect as the tracker writes it
//   (letter, two hex digits: "a5!H46" vibrato, ".!D04" a volume slide).
// - A section's `level` (percent) scales every volume in it: the song's
//   dynamics. Held notes end with their section (a note-off on its last row)
//   unless the next section takes them over (the pad, when it strikes at once).
// - The song's data is static and read-only; nothing here allocates.
#pragma once

namespace song {

constexpr int rows_per_beat = 4;
constexpr int rows_per_bar = 16;
constexpr int default_section_rows = 64;
constexpr int max_section_rows = 200;

struct Section {
    const char* name = nullptr;
    const char* chords = nullptr;
    const char* kick = nullptr;
    const char* snare = nullptr;
    const char* hats = nullptr;
    const char* crash = nullptr;
    const char* bass = nullptr;
    const char* pad = nullptr;
    const char* arp = nullptr;
    const char* lead = nullptr;
    int rows = default_section_rows;
    int level = 100;  // percent of every volume in the section
};

// The tracks of a section, each with its own channels in the module.
enum Track : int {
    kick_track,
    snare_track,
    hats_track,
    crash_track,
    bass_track,
    pad_track,
    arp_track,
    lead_track,
    echo_track,
    echo_right_track,
    track_count
};

struct TrackMix {
    int level;           // a note's volume when the score gives none, 0..64
    int channel_volume;  // 0..64
    int pan;             // 0 left .. 32 centre .. 64 right
};

struct Song {
    const char* name;
    const char* message;  // lines separated by '\n'
    int tempo;            // beats per minute (six ticks to a row)
    int global_volume;    // 0..128
    int mix_volume;       // 0..128
    const Section* sections;
    int section_count;
    const int* orders;  // section numbers, in playing order
    int order_count;
    int restart_order;  // where the song goes on after its last order
    TrackMix mix[track_count];
    int echo_delay;         // rows after a lead note that its echo sounds (the second echo: twice that)
    int echo_percent;       // the echo's volume against the lead's (the second: this of the first)
    int bass_low;           // lowest MIDI note a bass degree's root takes
    int arp_low;            // the same for the arpeggios
    int pad_low, pad_high;  // the range of the pad's voices
};

const Song& fixed_point_song();

}  // namespace song
