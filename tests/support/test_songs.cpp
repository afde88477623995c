// Test helper: the generated IT, XM, MOD and S3M test modules.
#include "tests/support/test_songs.h"

#include <string>

#include <cstring>
#include <random>

using tracker::Cell;
using tracker::Format;
using tracker::Module;
using tracker::Pattern;
using tracker::Sample;

// shape 0: square, 1: saw, 2: decaying noise-like ramp mix.
std::vector<int16_t> test_wave(int frames, bool sixteen_bit, int period, int shape) {
    // The 16-bit flag sets only the range of the values: either way they are int16_t, one per
    // frame, so an 8-bit wave holds numbers near -100 to 100, unscaled. period must not be zero,
    // since it divides below.
    std::vector<int16_t> pcm(frames);
    int amplitude = sixteen_bit ? 20000 : 100;
    // The seed restarts on each call, so equal arguments give equal data.
    uint32_t seed = 12345;
    for (int i = 0; i < frames; ++i) {
        int phase = i % period;
        int v = 0;
        if (shape == 0) v = phase < period / 2 ? amplitude : -amplitude;
        // Rises from -amplitude and stops one step short of +amplitude: with amplitude 100 and
        // period 50 the step is 4, from -100 at phase 0 to 96 at phase 49.
        if (shape == 1) v = -amplitude + 2 * amplitude * phase / period;
        if (shape == 2) {
            // Unsigned arithmetic wraps here by definition; with a signed seed the overflow would
            // be undefined.
            seed = seed * 1103515245u + 12345u;
            int noise = static_cast<int>((seed >> 16) % 64) - 32;
            // Half the saw plus noise of -32 to 31 stays in range: at most 50 + 32 = 82 for 8 bits
            // and 10000 + 3200 = 13200 for 16.
            v = (-amplitude + 2 * amplitude * phase / period) / 2 + noise * (sixteen_bit ? 100 : 1);
            // A linear fade to almost nothing, so a sample without a loop ends without a jump. The
            // product comes before the division to keep precision; 13200 * 6000, the largest used
            // here, still fits an int.
            v = v * (frames - i) / frames;
        }
        pcm[i] = static_cast<int16_t>(v);
    }
    return pcm;
}

