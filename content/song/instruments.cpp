// Synthesizes the music's samples: drums from shaped noise and swept sines,
// tonal instruments additively from band-limited harmonics.
#include "content/song/instruments.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace song {

namespace {

constexpr double two_pi = 6.283185307179586;
constexpr double peak_level = 0.89;  // of full scale, the same for every sample

// xorshift32: a fixed, portable noise source.
struct Noise {
    uint32_t state;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state / 2147483647.5 - 1.0;
    }
};

// `frames` of white noise in -1..1 from `seed`.
std::vector<double> white_noise(size_t frames, uint32_t seed) {
    std::vector<double> x(frames);
    Noise noise{seed};
    for (double& v : x) v = noise.next();
    return x;
}

// One-pole high-pass, run over a whole buffer.
void high_pass(std::vector<double>& x, double cutoff_hz, double rate) {
    double a = std::exp(-two_pi * cutoff_hz / rate);
    double last_in = 0, last_out = 0;
    for (double& v : x) {
        double out = a * (last_out + v - last_in);
        last_in = v;
        last_out = out;
        v = out;
    }
}

// Ramps the last `frames` frames to silence so a one-shot ends without a click.
void fade_tail(std::vector<double>& x, size_t frames) {
    frames = std::min(frames, x.size());
    for (size_t i = 0; i < frames; ++i) {
        double g = static_cast<double>(i) / static_cast<double>(frames);
        x[x.size() - 1 - i] *= g * g;
    }
}

std::vector<int16_t> to_pcm(const std::vector<double>& x) {
    double peak = 0;
    for (double v : x) peak = std::max(peak, std::fabs(v));
    double scale = peak > 0 ? peak_level * 32767.0 / peak : 0;
    std::vector<int16_t> pcm(x.size());
    for (size_t i = 0; i < x.size(); ++i) pcm[i] = static_cast<int16_t>(std::lround(x[i] * scale));
    return pcm;
}

tracker::Sample one_shot(const char* name, const std::vector<double>& x, double rate) {
    tracker::Sample s;
    s.name = name;
    s.sixteen_bit = true;
    s.pcm = to_pcm(x);
    s.c5_speed = static_cast<uint32_t>(std::lround(rate));
    return s;
}

// Second-order low-pass magnitude at harmonic h for a cutoff at harmonic c.
double low_pass_gain(double h, double c) { return 1.0 / std::sqrt(1.0 + std::pow(h / c, 4.0)); }

// A tonal sample: `cycles_per_loop` is the mean number of fundamental cycles
// the oscillators make in the loop of `loop_frames`, which sets the C5 speed.
tracker::Sample tonal(const char* name, const std::vector<double>& x, double cycles_per_loop,
                      uint32_t loop_frames, bool looped) {
    tracker::Sample s;
    s.name = name;
    s.sixteen_bit = true;
    s.pcm = to_pcm(x);
    double period = loop_frames / cycles_per_loop;
    s.c5_speed = static_cast<uint32_t>(std::lround(period * note_hz(60)));
    if (looped) {
        s.loop = true;
        s.loop_end = static_cast<uint32_t>(x.size());
        s.loop_start = s.loop_end - loop_frames;
    }
    return s;
}

// Frames needed to reach `seconds` at `rate`, rounded up to whole loops.
uint32_t whole_loops(double seconds, double rate, uint32_t loop_frames) {
    uint32_t frames = static_cast<uint32_t>(std::ceil(seconds * rate));
    return (frames + loop_frames - 1) / loop_frames * loop_frames;
}

// Kick: a sine swept down from 190 Hz to 55 Hz that dies within a fifth of a
// second, over a click (a short noise burst and one cycle at 2.5 kHz) that
// lets it cut through the bass.
tracker::Sample make_kick() {
    constexpr double rate = 22050;
    std::vector<double> x(static_cast<size_t>(0.26 * rate));
    Noise noise{0x1234567u};
    double phase = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        double t = i / rate;
        double hz = 55 + 135 * std::exp(-t / 0.022);
        phase += two_pi * hz / rate;
        double body = std::sin(phase) * std::exp(-t / 0.085);
        double click = noise.next() * std::exp(-t / 0.0012) * 0.45 +
                       (t < 0.0004 ? 0.5 * std::sin(two_pi * 2500 * t) : 0.0);
        x[i] = std::tanh(1.8 * (body + click));
    }
    fade_tail(x, x.size() / 5);
    return one_shot("kick", x, rate);
}

