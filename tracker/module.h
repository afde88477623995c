// The in-memory tracker module: song, orders, patterns of cells, samples and
// (for XM and IT) instruments, plain data that the IT, XM, MOD and S3M writers
// and readers and the MO3 encoder share.
//
// Contract:
// - Every value is kept in the units of the module's own format (IT, XM, MOD
//   or S3M), so a file read and written again keeps its meaning; the fields
//   say which. Where a player reads a stored value as another (a MOD period as
//   the nearest note, an S3M volume above 64 as 64), the readers keep what
//   libopenmpt plays.
// - `channels` is 1..64 for IT and 1..32 for XM, MOD and S3M; every row of
//   every pattern has exactly `channels` cells (use `empty_pattern`). Patterns
//   have 1..256 rows for XM, 1..200 for IT and exactly 64 for MOD and S3M.
// - MOD and S3M modules have no instruments: a cell names a 1-based sample.
// - Samples are mono, or (S3M) stereo with the left channel's frames before
//   the right's. An 8-bit sample keeps its frames in -128..127 inside the
//   int16_t vector. Loops are in frames, end exclusive, end <= length.
// - IT modules without `instruments` use sample mode: a cell's `instrument` is
//   a 1-based sample number. With instruments (IT instrument mode, at most
//   99) a cell names a 1-based instrument, whose `keyboard` gives the note
//   played and the 1-based sample for each note. XM modules use instruments;
//   each instrument's `sample_map` names 1-based module-wide sample numbers.
// - No function here allocates anything but the vectors; no global state; any
//   thread may use its own Module.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tracker {

enum class Format { it, xm, mod, s3m };

// Cell notes: 1..120 are the format's own notes (IT: C-0..B-9, XM: 1..96 only),
// so IT's note byte is note - 1 and XM's note byte is note itself. S3M: octave
// * 12 + semitone + 1 (1..108, as far as libopenmpt plays them). MOD: the
// period table's index + 13 (13..96, C-0 of the table's lowest octave first),
// the numbering XM gives the same pitches.
constexpr uint8_t no_note = 0;
constexpr uint8_t note_fade = 253;  // IT only
constexpr uint8_t note_cut = 254;   // IT "^^^", S3M "^^"
constexpr uint8_t note_off = 255;   // IT "===", XM key-off

// One pattern cell. The volume column and the effect are written as the
// tracker shows them:
// - `volume_command`: 0 for none, else a letter. IT: 'v' volume 0..64,
//   'p' pan 0..64, 'a'/'b' fine volume up/down 0..9, 'c'/'d' volume slide
//   up/down 0..9, 'e'/'f' portamento down/up 0..9, 'g' tone portamento 0..9,
//   'h' vibrato depth 0..9. XM: 'v' volume 0..64, 'c'/'d' volume slide up/down,
//   'a'/'b' fine volume up/down, 'u' vibrato speed, 'h' vibrato depth, 'p' pan,
//   'l'/'r' pan slide left/right, 'g' tone portamento, each 0..15. S3M: 'v'
//   volume and 'p' pan, 0..64. MOD: none.
// - `effect`: 0 for none, else the tracker's effect character. IT and S3M:
//   'A'..'Z'. XM: '0'..'9' and 'A'..'Z'; MOD: '0'..'9' and 'A'..'F' (an
//   arpeggio '0' with parameter 0 is "none").
struct Cell {
    uint8_t note = no_note;
    uint8_t instrument = 0;  // 0 = none, else 1-based (IT, MOD, S3M: sample, XM: instrument)
    char volume_command = 0;
    uint8_t volume_value = 0;
    char effect = 0;
    uint8_t param = 0;
};

bool operator==(const Cell& a, const Cell& b);

struct Pattern {
    std::vector<std::vector<Cell>> rows;  // [row][channel]
};

Pattern empty_pattern(int rows, int channels);