namespace {

// The values follow Cell's member order: note, instrument, volume command, volume value, effect,
// parameter. Zero leaves a field empty, so the two helpers below give cells that start no note.
Cell note(uint8_t n, uint8_t ins, char vc = 0, uint8_t vv = 0, char fx = 0, uint8_t param = 0) {
    return Cell{n, ins, vc, vv, fx, param};
}
Cell fx(char e, uint8_t p) { return Cell{0, 0, 0, 0, e, p}; }
Cell vol(char c, uint8_t v, char e = 0, uint8_t p = 0) { return Cell{0, 0, c, v, e, p}; }

// The loop covers the last three quarters, and loop_end is one past the last frame. For 2000
// frames of period 50 it is 500 to 2000, exactly 30 periods, so it repeats without a seam; a
// length that is no multiple of the period, such as 3000 with 70, jumps at the seam.
Sample looped_sample(bool sixteen, int frames, int period, int shape) {
    Sample s;
    s.name = sixteen ? "loop16" : "loop8";
    s.sixteen_bit = sixteen;
    s.pcm = test_wave(frames, sixteen, period, shape);
    s.loop = true;
    s.loop_start = frames / 4;
    s.loop_end = frames;
    return s;
}

Sample one_shot_sample(bool sixteen, int frames, int period) {
    Sample s;
    s.name = sixteen ? "hit16" : "hit8";
    s.sixteen_bit = sixteen;
    s.pcm = test_wave(frames, sixteen, period, 2);
    return s;
}

// Sets no format and so relies on Module's default, as the other IT builders do; the XM, MOD and
// S3M builders set theirs. it_flags and it_instruments start from this song, so a change here
// reaches them too.
Module it_basic() {
    Module m;
    m.name = "it basic";
    m.channels = 3;
    m.initial_speed = 4;
    m.initial_tempo = 140;
    m.samples = {looped_sample(false, 2000, 50, 0), one_shot_sample(true, 6000, 90),
                 looped_sample(true, 3000, 70, 1)};
    Pattern a = tracker::empty_pattern(32, 3), b = tracker::empty_pattern(24, 3);
    // Assigning a list replaces the whole row, so it must hold one cell for each of the 3
    // channels; rows with a single event index the channel instead. T with 0x90 sets tempo 144 at
    // once, over the initial 140.
    a.rows[0] = {note(61, 1, 'v', 48), note(37, 2), note(49, 3, 'p', 10, 'T', 0x90)};
    a.rows[2][0] = fx('D', 0x02);
    a.rows[4] = {note(64, 1, 0, 0, 'J', 0x37), vol('d', 3), fx('H', 0x46)};
    a.rows[6][0] = fx('E', 0x08);
    a.rows[8] = {note(66, 1, 'h', 4), note(37, 2, 'g', 3), note(52, 3, 'a', 2)};
    // A note without an instrument beside G is the target of the slide, not a new start of the
    // sample.
    a.rows[10][1] = note(44, 0, 0, 0, 'G', 0x05);
    a.rows[12] = {fx('F', 0x10), note(tracker::note_cut, 0), vol('c', 5)};
    a.rows[16] = {note(59, 1, 'v', 64, 'S', 0xC2), note(40, 2, 'b', 4), note(tracker::note_off, 0)};
    a.rows[20] = {vol('e', 3), vol('f', 2), note(54, 3, 'v', 32, 'X', 0x40)};
    a.rows[22][2] = vol('e', 3);
    a.rows[23][2] = vol('f', 2);
    a.rows[24][0] = note(61, 2, 'v', 40, 'K', 0x03);
    a.rows[26][1] = note(49, 1, 'v', 50, 'L', 0x20);
    // Speed falls from 4 to 3 here and stays there for pattern b and the second pass of pattern a.
    a.rows[28][2] = note(tracker::note_fade, 0, 0, 0, 'A', 0x03);
    b.rows[0] = {note(61, 3), note(49, 1, 0, 0, 'R', 0x44), note(37, 2, 'v', 20)};
    b.rows[4] = {fx('Q', 0x23), fx('O', 0x08), fx('U', 0x22)};
    b.rows[8] = {fx('V', 0x60), fx('M', 0x30), fx('N', 0x11)};
    b.rows[12] = {fx('W', 0x02), fx('P', 0x21), fx('I', 0x42)};
    b.rows[16] = {fx('Y', 0x44), fx('S', 0xD2), note(56, 2, 'v', 30, 'S', 0x80)};
    // Breaks to row 4 of the next order, so rows 21 to 23 of this pattern do not play and pattern
    // a is entered past its row 0 the second time.
    b.rows[20][0] = fx('C', 0x04);
    m.patterns = {a, b};
    m.orders = {0, 1, 0};
    return m;
}

Module it_jumps() {
    Module m;
    m.name = "it jumps";
    m.channels = 2;
    m.global_volume = 100;
    m.mix_volume = 30;
    m.channel_volume[1] = 40;
    m.channel_pan[0] = 0;
    m.channel_pan[1] = 64;
    m.linear_slides = false;
    // IT separates message lines with a carriage return, not a line feed.
    m.message = "first line\rsecond line";
    Sample s = looped_sample(true, 4000, 64, 1);
    s.ping_pong = true;
    s.global_volume = 48;
    s.has_pan = true;
    s.pan = 20;
    s.c5_speed = 22050;
    s.vibrato_speed = 12;
    s.vibrato_depth = 9;
    s.vibrato_rate = 30;
    s.vibrato_type = 1;
    Sample t = one_shot_sample(false, 3000, 40);
    // The sample has a sustain loop but no ordinary one: it repeats frames 100 to 900 while the
    // note is held, then plays on to its end.
    t.sustain_loop = true;
    t.sustain_start = 100;
    t.sustain_end = 900;
    t.volume = 50;
    Sample same_data = s;  // the data of sample 1 again, under another header
    same_data.name = "same data";
    // Only header fields may differ from s: a change to pcm would end the sharing of data that
    // this sample is there to show.
    same_data.loop = false;
    same_data.volume = 30;
    m.samples = {s, t, same_data};
    Pattern a = tracker::empty_pattern(16, 2), b = tracker::empty_pattern(16, 2),
            c = tracker::empty_pattern(8, 2);
    // A note on each even row, alternating channels: rows 0, 4, 8 and 12 play sample 1 on the
    // first channel, the others sample 2 on the second. Row 6 gives note 54, sample 2.
    for (int r = 0; r < 16; r += 2) a.rows[r][r % 4 == 0 ? 0 : 1] = note(48 + r, 1 + (r / 2) % 2);
    // Jumps to order 3, which is pattern b, over the skip entry and pattern c.
    a.rows[15][1] = fx('B', 3);
    b.rows[0] = {note(60, 2, 'v', 64, 'E', 0xF2), note(72, 1, 0, 0, 'F', 0xE3)};
    b.rows[4] = {note(tracker::note_off, 0), fx('S', 0xB0)};
    // Closes the loop that S with 0xB0 opened on row 4 of the same channel, so rows 4 to 6 play
    // twice. Loop state belongs to a channel, so both marks must stay on this one.
    b.rows[6][1] = fx('S', 0xB1);
    b.rows[8][1] = note(60, 3);
    b.rows[10][0] = fx('C', 0x02);
    c.rows[0] = {note(50, 1, 'v', 40, 'H', 0x83), note(62, 2, 'p', 60)};
    // Order 1 is the skip entry, so play goes on at order 2, pattern c again. The path through the
    // orders is 0, 3, 4 (from row 2, by the break in b), then 2 over and over: this song has no
    // end of its own, and a player must notice the repeat.
    c.rows[7][0] = fx('B', 1);
    m.patterns = {a, b, c};
    m.orders = {0, tracker::order_skip, 2, 1, 2};
    return m;
}

Module it_flags() {
    Module m = it_basic();
    m.name = "it flags";
    m.old_effects = true;
    m.compatible_gxx = true;
    m.pan_separation = 64;
    // Outside the 0 to 64 pan range: 100 is IT's mark for a surround channel.
    m.channel_pan[2] = 100;
    // The flag and the data change together, because test_wave picks its range by the width. The
    // length stays 2000, so the loop points taken from it_basic still fit.
    m.samples[0].sixteen_bit = true;
    m.samples[0].pcm = test_wave(2000, true, 50, 2);
    // Starting with pattern b means its break enters pattern a at row 4: the tempo change on row 0
    // of a is never played, and the initial 140 holds.
    m.orders = {1, 0};
    return m;
}

// IT instrument mode: a volume envelope with a sustain loop and a fade-out,
// pan and pitch envelopes, a filter envelope over an instrument filter, every
// new-note action and duplicate check, and a keyboard that splits and
// transposes; cells name instruments.
Module it_instruments() {
    Module m = it_basic();
    m.name = "it instruments";
    m.samples[1].sixteen_bit = true;
    tracker::Instrument a, b, c;
    a.name = "sustained";
    for (auto& k : a.keyboard) k.sample = 1;
    // The initialiser is positional, with the points last, so it depends on the order of
    // Envelope's members. The sustain runs from point 1 to point 2: ticks 4 to 10 repeat, level 64
    // down to 48, until the note is released; then the level falls to 0 at tick 30.
    a.volume_envelope = {true, true, false, 1, 2, 0, 0, false, {{0, 0}, {4, 64}, {10, 48}, {30, 0}}};
    a.fadeout = 64;
    a.new_note_action = 3;
    a.duplicate_check = 1;
    a.duplicate_action = 2;
    b.name = "bent";
    for (auto& k : b.keyboard) k.sample = 3;
    // Loops between its two points, so the pan sweeps from -32 to 32 in 12 ticks and starts over.
    b.pan_envelope = {true, false, true, 0, 0, 0, 1, false, {{0, -32}, {12, 32}}};
    b.pitch_envelope = {true, false, false, 0, 0, 0, 0, false, {{0, 16}, {6, 0}, {20, -8}}};
    b.global_volume = 100;
    b.has_pan = true;
    b.pan = 48;
    b.new_note_action = 1;
    c.name = "filtered";
    // Keys below 60 play sample 2 an octave up, the rest sample 1 as they are: key 59 gives note
    // 71 of sample 2, key 60 gives note 60 of sample 1. The cells below use instrument 3 on both
    // sides of the split, such as notes 37 and 70.
    for (int n = 0; n < 120; ++n)
        c.keyboard[n] = {static_cast<uint8_t>(n < 60 ? n + 12 : n), n < 60 ? uint8_t{2} : uint8_t{1}};
    // The last flag turns this pitch envelope into a filter envelope. Sustain begins and ends at
    // point 1, so the value stays at -10 from tick 8 until release.
    c.pitch_envelope = {true, true, false, 1, 1, 0, 0, true, {{0, 32}, {8, -10}, {40, -30}}};
    c.filter_used = true;
    c.filter_cutoff = 100;
    c.filter_resonance = 40;
    c.new_note_action = 2;
    c.duplicate_check = 3;
    c.fadeout = 200;
    // Cells count instruments from 1 in this order: 1 is a, 2 is b, 3 is c. From here the number
    // in a cell no longer names a sample; the keyboard picks that.
    m.instruments = {a, b, c};
    tracker::Pattern p = tracker::empty_pattern(32, 3);
    p.rows[0] = {note(61, 1, 'v', 50), note(49, 2), note(37, 3, 0, 0, 'J', 0x47)};
    p.rows[2] = {note(65, 1, 'v', 50, 'G', 0x20), note(52, 2, 'v', 40, 'H', 0x46), fx('J', 0x47)};
    p.rows[4] = {fx('D', 0x04), fx('E', 0x08), note(70, 3, 'v', 60, 'O', 0x04)};
    p.rows[6] = {note(tracker::note_off, 0), fx('F', 0x08), note(37, 3, 'v', 40, 'Q', 0x03)};
    p.rows[8] = {note(61, 1), note(tracker::note_fade, 0), fx('Q', 0x03)};
    // Instrument 1 plays note 61 again on the channel where row 8 started it, which gives its
    // duplicate check an equal note to find.
    p.rows[10] = {note(61, 1, 'v', 30), note(56, 2, 'v', 64, 'S', 0x73), note(tracker::note_off, 0)};
    p.rows[12] = {note(63, 1), note(57, 2), note(40, 3)};
    p.rows[16] = {note(tracker::note_cut, 0), note(tracker::note_off, 0), note(41, 3, 'v', 50, 'D', 0xF2)};
    p.rows[20] = {note(58, 2, 'v', 44), note(62, 1), note(tracker::note_fade, 0)};
    p.rows[24] = {note(tracker::note_off, 0), note(tracker::note_off, 0), note(tracker::note_off, 0)};
    m.patterns = {p};
    m.orders = {0};
    return m;
}

// XM: instruments with envelopes; notes are XM's 1..96.
tracker::Instrument instrument(uint16_t sample, bool envelope) {
    tracker::Instrument ins;
    ins.name = "ins";
    ins.sample_map.fill(sample);
    if (envelope) {
        ins.volume_envelope.enabled = true;
        ins.volume_envelope.sustain = true;
        ins.volume_envelope.sustain_point = 1;
        ins.volume_envelope.points = {{0, 64}, {8, 40}, {30, 10}};
        ins.fadeout = 800;
    }
    return ins;
}

Module xm_basic() {
    Module m;
    m.format = Format::xm;
    m.name = "xm basic";
    m.channels = 4;
    m.initial_speed = 5;
    m.initial_tempo = 130;
    Sample s = looped_sample(false, 2000, 50, 1);
    s.pan = 128;
    Sample t = one_shot_sample(true, 5000, 80);
    t.pan = 100;
    t.relative_note = 12;
    t.finetune = -20;
    m.samples = {s, t};
    m.instruments = {instrument(1, true), instrument(2, false)};
    // The map counts from 0 and notes from 1, so this entry is note 11. On row 0 note 25 of
    // instrument 2 plays sample 2, while note 11 of the same instrument plays sample 1.
    m.instruments[1].sample_map[10] = 1;
    Pattern a = tracker::empty_pattern(32, 4), b = tracker::empty_pattern(20, 4);
    a.rows[0] = {note(49, 1), note(25, 2, 'v', 40), note(37, 1, 0, 0, '0', 0x47), note(11, 2)};
    a.rows[2] = {fx('A', 0x02), fx('1', 0x04), fx('4', 0x46), vol('d', 2)};
    a.rows[4] = {note(tracker::note_off, 0), fx('2', 0x03), note(44, 0, 0, 0, '3', 0x0F), vol('p', 9)};
    a.rows[8] = {note(52, 1, 'v', 60, 'C', 0x20), note(30, 2, 'u', 3), vol('h', 5), note(61, 1, 'g', 4)};
    a.rows[9][1] = vol('h', 6);
    // In XM one effect sets both: F below 0x20 is the speed, here 3, and from 0x20 up the tempo,
    // here 144.
    a.rows[12] = {fx('F', 0x03), fx('F', 0x90), fx('E', 0xC3), fx('K', 0x02)};
    a.rows[16] = {note(40, 1, 'a', 2), note(41, 2, 'b', 3), note(42, 1, 'c', 4), note(43, 2, 'l', 5)};
    a.rows[20] = {vol('r', 6), fx('7', 0x34), fx('5', 0x02), fx('6', 0x20)};
    a.rows[24] = {note(50, 2, 0, 0, '9', 0x08), fx('E', 0x93), fx('R', 0x32), fx('P', 0x12)};
    b.rows[0] = {note(61, 1, 0, 0, 'G', 0x30), fx('H', 0x04), fx('X', 0x12), fx('X', 0x24)};
    b.rows[4] = {fx('T', 0x31), fx('L', 0x05), fx('E', 0x12), fx('E', 0xD2)};
    // No E with 0x60 marks a loop start in this pattern, so the loops on this row and on row 10 go
    // back to row 0.
    b.rows[8] = {note(tracker::note_off, 0, 'v', 30, '8', 0x30), fx('E', 0x62), fx('E', 0x25), fx('E', 0xA1)};
    b.rows[10] = {fx('E', 0x62), fx('E', 0xB2), fx('E', 0x41), fx('E', 0x71)};
    b.rows[14][3] = fx('D', 0x10);  // BCD: row 10 of the next pattern
    m.patterns = {a, b};
    // The break in pattern b enters the last order at row 10, so rows 0 to 9 of pattern a play
    // once only.
    m.orders = {0, 1, 0};
    return m;
}

Module xm_jumps() {
    Module m;
    m.format = Format::xm;
    m.name = "xm jumps";
    m.channels = 2;
    m.linear_slides = false;
    m.restart_position = 1;
    Sample s = looped_sample(true, 3000, 60, 0);
    s.ping_pong = true;
    s.pan = 200;
    s.volume = 50;
    m.samples = {s, one_shot_sample(false, 1500, 30)};
    tracker::Instrument ins = instrument(1, true);
    // The volume now loops between points 1 and 2, level 40 at tick 8 and 10 at tick 30. The
    // sustain that instrument() set is switched off, or the envelope would wait at point 1 while
    // the key is held.
    ins.volume_envelope.loop = true;
    ins.volume_envelope.loop_start = 1;
    ins.volume_envelope.loop_end = 2;
    ins.volume_envelope.sustain = false;
    ins.pan_envelope.enabled = true;
    ins.pan_envelope.points = {{0, 0}, {20, 64}};
    ins.vibrato_type = 1;
    ins.vibrato_sweep = 10;
    ins.vibrato_depth = 4;
    ins.vibrato_rate = 20;
    Sample same_data = m.samples[0];  // the data of sample 1 again, under another header
    same_data.finetune = 30;
    same_data.ping_pong = false;
    m.samples.push_back(same_data);
    // Instrument 3 plays sample 3, so the push_back above must come first to make that number
    // valid.
    m.instruments = {ins, instrument(2, false), instrument(3, false)};
    Pattern a = tracker::empty_pattern(16, 2), b = tracker::empty_pattern(12, 2);
    // The instrument changes every second note and the channel every note, so each channel plays
    // both instruments: row 4 has instrument 2 on the first channel, row 6 instrument 2 on the
    // second.
    for (int r = 0; r < 16; r += 2) a.rows[r][r % 4 ? 1 : 0] = note(40 + r, 1 + (r / 4) % 2);
    a.rows[15][0] = fx('B', 2);
    b.rows[0] = {note(50, 1, 'v', 50, 'E', 0xF2), note(62, 2)};
    b.rows[6] = {note(tracker::note_off, 0), fx('E', 0xE2)};
    b.rows[8][1] = note(55, 3);
    b.rows[11][1] = fx('B', 0);
    m.patterns = {a, b};
    m.orders = {0, 1, 0, 1};
    return m;
}

// MOD: 4 (M.K.), 6 and 8 channels, 8-bit samples with even loops, the
// effects 0..F. The 4-channel song reaches past the Amiga's octaves (note
// 80), so libopenmpt does not play it in ProTracker mode.
Module mod_song(int channels) {
    Module m;
    m.format = Format::mod;
    m.name = "mod " + std::to_string(channels);
    m.channels = channels;
    m.mod_tag = tracker::mod_tag_for(channels, false);
    m.linear_slides = false;
    Sample s = looped_sample(false, 2000, 50, 1);
    s.loop_start = 500;
    Sample t = one_shot_sample(false, 3000, 80);
    // MOD keeps the finetune in four bits, so the values in this song are whole steps of 16.
    t.finetune = -32;
    Sample u = looped_sample(false, 1200, 30, 0);
    u.volume = 48;
    u.finetune = 16;
    m.samples = {s, t, u};
    // A MOD pattern has 64 rows, no more and no fewer; breaks and jumps shorten what is played.
    Pattern a = tracker::empty_pattern(64, channels), b = tracker::empty_pattern(64, channels);
    auto put = [&](Pattern& p, int row, int c, Cell cell) { p.rows[row][c % channels] = cell; };
    put(a, 0, 0, note(49, 1));
    put(a, 0, 1, note(37, 2, 0, 0, 'C', 0x30));
    put(a, 0, 2, note(61, 3, 0, 0, '0', 0x47));
    put(a, 0, 3, note(80, 1));
    put(a, 4, 0, fx('1', 0x03));
    put(a, 4, 1, fx('A', 0x04));
    put(a, 4, 2, fx('4', 0x46));
    put(a, 4, 3, fx('E', 0xC3));
    put(a, 8, 0, note(44, 0, 0, 0, '3', 0x10));
    put(a, 8, 1, note(52, 2, 0, 0, '9', 0x08));
    put(a, 8, 2, fx('2', 0x02));
    put(a, 8, 3, note(56, 3, 0, 0, 'E', 0x93));
    put(a, 12, 0, fx('5', 0x02));
    put(a, 12, 1, fx('6', 0x20));
    put(a, 12, 2, fx('7', 0x34));
    put(a, 12, 3, fx('E', 0xD2));
    put(a, 16, 0, fx('F', 0x04));
    put(a, 16, 1, note(49, 1, 0, 0, 'E', 0x11));
    put(a, 16, 2, fx('E', 0xA2));
    put(a, 16, 3, fx('F', 0x90));
    put(a, 20, 0, fx('E', 0x60));
    // Together with the mark on row 20 of the same channel, this plays rows 20 to 22 twice.
    put(a, 22, 0, fx('E', 0x61));
    put(a, 24, 1, note(61, 2, 0, 0, 'E', 0xB1));
    put(a, 24, 2, fx('8', 0x40));  // pan values up to 0x7F only: libopenmpt doubles them
    put(a, 28, 3, fx('8', 0x10));
    // Gives each channel past the fourth a note of its own, and does nothing in the 4-channel
    // song. Channel index 5 gets row 10, note 45, sample 3.
    for (int c = 4; c < channels; ++c)
        put(a, 2 * c, c, note(static_cast<uint8_t>(40 + c), 1 + c % 3, 0, 0, 'C', 0x20));
    put(a, 40, 0, fx('D', 0x10));  // BCD: row 10 of the next pattern
    // Row 10 is where the break in pattern a enters this pattern, so this note sounds at once.
    put(b, 10, 0, note(45, 3));
    put(b, 12, 1, note(57, 1, 0, 0, 'E', 0xE2));
    put(b, 30, channels - 1, note(64, 2));
    // Order 2 is pattern b again, this time from row 0; when it reaches this row it jumps to
    // itself, so the song repeats there instead of running off the order list.
    put(b, 40, 0, fx('B', 0x02));
    m.patterns = {a, b};
    m.orders = {0, 1, 1};
    return m;
}

// S3M: 4 and 8 channels, 8- and 16-bit and stereo samples, a pan table
// entry, the volume column, effects A..Z but B, C and Z, a skip order.
Module s3m_song(int channels) {
    Module m;
    m.format = Format::s3m;
    m.name = "s3m " + std::to_string(channels);
    m.channels = channels;
    m.created_with = 0x1320;
    m.mix_volume = 0xB0;
    m.global_volume = 48;
    m.initial_speed = 5;
    m.initial_tempo = 140;
    m.linear_slides = false;
    m.channel_pan.fill(0);  // the pan table sets only channel 2
    // In an S3M pan table the bit 0x20 marks the entry as set and the low four bits hold the
    // position, 0 to 15; an entry of 0 leaves the channel at its default.
    m.channel_pan[1] = 0x20 | 11;
    Sample s = looped_sample(false, 2000, 50, 1);
    // Twice S3M's usual 8363 Hz, so the sample sounds an octave higher.
    s.c5_speed = 16726;
    Sample t = one_shot_sample(true, 5000, 80);
    Sample u = looped_sample(true, 1500, 40, 0);
    u.stereo = true;
    std::vector<int16_t> right = test_wave(1500, true, 60, 1);
    // Stereo data is the whole left channel, then the whole right one, not interleaved: 1500 +
    // 1500 values. Both must have the same length, and the loop points still count frames, up to
    // 1500.
    u.pcm.insert(u.pcm.end(), right.begin(), right.end());
    u.volume = 50;
    m.samples = {s, t, u};
    Pattern a = tracker::empty_pattern(64, channels), b = tracker::empty_pattern(64, channels);
    // The modulo folds the channel into the song: effect number 5 of the loop below lands on
    // channel index 1 of 4, or on 5 of 8.
    auto put = [&](Pattern& p, int row, int c, Cell cell) { p.rows[row][c % channels] = cell; };
    const char* effects = "ADEFGHIJKLMNOPQRSTUVWXY";
    put(a, 0, 0, note(49, 1, 'v', 40));
    put(a, 0, 1, note(37, 2));
    put(a, 0, 2, note(61, 3, 0, 0, 'X', 0x60));
    put(a, 0, 3, note(73, 1, 'v', 64));
    for (int i = 0; effects[i]; ++i) {
        // Both halves of the parameter are equal, from 0x11 to 0x55: J, number 7, gets 0x33. The
        // lines below replace values that would not suit: A would set a speed of 17 ticks, T a
        // tempo of 51.
        uint8_t param = static_cast<uint8_t>(0x11 * (1 + i % 5));
        if (effects[i] == 'A') param = 4;
        if (effects[i] == 'T') param = 0x90;
        if (effects[i] == 'S') param = 0x82;
        // S3M and MO3 stop a slide at different pitch limits: stay inside both
        if (effects[i] == 'E' || effects[i] == 'F') param = 0x05;
        // The 23 effects take every second row from 2 to 46, which keeps them clear of the notes
        // on row 0 and the cut on row 50.
        put(a, 2 + 2 * i, i, fx(effects[i], param));
    }
    put(a, 50, 1, note(tracker::note_cut, 0));
    for (int c = 4; c < channels; ++c)
        put(b, 3 * c, c, note(static_cast<uint8_t>(30 + 3 * c), 1 + c % 3, 'v', 30));
    put(b, 20, 0, note(52, 3, 'v', 20, 'Q', 0x32));
    put(b, 30, 1, fx('S', 0xB0));
    // Closes the loop opened one row above on the same channel, so rows 30 and 31 play twice.
    put(b, 31, 1, fx('S', 0xB1));
    m.patterns = {a, b};
    m.orders = {0, tracker::order_skip, 1, tracker::order_end};
    return m;
}

}  // namespace

