// Writes a Module as an XM 1.04 file.
#include <algorithm>

#include "platform/os/whole_file.h"
#include "tracker/bytes.h"
#include "tracker/xm_file.h"

namespace tracker {

namespace {

// The XM volume column: 'v' is 0x10 + volume, the rest own one high nibble each.
constexpr char volume_nibbles[] = "dcbauhplrg";  // 0x6x .. 0xFx

// Packs one pattern behind a 9-byte header. Unlike the header length, the packed size counts only
// the cell bytes, so start is taken after the size field.
void write_pattern(ByteWriter& w, const Pattern& p) {
    w.u32(9);
    w.u8(0);
    w.u16(static_cast<uint32_t>(p.rows.size()));
    size_t size_at = w.size();
    w.u16(0);
    size_t start = w.size();
    for (const std::vector<Cell>& row : p.rows) {
        for (const Cell& c : row) {
            uint8_t note = c.note == note_off ? 97 : c.note;
            int volume = c.volume_command ? xm_volume_byte(c.volume_command, c.volume_value) : 0;
            // Effect '0' has number 0 and so sets no effect flag; its parameter alone carries it,
            // and read_pattern turns that back into '0'.
            int effect = c.effect ? xm_effect_number(c.effect) : 0;
            // An empty cell still costs one byte, 0x80, because cells have no channel number and
            // are told apart by position.
            uint8_t flags = 0x80;
            if (note) flags |= 1;
            if (c.instrument) flags |= 2;
            if (volume) flags |= 4;
            if (effect) flags |= 8;
            if (c.param) flags |= 16;
            // Dropping the mask works because a note is at most 97, below the 0x80 bit that marks
            // a mask.
            if (flags == 0x9F) {
                w.u8(note);  // all five present: the unpacked form is a byte shorter
            } else {
                w.u8(flags);
                if (note) w.u8(note);
            }
            if (c.instrument) w.u8(c.instrument);
            if (volume) w.u8(volume);
            if (effect) w.u8(effect);
            if (c.param) w.u8(c.param);
        }
    }
    // A cell takes at most 5 bytes, so 256 rows of 32 channels come to 40960, which fits the
    // 16-bit field.
    w.put_u16_at(size_at, static_cast<uint32_t>(w.size() - start));
}

void write_envelope_points(ByteWriter& w, const Envelope& e) {
    // Unused points are written as zeros, since the header has a fixed 12 slots per envelope.
    for (size_t i = 0; i < 12; ++i) {
        w.u16(i < e.points.size() ? e.points[i].tick : 0);
        w.u16(i < e.points.size() ? e.points[i].value : 0);
    }
}

uint8_t envelope_type(const Envelope& e) {
    return (e.enabled ? 1 : 0) | (e.sustain ? 2 : 0) | (e.loop ? 4 : 0);
}

void write_sample_header(ByteWriter& w, const Sample& s) {
    uint32_t unit = s.sixteen_bit ? 2 : 1;
    // Length and loop fields are in bytes, and the loop is stored as start and length. Frames 50
    // to 75 of a 16-bit sample become 100 and 50.
    w.u32(static_cast<uint32_t>(s.pcm.size()) * unit);
    w.u32(s.loop ? s.loop_start * unit : 0);
    w.u32(s.loop ? (s.loop_end - s.loop_start) * unit : 0);
    w.u8(s.volume);
    w.u8(static_cast<uint8_t>(s.finetune));
    uint8_t type = s.loop ? (s.ping_pong ? 2 : 1) : 0;
    if (s.sixteen_bit) type |= 0x10;
    w.u8(type);
    w.u8(s.pan);
    w.u8(static_cast<uint8_t>(s.relative_note));
    // read_instrument takes 0xAD in this byte as a mark of packed data; zero means plain deltas.
    w.u8(0);
    w.text(s.name, 22);
}

void write_sample_data(ByteWriter& w, const Sample& s) {
    // Each sample starts again from zero, as the reader does. A step from 100 to -100 is -200,
    // stored in 8 bits as 56.
    int previous = 0;
    for (int16_t v : s.pcm) {
        int delta = v - previous;
        previous = v;
        if (s.sixteen_bit)
            w.u16(static_cast<uint16_t>(delta));
        else
            w.u8(static_cast<uint8_t>(delta));
    }
}

// Collects the distinct samples the note map uses and writes them as this instrument's own list,
// numbered from 0. If the map uses module samples 5 and 9, they become 0 and 1.
std::string write_instrument(ByteWriter& w, const Module& m, const Instrument& ins) {
    std::vector<uint16_t> used;
    for (uint16_t s : ins.sample_map)
        if (s && std::find(used.begin(), used.end(), s) == used.end()) used.push_back(s);
    // Sorting keeps the samples in module order and fixes the numbers used by the map, the headers
    // and the data.
    std::sort(used.begin(), used.end());
    if (used.size() > 16) return "XM instrument with more than 16 samples";
    // A map byte can only name one of the instrument's samples. An instrument with no samples at
    // all passes, since it has no map.
    if (!used.empty() && std::count(ins.sample_map.begin(), ins.sample_map.end(), 0) != 0)
        return "XM instrument that leaves some notes without a sample";
    // The size counts itself. 263 is the 29 bytes up to the sample count, 212 up to the fadeout,
    // and the 22 zeros at the end; change it along with any field here.
    w.u32(used.empty() ? 29 : 263);
    w.text(ins.name, 22);
    w.u8(0);
    w.u16(static_cast<uint32_t>(used.size()));
    if (used.empty()) return "";
    w.u32(40);
    for (uint16_t s : ins.sample_map)
        w.u8(static_cast<uint32_t>(std::find(used.begin(), used.end(), s) - used.begin()));
    write_envelope_points(w, ins.volume_envelope);
    write_envelope_points(w, ins.pan_envelope);
    const Envelope* envelopes[] = {&ins.volume_envelope, &ins.pan_envelope};
    for (const Envelope* e : envelopes) w.u8(static_cast<uint32_t>(e->points.size()));
    for (const Envelope* e : envelopes) {
        w.u8(e->sustain_point);
        w.u8(e->loop_start);
        w.u8(e->loop_end);
    }
    for (const Envelope* e : envelopes) w.u8(envelope_type(*e));
    w.u8(ins.vibrato_type);
    w.u8(ins.vibrato_sweep);
    w.u8(ins.vibrato_depth);
    w.u8(ins.vibrato_rate);
    w.u16(ins.fadeout);
    w.zeros(22);
    // All headers go before any data, the order in which read_instrument expects them. Numbers in
    // used start at 1, hence s - 1.
    for (uint16_t s : used) write_sample_header(w, m.samples[s - 1]);
    for (uint16_t s : used) write_sample_data(w, m.samples[s - 1]);
    return "";
}

}  // namespace

// Gives -1 when XM has no byte for the pair. 'v' 64 is 0x50; 'p' is at index 6 of the table, so
// 'p' 8 is 0x60 + 0x60 + 8 = 0xC8.
int xm_volume_byte(char command, uint8_t value) {
    if (command == 'v') return value <= 64 ? 0x10 + value : -1;
    for (int i = 0; volume_nibbles[i]; ++i)
        if (volume_nibbles[i] == command && value <= 15) return 0x60 + 16 * i + value;
    return -1;
}

// Bytes below 0x10 and from 0x51 to 0x5F hold no command: the result is false and the outputs are
// left alone.
bool xm_volume_from_byte(uint8_t byte, char& command, uint8_t& value) {
    if (byte >= 0x10 && byte <= 0x50) {
        command = 'v';
        value = byte - 0x10;
        return true;
    }
    if (byte < 0x60) return false;
    // The high nibble is 6 to 15 here, which matches the table's ten letters. 0xC8 gives index 6,
    // 'p', and value 8.
    command = volume_nibbles[(byte >> 4) - 6];
    value = byte & 15;
    return true;
}

int xm_effect_number(char effect) {
    if (effect >= '0' && effect <= '9') return effect - '0';
    if (effect >= 'A' && effect <= 'Z') return effect - 'A' + 10;
    return -1;
}

// Numbers 0 to 35 map to a character, so 16 is 'G'; anything higher gives 0, which read_pattern
// takes as an error.
char xm_effect_char(uint8_t number) {
    if (number < 10) return static_cast<char>('0' + number);
    if (number < 36) return static_cast<char>('A' + number - 10);
    return 0;
}

// Writes header, patterns, instruments and trailing bytes in the order read_xm reads them. The
// early checks leave out untouched, but a refused instrument leaves it partly filled, so use it
// only when the result is empty.
std::string write_xm(const Module& m, std::vector<uint8_t>& out) {
    if (m.format != Format::xm) return "not an XM module";
    std::string problem = check_module(m);
    if (!problem.empty()) return problem;
    out.clear();
    ByteWriter w{out};
    w.text("Extended Module: ", 17);
    w.text(m.name, 20);
    w.u8(0x1A);
    w.text(m.tracker, 20);
    w.u16(0x0104);
    // Header size counted from this field: 4 bytes for itself, 16 for the eight 16-bit fields and
    // 256 for the order table.
    w.u32(276);
    w.u16(static_cast<uint32_t>(m.orders.size()));
    w.u16(m.restart_position);
    w.u16(m.channels);
    w.u16(static_cast<uint32_t>(m.patterns.size()));
    w.u16(static_cast<uint32_t>(m.instruments.size()));
    w.u16(m.linear_slides ? 1 : 0);
    w.u16(m.initial_speed);
    w.u16(m.initial_tempo);
    for (size_t i = 0; i < 256; ++i) w.u8(i < m.orders.size() ? m.orders[i] : 0);
    for (const Pattern& p : m.patterns) write_pattern(w, p);
    for (const Instrument& ins : m.instruments) {
        problem = write_instrument(w, m, ins);
        if (!problem.empty()) return problem;
    }
    // w writes into out itself, so these bytes land right after the last instrument.
    out.insert(out.end(), m.extensions.begin(), m.extensions.end());
    return "";
}

std::string write_xm_file(const Module& m, const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string problem = write_xm(m, bytes);
    if (!problem.empty()) return problem;
    std::string error;
    if (!write_file_atomically(path, bytes, &error)) return "\"" + path + "\" " + error;
    return "";
}

}  // namespace tracker
