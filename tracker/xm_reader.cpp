// Reads an XM 1.04 file into a Module.
#include <algorithm>
#include <cstring>

#include "tracker/bytes.h"
#include "tracker/xm_file.h"

namespace tracker {

namespace {

// Reads one pattern and leaves r just past its packed data, ready for the next pattern or the
// first instrument.
std::string read_pattern(ByteReader& r, int channels, Pattern& p) {
    size_t start = r.pos;
    uint32_t header = r.u32();
    r.skip(1);
    uint32_t rows = r.u16();
    uint32_t packed = r.u16();
    // The four fields above take 9 bytes, and the header length counts itself, so a smaller value
    // would seek back into them.
    if (r.failed || header < 9) return "truncated pattern header";
    r.seek(start + header);
    if (rows == 0 || rows > 256) return "pattern row count out of range";
    p.rows.assign(rows, std::vector<Cell>(channels));
    // A packed size of zero means an empty pattern: the rows exist, with every cell at its
    // default.
    if (packed == 0) return "";
    if (!r.has(packed)) return "pattern data outside the file";
    // Cells are decoded through a reader limited to the packed bytes, so a bad cell cannot run
    // into the next pattern. r moves on by the declared size, even if the cells use less.
    ByteReader d{r.data + r.pos, packed};
    r.skip(packed);
    for (std::vector<Cell>& row : p.rows) {
        for (Cell& c : row) {
            // With the top bit set, the first byte is a mask of the fields that follow; without
            // it, that byte is the note itself and all four other fields follow. So 0x83 means
            // note and instrument only, while 0x31 is note 49 and four more bytes.
            uint32_t first = d.u8();
            uint32_t flags = first & 0x80 ? first : 0x1F;
            uint32_t note = first & 0x80 ? (flags & 1 ? d.u8() : 0) : first;
            uint32_t instrument = flags & 2 ? d.u8() : 0;
            uint32_t volume = flags & 4 ? d.u8() : 0;
            uint32_t effect = flags & 8 ? d.u8() : 0;
            uint32_t param = flags & 16 ? d.u8() : 0;
            if (d.failed) return "pattern data ends early";
            if (note > 97) return "note out of range";
            c.note = note == 97 ? note_off : static_cast<uint8_t>(note);
            c.instrument = static_cast<uint8_t>(instrument);
            // Volume bytes below 0x10 count as no command and leave the cell's volume fields
            // alone.
            if (volume >= 0x10 &&
                !xm_volume_from_byte(static_cast<uint8_t>(volume), c.volume_command, c.volume_value))
                return "volume-column byte XM does not use";
            // Effect 0 is a real effect when it has a parameter: 0 with 0x37 becomes '0' with
            // 0x37. Only 0 with 0 means no effect.
            if (effect != 0 || param != 0) {
                c.effect = xm_effect_char(static_cast<uint8_t>(effect));
                if (!c.effect) return "effect XM does not use";
                c.param = static_cast<uint8_t>(param);
            }
        }
    }
    return "";
}

void read_envelope_points(ByteReader& r, Envelope& e) {
    // The file holds 12 points whatever the number in use; read_instrument cuts the list down once
    // it has read the count.
    e.points.resize(12);
    for (EnvelopePoint& p : e.points) {
        p.tick = static_cast<uint16_t>(r.u16());
        p.value = static_cast<uint8_t>(r.u16());
    }
}

void set_envelope_type(Envelope& e, uint32_t type) {
    e.enabled = (type & 1) != 0;
    e.sustain = (type & 2) != 0;
    e.loop = (type & 4) != 0;
}

std::string read_sample_data(ByteReader& r, Sample& s, uint32_t bytes) {
    // Checked before the resize, so a false length cannot cause a huge allocation.
    if (!r.has(bytes)) return "sample data outside the file";
    uint32_t frames = s.sixteen_bit ? bytes / 2 : bytes;
    s.pcm.resize(frames);
    uint32_t value = 0;
    for (uint32_t i = 0; i < frames; ++i) {
        // Each stored number is the difference from the previous frame, and the sum wraps at the
        // sample width. In 8 bits, 100 then 56 adds up to 156, which narrows to -100.
        value += s.sixteen_bit ? r.u16() : r.u8();
        s.pcm[i] = s.sixteen_bit ? static_cast<int16_t>(static_cast<uint16_t>(value))
                                 : static_cast<int8_t>(static_cast<uint8_t>(value));
    }
    // A 16-bit sample with an odd byte count leaves one byte over: 7 bytes give 3 frames and 1
    // skipped, which keeps the next sample in place.
    r.skip(bytes - frames * (s.sixteen_bit ? 2 : 1));
    return "";
}

// Reads the instrument header, then all its sample headers, then all the sample data in the same
// order. The samples are appended to m.samples, and sample_map is rebased to point at them there.
std::string read_instrument(ByteReader& r, Module& m, Instrument& ins) {
    size_t start = r.pos;
    uint32_t size = r.u32();
    ins.name = r.text(22);
    r.skip(1);
    uint32_t samples = r.u16();
    // 29 bytes is what has been read so far: 4 for the size, 22 for the name, 1 for the type and 2
    // for the sample count.
    if (r.failed || size < 29) return "truncated instrument header";
    if (samples == 0) {
        r.seek(start + size);
        return r.failed ? "truncated instrument header" : "";
    }
    if (samples > 16) return "instrument with more than 16 samples";
    uint32_t sample_header_size = r.u32();
    uint8_t map[96];
    for (uint8_t& k : map) k = static_cast<uint8_t>(r.u8());
    read_envelope_points(r, ins.volume_envelope);
    read_envelope_points(r, ins.pan_envelope);
    // The counts come after both point lists. They are capped at 12, so the resize can only
    // shorten a list.
    ins.volume_envelope.points.resize(std::min<uint32_t>(r.u8(), 12));
    ins.pan_envelope.points.resize(std::min<uint32_t>(r.u8(), 12));
    Envelope* envelopes[] = {&ins.volume_envelope, &ins.pan_envelope};
    for (Envelope* e : envelopes) {
        e->sustain_point = static_cast<uint8_t>(r.u8());
        e->loop_start = static_cast<uint8_t>(r.u8());
        e->loop_end = static_cast<uint8_t>(r.u8());
    }
    for (Envelope* e : envelopes) set_envelope_type(*e, r.u8());
    ins.vibrato_type = static_cast<uint8_t>(r.u8());
    ins.vibrato_sweep = static_cast<uint8_t>(r.u8());
    ins.vibrato_depth = static_cast<uint8_t>(r.u8());
    ins.vibrato_rate = static_cast<uint8_t>(r.u8());
    ins.fadeout = static_cast<uint16_t>(r.u16());
    // Goes by the declared size, so padding or extra header fields are passed over.
    r.seek(start + size);
    if (r.failed || sample_header_size < 40) return "truncated instrument header";

    // Index of this instrument's first sample in the module; it has to be taken before any are
    // appended.
    size_t first = m.samples.size();
    std::vector<uint32_t> byte_lengths;
    for (uint32_t i = 0; i < samples; ++i) {
        size_t at = r.pos;
        Sample s;
        uint32_t length = r.u32();
        uint32_t loop_start = r.u32();
        uint32_t loop_length = r.u32();
        s.volume = static_cast<uint8_t>(r.u8());
        s.finetune = static_cast<int8_t>(r.u8());
        uint32_t type = r.u8();
        s.pan = static_cast<uint8_t>(r.u8());
        s.relative_note = static_cast<int8_t>(r.u8());
        uint32_t reserved = r.u8();
        s.name = r.text(22);
        r.seek(at + sample_header_size);
        if (r.failed) return "truncated sample header";
        if (reserved == 0xAD) return "packed XM samples are not read";
        if (type & 0x20) return "stereo samples are not read";
        s.sixteen_bit = (type & 0x10) != 0;
        uint32_t unit = s.sixteen_bit ? 2 : 1;
        // Loop type 2 is ping-pong, while 1 and 3 are read as forward loops. A loop of zero length
        // is dropped.
        if ((type & 3) && loop_length > 0) {
            s.loop = true;
            s.ping_pong = (type & 3) == 2;
            // The file counts loops in bytes and the module in frames. A 16-bit loop at byte 100
            // with length 50 becomes frames 50 to 75.
            s.loop_start = loop_start / unit;
            s.loop_end = (loop_start + loop_length) / unit;
        }
        // Data starts only after the last header, so the byte lengths are kept until then.
        byte_lengths.push_back(length);
        m.samples.push_back(s);
    }
    for (uint32_t i = 0; i < samples; ++i) {
        std::string problem = read_sample_data(r, m.samples[first + i], byte_lengths[i]);
        if (!problem.empty()) return problem;
    }
    // Module sample numbers start at 1, with 0 for none. With first = 5, a file entry of 2 becomes
    // 8; an entry past the sample count becomes 0.
    for (size_t n = 0; n < 96; ++n)
        ins.sample_map[n] = map[n] < samples ? static_cast<uint16_t>(first + map[n] + 1) : 0;
    return "";
}

}  // namespace

// Builds the result in a local Module and moves it to out only after check_module accepts it, so a
// failed read leaves out as it was.
std::string read_xm(const uint8_t* data, size_t size, Module& out) {
    ByteReader r{data, size};
    // 60 bytes cover the fields up to and including the version, and the size is tested before
    // memcmp touches the data.
    if (size < 60 || std::memcmp(data, "Extended Module: ", 17) != 0) return "not an XM file";
    Module m;
    m.format = Format::xm;
    r.skip(17);
    m.name = r.text(20);
    r.skip(1);
    m.tracker = r.text(20);
    if (r.u16() != 0x0104) return "only XM version 1.04 is read";
    size_t header_start = r.pos;
    uint32_t header_size = r.u32();
    uint32_t orders = r.u16();
    m.restart_position = static_cast<uint16_t>(r.u16());
    m.channels = static_cast<int>(r.u16());
    uint32_t patterns = r.u16();
    uint32_t instruments = r.u16();
    m.linear_slides = (r.u16() & 1) != 0;
    m.initial_speed = static_cast<uint8_t>(r.u16());
    m.initial_tempo = static_cast<uint8_t>(r.u16());
    // These limits also bound the resizes and loops below, whose counts come straight from the
    // file.
    if (orders > 256 || patterns > 256 || instruments > 128 || m.channels < 1 || m.channels > 32)
        return "XM header out of range";
    // The order table always fills 256 bytes, so all are read and only the first `orders` are
    // kept.
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t o = r.u8();
        if (i < orders) m.orders.push_back(static_cast<uint16_t>(o));
    }
    r.seek(header_start + header_size);
    if (r.failed) return "truncated XM header";
    m.patterns.resize(patterns);
    for (Pattern& p : m.patterns) {
        std::string problem = read_pattern(r, m.channels, p);
        if (!problem.empty()) return problem;
    }
    m.instruments.resize(instruments);
    for (Instrument& ins : m.instruments) {
        std::string problem = read_instrument(r, m, ins);
        if (!problem.empty()) return problem;
    }
    m.extensions.assign(data + r.pos, data + size);
    std::string problem = check_module(m);
    if (!problem.empty()) return "XM file outside what we read: " + problem;
    out = std::move(m);
    return "";
}

}  // namespace tracker