// The songs are built anew on each call and returned by value, so a test may change its own.
std::vector<TestSong> mod_test_songs() {
    return {{"mod_4ch", mod_song(4)}, {"mod_6ch", mod_song(6)}, {"mod_8ch", mod_song(8)}};
}

std::vector<TestSong> s3m_test_songs() { return {{"s3m_4ch", s3m_song(4)}, {"s3m_8ch", s3m_song(8)}}; }

std::vector<TestSong> it_test_songs() {
    return {{"it_basic", it_basic()},
            {"it_jumps", it_jumps()},
            {"it_flags", it_flags()},
            {"it_instruments", it_instruments()}};
}

std::vector<TestSong> xm_test_songs() { return {{"xm_basic", xm_basic()}, {"xm_jumps", xm_jumps()}}; }

Module random_song(Format format, uint32_t seed) {
    std::mt19937 rng(seed);
    // Gives 0 to n - 1; n must be above zero. The standard fixes the numbers mt19937 yields for a
    // seed, but each call uses one up: adding, removing or moving a pick changes everything chosen
    // after it, and so the song of every seed.
    auto pick = [&](int n) { return static_cast<int>(rng() % n); };
    bool it = format == Format::it;
    Module m;
    m.format = format;
    m.name = "random";
    m.channels = 4;
    m.initial_speed = static_cast<uint8_t>(3 + pick(4));
    m.linear_slides = pick(2) == 0;
    m.samples = {looped_sample(false, 1500, 40, 1), one_shot_sample(true, 4000, 70),
                 looped_sample(true, 2500, 90, 0)};
    m.samples[2].ping_pong = true;
    if (!it) {
        for (Sample& s : m.samples) s.pan = static_cast<uint8_t>(64 + pick(128));
        // Three instruments, or in IT three samples, match the numbers 1 to 3 that the cells below
        // draw.
        m.instruments = {instrument(1, true), instrument(2, false), instrument(3, true)};
    }
    if (it && seed % 2 == 0) {  // instrument mode, with random envelopes and new-note actions
        for (int k = 1; k <= 3; ++k) {
            tracker::Instrument ins;
            // Each key takes one of two samples, always within 1 to 3: instrument 1 uses samples 2
            // and 3, instrument 2 uses 3 and 1, instrument 3 uses 1 and 2.
            for (auto& key : ins.keyboard) key.sample = static_cast<uint8_t>(1 + (k + pick(2)) % 3);
            tracker::Envelope* envelopes[] = {&ins.volume_envelope, &ins.pan_envelope, &ins.pitch_envelope};
            for (int e = 0; e < 3; ++e) {
                tracker::Envelope& env = *envelopes[e];
                env.enabled = pick(2) == 0;
                // Volume points run from 0 to 64, pan and pitch points from -32 to 32; the + 1
                // below makes the upper end reachable.
                const int low = e == 0 ? 0 : -32, high = e == 0 ? 64 : 32;
                uint16_t tick = 0;
                // Two to five points. The first is at tick 0 and each later one 1 to 20 ticks on,
                // so ticks rise strictly.
                for (int n = 2 + pick(4); n > 0; --n) {
                    env.points.push_back({tick, static_cast<int8_t>(low + pick(high - low + 1))});
                    tick = static_cast<uint16_t>(tick + 1 + pick(20));
                }
                if (pick(2)) {
                    env.sustain = true;
                    env.sustain_point = static_cast<uint8_t>(pick(2));
                    env.sustain_end = static_cast<uint8_t>(env.sustain_point + pick(2));
                }
            }
            ins.pitch_envelope.filter = pick(2) == 0;
            ins.filter_used = pick(2) == 0;
            ins.filter_cutoff = static_cast<uint8_t>(40 + pick(88));
            ins.filter_resonance = static_cast<uint8_t>(pick(64));
            ins.fadeout = static_cast<uint16_t>(pick(257));
            ins.new_note_action = static_cast<uint8_t>(pick(4));
            ins.duplicate_check = static_cast<uint8_t>(pick(4));
            ins.duplicate_action = static_cast<uint8_t>(pick(3));
            ins.global_volume = static_cast<uint8_t>(64 + pick(65));
            m.instruments.push_back(ins);
        }
    }
    const char* it_effects = "ADEFGHIJKLMNOPQRSTUVWXYZ";  // no B, C: the song must end
    const char* xm_effects = "0123456789ACEFGHKLPRTX";
    const char* it_volume = "vpabcdefgh";
    const char* xm_volume = "vcdabuhplrg";
    for (int p = 0; p < 3; ++p) {
        Pattern pat = tracker::empty_pattern(16 + 16 * pick(2), 4);
        for (std::vector<Cell>& row : pat.rows) {
            for (Cell& c : row) {
                // Leaves about two thirds of the cells empty.
                if (pick(3) != 0) continue;
                if (pick(2)) {
                    // One draw settles the special notes: 0 is a key-off in both formats, 1 and 2
                    // a cut and a fade in IT only. In XM 1 and 2 keep the ordinary note.
                    int r = pick(20);
                    c.note =
                        r == 0 ? tracker::note_off : static_cast<uint8_t>(it ? 40 + pick(40) : 30 + pick(40));
                    if (it && r == 1) c.note = tracker::note_cut;
                    if (it && r == 2) c.note = tracker::note_fade;
                    // The test keeps instruments off key-offs, cuts and fades; an ordinary note
                    // gets one three times in four.
                    if (c.note <= 120 && pick(4)) c.instrument = static_cast<uint8_t>(1 + pick(3));
                }
                if (pick(2)) {
                    const char* v = it ? it_volume : xm_volume;
                    c.volume_command = v[pick(static_cast<int>(std::strlen(v)))];
                    // The highest value the command takes: 64 for v, and for p in IT; otherwise 9
                    // in IT and 15 in XM, where p holds only four bits.
                    int top = c.volume_command == 'v' || (it && c.volume_command == 'p') ? 64 : it ? 9 : 15;
                    c.volume_value = static_cast<uint8_t>(pick(top + 1));
                    if (c.volume_command == 'r' && c.volume_value == 0) c.volume_value = 1;
                }
                if (pick(2)) {
                    const char* e = it ? it_effects : xm_effects;
                    c.effect = e[pick(static_cast<int>(std::strlen(e)))];
                    // Takes any byte first; the lines below then narrow the parameters that would
                    // stall, stretch or blur the comparison of the song. A new effect with such a
                    // limit belongs after this line.
                    c.param = static_cast<uint8_t>(rng());
                    if (c.effect == 'T' && c.param < 0x20)
                        c.param = 0x20 + c.param;  // no tempo slides to a halt
                    // The speed effect of each format, held to 2 to 9. In XM this also keeps F
                    // from setting the tempo.
                    if (c.effect == (it ? 'A' : 'F')) c.param = static_cast<uint8_t>(2 + pick(8));
                    if (!it && c.effect == 'X') c.param = static_cast<uint8_t>((1 + pick(2)) << 4 | pick(16));
                    if (!it && c.effect == 'E' && (c.param >> 4) == 0x6)
                        c.param = 0x61;  // short pattern loops
                    // Replaces 0xB0 too, so no loop start is ever marked, and each loop repeats
                    // once instead of up to 15 times.
                    if (it && c.effect == 'S' && (c.param >> 4) == 0xB) c.param = 0xB1;
                    // In XM effect 0 with parameter 0 is the same as no effect and could not be
                    // told from an empty field.
                    if (!it && c.effect == '0' && c.param == 0) c.param = 0x37;
                    if (!it && c.effect == 'R' && (c.param & 15) == 0) c.param |= 1;
                    // XM and MO3 stop a slide at different pitch limits: stay inside both
                    if (!it && (c.effect == '1' || c.effect == '2')) c.param &= 0x0F;
                    // Runs last, so a volume command drawn above is kept and only an effect
                    // without one gets a volume of 0 to 64.
                    if (!c.volume_command) {
                        c.volume_command = 'v';
                        c.volume_value = static_cast<uint8_t>(pick(65));
                    }
                }
            }
        }
        m.patterns.push_back(pat);
    }
    // Pattern 1 plays twice, the second time with the channel state that pattern 2 leaves behind.
    m.orders = {0, 1, 2, 1};
    return m;
}
