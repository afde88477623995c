// The arranger: reads a Song's text tracks into note events (a performance)
// and writes those events, with the synthesized instruments, as an IT module.
//
// Contract:
// - perform() and arrange() return "" on success, else one line naming the
//   section, the track and the text that cannot be read; the output is then
//   unspecified. Nothing else fails.
// - Each section becomes one pattern of its rows (section i is pattern i) and
//   the order list is the song's; the last order's pattern ends by jumping to
//   the song's restart order, so the song loops (a pattern used elsewhere too
//   is copied for that). The channels are `channel_tracks`, one track each,
//   the pad on three.
// - The two echo channels repeat the lead `echo_delay` and twice that rows
//   later, one on each side, and fall silent on any row where they would lie
//   a semitone from the lead, the pad or the bass.
// - Tonal channels still sounding on a section's last row are released there
//   (a note-off), except the pad's voices when the next section in the order
//   list strikes its pad on its first row, and a note struck on that row.
// - The module plays in IT instrument mode: instrument k is
//   make_song_instruments()'s, playing sample k. A bass or pluck note struck
//   with the kick, and a kick struck with the snare, is played softer (a
//   sidechain's ducking).
// - Notes are MIDI numbers (60 = c4 = the tracker's C-5). The result depends
//   on the song alone: every run gives the same module.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/song/score.h"
#include "tracker/module.h"

namespace song {

constexpr Track channel_tracks[] = {kick_track, snare_track, hats_track, crash_track,
                                    bass_track, pad_track,   pad_track,  pad_track,
                                    arp_track,  lead_track,  echo_track, echo_right_track};
constexpr int channel_count = static_cast<int>(sizeof channel_tracks / sizeof channel_tracks[0]);
// The first channel of each track.
constexpr int kick_channel = 0, snare_channel = 1, hats_channel = 2, crash_channel = 3, bass_channel = 4,
              pad_channel = 5, arp_channel = 8, lead_channel = 9, echo_channel = 10, echo_right_channel = 11;

// Sidechain ducking: a channel's note struck on the same row as another's
// plays at a percentage of its volume. The attacks that land together make
// the song's peaks; thinning them lets the whole mix sit louder for the same
// peak. The bass and the pluck give way to the kick, and on the backbeat the
// kick gives way to the snare, which carries that beat anyway.
struct Duck {
    int channel;
    int under;  // the channel whose strike it gives way to
    int percent;
};
constexpr Duck ducks[] = {
    {bass_channel, kick_channel, 55},
    {arp_channel, kick_channel, 40},
    {kick_channel, snare_channel, 70},
};

struct Chord {
    int root = 0;                // pitch class, c = 0
    std::vector<int> intervals;  // semitones above the root, rising, the first 0
};

// "Am", "F#", "Bb7", "Dm7", "Cmaj7", "Esus4", "Gsus2". False for anything else.
bool parse_chord(std::string_view name, Chord& out);

constexpr int silence = -1;      // Event::note: stop the channel's note
constexpr int volume_only = -2;  // Event::note: change the sounding note's volume
constexpr int effect_only = -3;  // Event::note: only the event's effect

struct Event {
    int row = 0;
    int note = silence;  // MIDI note, or silence, or volume_only
    int volume = 64;     // 0..64
    int sample = 0;      // an Instrument, for a note
    char effect = 0;     // an IT effect letter, or 0
    uint8_t param = 0;
};

struct SectionPlay {
    int rows = default_section_rows;
    std::vector<Chord> chord;                  // [row]
    std::vector<std::vector<Event>> channels;  // [channel], events by rising row
};

std::string perform(const Song& song, std::vector<SectionPlay>& out);
std::string arrange(const Song& song, tracker::Module& out);

}  // namespace song
