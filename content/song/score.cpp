// The demo's song, "Fixed Point": the one file to edit to change the tune.
// A minor at 125 beats a minute; four bars to a section, one chord a bar.
// The snare keeps to the second beat of every pair (rows 4, 12, 20, ...), where
// the picture jumps toward the viewer. How the tracks are written:
// content/song/score.h.
#include "content/song/score.h"

namespace music {

namespace {

// Drum steps, one bar each (16 rows: a character a row).
constexpr const char* four_floor = "x...x...x...x...";
constexpr const char* backbeat = "....x.......x...";
constexpr const char* offbeat_hats = "..x...x...x...x.";
constexpr const char* eighth_hats = "x.X.x.X.x.X.x.X.";
constexpr const char* section_crash =
    "X...............................................................";  // once, at the start

// Bass figures, one bar each, in chord degrees.
constexpr const char* offbeat_bass = "^ . 1 . ^ . 1 . ^ . 8 . ^ . 5 .";
constexpr const char* rolling_bass = "1 . 8 . 1 1 8 . 1 . 8 . 5 . 8 .";
constexpr const char* octave_bass = "1 . 8 . 1 . 8 . 1 . 8 . 1 . 8 .";

// Arpeggio figures, half a bar each.
constexpr const char* rising_arp = "1 5 8 10 12 10 8 5";
constexpr const char* soft_arp = "1:24 5:24 8:24 10:24 12:24 10:24 8:24 5:24";
constexpr const char* wide_arp = "8 5 10 5 12 5 10 5";
constexpr const char* chorus_arp = "1 5 8 5 10 5 12 5";
constexpr const char* high_arp = "15 12 10 8 12 10 8 5";

constexpr const char* bar_pad = "x...............";

const Section sections[] = {
    {
        .name = "intro",  // no drums: pads swell, the arpeggio creeps in
        .chords = "Am F C G",
        .bass = ".*48 | 1:34 .*15",
        .pad = "3............... 4............... 5............... 6...............",
        .arp = ".*16 | 1:12 . 5:12 . 8:14 . 10:14 . 12:16 . 10:16 . 8:18 . 5:18 . "
               "| 1:20 . 5:20 . 8:22 . 10:22 . 12:24 . 10:24 . 8:26 . 5:26 . "
               "| 1:28 5:28 8:30 10:30 12:32 10:32 8:34 5:34 1:36 5:36 8:38 10:38 12:40 10:40 8:42 5:42",
    },
    {
        .name = "groove",  // the drums and the bass arrive; no melody yet
        .chords = "Am F C G",
        .kick = four_floor,
        .snare = backbeat,
        .hats = offbeat_hats,
        .crash = section_crash,
        .bass = offbeat_bass,
        .pad = bar_pad,
        .arp = rising_arp,
    },
    {
        .name = "theme",
        .chords = "Am F C G",
        .kick = four_floor,
        .snare = backbeat,
        .hats = eighth_hats,
        .bass = rolling_bass,
        .pad = bar_pad,
        .arp = soft_arp,
        .lead = "e5 . . d5 . . c5 . e5 . a5 . g5 . e5 . | f5 . . . . . g5 . c5 . . a4 c5 . . . "
                "| g5 . . e5 . . c5 . e5 . g5 . c6 . . . "
                "| b5 . . . . . a5 . g5 . . . . . ^ .",
    },
    {
        .name = "answer",  // the theme's opening again, turning toward the dominant
        .chords = "Am F G E",
        .kick = four_floor,
        .snare = backbeat,
        .hats = "x.X.x.X.x.X.x.o.",
        .bass = rolling_bass,
        .pad = bar_pad,
        .arp = soft_arp,
        .lead = "e5 . . d5 . . c5 . e5 . a5 . g5 . e5 . | f5 . . a5 . . c6 . a5 . . . f5 . . . "
                "| g5 . . d5 . . b4 . d5 . . g5 . . b5 . "
                "| b5 . . . . . g#5 . e5 . . . . . ^ .",
    },
    {
        .name = "bridge",  // half-time kick, a calmer line lower down
        .chords = "Dm G C Am",
        .kick = "x.........x.....",
        .snare = backbeat,
        .hats = "5.3.5.3.5.3.5.3.",
        .crash = section_crash,
        .bass = "1 . . . . . . . 5 . 1 . 8 . . .",
        .pad = bar_pad,
        .arp = wide_arp,
        .lead = "a4 . . . d5 . . . f5 . . . a5 . f5 . | d5 . . . . . b4 . g4 . . . b4 . d5 . "
                "| e5 . . . g5 . . . c6 . . . g5 . e5 . | a5 . . . . . . . e5 . . . c5 . . .",
    },
    {
        .name = "breakdown",  // the floor drops away: long bass, soft bells
        .chords = "F G Em Am",
        .kick = "x...............",
        .snare = "................ ............x...",
        .bass = "1:40 .*15",
        .pad = bar_pad,
        .arp = "1:26 . 5:22 . 8:26 . 10:22 . 12:26 . 10:22 . 8:26 . 5:22 .",
        .lead = "c6:30 .*15 | d6:30 .*15 | b5:30 .*7 g5:26 .*7 | a5:30 .*13 ^ .",
    },
    {
        .name = "build",  // sixteenths climb to the chorus
        .chords = "F G Esus4 E",
        .kick = four_floor,
        .snare = "....5.......5... ....5.......6... ....6.......7... ....8.......9...",
        .hats = "4.4.4.4.4.4.4.4. 4.5.4.5.4.5.4.5. 4545454545454545 5656565667676789",
        .crash = section_crash,
        .bass = "1 1 8 1 1 1 8 1 1 1 8 1 5 5 8 5",
        .pad = bar_pad,
        .arp =
            "1:22 3:22 5:22 8:22 1:22 3:22 5:22 8:22 1:24 3:24 5:24 8:24 1:24 3:24 5:24 8:24 "
            "| 3:28 5:28 8:28 10:28 3:28 5:28 8:28 10:28 3:30 5:30 8:30 10:30 3:30 5:30 8:30 10:30 "
            "| 5:34 8:34 10:34 12:34 5:34 8:34 10:34 12:34 5:36 8:36 10:36 12:36 5:36 8:36 10:36 12:36 "
            "| 8:40 10:40 12:40 15:40 8:42 10:42 12:42 15:42 8:44 10:44 12:44 15:44 8:46 10:46 12:46 15:46",
    },
    {
        .name = "chorus",
        .chords = "F G Em Am",
        .kick = four_floor,
        .snare = "....X.......x...",
        .hats = "x.o.x.o.x.o.x.o.",
        .crash = section_crash,
        .bass = octave_bass,
        .pad = bar_pad,
        .arp = chorus_arp,
        .lead = "c6 . . . . . a5 . c6 . . . d6 . c6 . | b5 . . . . . g5 . d6 . . . b5 . a5 . "
                "| g5 . . . . . e5 . b5 . . . g5 . a5 . | a5 . . . . . . . e5 . . . a5 . . ^",
    },
    {
        .name = "finale",  // the chorus lifted, ending on the dominant
        .chords = "F G C E",
        .kick = four_floor,
        .snare = "....X.......X...",
        .hats = "x.o.x.o.x.o.xxo.",
        .crash = "X...............................X...............................",
        .bass = octave_bass,
        .pad = bar_pad,
        .arp = high_arp,
        .lead = "c6 . . . . . a5 . c6 . . . d6 . c6 . | b5 . . . . . g5 . d6 . . . b5 . a5 . "
                "| e6 . . . . . c6 . g5 . . . c6 . d6 . | b5 . . . . . g#5 . e5 . . . . . ^ .",
    },
    {
        .name = "outro",  // the drums leave after two bars; back to the intro
        .chords = "Am F C G",
        .kick = "x...x...x...x... x...x...x...x... ................ ................",
        .snare = "....x.......x... ....x.......x... ................ ................",
        .hats = "..x...x...x...x. ..x...x...x...x. ................ ................",
        .crash = section_crash,
        .bass = "^ . 1 . ^ . 1 . ^ . 8 . ^ . 5 . | ^ . 1 . ^ . 1 . ^ . 8 . ^ . 5 . "
                "| 1:32 .*15 | 1:22 .*13 ^ .",
        .pad = "x............... x............... x............... 4...............",
        .arp = "1:30 5:30 8:30 10:30 12:30 10:30 8:30 5:30 1:26 5:26 8:26 10:26 12:26 10:26 8:26 5:26 "
               "| 1:24 . 5:24 . 8:22 . 10:22 . 12:20 . 10:20 . 8:18 . 5:18 . "
               "| 1:16 . 5:16 . 8:14 . 10:14 . 12:12 . 10:12 . 8:10 . 5:10 . | .*16",
        .lead = "e5:32 . . d5:32 . . c5:32 . e5:32 . a5:32 . g5:32 . e5:32 . "
                "| f5:26 .*15 | e5:22 .*15 | d5:18 .*13 ^ .",
    },
};

// Sections by number, in playing order. Orders 1 to 8 are eight different
// sections; the picture gives each its own light.
const int orders[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 6, 7, 8, 9};

const Song song = {
    .name = "Fixed Point",
    .message =
        "Fixed Point\n"
        "An original song for the demo, written as a score in code\n"
        "and synthesized by fixedpoint-tools compose.\n",
    .tempo = 125,
    .global_volume = 128,
    .mix_volume = 56,
    .sections = sections,
    .section_count = sizeof sections / sizeof sections[0],
    .orders = orders,
    .order_count = sizeof orders / sizeof orders[0],
    .mix =
        {
            // level, channel volume, pan
            {60, 64, 32},  // kick
            {56, 64, 34},  // snare
            {36, 40, 44},  // hats
            {40, 36, 22},  // crash
            {48, 52, 32},  // bass
            {36, 34, 32},  // pad (three voices, spread about this pan)
            {36, 40, 20},  // arp
            {48, 52, 32},  // lead
            {0, 40, 46},   // echo of the lead (its levels follow the lead's)
        },
    .echo_delay = 3,     // rows
    .echo_percent = 40,  // of the lead's volume
    .bass_low = 33,      // bass roots from a1
    .arp_low = 53,       // arpeggio roots from f3 (the lead's degrees an octave up)
    .pad_low = 52,       // the pad between e3
    .pad_high = 74,      // and d5
};

}  // namespace

const Song& fixed_point_song() { return song; }

}  // namespace music