// Band-passed noise: the high-pass over a low-pass, each run twice.
std::vector<double> band_noise(size_t frames, double rate, double low, double high, uint32_t seed) {
    std::vector<double> x = white_noise(frames, seed);
    const double a = std::exp(-two_pi * high / rate);
    for (int pass = 0; pass < 2; ++pass) {
        double last = 0;
        for (double& v : x) v = last = (1 - a) * v + a * last;
    }
    high_pass(x, low, rate);
    high_pass(x, low, rate);
    return x;
}

// Snare: a short tuned body, a bright noise tail and a clap in front of it
// (three quick bursts of band-passed noise, as hands that never quite meet).
tracker::Sample make_snare() {
    constexpr double rate = 32000;
    const size_t frames = static_cast<size_t>(0.3 * rate);
    std::vector<double> hiss = white_noise(frames, 0x2468aceu);
    high_pass(hiss, 1800, rate);
    const std::vector<double> clap = band_noise(frames, rate, 900, 3200, 0x0c1a9u);
    std::vector<double> x(frames);
    for (size_t i = 0; i < x.size(); ++i) {
        double t = i / rate;
        double body = 0.55 * std::sin(two_pi * 196 * t) * std::exp(-t / 0.035) +
                      0.25 * std::sin(two_pi * 343 * t) * std::exp(-t / 0.02);
        double hands = 0;
        for (double at : {0.008, 0.017, 0.026}) {
            if (t >= at) hands += std::exp(-(t - at) / 0.004);
        }
        if (t >= 0.026) hands += 0.6 * std::exp(-(t - 0.026) / 0.1);
        x[i] = body + 1.4 * hiss[i] * std::exp(-t / 0.16) + 2.0 * clap[i] * hands;
    }
    // Saturate the clap's spikes: a louder snare for the same peak.
    double peak = 0;
    for (double v : x) peak = std::max(peak, std::fabs(v));
    for (double& v : x) v = std::tanh(2.5 * v / peak);
    fade_tail(x, x.size() / 6);
    return one_shot("snare", x, rate);
}

std::vector<double> metal_noise(size_t frames, double rate, double cutoff, uint32_t seed, double decay) {
    std::vector<double> x = white_noise(frames, seed);
    high_pass(x, cutoff, rate);
    high_pass(x, cutoff, rate);
    for (size_t i = 0; i < x.size(); ++i) x[i] *= std::exp(-(i / rate) / decay);
    fade_tail(x, x.size() / 5);
    return x;
}

tracker::Sample make_closed_hat() {
    constexpr double rate = 44100;
    return one_shot("closed hat",
                    metal_noise(static_cast<size_t>(0.07 * rate), rate, 7000, 0x13579bdu, 0.016), rate);
}

tracker::Sample make_open_hat() {
    constexpr double rate = 32000;
    return one_shot("open hat", metal_noise(static_cast<size_t>(0.34 * rate), rate, 6000, 0x0badf00u, 0.11),
                    rate);
}

tracker::Sample make_crash() {
    constexpr double rate = 22050;
    std::vector<double> x = metal_noise(static_cast<size_t>(0.95 * rate), rate, 3500, 0x7e57ab1u, 0.33);
    for (size_t i = 0; i < 40; ++i) x[i] *= i / 40.0;  // soften the onset
    return one_shot("crash", x, rate);
}

// Bass: a hollow saw whose brightness falls from a bright pluck to a round
// sustain, then one cycle loops.
tracker::Sample make_bass() {
    constexpr int base_note = 33;  // a1
    constexpr uint32_t period = 400;
    const double rate = period * note_hz(base_note);
    constexpr double settle = 0.18;  // seconds until the spectrum stops moving
    uint32_t frames = whole_loops(settle, rate, period) + period;
    std::vector<double> x(frames);
    for (uint32_t i = 0; i < frames; ++i) {
        double t = i / rate;
        double left = std::max(0.0, 1.0 - t / settle);
        double cutoff = 2.6 + 14.0 * left * left * left;
        double level = (0.75 + 0.25 * left * left) * std::min(1.0, t / 0.003);
        double phase = static_cast<double>(i % period) / period;
        double v = 0.3 * std::sin(two_pi * phase);  // a little extra fundamental
        for (int h = 1; h <= 60; ++h)
            v += ((h & 1) ? 1.0 : 0.6) / h * low_pass_gain(h, cutoff) * std::sin(two_pi * h * phase);
        x[i] = level * v;
    }
    return tonal("bass", x, 1, period, true);
}