struct Sample {
    std::string name;      // IT 25, XM and MOD 22, S3M 27 characters are kept
    std::string filename;  // IT and S3M, 12 characters
    bool sixteen_bit = false;
    bool stereo = false;       // S3M only: `pcm` holds the left frames, then as many right ones
    std::vector<int16_t> pcm;  // the frames (see `stereo`)
    bool loop = false;
    bool ping_pong = false;
    uint32_t loop_start = 0;
    uint32_t loop_end = 0;
    bool sustain_loop = false;  // IT only
    bool sustain_ping_pong = false;
    uint32_t sustain_start = 0;
    uint32_t sustain_end = 0;
    uint8_t volume = 64;         // 0..64
    uint8_t global_volume = 64;  // IT, 0..64
    bool has_pan = false;        // IT: the sample sets the pan (XM samples always do)
    uint8_t pan = 32;            // IT 0..64, XM 0..255 (XM default 128)
    uint32_t c5_speed = 8363;    // IT and S3M, Hz
    int8_t relative_note = 0;    // XM
    int8_t finetune = 0;         // XM; MOD as XM's units: a multiple of 16, -128..112
    bool adlib = false;  // S3M: an AdLib (OPL) instrument, its 12 register bytes in `adlib_patch`, no PCM
    std::array<uint8_t, 12> adlib_patch{};
    // IT auto-vibrato (speed, depth, rate, waveform)
    uint8_t vibrato_speed = 0, vibrato_depth = 0, vibrato_rate = 0, vibrato_type = 0;
};

// A sample's length in frames (half its values when stereo).
inline uint32_t frames(const Sample& s) {
    return static_cast<uint32_t>(s.stereo ? s.pcm.size() / 2 : s.pcm.size());
}

struct EnvelopePoint {
    uint16_t tick = 0;
    int8_t value = 0;  // volume 0..64; pan XM 0..64, IT -32..32; IT pitch -32..32 (filter 0..64 as -32..32)
};

struct Envelope {
    bool enabled = false;
    bool sustain = false;
    bool loop = false;
    uint8_t sustain_point = 0;  // point indices; IT: the sustain loop's first point
    uint8_t sustain_end = 0;    // IT: the sustain loop's last point
    uint8_t loop_start = 0;
    uint8_t loop_end = 0;
    bool filter = false;                // IT pitch envelope: it moves the filter cutoff instead
    std::vector<EnvelopePoint> points;  // XM: at most 12, IT: at most 25
};

// IT keyboard entry: the note a played note sounds as, and its sample.
struct KeyboardEntry {
    uint8_t note = 0;    // 0-based IT note, 0..119
    uint8_t sample = 0;  // 1-based module sample, 0 = none
};

// XM instrument, or IT instrument (instrument mode). Fields marked XM or IT
// belong to that format and stay at their defaults in the other.
struct Instrument {
    std::string name;                       // IT 25, XM 22 characters are kept
    std::array<uint16_t, 96> sample_map{};  // XM: per note 1..96, 1-based module sample, 0 = none
    std::array<KeyboardEntry, 120> keyboard = plain_keyboard();  // IT: per 0-based note
    Envelope volume_envelope;
    Envelope pan_envelope;
    Envelope pitch_envelope;  // IT
    uint16_t fadeout = 0;     // XM 0..4095, IT 0..256 (as the files store them)
    // XM auto-vibrato: waveform, sweep, depth, rate
    uint8_t vibrato_type = 0, vibrato_sweep = 0, vibrato_depth = 0, vibrato_rate = 0;
    uint8_t new_note_action = 0;   // IT: 0 cut, 1 continue, 2 note off, 3 note fade
    uint8_t duplicate_check = 0;   // IT: 0 off, 1 note, 2 sample, 3 instrument
    uint8_t duplicate_action = 0;  // IT: 0 cut, 1 note off, 2 note fade
    uint8_t global_volume = 128;   // IT 0..128
    bool has_pan = false;          // IT: the instrument sets the pan
    uint8_t pan = 32;              // IT 0..64
    uint8_t filter_cutoff = 0;     // IT 0..127, used when filter_used
    uint8_t filter_resonance = 0;  // IT 0..127
    bool filter_used = false;

