// Writes a Module as an IT file (sample or instrument mode, uncompressed PCM).
#include <algorithm>
#include <cstring>

#include "platform/os/whole_file.h"
#include "tracker/bytes.h"
#include "tracker/it_file.h"

namespace tracker {

namespace {

// The IT volume column: each command is a range of byte values.
struct VolumeRange {
    char command;
    // The byte for parameter 0. The range runs through first + last_value, both ends included: 'a'
    // with 65 and 9 covers bytes 65 to 74.
    uint8_t first;
    uint8_t last_value;  // largest parameter
};
// The ranges must not overlap, since both lookups below take the first one that fits. Bytes 125 to
// 127 and those above 212 belong to no command.
constexpr VolumeRange volume_ranges[] = {
    {'v', 0, 64},  {'a', 65, 9},  {'b', 75, 9},   {'c', 85, 9},  {'d', 95, 9},
    {'e', 105, 9}, {'f', 115, 9}, {'p', 128, 64}, {'g', 193, 9}, {'h', 203, 9},
};

// The fields are positional: 48 bytes up to the pan and six 32-bit values put data_offset at 0x48,
// where write_it patches it later. Adding or dropping a field here moves that spot.
void write_sample_header(ByteWriter& w, const Sample& s, uint32_t data_offset) {
    w.text("IMPS", 4);
    w.text(s.filename, 12);
    w.u8(0);
    w.u8(s.global_volume);
    uint8_t flags = s.pcm.empty() ? 0 : 1;
    if (s.sixteen_bit) flags |= 2;
    if (s.loop) flags |= 0x10;
    if (s.sustain_loop) flags |= 0x20;
    // The ping-pong bits go out only together with their loop, so a leftover setting on a sample
    // without a loop leaves no trace.
    if (s.loop && s.ping_pong) flags |= 0x40;
    if (s.sustain_loop && s.sustain_ping_pong) flags |= 0x80;
    w.u8(flags);
    w.u8(s.volume);
    w.text(s.name, 25);
    w.u8(0);
    w.u8(1);  // signed samples
    w.u8(s.pan | (s.has_pan ? 0x80 : 0));
    // The length counts values, not bytes: 100 values of 16 bits give 100 here and 200 bytes of
    // data.
    w.u32(static_cast<uint32_t>(s.pcm.size()));
    w.u32(s.loop ? s.loop_start : 0);
    w.u32(s.loop ? s.loop_end : 0);
    w.u32(s.c5_speed);
    w.u32(s.sustain_loop ? s.sustain_start : 0);
    w.u32(s.sustain_loop ? s.sustain_end : 0);
    w.u32(data_offset);
    w.u8(s.vibrato_speed);
    w.u8(s.vibrato_depth);
    w.u8(s.vibrato_rate);
    w.u8(s.vibrato_type);
}

// IT envelope flags: 1 on, 2 loop, 4 sustain loop, 0x80 the filter.
void write_envelope(ByteWriter& w, const Envelope& e) {
    uint8_t flags = (e.enabled ? 1 : 0) | (e.loop ? 2 : 0) | (e.sustain ? 4 : 0) | (e.filter ? 0x80 : 0);
    w.u8(flags);
    w.u8(static_cast<uint32_t>(e.points.size()));
    w.u8(e.loop_start);
    w.u8(e.loop_end);
    w.u8(e.sustain_point);
    w.u8(e.sustain_end);
    // The table has 25 slots of 3 bytes whatever the number of points. Unused slots are zero,
    // which keeps the fields after the envelope in place.
    for (size_t i = 0; i < 25; ++i) {
        w.u8(i < e.points.size() ? static_cast<uint8_t>(e.points[i].value) : 0);
        w.u16(i < e.points.size() ? e.points[i].tick : 0);
    }
    w.u8(0);
}

void write_instrument(ByteWriter& w, const Instrument& ins) {
    w.text("IMPI", 4);
    w.text("", 12);
    w.u8(0);
    w.u8(ins.new_note_action);
    w.u8(ins.duplicate_check);
    w.u8(ins.duplicate_action);
    w.u16(ins.fadeout);
    w.u8(0);   // pitch-pan separation
    w.u8(60);  // pitch-pan centre: C-5
    w.u8(ins.global_volume);
    // Bit 7 means that the pan is not used, the opposite of the sample header, where the same bit
    // switches it on.
    w.u8(ins.pan | (ins.has_pan ? 0 : 0x80));
    w.u8(0);  // random volume
    w.u8(0);  // random pan
    w.u16(0x0214);
    uint32_t samples = 0;
    // This takes the highest sample number on the keyboard, not the number of different samples:
    // entries using 3 and 5 give 5.
    for (const KeyboardEntry& k : ins.keyboard) samples = std::max<uint32_t>(samples, k.sample);
    w.u8(samples);
    w.u8(0);
    w.text(ins.name, 25);
    w.u8(0);
    w.u8(ins.filter_cutoff | (ins.filter_used ? 0x80 : 0));
    w.u8(ins.filter_resonance | (ins.filter_used ? 0x80 : 0));
    w.u8(0);        // MIDI channel
    w.u8(0xFF);     // MIDI program: none
    w.u16(0xFFFF);  // MIDI bank: none
    for (const KeyboardEntry& k : ins.keyboard) {
        w.u8(k.note);
        w.u8(k.sample);
    }
    write_envelope(w, ins.volume_envelope);
    write_envelope(w, ins.pan_envelope);
    write_envelope(w, ins.pitch_envelope);
    w.zeros(4);
}

bool empty_cell(const Cell& c) { return c == Cell{}; }

// Packs one pattern with IT's per-channel mask and last-value memory.
void write_pattern(ByteWriter& w, const Pattern& p, int channels) {
    size_t start = w.size();
    w.u16(0);  // packed length, filled in below
    w.u16(static_cast<uint32_t>(p.rows.size()));
    w.zeros(4);
    // The packed length counts from here, so it leaves out the 8 header bytes.
    size_t data_start = w.size();
    // No mask equals -1, so a channel's first cell in a pattern sends its mask byte. All this
    // memory starts afresh with the pattern, which can then be decoded on its own.
    std::vector<int> last_mask(channels, -1);
    std::vector<Cell> last(channels);
    std::vector<uint8_t> seen(channels, 0);  // which values were written since the pattern began
    for (const std::vector<Cell>& row : p.rows) {
        for (int ch = 0; ch < channels; ++ch) {
            const Cell& c = row[ch];
            if (empty_cell(c)) continue;
            // The low four bits say that a value follows, the high four that the channel's last
            // one is repeated. Note 61 with instrument 1 on three rows of channel 0 gives 0x81
            // 0x03 60 1, then 0x81 0x30, then just 0x01.
            int mask = 0;
            // This is -1 for a cell without a volume command, which does no harm: the byte is
            // written only under mask bit 0x04.
            int volume = it_volume_byte(c.volume_command, c.volume_value);
            int effect = c.effect ? c.effect - 'A' + 1 : 0;
            if (c.note) mask |= (seen[ch] & 1) && last[ch].note == c.note ? 0x10 : 0x01;
            if (c.instrument) mask |= (seen[ch] & 2) && last[ch].instrument == c.instrument ? 0x20 : 0x02;
            // Command and parameter are remembered as a pair: if either differs, the byte is sent
            // again. The effect below works the same way.
            if (c.volume_command) {
                bool same = (seen[ch] & 4) && last[ch].volume_command == c.volume_command &&
                            last[ch].volume_value == c.volume_value;
                mask |= same ? 0x40 : 0x04;
            }
            if (c.effect) {
                bool same = (seen[ch] & 8) && last[ch].effect == c.effect && last[ch].param == c.param;
                mask |= same ? 0x80 : 0x08;
            }
            if (mask == last_mask[ch]) {
                w.u8(ch + 1);
            } else {
                // Bit 7 announces a mask byte. Channels count from 1 because a 0 in this place
                // ends the row.
                w.u8((ch + 1) | 0x80);
                w.u8(mask);
                last_mask[ch] = mask;
            }
            if (mask & 0x01) {
                // Notes are held from 1 and stored from 0, so 61 goes out as 60.
                w.u8(c.note <= 120         ? c.note - 1u
                     : c.note == note_fade ? 246u
                                           : c.note);  // IT: 246 fade, 254 cut, 255 off
                last[ch].note = c.note;
            }
            if (mask & 0x02) {
                w.u8(c.instrument);
                last[ch].instrument = c.instrument;
            }
            if (mask & 0x04) {
                w.u8(volume);
                last[ch].volume_command = c.volume_command;
                last[ch].volume_value = c.volume_value;
            }
            if (mask & 0x08) {
                w.u8(effect);
                w.u8(c.param);
                last[ch].effect = c.effect;
                last[ch].param = c.param;
            }
            // The low mask bits are the same as the bits of `seen`, so exactly the values just
            // written become repeatable.
            seen[ch] |= mask & 0x0F;
        }
        w.u8(0);
    }
    w.put_u16_at(start, static_cast<uint32_t>(w.size() - data_start));
}

}  // namespace

// Gives -1 for an unknown command or a parameter past its range: 'p' with 32 gives 160, 'v' with
// 65 gives -1.
int it_volume_byte(char command, uint8_t value) {
    for (const VolumeRange& r : volume_ranges)
        if (r.command == command && value <= r.last_value) return r.first + value;
    return -1;
}

// The inverse of it_volume_byte: 130 gives 'p' with 2. On false, command and value keep what they
// held.
bool it_volume_from_byte(uint8_t byte, char& command, uint8_t& value) {
    for (const VolumeRange& r : volume_ranges) {
        if (byte >= r.first && byte <= r.first + r.last_value) {
            command = r.command;
            value = static_cast<uint8_t>(byte - r.first);
            return true;
        }
    }
    return false;
}

// Lays out header, orders, offset tables, message, instruments, sample headers, patterns and
// sample data in that order. Offsets are not known in advance, so zeros are reserved and patched
// once the writer gets there. A refused module leaves `out` untouched.
std::string write_it(const Module& m, std::vector<uint8_t>& out) {
    if (m.format != Format::it) return "not an IT module";
    std::string problem = check_module(m);
    if (!problem.empty()) return problem;
    out.clear();
    ByteWriter w{out};
    // One more than the module holds, for the order_end written after the list.
    size_t orders = m.orders.size() + 1;
    size_t instruments = m.instruments.size();
    size_t samples = m.samples.size();
    size_t patterns = m.patterns.size();

    w.text("IMPM", 4);
    w.text(m.name, 25);
    w.u8(0);
    w.u8(4);   // rows per beat
    w.u8(16);  // rows per measure
    w.u16(static_cast<uint32_t>(orders));
    w.u16(static_cast<uint32_t>(instruments));
    w.u16(static_cast<uint32_t>(samples));
    w.u16(static_cast<uint32_t>(patterns));
    w.u16(m.created_with);
    w.u16(m.compatible_with);
    uint16_t flags = 1;  // stereo
    if (m.linear_slides) flags |= 8;
    if (m.old_effects) flags |= 16;
    if (m.compatible_gxx) flags |= 32;
    // This bit makes the player read a cell's instrument number as an instrument; without it the
    // number names a sample directly.
    if (instruments) flags |= 4;
    w.u16(flags);
    w.u16(m.message.empty() ? 0 : 1);
    w.u8(m.global_volume);
    w.u8(m.mix_volume);
    w.u8(m.initial_speed);
    w.u8(m.initial_tempo);
    w.u8(m.pan_separation);
    w.u8(0);  // pitch wheel depth
    // The 16-bit length and the 32-bit offset after it stay 0 when there is no message.
    size_t message_length_at = w.size();
    w.u16(0);
    w.u32(0);
    w.u32(0);
    for (int c = 0; c < 64; ++c) w.u8(c < m.channels ? m.channel_pan[c] : 32 | 0x80);  // unused: disabled
    for (int c = 0; c < 64; ++c) w.u8(m.channel_volume[c]);
    for (uint16_t o : m.orders) w.u8(o);
    w.u8(order_end);

    size_t instrument_offsets_at = w.size();
    w.zeros(4 * instruments);
    size_t sample_offsets_at = w.size();
    w.zeros(4 * samples);
    size_t pattern_offsets_at = w.size();
    w.zeros(4 * patterns);

    if (!m.message.empty()) {
        // The length includes the one byte that follows the text, as the write below does.
        w.put_u16_at(message_length_at, static_cast<uint32_t>(m.message.size() + 1));
        w.put_u32_at(message_length_at + 2, static_cast<uint32_t>(w.size()));
        w.text(m.message, m.message.size() + 1);
    }

    for (size_t i = 0; i < instruments; ++i) {
        w.put_u32_at(instrument_offsets_at + 4 * i, static_cast<uint32_t>(w.size()));
        write_instrument(w, m.instruments[i]);
    }
    // The sample data comes last, after the patterns, so each header's position is kept until its
    // data offset is known.
    std::vector<size_t> header_at(samples);
    for (size_t i = 0; i < samples; ++i) {
        header_at[i] = w.size();
        w.put_u32_at(sample_offsets_at + 4 * i, static_cast<uint32_t>(w.size()));
        write_sample_header(w, m.samples[i], 0);
    }
    for (size_t i = 0; i < patterns; ++i) {
        w.put_u32_at(pattern_offsets_at + 4 * i, static_cast<uint32_t>(w.size()));
        write_pattern(w, m.patterns[i], m.channels);
    }
    for (size_t i = 0; i < samples; ++i) {
        const Sample& s = m.samples[i];
        // 0x48 is where write_sample_header puts data_offset. A sample without data keeps offset
        // 0.
        w.put_u32_at(header_at[i] + 0x48, s.pcm.empty() ? 0 : static_cast<uint32_t>(w.size()));
        // 8-bit samples are held unscaled in 16-bit values, so the low byte is the whole sample:
        // -1 becomes 0xFF.
        for (int16_t v : s.pcm) {
            if (s.sixteen_bit)
                w.u16(static_cast<uint16_t>(v));
            else
                w.u8(static_cast<uint8_t>(v));
        }
    }
    return "";
}

// The whole file is built in memory first, so a module that write_it refuses never touches the
// path.
std::string write_it_file(const Module& m, const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string problem = write_it(m, bytes);
    if (!problem.empty()) return problem;
    std::string error;
    if (!write_file_atomically(path, bytes, &error)) return "\"" + path + "\" " + error;
    return "";
}

}  // namespace tracker
