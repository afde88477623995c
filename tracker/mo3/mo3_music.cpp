// Builds the MO3 music data from a Module: header, orders, shared tracks,
// instruments and sample headers.
#include "tracker/mo3/mo3_music.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "tracker/bytes.h"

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

std::string cell_commands(const Module& m, const Cell& c, std::vector<Command>& out) {
    out.clear();
    bool it = m.format == Format::it;
    if (c.note) out.push_back({cmd_note, mo3_note(c.note)});
    if (c.instrument) out.push_back({cmd_instrument, static_cast<uint8_t>(c.instrument - 1)});
    if (!it && c.volume_command == 'r' && c.volume_value == 0)
        return "XM volume-column pan slide right 0 reads back from an MO3 as left 0";
    if (c.volume_command) {
        if (it)
            it_volume_commands(c, out);
        else
            xm_volume_commands(c, out);
    }
    if (c.effect) {
        bool volume_taken = c.volume_command != 0;
        std::string problem =
            it ? it_effect_commands(c, volume_taken, out) : xm_effect_commands(c, volume_taken, out);
        if (!problem.empty()) return problem;
    }
    return "";
}

// One channel of one pattern: groups of up to 15 equal rows, then a 0 when
// rows are left over (they are empty, and the reader fills them so).
std::string encode_track(const Module& m, const tracker::Pattern& p, int channel, std::vector<uint8_t>& out) {
    out.clear();
    size_t rows = p.rows.size();
    size_t used = rows;
    while (used > 0 && p.rows[used - 1][channel] == Cell{}) --used;
    std::vector<Command> commands, next;
    for (size_t row = 0; row < used;) {
        std::string problem = cell_commands(m, p.rows[row][channel], commands);
        if (!problem.empty()) return problem + " (pattern row " + std::to_string(row) + ")";
        size_t repeat = 1;
        while (repeat < 15 && row + repeat < used && p.rows[row + repeat][channel] == p.rows[row][channel])
            ++repeat;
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
    bool it = m.format == Format::it;
    put_text(w, cut(s.name, it ? 25 : 22));
    put_text(w, it ? cut(s.filename, 12) : "");
    if (it) {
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
        w.u16(s.pan);
    w.u32(static_cast<uint32_t>(s.pcm.size()));
    w.u32(s.loop ? s.loop_start : 0);
    w.u32(s.loop ? s.loop_end : 0);
    uint16_t flags = 0;
    if (s.sixteen_bit) flags |= 0x01;
    if (s.loop) flags |= s.ping_pong ? 0x30 : 0x10;
    if (s.sustain_loop) flags |= s.sustain_ping_pong ? 0x300 : 0x100;
    if (block.coding == SampleCoding::delta) flags |= 0x2000;
    if (block.coding == SampleCoding::prediction) flags |= 0x4000;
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
    w.u16(0);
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
        bool checked = false;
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
    return "";
}

}  // namespace

std::string mo3_music_data(const Module& m, const std::vector<SampleBlock>& samples, MusicData& out) {
    std::string problem = tracker::check_module(m);
    if (problem.empty()) problem = check_coverage(m);
    if (!problem.empty()) return problem;
    bool it = m.format == Format::it;

    // Tracks, shared wherever two channels or patterns hold the same bytes.
    std::unordered_map<std::string, uint16_t> index_of;
    std::vector<const std::string*> tracks;
    std::vector<uint16_t> table;
    std::vector<uint8_t> track;
    for (size_t p = 0; p < m.patterns.size(); ++p) {
        for (int c = 0; c < m.channels; ++c) {
            problem = encode_track(m, m.patterns[p], c, track);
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
    put_text(w, m.message);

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
    if (it) {
        flags |= 0x100 | 0x08;
        if (!m.instruments.empty()) flags |= 0x200;
        if (!m.compatible_gxx) flags |= 0x400;
        if (!m.old_effects) flags |= 0x800;
    }
    w.u32(flags);
    int8_t mix = -4;
    if (it) mo3_mix_volume(m.mix_volume, mix);
    w.u8(it ? m.global_volume : 128);
    w.u8(it ? m.pan_separation : 128);
    w.u8(static_cast<uint8_t>(mix));
    for (int c = 0; c < 64; ++c) w.u8(it ? m.channel_volume[c] : 64);
    for (int c = 0; c < 64; ++c) {
        uint8_t pan = m.channel_pan[c];
        w.u8(!it ? 128 : pan == 100 ? 127 : pan == 64 ? 255 : pan * 4);
    }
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
    return "";
}

}  // namespace mo3