    // Every note plays as itself, with no sample.
    static constexpr std::array<KeyboardEntry, 120> plain_keyboard() {
        std::array<KeyboardEntry, 120> k{};
        for (int n = 0; n < 120; ++n) k[n].note = static_cast<uint8_t>(n);
        return k;
    }
};

constexpr uint16_t order_skip = 254;  // IT "+++"
constexpr uint16_t order_end = 255;   // IT "---"

struct Module {
    Format format = Format::it;
    std::string name;                     // IT 25, XM and MOD 20, S3M 27 characters are kept
    std::string message;                  // IT song message; lines end with '\r' as IT keeps them
    std::string tracker = "Fixed Point";  // XM tracker field (20 characters)
    std::string mod_tag = "M.K.";         // MOD: "M.K.", "M!K!", "xCHN" or "xxCH" for the channel count
    // IT "created with" and "compatible with" versions (S3M: its "created
    // with" field only). Players treat a file by the tracker these name, so
    // they are kept as read.
    uint16_t created_with = 0x0214;
    uint16_t compatible_with = 0x0214;
    int channels = 4;
    uint8_t initial_speed = 6;     // ticks per row
    uint8_t initial_tempo = 125;   // BPM
    uint8_t global_volume = 128;   // IT 0..128, S3M 0..64
    uint8_t mix_volume = 48;       // IT 0..128; S3M's master volume 0..127, +128 for stereo
    uint8_t pan_separation = 128;  // IT 0..128
    bool linear_slides = true;
    bool old_effects = false;                             // IT
    bool compatible_gxx = false;                          // IT
    bool amiga_limits = false;                            // S3M
    bool fast_volume_slides = false;                      // S3M
    std::array<uint8_t, 64> channel_volume = filled(64);  // IT 0..64
    // IT 0..64, 100 = surround. S3M: the pan table's byte (0x20 + pan 0..15
    // where it sets the pan, else 0; the default, IT's centre, would set every
    // S3M channel full left, so an S3M song made in code clears it).
    std::array<uint8_t, 64> channel_pan = filled(32);
    // S3M's channel setting bytes for the first 32 channels: 0..7 left, 8..15
    // right (as is any type but 16..29, AdLib, with bit 3 set), +128 muted,
    // 255 unused (the last of `channels` is used).
    std::array<uint8_t, 32> channel_setting = s3m_settings();
    std::vector<uint16_t> orders;   // pattern numbers; IT and S3M may use order_skip / order_end
    uint16_t restart_position = 0;  // XM, MOD
    std::vector<Pattern> patterns;
    std::vector<Sample> samples;
    std::vector<Instrument> instruments;  // XM; IT in instrument mode
    // XM: what follows the last sample, kept as read. OpenMPT writes its song
    // message, MIDI macros, pattern and channel names and its instrument and
    // song property blocks there, which change how libopenmpt plays the file.
    std::vector<uint8_t> extensions;

    static constexpr std::array<uint8_t, 64> filled(uint8_t v) {
        std::array<uint8_t, 64> a{};
        for (uint8_t& x : a) x = v;
        return a;
    }
    // Left, right, right, left, as trackers set up new S3M songs.
    static constexpr std::array<uint8_t, 32> s3m_settings() {
        std::array<uint8_t, 32> a{};
        for (int c = 0; c < 32; ++c)
            a[c] = static_cast<uint8_t>((c % 4 == 1 || c % 4 == 2 ? 8 : 0) + c / 2 % 8);
        return a;
    }
};

// Checks the contract above (channel count, row counts, cell values in range
// for the format, sample and instrument references, loops inside the samples).
// Returns "" when the module is sound, else one line saying what is wrong.
std::string check_module(const Module& m);

// The channel count a MOD tag names ("M.K.", "M!K!", "xCHN", "xxCH"), 0 for
// another tag.
int mod_tag_channels(const std::string& tag);

// The MOD tag for a channel count ("M.K." or, past 64 patterns, "M!K!" for 4
// channels; "6CHN", "12CH"), "" for none.
std::string mod_tag_for(int channels, bool over_64_patterns);

}  // namespace tracker
