// The demo's song, "Fixed Point": the one file to edit to change the tune.
// A minor at 125 beats a minute. An intro of four bars, heard once, then eight
// sections of eight bars (one chord a bar), each with drums and each lighting
// the banana in its own colour; after the last the song goes back to the first
// of the eight. The snare's backbeat keeps to the second beat of every pair
// (rows 4, 12, 20, ...), where the picture jumps toward the viewer; fills and
// rolls keep to the last bars of a section. How the tracks are written:
// content/song/score.h.
#include "content/song/score.h"

namespace song {

namespace {

// Drum steps, one bar each (16 rows: a character a row), and whole sections of
// eight bars where the last bars turn into a fill.
constexpr const char* four_floor = "x...x...x...x...";
constexpr const char* backbeat = "....x.......x...";
constexpr const char* eighth_hats = "x.X.x.X.x.X.x.X.";
constexpr const char* section_crash = "X...............";  // once, at the start (a shorter track repeats)
constexpr const char* two_crashes =
    "X............................................................... "
    "X...............................................................";  // at bars 1 and 5

constexpr const char* floor_with_turn =
    "x...x...x...x... x...x...x...x... x...x...x...x... x...x...x...x... "
    "x...x...x...x... x...x...x...x... x...x...x...x... x...x...x.x.x...";
constexpr const char* backbeat_with_fill =
    "....x.......x... ....x.......x... ....x.......x... ....x.......x... "
    "....x.......x... ....x.......x... ....x.......x... ....x.......x3r4";
constexpr const char* backbeat_with_roll =
    "....x.......x... ....x.......x... ....x.......x... ....x.......x... "
    "....x.......x... ....x.......x... ....x.......x... ....x...x.rrRRRR";

// Bass figures, one bar each, in chord degrees.
constexpr const char* rolling_bass = "1 . 8 . 1 1 8 . 1 . 8 . 5 . 8 .";
constexpr const char* octave_bass = "1 . 8 . 1 . 8 . 1 . 8 . 1 . 8 .";

// Arpeggio figures, half a bar each.
constexpr const char* rising_arp = "1 5 8 10 12 10 8 5";
constexpr const char* soft_arp = "1:24 5:24 8:24 10:24 12:24 10:24 8:24 5:24";
constexpr const char* chorus_arp = "1 5 8 5 10 5 12 5";
constexpr const char* high_arp = "15 12 10 8 12 10 8 5";

constexpr const char* bar_pad = "x...............";

// Section levels: the sections with drums sit within one or two LU of the
// chorus, so the song is loud for its peaks; the thinner ones (groove, stabs)
// need more than 100% to get there. The intro and the breakdown stay quiet.
const Section sections[] = {
    {
        .name = "intro",  // no drums: pads swell, the arpeggio creeps in
        .chords = "Am F C G",
        .bass = ".*48 | 1:34 .*15",
        .pad = "3............... 4............... 5............... 6...............",
        .arp = ".*16 | 1:12 . 5:12 . 8:14 . 10:14 . 12:16 . 10:16 . 8:18 . 5:18 . "
               "| 1:20 . 5:20 . 8:22 . 10:22 . 12:24 . 10:24 . 8:26 . 5:26 . "
               "| 1:28 5:28 8:30 10:30 12:32 10:32 8:34 5:34 1:36 5:36 8:38 10:38 12:40 10:40 8:42 5:42",
        .rows = 64,
        .level = 80,
    },
    {
        .name = "groove",  // the drums and the bass arrive; no melody yet
        .chords = "Am F C G Am F C G",
        .kick = floor_with_turn,
        .snare = backbeat_with_fill,
        .hats = "..x...x...x...x. ..x...x...x...x. ..x...x...x...x. ..x...x...x.x.x. "
                "..x...x...x...x. ..x...x...x...x. ..x...x...x...x. ..x...x.x.x.o...",
        .crash = section_crash,
        .bass = "^ . 1 . ^ . 1 . ^ . 8 . ^ . 5 . | ^ . 1 . ^ . 1 . ^ . 8 . ^ . 5 . "
                "| ^ . 1 . ^ . 1 . ^ . 8 . ^ . 5 . | ^ . 1 . ^ . 1 . 8 . 5 . 3 . 1 . "
                "| ^ . 1 . ^ . 1 . ^ . 8 . ^ . 5 . | ^ . 1 . ^ . 1 . ^ . 8 . ^ . 5 . "
                "| ^ . 1 . ^ . 1 . ^ . 8 . ^ . 5 . | 1 . 8 . 1 . 8 . 5!G30 . 1!G30 . 8 . <5 .",
        .pad = bar_pad,
        .arp = rising_arp,
        .rows = 128,
        .level = 102,
    },
    {
        .name = "theme",  // the tune, answered in its second half toward the dominant
        .chords = "Am F C G Am F G E",
        .kick = four_floor,
        .snare = backbeat_with_fill,
        .hats = eighth_hats,
        .crash = section_crash,
        .bass = rolling_bass,
        .pad = bar_pad,
        .arp = soft_arp,
        .lead = "e5 . . d5 . . c5 . e5 . a5 . g5 . e5 . | f5 . . . . . g5 . c5 . . a4 c5 . . . "
                "| g5 . . e5 . . c5 . e5 . g5 . c6!H36 .!H36 .!H36 . "
                "| b5 . . . .!H36 .!H36 a5 . g5 . . . .!E04 .!D06 ^ . "
                "| e5 . . d5 . . c5 . e5 . a5 . g5 . e5 . | f5 . . a5 . . c6 . a5 . . . f5 . . . "
                "| g5 . . d5 . . b4 . d5 . . g5 . . b5!G40 . "
                "| b5 . . . .!H36 .!H36 g#5 . e5 . .!H36 .!H36 .!D06 .!D06 ^ .",
        .rows = 128,
        .level = 92,
    },
    {
        .name = "stabs",  // the plucks play chords as arpeggio stabs; the lead slides above them
        .chords = "Dm Bb F C Dm Bb C E",
        .kick = "x...x...x...x... x...x...x..xx... x...x...x...x... x...x...x...x... "
                "x...x...x...x... x...x...x..xx... x...x...x...x... x...x...x.x.x.x.",
        .snare = backbeat_with_fill,
        .hats = "x.x.x.o.x.x.x.o.",
        .bass = "1 . . 1 . . 8 . 1 . . 1 . . 5 .",
        .pad = bar_pad,
        .arp = "1!J37 .!J37 . 1!J37 .!J37 . 1!J37 . 1!J37 .!J37 . 1!J37 . 5!J38 .!J38 . "
               "| 1!J47 .!J47 . 1!J47 .!J47 . 1!J47 . 1!J47 .!J47 . 1!J47 . 5!J49 .!J49 . "
               "| 1!J47 .!J47 . 1!J47 .!J47 . 1!J47 . 1!J47 .!J47 . 1!J47 . 5!J49 .!J49 . "
               "| 1!J47 .!J47 . 1!J47 .!J47 . 1!J47 . 1!J47 .!J47 . 1!J47 . 5!J49 .!J49 . "
               "| 1!J37 .!J37 . 1!J37 .!J37 . 1!J37 . 1!J37 .!J37 . 1!J37 . 5!J38 .!J38 . "
               "| 1!J47 .!J47 . 1!J47 .!J47 . 1!J47 . 1!J47 .!J47 . 1!J47 . 5!J49 .!J49 . "
               "| 1!J47 .!J47 . 1!J47 .!J47 . 1!J47 . 1!J47 .!J47 . 1!J47 . 5!J49 .!J49 . "
               "| 1!J47 .!J47 . 1!J47 .!J47 . 1!J47 . 1!J47 .!J47 . 8!J47 . 10!J47 .!J47 12!J47",
        .lead =
            "a5:40 . . . . . . . f5:40!G20 . . . d5:40!G20 . . . | d5:40 . . . f5:40 . . . bb5:40!G30 . . . "
            "d6:40 . . . | a5:40 . . . . . . . c6:40!G20 . . . a5:40 . . . "
            "| g5:40 . . . e5:40 . . . c5:40 . . . .!D04 .!D04 ^ . "
            "| a5:40 . . . . . . . f5:40!G20 . . . d5:40!G20 . . . | d5:40 . . . f5:40 . . . bb5:40!G30 . . "
            ". "
            "d6:40 . . . | e6:40 . . . . . c6:40 . . . . . g5:40 . . . "
            "| g#5:40 . .!H34 .!H34 .!H34 .!H34 .!H34 .!H34 e5:36 . .!H34 .!H34 .!D06 .!D06 ^ .",
        .rows = 128,
        .level = 102,
    },
    {
        .name = "bridge",  // half-time kick, a calmer line lower down
        .chords = "Dm G C Am Dm G Esus4 E",
        .kick = "x.........x..... x.........x..... x.........x..... x.........x..... "
                "x.........x..... x.........x..... x.........x..... x.........x.x.x.",
        .snare = backbeat_with_fill,
        .hats = "5.3.5.3.5.3.5.3.",
        .crash = section_crash,
        .bass = "1 . . . . . . . 5 . 1 . 8 . . .",
        .pad = bar_pad,
        .arp = "8 5 10 5 12 5 10 5",
        .lead = "a4 . . . d5 . . . f5 . . . a5 . f5 . | d5 . . . . . b4 . g4 . . . b4 . d5 . "
                "| e5 . . . g5 . . . c6 . . . g5 . e5 . | a5 . . . . . . . e5 . . . c5 . . . "
                "| a4 . . . d5 . . . f5 . . . a5 . d6!G30 . | b5 . . . . . g5 . d5 . . . g5 . b5 . "
                "| a5 . . . . . e5 . a5 . . . b5 . a5 . | g#5 . .!H34 .!H34 .!H34 .!H34 .!H34 .!H34 "
                ".!D04 .!D04 .!D04 .!D04 ^ . . .",
        .rows = 128,
        .level = 95,
    },
    {
        .name = "breakdown",  // the floor drops away: long bass, soft bells, a far-off snare
        .chords = "F G Em Am F G Esus4 E",
        .kick = "x...............",
        .snare = "................ ............x... ................ ............x... "
                 "................ ............x... ................ ....x.......x...",
        .bass = "1:40 .*15",
        .pad = bar_pad,
        .arp = "1:26!O02 . 5:22 . 8:26 . 10:22 . 12:26 . 10:22 . 8:26 . 5:22 .",
        .lead = "c6:30 .!H24*15 | d6:30 .!H24*15 | b5:30 .*7 g5:26 .*7 | a5:30 .!H24*9 .!D02*4 ^ . "
                "| c6:30 .!H24*15 | d6:30 .!H24*15 | e6:30 .*7 b5:26 .*7 | b5:30 .!H24*9 .!D02*4 ^ .",
        .rows = 128,
        .level = 60,
    },
    {
        .name = "build",  // sixteenths climb to the chorus, the snare rolls into it
        .chords = "F G Esus4 E F G Esus4 E",
        .kick = "x...x...x...x... x...x...x...x... x...x...x...x... x...x...x...x... "
                "x...x...x...x... x...x...x...x... x...x...x...x.x. x.x.x.x.x.x.x.x.",
        .snare = "....4.......4... ....4.......5... ....5.......5... ....5.......6... "
                 "....6.......6... ....7.......7... ....8...8...8.8. ....7...6r7r8RRR",
        .hats = "3.3.3.3.3.3.3.3. 3.4.3.4.3.4.3.4. 4.4.4.4.4.4.4.4. 4.5.4.5.4.5.4.5. "
                "4545454545454545 5656565656565656 5656565667676767 7676767678787878",
        .bass = "1:28 1:28 8:28 1:28 1:28 1:28 8:28 1:28 1:28 1:28 8:28 1:28 5:28 5:28 8:28 5:28 "
                "| 1:32 1:32 8:32 1:32 1:32 1:32 8:32 1:32 1:32 1:32 8:32 1:32 5:32 5:32 8:32 5:32 "
                "| 1:36 1:36 8:36 1:36 1:36 1:36 8:36 1:36 1:36 1:36 8:36 1:36 5:36 5:36 8:36 5:36 "
                "| 1:40 1:40 8:40 1:40 1:40 1:40 8:40 1:40 1:40 1:40 8:40 1:40 5:40 5:40 8:40 5:40 "
                "| 1:44 1:44 8:44 1:44 1:44 1:44 8:44 1:44 1:44 1:44 8:44 1:44 5:44 5:44 8:44 5:44 "
                "| 1:48 1:48 8:48 1:48 1:48 1:48 8:48 1:48 1:48 1:48 8:48 1:48 5:48 5:48 8:48 5:48 "
                "| 1:46 1:46 8:46 1:46 1:46 1:46 8:46 1:46 1:46 1:46 8:46 1:46 5:46 5:46 8:46 5:46 "
                "| 1:48 1:48 8:48 1:48 1:48 1:48 8:48 1:48 1:48 1:48 8:48 1:48 5:48 5:48 8:48 5:48",
        .pad = "2............... 3............... 3............... 4............... "
               "4............... 4............... 5............... 5...............",
        .arp =
            "1:18 3:18 5:18 8:18 1:18 3:18 5:18 8:18 1:20 3:20 5:20 8:20 1:20 3:20 5:20 8:20 "
            "| 1:22 3:22 5:22 8:22 1:22 3:22 5:22 8:22 1:24 3:24 5:24 8:24 1:24 3:24 5:24 8:24 "
            "| 3:26 5:26 8:26 10:26 3:26 5:26 8:26 10:26 3:28 5:28 8:28 10:28 3:28 5:28 8:28 10:28 "
            "| 3:30 5:30 8:30 10:30 3:30 5:30 8:30 10:30 3:32 5:32 8:32 10:32 3:32 5:32 8:32 10:32 "
            "| 5:34 8:34 10:34 12:34 5:34 8:34 10:34 12:34 5:36 8:36 10:36 12:36 5:36 8:36 10:36 12:36 "
            "| 5:38 8:38 10:38 12:38 5:38 8:38 10:38 12:38 5:40 8:40 10:40 12:40 5:40 8:40 10:40 12:40 "
            "| 8:42 10:42 12:42 15:42 8:42 10:42 12:42 15:42 8:44 10:44 12:44 15:44 8:44 10:44 12:44 15:44 "
            "| 8:46 10:46 12:46 15:46 8:48 10:48 12:48 15:48 8:50 10:50 12:50 15:50 8:46 10:52 12:52 15:52",
        .lead = ".*96 | e5:20 .!F02*7 .*8 | e5:24 .!F04*15",
        .rows = 128,
        .level = 95,
    },
    {
        .name = "chorus",  // the loudest part
        .chords = "F G Em Am F G Em Am",
        .kick = floor_with_turn,
        .snare = backbeat_with_fill,
        .hats = "x.o.x.o.x.o.x.o.",
        .crash = two_crashes,
        .bass = octave_bass,
        .pad = bar_pad,
        .arp = chorus_arp,
        .lead = "c6 . . . . . a5 . c6 . . . d6 . c6 . | b5 . . . . . g5 . d6 . . . b5 . a5 . "
                "| g5 . . . . . e5 . b5 . . . g5 . a5 . | a5 . . . .!H36 .!H36 .!H36 .!H36 e5 . . . a5 . . . "
                "| c6 . . . . . a5 . c6 . . . d6 . c6 . | d6 . . . . . b5 . g5 . . . b5 . d6 . "
                "| e6 . . . . . b5 . g5 . . . e5 . g5 . | a5 . . . .!H36 .!H36 .!H36 .!H36 .!D04 .!D04 .!D04 "
                ".!D04 ^ . . .",
        .rows = 128,
        .level = 100,
    },
    {
        .name = "finale",  // the chorus lifted, ending on the dominant to go round again
        .chords = "F G C E F G C E",
        .kick = floor_with_turn,
        .snare = backbeat_with_roll,
        .hats = "x.o.x.o.x.o.xxo.",
        .crash = two_crashes,
        .bass = octave_bass,
        .pad = bar_pad,
        .arp = high_arp,
        .lead = "c6 . . . . . a5 . c6 . . . d6 . c6 . | b5 . . . . . g5 . d6 . . . b5 . a5 . "
                "| e6 . . . . . c6 . g5 . . . c6 . d6 . | b5 . . . . . g#5 . e5 . . . . . ^ . "
                "| a5 . . . c6 . . . f6!G40 . . . c6 . a5 . | d6 . . . b5 . . . g5 . . . d6 . b5 . "
                "| c6 . . . e6 . . . g6!G40 . . . e6 . c6 . | b5 . .!H36 .!H36 .!H36 .!H36 g#5 . "
                "e5 . .!D06 .!D06 .!D06 .!D06 ^ .",
        .rows = 128,
        .level = 95,
    },
};

// Sections by number, in playing order: the intro once, then the eight
// sections that light the banana each in its own colour, round and round.
const int orders[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};

const Song song = {
    .name = "Fixed Point",
    .message =
        "Fixed Point\n"
        "An original song for the demo, written as a score in code\n"
        "and synthesized by fixedpoint-tools compose.\n",
    .tempo = 125,
    .global_volume = 128,
    .mix_volume = 92,  // an IT mix volume that an MO3 carries exactly
    .sections = sections,
    .section_count = sizeof sections / sizeof sections[0],
    .orders = orders,
    .order_count = sizeof orders / sizeof orders[0],
    .restart_order = 1,
    .mix =
        {
            // level, channel volume, pan
            {50, 64, 32},  // kick
            {44, 64, 30},  // snare
            {36, 32, 48},  // hats
            {40, 36, 20},  // crash
            {48, 32, 32},  // bass
            {36, 48, 32},  // pad (three voices, spread wide about this pan)
            {36, 44, 14},  // arp
            {40, 28, 34},  // lead
            {0, 28, 10},   // first echo of the lead, on the left (its levels follow the lead's)
            {0, 28, 56},   // second echo, on the right
        },
    .echo_delay = 3,     // rows
    .echo_percent = 45,  // of the lead's volume
    .bass_low = 40,      // bass roots from e2, above the kick
    .arp_low = 53,       // arpeggio roots from f3 (the lead's degrees an octave up)
    .pad_low = 52,       // the pad between e3
    .pad_high = 74,      // and d5
};

}  // namespace

const Song& fixed_point_song() { return song; }

}  // namespace song