// Pad: three saws a sixth of a semitone apart, soft-filtered, slow onset.
tracker::Sample make_pad() {
    constexpr int base_note = 57;  // a3
    constexpr uint32_t period = 100;
    constexpr int cycles = 100;  // of the middle saw in one loop
    constexpr uint32_t loop = period * cycles;
    const double rate = period * note_hz(base_note);
    constexpr double onset = 0.15;
    uint32_t frames = whole_loops(onset + 0.02, rate, loop) + loop;
    std::vector<double> x(frames, 0.0);
    Noise phases{0x9a9a9a9u};
    for (int osc = -1; osc <= 1; ++osc) {
        for (int h = 1; h <= 40; ++h) {
            double gain = low_pass_gain(h, 5.0) / h;
            double step = two_pi * h * (cycles + osc) / loop;
            double start = two_pi * phases.next();
            for (uint32_t i = 0; i < frames; ++i) x[i] += gain * std::sin(start + step * (i % loop));
        }
    }
    for (uint32_t i = 0; i < frames; ++i) {
        double t = i / rate;
        if (t < onset)
            x[i] *=
                std::sin(0.5 * 3.141592653589793 * t / onset) * std::sin(0.5 * 3.141592653589793 * t / onset);
    }
    return tonal("pad", x, cycles, loop, true);
}

// Pluck for the arpeggios: harmonics that die away faster the higher they are.
tracker::Sample make_pluck() {
    constexpr int base_note = 69;  // a4
    constexpr uint32_t period = 73;
    const double rate = period * note_hz(base_note);
    std::vector<double> x(static_cast<size_t>(0.42 * rate));
    for (size_t i = 0; i < x.size(); ++i) {
        double t = i / rate;
        double phase = static_cast<double>(i % period) / period;
        double v = 0;
        for (int h = 1; h <= 30; ++h)
            v += ((h & 1) ? 1.0 : 0.7) / h * std::exp(-t * (5.0 + 3.5 * h)) * std::sin(two_pi * h * phase);
        x[i] = v * std::min(1.0, t / 0.002);
    }
    fade_tail(x, x.size() / 6);
    return tonal("pluck", x, 1, period, false);
}

// Lead: a saw and a square an octave apart in their odd harmonics, with a
// quieter saw a little sharp for width, bright at the onset.
tracker::Sample make_lead() {
    constexpr int base_note = 69;  // a4
    constexpr uint32_t period = 73;
    constexpr int cycles = 128;  // of the main voice in one loop; the sharp saw makes one more
    constexpr uint32_t loop = period * cycles;
    constexpr double sharp_level = 0.3;
    const double rate = period * note_hz(base_note);
    constexpr double settle = 0.08;
    uint32_t frames = whole_loops(settle, rate, loop) + loop;
    std::vector<double> x(frames);
    for (uint32_t i = 0; i < frames; ++i) {
        double t = i / rate;
        double left = std::max(0.0, 1.0 - t / settle);
        double cutoff = 7.0 + 10.0 * left * left;
        double main = two_pi * cycles * (i % loop) / loop;
        double sharp = two_pi * (cycles + 1) * (i % loop) / loop;
        double v = 0;
        for (int h = 1; h <= 30; ++h) {
            double g = low_pass_gain(h, cutoff) / h;
            v += ((h & 1) ? 1.6 : 1.0) * g * std::sin(h * main) + sharp_level * g * std::sin(h * sharp);
        }
        x[i] = v * std::min(1.0, t / 0.004);
    }
    // The pitch heard is the voices' mean weighted by their power.
    double main_power = 0, sharp_power = 0;
    for (int h = 1; h <= 30; ++h) {
        double g = low_pass_gain(h, 7.0) / h;
        main_power += ((h & 1) ? 2.56 : 1.0) * g * g;
        sharp_power += sharp_level * sharp_level * g * g;
    }
    tracker::Sample s = tonal("lead", x, cycles + sharp_power / (main_power + sharp_power), loop, true);
    s.vibrato_speed = 26;  // about 5 Hz at 50 ticks a second
    s.vibrato_depth = 14;
    s.vibrato_rate = 80;  // sets in after the onset
    return s;
}

}  // namespace

