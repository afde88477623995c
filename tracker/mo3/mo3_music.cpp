// Builds the MO3 music data from a Module: header, orders, shared tracks,
// instruments and sample headers.
#include "tracker/mo3/mo3_music.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "tracker/bytes.h"
#include "tracker/mod_periods.h"

namespace mo3 {

using tracker::ByteWriter;
using tracker::Cell;
using tracker::Format;
using tracker::Module;

namespace {

// The MO3 header's mix-volume byte for an IT mix volume, or false if none
// gives exactly that volume.
bool mo3_mix_volume(uint8_t it_mix_volume, int8_t& out) {
    for (int v = -128; v < 128; ++v) {
        int preamp = v < 0 ? v + 52 : static_cast<int>(std::floor(std::exp(v * 3.1 / 20.0))) + 51;
        if (preamp == it_mix_volume) {
            out = static_cast<int8_t>(v);
            return true;
        }
    }
    return false;
}

struct Command {
    uint8_t type;
    uint8_t value;
};

constexpr uint8_t cmd_note = 0x01, cmd_instrument = 0x02, cmd_volume = 0x0F, cmd_pan = 0x0B;
constexpr uint8_t cmd_tone_porta = 0x06, cmd_vibrato = 0x07, cmd_volume_slide_it = 0x22;

// IT effects A..Z as MO3 command types (0 = has no single command).
constexpr uint8_t it_effect_types[26] = {
    0x21, 0x0E, 0x10, 0x22, 0x23, 0x24, 0x06, 0x07, 0x25, 0x03, 0,    0,    0x28,
    0x29, 0x0C, 0x2A, 0x26, 0x0A, 0x2B, 0x2C, 0x27, 0x16, 0x2D, 0x0B, 0x2E, 0x2F,
};
// XM effects 0..9, A..Z (0 = no MO3 form).
constexpr uint8_t xm_effect_types[36] = {
    0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,  // 0..9
    0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x16, 0x17, 0,    0,     // A..J
    0x18, 0x19, 0,    0,    0,    0x1A, 0,    0x1C, 0,    0x13,  // K..T
    0,    0,    0,    0,    0,    0,                             // U..Z (X handled apart)
};
constexpr uint8_t it_tone_porta_steps[10] = {0x00, 0x01, 0x04, 0x08, 0x10, 0x20, 0x40, 0x60, 0x80, 0xFF};

uint8_t mo3_note(uint8_t note) {
    if (note == tracker::note_off) return 0xFF;
    if (note == tracker::note_cut) return 0xFE;
    if (note == tracker::note_fade) return 0xFD;
    return static_cast<uint8_t>(note - 1);  // IT: the IT byte; XM: 12 below IT's numbering for the same pitch
}

void it_volume_commands(const Cell& c, std::vector<Command>& out) {
    uint8_t v = c.volume_value;
    switch (c.volume_command) {
        case 'v':
            out.push_back({cmd_volume, v});
            break;
        case 'p':
            out.push_back({cmd_pan, static_cast<uint8_t>(v == 64 ? 0xFF : v * 4)});
            break;
        case 'a':
            out.push_back({0x30, v});
            break;
        case 'b':
            out.push_back({0x30, static_cast<uint8_t>(10 + v)});
            break;
        case 'c':
            out.push_back({0x30, static_cast<uint8_t>(20 + v)});
            break;
        case 'd':
            out.push_back({0x30, static_cast<uint8_t>(30 + v)});
            break;
        case 'e':
            out.push_back({0x31, v});
            break;
        case 'f':
            out.push_back({0x32, v});
            break;
        case 'g':
            out.push_back({cmd_tone_porta, it_tone_porta_steps[v]});
            break;
        case 'h':
            out.push_back({cmd_vibrato, v});
            break;
        default:
            break;
    }
}

void xm_volume_commands(const Cell& c, std::vector<Command>& out) {
    uint8_t v = c.volume_value;
    uint8_t high = static_cast<uint8_t>(v << 4);
    switch (c.volume_command) {
        case 'v':
            out.push_back({cmd_volume, v});
            break;
        case 'c':
            out.push_back({0x14, high});
            break;
        case 'd':
            out.push_back({0x14, v});
            break;
        case 'a':
            out.push_back({0x15, high});
            break;
        case 'b':
            out.push_back({0x15, v});
            break;
        case 'u':
            out.push_back({0x1F, v});
            break;
        case 'h':
            out.push_back({0x20, v});
            break;
        case 'p':
            out.push_back({cmd_pan, high});
            break;
        case 'l':
            out.push_back({0x1B, v});
            break;
        case 'r':
            out.push_back({0x1B, high});
            break;
        case 'g':
            out.push_back({cmd_tone_porta, high});
            break;
        default:
            break;
    }
}

bool in_steps(uint8_t v) {
    return std::memchr(it_tone_porta_steps, v, sizeof it_tone_porta_steps) != nullptr;
}

std::string it_effect_commands(const Cell& c, bool volume_taken, std::vector<Command>& out) {
    char e = c.effect;
    uint8_t p = c.param;
    std::string where = std::string("IT effect ") + e;
    // The reader puts these into an empty volume column, where they mean something else.
    if (!volume_taken) {
        if (e == 'G' && in_steps(p))
            return where + " with this value needs a volume-column entry in the same cell";
        if (e == 'H' && p < 10) return where + " below 0A needs a volume-column entry in the same cell";
        if (e == 'X' && (p == 0xFF || p % 4 == 0))
            return where + " with this value needs a volume-column entry in the same cell";
        if (e == 'K' || e == 'L') return where + " needs a volume-column entry in the same cell";
    }
    if (e == 'K' || e == 'L') {
        out.push_back({e == 'K' ? cmd_vibrato : cmd_tone_porta, 0});
        out.push_back({cmd_volume_slide_it, p});
        return "";
    }
    out.push_back({it_effect_types[e - 'A'], p});
    return "";
}

std::string xm_effect_commands(const Cell& c, bool volume_taken, std::vector<Command>& out) {
    char e = c.effect;
    uint8_t p = c.param;
    std::string where = std::string("XM effect ") + e;
    if (!volume_taken) {
        if ((e == '3' || e == '8') && (p & 15) == 0)
            return where + " with a low nibble 0 needs a volume-column entry in the same cell";
        if (e == 'C' && p <= 64) return where + " needs a volume-column entry in the same cell";
    }
    // libopenmpt plays an MO3's retrigger without an interval unlike the XM's.
    if (e == 'R' && (p & 15) == 0) return where + " with interval 0 plays differently from an MO3";
    if (e == 'X') {
        if ((p >> 4) == 1 || (p >> 4) == 2) {
            out.push_back({static_cast<uint8_t>((p >> 4) == 1 ? 0x1D : 0x1E), static_cast<uint8_t>(p & 15)});
            return "";
        }
        return where + " other than X1x and X2x has no MO3 form";
    }
    int number = e >= '0' && e <= '9' ? e - '0' : e - 'A' + 10;
    if (xm_effect_types[number] == 0) return where + " has no MO3 form";
    out.push_back({xm_effect_types[number], p});
    return "";
}

// MOD effects 0..F are XM's, and an MO3 of a MOD folds none of them into a
// volume column.
std::string mod_effect_commands(const Cell& c, std::vector<Command>& out) {
    if (c.effect == 'S') {
        out.push_back({it_effect_types['S' - 'A'], c.param});
        return "";
    }
    // libopenmpt plays a MOD's ramp waveforms as ProTracker does, an MO3's otherwise.
    if (c.effect == 'E' && (c.param >> 4) == 7 && (c.param & 3) == 1)
        return "MOD tremolo ramp waveform (E7x) plays otherwise from an MO3";
    int number = c.effect <= '9' ? c.effect - '0' : c.effect - 'A' + 10;
    out.push_back({xm_effect_types[number], c.param});
    return "";
}

// S3M effects are IT's letters, and an MO3 of an S3M folds none of them
// into a volume column: K and L go as vibrato or tone portamento 00 and a
// volume slide, as for IT.
std::string s3m_effect_commands(const Cell& c, std::vector<Command>& out) {
    if (c.effect == 'K' || c.effect == 'L') {
        out.push_back({c.effect == 'K' ? cmd_vibrato : cmd_tone_porta, 0});
        out.push_back({cmd_volume_slide_it, c.param});
        return "";
    }
    out.push_back({it_effect_types[c.effect - 'A'], c.param});
    return "";
}

std::string cell_commands(const Module& m, const Cell& c, std::vector<Command>& out) {
    out.clear();
    const Format f = m.format;
    if (c.note) out.push_back({cmd_note, mo3_note(c.note)});
    if (c.instrument) out.push_back({cmd_instrument, static_cast<uint8_t>(c.instrument - 1)});
    if (f == Format::xm && c.volume_command == 'r' && c.volume_value == 0)
        return "XM volume-column pan slide right 0 reads back from an MO3 as left 0";
    if (f == Format::s3m && c.volume_command == 'p')
        return "S3M volume-column pan has no MO3 form (an MO3 of an S3M reads it as effect X)";
    if (c.volume_command) {
        if (f == Format::it)
            it_volume_commands(c, out);
        else if (f == Format::xm)
            xm_volume_commands(c, out);
        else
            out.push_back({cmd_volume, c.volume_value});
    }
    if (c.effect) {
        bool volume_taken = c.volume_command != 0;
        std::string problem = f == Format::it    ? it_effect_commands(c, volume_taken, out)
                              : f == Format::xm  ? xm_effect_commands(c, volume_taken, out)
                              : f == Format::mod ? mod_effect_commands(c, out)
                                                 : s3m_effect_commands(c, out);
        if (!problem.empty()) return problem;
    }
    return "";
}

// How libopenmpt reads a MOD's effects, which it decides from the whole
// song: a ProTracker M.K. song (notes within the Amiga's three octaves)
// plays in ProTracker mode, which ignores panning unless it reaches 0x30;
// NoiseTracker-like M.K. songs ignore pattern breaks' rows; other songs with
// pan values only up to 0x7F take them as half values.
struct ModReading {
    bool protracker = false;
    bool ignore_panning = false;
    bool half_panning = false;
    bool noise_tracker = false;
};

bool amiga_note(uint8_t note) {
    return note == tracker::no_note ||
           (note >= tracker::mod_amiga_first_note && note <= tracker::mod_amiga_last_note);
}

ModReading read_mod_effects(const Module& m) {
    ModReading r;
    if (m.format != Format::mod) return r;
    bool only_amiga = true, noise = m.mod_tag == "M.K.", left = false, extended = false;
    int most_pan = 0;
    for (const tracker::Pattern& p : m.patterns) {
        int breaks = 0;
        for (const std::vector<Cell>& row : p.rows) {
            for (const Cell& c : row) {
                int e = c.effect == 0 ? 0 : c.effect <= '9' ? c.effect - '0' : c.effect - 'A' + 10;
                if (!amiga_note(c.note)) only_amiga = noise = false;
                if ((e > 6 && e < 10) || (e == 14 && c.param > 1) || (e == 15 && c.param > 0x1F) ||
                    (e == 13 && ++breaks > 1))
                    noise = false;
                if (e == 8) {
                    most_pan = std::max<int>(most_pan, c.param);
                    if (c.param < 0x80) left = true;
                    if (c.param > 0x8F && c.param != 0xA4) extended = true;
                } else if (e == 14 && (c.param & 0xF0) == 0x80) {
                    most_pan = std::max(most_pan, (c.param & 15) << 4);
                }
            }
        }
    }
    r.noise_tracker = noise;
    r.half_panning = left && !extended && most_pan >= 0x30;
    r.protracker = only_amiga && (m.mod_tag == "M.K." || m.mod_tag == "M!K!");
    r.ignore_panning = r.protracker && most_pan < 0x30;
    return r;
}

// A cell as libopenmpt plays it from the source, in terms an MO3 says the
// same way. libopenmpt plays a muted S3M channel as Scream Tracker does: not
// at all, its effects included; an MO3 cannot mute a channel, so its cells
// are left out.
Cell as_played(const Module& m, const ModReading& mod, int channel, const Cell& c) {
    const bool muted = m.format == Format::s3m && channel < 32 && m.channel_setting[channel] != 255 &&
                       (m.channel_setting[channel] & 0x80);
    if (muted) return Cell{};
    if (m.format != Format::mod) return c;
    Cell out = c;
    const bool pan = c.effect == '8' || (c.effect == 'E' && (c.param & 0xF0) == 0x80);
    if (pan && mod.ignore_panning) out.effect = 0, out.param = 0;
    if (c.effect == 'D' && mod.noise_tracker) out.param = 0;
    if (c.effect == '8' && mod.half_panning && !mod.ignore_panning) {
        if (c.param == 0xA4) {
            out.effect = 'S';  // surround, as an S3M effect: only an MO3 says it so
            out.param = 0x91;
        } else {
            out.param = static_cast<uint8_t>(std::min(c.param * 2, 255));
        }
    }
    return out;
}

// One channel of one pattern: groups of up to 15 equal rows, then a 0 when
// rows are left over (they are empty, and the reader fills them so).
std::string encode_track(const Module& m, const ModReading& mod, const tracker::Pattern& p, int channel,
                         std::vector<uint8_t>& out) {
    out.clear();
    size_t rows = p.rows.size();
    std::vector<Cell> cells(rows);
    for (size_t row = 0; row < rows; ++row) cells[row] = as_played(m, mod, channel, p.rows[row][channel]);
    size_t used = rows;
    while (used > 0 && cells[used - 1] == Cell{}) --used;
    std::vector<Command> commands, next;
    for (size_t row = 0; row < used;) {
        std::string problem = cell_commands(m, cells[row], commands);
        if (!problem.empty()) return problem + " (pattern row " + std::to_string(row) + ")";
        size_t repeat = 1;
        while (repeat < 15 && row + repeat < used && cells[row + repeat] == cells[row]) ++repeat;
        out.push_back(static_cast<uint8_t>(repeat << 4 | commands.size()));
        for (const Command& c : commands) {
            out.push_back(c.type);
            out.push_back(c.value);
        }
        row += repeat;
    }
    if (used < rows) out.push_back(0);
    return "";
}

std::string cut(const std::string& s, size_t width) { return s.substr(0, std::min(s.size(), width)); }

void put_text(ByteWriter& w, const std::string& s) { w.text(s, s.size() + 1); }

// `offset` and `scale` move the values into the MO3's range: IT pan and pitch
// envelopes run -32..32 in the IT file; the MO3 holds pan as 0..64, like
// volume, and pitch (or filter) as 0..64 times 32 (checked in libopenmpt).
void put_envelope(ByteWriter& w, const tracker::Envelope& e, bool it, int offset, int scale) {
    uint8_t flags = (e.enabled ? 1 : 0) | (e.sustain ? 2 : 0) | (e.loop ? 4 : 0) | (e.filter ? 0x10 : 0);
    w.u8(flags);
    w.u8(static_cast<uint32_t>(e.points.size()));
    w.u8(e.sustain_point);
    w.u8(it ? e.sustain_end : e.sustain_point);
    w.u8(e.loop_start);
    w.u8(e.loop_end);
    for (size_t i = 0; i < 25; ++i) {
        w.u16(i < e.points.size() ? e.points[i].tick : 0);
        w.u16(i < e.points.size() ? static_cast<uint32_t>((e.points[i].value + offset) * scale) : 0);
    }
}

void put_it_instrument(ByteWriter& w, const tracker::Instrument& ins) {
    put_text(w, cut(ins.name, 25));
    w.u8(0);  // file name
    w.u32(0);
    for (const tracker::KeyboardEntry& k : ins.keyboard) {
        w.u16(k.note);
        w.u16(k.sample ? k.sample - 1u : 0xFFFF);
    }
    put_envelope(w, ins.volume_envelope, true, 0, 1);
    put_envelope(w, ins.pan_envelope, true, 32, 1);
    put_envelope(w, ins.pitch_envelope, true, 32, 32);
    w.zeros(4);                // auto-vibrato: the samples' own in IT
    w.u16(ins.fadeout * 32u);  // the player's units: IT's 0..256 times 32
    w.zeros(4);                // MIDI
    w.u8(ins.global_volume);
    w.u16(ins.has_pan ? ins.pan * 4u : 0xFFFF);
    w.u8(ins.new_note_action);
    w.u8(0);   // pitch-pan separation
    w.u8(60);  // pitch-pan centre: C-5
    w.u8(ins.duplicate_check);
    w.u8(ins.duplicate_action);
    w.u16(0);  // volume swing
    w.u16(0);  // pan swing
    w.u8(ins.filter_cutoff | (ins.filter_used ? 0x80 : 0));
    w.u8(ins.filter_resonance | (ins.filter_used ? 0x80 : 0));
}

void put_instrument(ByteWriter& w, const tracker::Instrument& ins) {
    put_text(w, cut(ins.name, 22));
    w.u8(0);  // file name
    w.u32(0);
    for (uint32_t n = 0; n < 120; ++n) {
        uint16_t s = n < 96 ? ins.sample_map[n] : 0;
        w.u16(n);
        w.u16(s ? s - 1u : 0xFFFF);
    }
    put_envelope(w, ins.volume_envelope, false, 0, 1);
    put_envelope(w, ins.pan_envelope, false, 0, 1);
    put_envelope(w, tracker::Envelope{}, false, 0, 1);
    w.u8(ins.vibrato_type);
    w.u8(ins.vibrato_sweep);
    w.u8(ins.vibrato_depth);
    w.u8(ins.vibrato_rate);
    w.u16(ins.fadeout);
    w.zeros(4);     // MIDI
    w.u8(128);      // global volume
    w.u16(0xFFFF);  // no pan
    w.zeros(5);     // new-note action and the like
    w.u16(0);       // volume swing
    w.u16(0);       // pan swing
    w.zeros(2);     // filter
}

void put_sample(ByteWriter& w, const Module& m, int index, const SampleBlock& block) {
    const tracker::Sample& s = m.samples[index];
    const bool it = m.format == Format::it, s3m = m.format == Format::s3m, xm = m.format == Format::xm;
    put_text(w, cut(s.name, it ? 25 : s3m ? 27 : 22));
    put_text(w, it || s3m ? cut(s.filename, 12) : "");
    if (it || s3m) {
        w.u32(s.c5_speed);
        w.u8(0);
    } else {
        w.u32(static_cast<uint32_t>(s.finetune + 128));
        w.u8(static_cast<uint8_t>(s.relative_note));
    }
    w.u8(s.volume);
    if (it)
        w.u16(s.has_pan ? s.pan * 4u : 0xFFFF);
    else
        w.u16(xm ? s.pan : 0xFFFF);
    w.u32(tracker::frames(s));
    w.u32(s.loop ? s.loop_start : 0);
    w.u32(s.loop ? s.loop_end : 0);
    const bool vorbis = block.coding == SampleCoding::vorbis || block.coding == SampleCoding::vorbis_shared;
    uint16_t flags = 0;
    if (s.sixteen_bit || vorbis) flags |= 0x01;  // Vorbis decodes to 16-bit
    if (s.loop) flags |= s.ping_pong ? 0x30 : 0x10;
    if (s.sustain_loop) flags |= s.sustain_ping_pong ? 0x300 : 0x100;
    if (s.stereo) flags |= 0x400;
    if (block.coding == SampleCoding::delta) flags |= 0x2000;
    if (block.coding == SampleCoding::prediction) flags |= 0x4000;
    if (block.coding == SampleCoding::adlib) flags |= 0x8000;
    if (block.coding == SampleCoding::vorbis) flags |= 0x3000;
    if (block.coding == SampleCoding::vorbis_shared) flags |= 0x7000;
    w.u16(flags);
    // IT auto-vibrato: waveform, sweep (IT's rate), depth, rate (IT's speed)
    w.u8(it ? s.vibrato_type : 0);
    w.u8(it ? s.vibrato_rate : 0);
    w.u8(it ? s.vibrato_depth : 0);
    w.u8(it ? s.vibrato_speed : 0);
    w.u8(it ? s.global_volume : 64);
    w.u32(s.sustain_loop ? s.sustain_start : 0);
    w.u32(s.sustain_loop ? s.sustain_end : 0);
    if (block.copy_of >= 0)
        w.u32(static_cast<uint32_t>(block.copy_of - index));  // negative: that many samples back
    else
        w.u32(block.coding == SampleCoding::raw ? 0 : static_cast<uint32_t>(block.bytes.size()));
    w.u16(block.coding == SampleCoding::vorbis_shared ? static_cast<uint32_t>(block.header_bytes) : 0);
    if (block.coding == SampleCoding::vorbis_shared)
        w.u16(static_cast<uint32_t>(block.header_from - index));  // that many samples back
}

// An OpenMPT S3M plays in stereo whatever its master volume says.
bool s3m_stereo(const Module& m) { return (m.mix_volume & 0x80) || (m.created_with & 0xF000) == 0x5000; }

// The sample pre-amp libopenmpt gives the source: the IT mix volume; MOD's
// from the channel count; S3M's from the master volume, scaled to 8/11 when
// the song is mono.
int sample_preamp(const Module& m) {
    if (m.format == Format::it) return m.mix_volume;
    if (m.format == Format::mod) return std::clamp(256 / m.channels, 32, 128);
    if (m.format != Format::s3m) return 48;
    int master = m.mix_volume;
    int preamp = master == 2 || master == 0x12 ? 0x20
                 : (master & 0x7F) == 0        ? 48
                                               : std::max(master & 0x7F, 0x10);
    if (!s3m_stereo(m)) preamp = (preamp * 8 + 5) / 11;
    return preamp;
}

// IT's global volume; S3M's, where Scream Tracker before 3.20 reads 0 as full.
uint8_t s3m_global_volume(const Module& m) {
    if (m.format == Format::s3m && m.global_volume == 0 && m.created_with < 0x1320) return 64;
    return m.global_volume;
}

// The MO3 header's channel pan (0..255 with 255 for full right, 127 surround)
// for the pan libopenmpt gives the source's channel.
uint8_t channel_pan_byte(const Module& m, int c) {
    auto byte = [](int pan) { return static_cast<uint8_t>(pan >= 256 ? 255 : pan); };
    switch (m.format) {
        case Format::it: {
            uint8_t pan = m.channel_pan[c];
            return pan == 100 ? 127 : pan == 64 ? 255 : pan * 4;
        }
        case Format::xm:
            return 128;
        case Format::mod:
            return c % 4 == 1 || c % 4 == 2 ? 0xC0 : 0x40;
        case Format::s3m:
            break;
    }
    if (c >= 32) return 128;
    int pan = 128;
    uint8_t setting = m.channel_setting[c];
    if (setting != 255 && s3m_stereo(m)) pan = (setting & 8) ? 0xCC : 0x33;
    if (m.channel_pan[c] & 0x20) pan = ((m.channel_pan[c] & 15) * 256 + 8) / 15;
    return byte(pan);
}

// Files whose tracker versions name another tracker get that tracker's
// quirks in libopenmpt, which an MO3 does not get; these versions were checked.
constexpr uint16_t it_versions_checked_first = 0x0100, it_versions_checked_last = 0x0217;
const char* const xm_trackers_checked[] = {"", "Fixed Point"};

std::string check_coverage(const Module& m) {
    if (m.format == Format::it) {
        for (uint16_t v : {m.created_with, m.compatible_with})
            if (v < it_versions_checked_first || v > it_versions_checked_last)
                return "IT file from a tracker (version " + std::to_string(v) +
                       ") whose quirks an MO3 does not keep";
    } else {
        bool checked = m.tracker.rfind("OpenMPT ", 0) == 0;
        for (const char* t : xm_trackers_checked) checked = checked || m.tracker == t;
        if (!checked)
            return "XM file from another tracker (\"" + m.tracker + "\") whose quirks an MO3 does not keep";
    }
    int8_t mix;
    if (m.format == Format::it && !mo3_mix_volume(m.mix_volume, mix))
        return "IT mix volume " + std::to_string(m.mix_volume) + " has no exact MO3 form";
    for (const tracker::Sample& s : m.samples)
        if (m.format == Format::it && s.vibrato_type > 2)
            return "random auto-vibrato plays differently on every load: it has no checked MO3 form";
    if (m.format == Format::s3m) {
        uint16_t v = m.created_with;
        if ((v & 0xF000) != 0x1000 && (v & 0xF000) != 0x5000)
            return "S3M file from a tracker (version " + std::to_string(v) +
                   ") whose quirks an MO3 does not keep: Scream Tracker 3.20 and OpenMPT files are carried";
        if ((v & 0xF000) == 0x1000 && v < 0x1320)
            return "S3M file from Scream Tracker before 3.20, whose quirks an MO3 does not keep";
        if (m.initial_tempo < 33) return "S3M initial tempo below 33, which an MO3 reads otherwise";
        if (m.initial_speed == 255 && (v & 0xF000) == 0x1000)
            return "S3M initial speed 255, which Scream Tracker files start at 6 and an MO3 at 255";
    }
    if ((m.format == Format::mod || m.format == Format::s3m) && !mo3_mix_volume(sample_preamp(m), mix))
        return "the sample pre-amp of this " +
               std::string(m.format == Format::mod ? "MOD (its channel count)" : "S3M (its master volume)") +
               " has no exact MO3 form";
    return "";
}

// The XM's extensions as MO3 parts: OpenMPT's song message, its MIDI macros
// (the MO3 chunk "MIDI"), and the rest (pattern and channel names, the
// instrument and song property blocks) in the MO3 chunk "OMPT", which
// libopenmpt reads as it reads them from the XM.
struct Plugin {
    int slot;  // 1-based
    std::vector<uint8_t> data;
};

struct Extensions {
    std::string message;
    std::vector<uint8_t> midi;
    std::vector<Plugin> plugins;
    std::vector<uint32_t> channel_plugins;  // per channel, 0 = none
    std::vector<uint8_t> openmpt;
};

// The MO3 plugin block: the channels' routing, then each plugin's slot, size
// and data as the XM stores them, then 0.
void put_plugins(ByteWriter& w, const Extensions& x) {
    w.u8(x.channel_plugins.empty() ? 0 : 1);
    for (uint32_t p : x.channel_plugins) w.u32(p);
    for (const Plugin& p : x.plugins) {
        w.u8(static_cast<uint32_t>(p.slot));
        w.u32(static_cast<uint32_t>(p.data.size()));
        w.out.insert(w.out.end(), p.data.begin(), p.data.end());
    }
    w.u8(0);
}

std::string split_extensions(const Module& m, Extensions& out) {
    const std::vector<uint8_t>& x = m.extensions;
    size_t at = 0;
    auto id_at = [&](const char* id) { return x.size() - at >= 8 && std::memcmp(&x[at], id, 4) == 0; };
    auto length_at = [&]() {
        return static_cast<size_t>(x[at + 4] | x[at + 5] << 8 | x[at + 6] << 16 | uint32_t{x[at + 7]} << 24);
    };
    auto take = [&](std::vector<uint8_t>* into, bool with_header) -> bool {
        size_t n = length_at();
        if (n > x.size() - at - 8) return false;
        if (into) into->insert(into->end(), x.begin() + at + (with_header ? 0 : 8), x.begin() + at + 8 + n);
        at += 8 + n;
        return true;
    };
    std::vector<uint8_t> text;
    if (id_at("text") && !take(&text, false)) return "XM song message outside the file";
    out.message.assign(text.begin(), text.end());
    if (id_at("MIDI") && !take(&out.midi, false)) return "XM MIDI macros outside the file";
    if (id_at("PNAM") && !take(&out.openmpt, true)) return "XM pattern names outside the file";
    if (id_at("CNAM") && !take(&out.openmpt, true)) return "XM channel names outside the file";
    // Mix plugins: "FX00".."FX99", "F100".."F255", and the channels' routing "CHFX".
    auto digit = [&](size_t i) { return x[at + i] >= '0' && x[at + i] <= '9'; };
    while (x.size() - at >= 8) {
        if (id_at("CHFX")) {
            std::vector<uint8_t> routing;
            if (!take(&routing, false)) return "XM channel plugins outside the file";
            out.channel_plugins.assign(m.channels, 0);
            for (int c = 0; c < m.channels && 4u * c + 4 <= routing.size(); ++c)
                out.channel_plugins[c] = routing[4 * c] | routing[4 * c + 1] << 8 | routing[4 * c + 2] << 16 |
                                         uint32_t{routing[4 * c + 3]} << 24;
        } else if (x[at] == 'F' && (x[at + 1] == 'X' || digit(1)) && digit(2) && digit(3)) {
            int slot =
                (x[at + 2] - '0') * 10 + (x[at + 3] - '0') + (x[at + 1] == 'X' ? 0 : (x[at + 1] - '0') * 100);
            std::vector<uint8_t> data;
            if (!take(&data, false)) return "XM mix plugin outside the file";
            if (slot < 250) out.plugins.push_back({slot + 1, std::move(data)});
        } else {
            break;
        }
    }
    if (x.size() - at >= 4 && (std::memcmp(&x[at], "XTPM", 4) == 0 || std::memcmp(&x[at], "STPM", 4) == 0)) {
        out.openmpt.insert(out.openmpt.end(), x.begin() + at, x.end());
        at = x.size();
    }
    if (at != x.size())
        return "XM file with data after its samples that an MO3 does not carry (such as mix plugins)";
    if (out.midi.size() > 0 && out.midi.size() != 4896)
        return "XM MIDI macros of another size than an MO3 holds";
    if (!out.openmpt.empty() && m.tracker.rfind("OpenMPT ", 0) != 0)
        return "OpenMPT's instrument and song properties in an XM from another tracker";
    return "";
}

void put_chunk(ByteWriter& w, const char* id, const std::vector<uint8_t>& data) {
    w.text(id, 4);
    w.u32(static_cast<uint32_t>(data.size()));
    w.out.insert(w.out.end(), data.begin(), data.end());
}

}  // namespace

bool plays_in_protracker_mode(const Module& m) { return read_mod_effects(m).protracker; }

std::string mo3_music_data(const Module& m, const std::vector<SampleBlock>& samples, MusicData& out) {
    std::string problem = tracker::check_module(m);
    if (problem.empty()) problem = check_coverage(m);
    Extensions extensions;
    if (problem.empty()) problem = split_extensions(m, extensions);
    if (!problem.empty()) return problem;
    const bool it = m.format == Format::it, s3m = m.format == Format::s3m;

    const ModReading mod = read_mod_effects(m);
    // Tracks, shared wherever two channels or patterns hold the same bytes.
    std::unordered_map<std::string, uint16_t> index_of;
    std::vector<const std::string*> tracks;
    std::vector<uint16_t> table;
    std::vector<uint8_t> track;
    for (size_t p = 0; p < m.patterns.size(); ++p) {
        for (int c = 0; c < m.channels; ++c) {
            problem = encode_track(m, mod, m.patterns[p], c, track);
            if (!problem.empty())
                return problem + ", pattern " + std::to_string(p) + ", channel " + std::to_string(c + 1);
            std::string key(track.begin(), track.end());
            auto [at, added] = index_of.emplace(std::move(key), static_cast<uint16_t>(tracks.size()));
            if (added) tracks.push_back(&at->first);
            table.push_back(at->second);
        }
    }
    if (tracks.size() > 65535) return "too many distinct tracks";

    out.bytes.clear();
    out.tracks = static_cast<int>(tracks.size());
    ByteWriter w{out.bytes};
    put_text(w, cut(m.name, it ? 25 : 20));
    put_text(w, m.format == Format::xm ? extensions.message : m.message);

    w.u8(m.channels);
    w.u16(static_cast<uint32_t>(m.orders.size()));
    w.u16(m.restart_position);
    w.u16(static_cast<uint32_t>(m.patterns.size()));
    w.u16(static_cast<uint32_t>(tracks.size()));
    w.u16(static_cast<uint32_t>(m.instruments.size()));
    w.u16(static_cast<uint32_t>(m.samples.size()));
    w.u8(m.initial_speed);
    w.u8(m.initial_tempo);
    uint32_t flags = 0x20000 | (m.linear_slides ? 0x01 : 0);
    if (s3m) flags = 0x20000 | 0x02 | 0x08 | (m.amiga_limits ? 0x10 : 0) | (m.fast_volume_slides ? 0x04 : 0);
    if (m.format == Format::mod) flags = 0x20000 | 0x80 | 0x08;
    if (it) {
        flags |= 0x100 | 0x08;
        if (!m.instruments.empty()) flags |= 0x200;
        if (!m.compatible_gxx) flags |= 0x400;
        if (!m.old_effects) flags |= 0x800;
    }
    if (!extensions.plugins.empty() || !extensions.channel_plugins.empty()) flags |= 0x100000;
    w.u32(flags);
    int8_t mix = -4;
    mo3_mix_volume(sample_preamp(m), mix);
    w.u8(it || s3m ? s3m_global_volume(m) : 128);
    w.u8(it ? m.pan_separation : 128);
    w.u8(static_cast<uint8_t>(mix));
    for (int c = 0; c < 64; ++c) w.u8(it ? m.channel_volume[c] : 64);
    for (int c = 0; c < 64; ++c) w.u8(channel_pan_byte(m, c));
    w.zeros(16 + 128 * 2);  // no macros: the default MIDI configuration

    for (uint16_t o : m.orders) w.u8(o);
    for (uint16_t t : table) w.u16(t);
    for (const tracker::Pattern& p : m.patterns) w.u16(static_cast<uint32_t>(p.rows.size()));
    for (const std::string* t : tracks) {
        w.u32(static_cast<uint32_t>(t->size()));
        out.bytes.insert(out.bytes.end(), t->begin(), t->end());
    }
    for (const tracker::Instrument& ins : m.instruments) {
        if (it)
            put_it_instrument(w, ins);
        else
            put_instrument(w, ins);
    }
    for (size_t i = 0; i < m.samples.size(); ++i) put_sample(w, m, static_cast<int>(i), samples[i]);
    if (!extensions.plugins.empty() || !extensions.channel_plugins.empty()) put_plugins(w, extensions);
    if (!extensions.midi.empty()) put_chunk(w, "MIDI", extensions.midi);
    if (!extensions.openmpt.empty()) put_chunk(w, "OMPT", extensions.openmpt);
    return "";
}

}  // namespace mo3