double note_hz(int midi_note) { return 440.0 * std::pow(2.0, (midi_note - 69) / 12.0); }

namespace {

using tracker::Envelope;
using tracker::EnvelopePoint;

// A volume envelope that holds at `hold` (a one-point sustain loop) until the
// note is released; ticks are the player's (50 a second at 125 beats a minute).
Envelope held_envelope(std::vector<EnvelopePoint> points, uint8_t hold) {
    Envelope e;
    e.enabled = true;
    e.sustain = true;
    e.sustain_point = e.sustain_end = hold;
    e.points = std::move(points);
    return e;
}

Envelope plain_envelope(std::vector<EnvelopePoint> points) {
    Envelope e;
    e.enabled = true;
    e.points = std::move(points);
    return e;
}

tracker::Instrument playing(Instrument sample, const char* name) {
    tracker::Instrument ins;
    ins.name = name;
    for (tracker::KeyboardEntry& k : ins.keyboard) k.sample = static_cast<uint8_t>(sample);
    return ins;
}

}  // namespace

std::vector<tracker::Instrument> make_song_instruments() {
    using tracker::Instrument;
    // Drums: one-shots that a new hit cuts; the closed hat also chokes the open one.
    Instrument kick_ins = playing(kick, "kick"), snare_ins = playing(snare, "snare");
    Instrument closed = playing(closed_hat, "closed hat"), open = playing(open_hat, "open hat");
    Instrument crash_ins = playing(crash, "crash");
    crash_ins.new_note_action = 3;  // a new crash lets the last one fade
    crash_ins.fadeout = 24;

    // Bass: a plucked attack that settles, with a filter that closes over the
    // first half second; released quickly.
    Instrument bass_ins = playing(bass, "bass");
    bass_ins.volume_envelope = held_envelope({{0, 64}, {12, 50}, {30, 44}}, 2);
    bass_ins.pitch_envelope = plain_envelope({{0, 32}, {8, 12}, {30, 0}});
    bass_ins.pitch_envelope.filter = true;
    bass_ins.filter_used = true;
    bass_ins.filter_cutoff = 110;
    bass_ins.filter_resonance = 24;
    bass_ins.fadeout = 128;
    bass_ins.new_note_action = 2;

    // Pad: a slow swell and a long release; a chord change fades the old voice.
    Instrument pad_ins = playing(pad, "pad");
    pad_ins.volume_envelope = held_envelope({{0, 0}, {40, 64}, {90, 52}}, 2);
    pad_ins.fadeout = 40;
    pad_ins.new_note_action = 3;

    // Pluck: dies away by itself and rings under the next note of the arpeggio.
    Instrument pluck_ins = playing(pluck, "pluck");
    pluck_ins.volume_envelope = plain_envelope({{0, 64}, {6, 40}, {24, 12}, {60, 0}});
    pluck_ins.pitch_envelope = plain_envelope({{0, 32}, {10, 4}, {40, -8}});
    pluck_ins.pitch_envelope.filter = true;
    pluck_ins.filter_used = true;
    pluck_ins.filter_cutoff = 120;
    pluck_ins.fadeout = 96;
    pluck_ins.new_note_action = 3;

    // Lead: a quick attack that falls back to a sung level, a scoop up into
    // the note, and a short release that overlaps the next note.
    Instrument lead_ins = playing(lead, "lead");
    lead_ins.volume_envelope = held_envelope({{0, 0}, {2, 64}, {24, 50}, {60, 44}}, 3);
    lead_ins.pitch_envelope = plain_envelope({{0, -2}, {4, 0}});
    lead_ins.fadeout = 64;
    lead_ins.new_note_action = 2;

    return {kick_ins, snare_ins, closed, open, crash_ins, bass_ins, pad_ins, pluck_ins, lead_ins};
}

std::vector<tracker::Sample> make_instruments() {
    return {make_kick(), make_snare(), make_closed_hat(), make_open_hat(), make_crash(),
            make_bass(), make_pad(),   make_pluck(),      make_lead()};
}

}  // namespace song
