// Reads an IT file (sample or instrument mode, uncompressed mono samples) into a Module.
#include <algorithm>
#include <cstring>

#include "tracker/bytes.h"
#include "tracker/it_file.h"

namespace tracker {

namespace {

// Parses an IT file held in memory into a Module. read_it takes the fixed header, the order list
// and the three offset tables in file order, then follows each offset with read_instrument,
// read_sample and read_pattern, which report the first problem as a line of text. A read past the
// end gives 0 and sets the reader's failed flag, so a run of fields is read first and the flag
// tested after it. The caller's Module is assigned only once check_module accepts the finished
// one.
std::string read_sample(ByteReader& r, Sample& s) {
    if (r.u32() != 0x53504D49) return "sample header without IMPS";  // "IMPS"
    s.filename = r.text(12);
    r.skip(1);
    s.global_volume = static_cast<uint8_t>(r.u8());
    uint32_t flags = r.u8();
    s.volume = static_cast<uint8_t>(r.u8());
    s.name = r.text(26);
    uint32_t convert = r.u8();
    uint32_t pan = r.u8();
    s.has_pan = (pan & 0x80) != 0;
    s.pan = static_cast<uint8_t>(pan & 0x7F);
    uint32_t length = r.u32();
    s.loop_start = r.u32();
    s.loop_end = r.u32();
    s.c5_speed = r.u32();
    s.sustain_start = r.u32();
    s.sustain_end = r.u32();
    uint32_t pointer = r.u32();
    s.vibrato_speed = static_cast<uint8_t>(r.u8());
    s.vibrato_depth = static_cast<uint8_t>(r.u8());
    s.vibrato_rate = static_cast<uint8_t>(r.u8());
    s.vibrato_type = static_cast<uint8_t>(r.u8());
    if (r.failed) return "truncated sample header";
    s.sixteen_bit = (flags & 2) != 0;
    s.loop = (flags & 0x10) != 0;
    s.sustain_loop = (flags & 0x20) != 0;
    s.ping_pong = (flags & 0x40) != 0;
    s.sustain_ping_pong = (flags & 0x80) != 0;
    // The points of a loop that is off are cleared, so leftover numbers in the file do not reach
    // the model.
    if (!s.loop) s.loop_start = s.loop_end = 0;
    if (!s.sustain_loop) s.sustain_start = s.sustain_end = 0;
    // Bit 0 says whether the sample has data; without it the stored length is dropped and pcm
    // stays empty.
    if (!(flags & 1)) length = 0;
    if (flags & 4) return "stereo samples are not read";
    if (flags & 8) return "compressed samples are not read";
    // The length counts sample values, not bytes, and comes straight from the file, so the limit
    // of 67,108,864 must be tested before resize allocates.
    if (length > (64u << 20)) return "sample too long";
    // The pointer is an offset from the start of the file, so the data gets a reader of its own
    // over all the bytes.
    ByteReader data{r.data, r.size};
    data.seek(pointer);
    s.pcm.resize(length);
    bool is_signed = (convert & 1) != 0;
    for (uint32_t i = 0; i < length && !data.failed; ++i) {
        if (s.sixteen_bit) {
            uint32_t v = data.u16();
            // Flipping the top bit turns unsigned into signed: 0x8000 becomes 0 and 0x0000 becomes
            // -32768.
            if (!is_signed) v ^= 0x8000;
            s.pcm[i] = static_cast<int16_t>(static_cast<uint16_t>(v));
        } else {
            uint32_t v = data.u8();
            if (!is_signed) v ^= 0x80;
            // The cast through int8_t extends the sign, so 0xFF becomes -1 and not 255. 8-bit
            // values are kept in -128 to 127, not scaled up to 16 bits.
            s.pcm[i] = static_cast<int8_t>(static_cast<uint8_t>(v));
        }
    }
    if (data.failed) return "sample data outside the file";
    return "";
}

void read_envelope(ByteReader& r, Envelope& e) {
    uint32_t flags = r.u8();
    uint32_t count = r.u8();
    e.loop_start = static_cast<uint8_t>(r.u8());
    e.loop_end = static_cast<uint8_t>(r.u8());
    e.sustain_point = static_cast<uint8_t>(r.u8());
    e.sustain_end = static_cast<uint8_t>(r.u8());
    e.enabled = (flags & 1) != 0;
    e.loop = (flags & 2) != 0;
    e.sustain = (flags & 4) != 0;
    e.filter = (flags & 0x80) != 0;
    e.points.resize(std::min<uint32_t>(count, 25));
    // The file holds 25 point slots whatever the count says. All are read to keep the reader in
    // step, but only the first count are kept: a count of 3 keeps 3, a count of 40 keeps 25.
    for (uint32_t i = 0; i < 25; ++i) {
        EnvelopePoint p;
        p.value = static_cast<int8_t>(static_cast<uint8_t>(r.u8()));
        p.tick = static_cast<uint16_t>(r.u16());
        if (i < e.points.size()) e.points[i] = p;
    }
    // Six leading bytes, 25 points of three bytes and this one make 82, the distance to the next
    // envelope.
    r.skip(1);
    if (!e.loop) e.loop_start = e.loop_end = 0;
    if (!e.sustain) e.sustain_point = e.sustain_end = 0;
}

std::string read_instrument(ByteReader& r, Instrument& ins) {
    if (r.u32() != 0x49504D49) return "instrument header without IMPI";  // "IMPI"
    r.skip(13);
    ins.new_note_action = static_cast<uint8_t>(r.u8());
    ins.duplicate_check = static_cast<uint8_t>(r.u8());
    ins.duplicate_action = static_cast<uint8_t>(r.u8());
    ins.fadeout = static_cast<uint16_t>(r.u16());
    uint32_t pitch_pan_separation = r.u8();
    r.skip(1);
    ins.global_volume = static_cast<uint8_t>(r.u8());
    uint32_t pan = r.u8();
    // The top bit has the opposite sense from a sample's pan: set here means no pan, set in
    // read_sample means there is one.
    ins.has_pan = (pan & 0x80) == 0;
    ins.pan = static_cast<uint8_t>(pan & 0x7F);
    uint32_t random_volume = r.u8(), random_pan = r.u8();
    r.skip(4);
    ins.name = r.text(26);
    uint32_t cutoff = r.u8(), resonance = r.u8();
    ins.filter_used = (cutoff & 0x80) != 0;
    ins.filter_cutoff = static_cast<uint8_t>(cutoff & 0x7F);
    ins.filter_resonance = static_cast<uint8_t>(resonance & 0x7F);
    // The model has a single filter_used for both values, so their top bits must agree; a cutoff
    // of 0xFF with a resonance of 0x10 is refused.
    if ((cutoff & 0x80) != (resonance & 0x80))
        return "an instrument filter with cutoff or resonance alone is not read";
    r.skip(4);
    for (KeyboardEntry& k : ins.keyboard) {
        k.note = static_cast<uint8_t>(r.u8());
        k.sample = static_cast<uint8_t>(r.u8());
    }
    read_envelope(r, ins.volume_envelope);
    read_envelope(r, ins.pan_envelope);
    read_envelope(r, ins.pitch_envelope);
    if (r.failed) return "truncated instrument header";
    if (pitch_pan_separation != 0 || random_volume != 0 || random_pan != 0)
        return "pitch-pan separation and random volume or pan are not read";
    return "";
}

// Unpacks one pattern into rows 64 cells wide, through readers of its own, so the caller's does
// not move. used_channels only grows from call to call and ends as the number of channels up to
// the last non-empty cell in the patterns read.
std::string read_pattern(const ByteReader& file, uint32_t offset, Pattern& p, int& used_channels) {
    // Offset 0 stands for an empty pattern of 64 rows with no data in the file.
    if (offset == 0) {
        p.rows.assign(64, std::vector<Cell>(64));
        return "";
    }
    ByteReader r{file.data, file.size};
    r.seek(offset);
    uint32_t length = r.u16();
    uint32_t rows = r.u16();
    r.skip(4);
    if (r.failed) return "pattern outside the file";
    if (rows == 0 || rows > 200) return "pattern row count out of range";
    if (!r.has(length)) return "pattern data outside the file";
    // This reader ends at the pattern's own length, so bad packing cannot run on into the bytes
    // behind it.
    ByteReader d{r.data + r.pos, length};
    p.rows.assign(rows, std::vector<Cell>(64));
    // mask and last carry over from row to row within a pattern and start afresh for the next one.
    uint8_t mask[64] = {};
    Cell last[64];
    uint32_t row = 0;
    while (row < rows) {
        uint32_t var = d.u8();
        // The flag stays set, so this also catches data that ran out inside the previous entry.
        // Only a 0 byte read here ends a row, so no pattern finishes without passing this test.
        if (d.failed) return "pattern data ends early";
        if (var == 0) {
            ++row;
            continue;
        }
        // The low bits hold the channel plus one, and the top bit says a new mask byte follows:
        // 0x81 is channel 0 with a new mask, 0x01 is channel 0 with the mask it had before.
        uint32_t ch = (var - 1) & 63;
        if (var & 0x80) mask[ch] = static_cast<uint8_t>(d.u8());
        Cell& c = p.rows[row][ch];
        uint8_t m = mask[ch];
        if (m & 1) {
            // The file counts notes from 0 and the model from 1, so byte 60 becomes 61.
            uint32_t n = d.u8();
            // 253 plays as no note in libopenmpt; the other bytes above 119 fade
            last[ch].note = static_cast<uint8_t>(n < 120         ? n + 1
                                                 : n >= note_cut ? n
                                                 : n == 253      ? no_note
                                                                 : note_fade);
        }
        if (m & 2) last[ch].instrument = static_cast<uint8_t>(d.u8());
        if (m & 4) {
            uint8_t byte = static_cast<uint8_t>(d.u8());
            if (!it_volume_from_byte(byte, last[ch].volume_command, last[ch].volume_value))
                return "volume-column byte IT does not use";
        }
        if (m & 8) {
            uint32_t e = d.u8();
            // 1 to 26 become 'A' to 'Z'; other bytes mean no effect. The parameter byte is read
            // either way to stay in step, then cleared when there is no effect.
            last[ch].effect = e >= 1 && e <= 26 ? static_cast<char>('A' + e - 1) : 0;
            last[ch].param = static_cast<uint8_t>(d.u8());
            if (!last[ch].effect) last[ch].param = 0;
        }
        // The low four mask bits bring new values, the high four repeat the channel's last ones.
        // New values are already in last, so one copy serves both: a mask of 0x21 gives a new note
        // with the previous instrument.
        if (m & 0x11) c.note = last[ch].note;
        if (m & 0x22) c.instrument = last[ch].instrument;
        if (m & 0x44) {
            c.volume_command = last[ch].volume_command;
            c.volume_value = last[ch].volume_value;
        }
        if (m & 0x88) {
            c.effect = last[ch].effect;
            c.param = last[ch].param;
        }
        // An entry that leaves its cell empty does not make the channel count as used.
        if (!(c == Cell{}) && static_cast<int>(ch) + 1 > used_channels)
            used_channels = static_cast<int>(ch) + 1;
    }
    return "";
}

}  // namespace

// OpenMPT's own format: an IT header with a version past 0x888 whose last
// four bytes point at a block starting "228".
bool is_mptm(const uint8_t* data, size_t size, uint16_t created_with) {
    // The size test must come before the pointer to the last four bytes is formed.
    if (created_with <= 0x888 || created_with > 0xFFF || size < 4) return false;
    const uint8_t* p = data + size - 4;
    // The bytes are little-endian. p[3] is widened first, because shifting it as an int could give
    // a negative number for 0x80 and above.
    size_t at = p[0] | p[1] << 8 | p[2] << 16 | size_t{p[3]} << 24;
    return at >= 0x100 && at + 3 <= size && std::memcmp(data + at, "228", 3) == 0;
}

std::string read_it(const uint8_t* data, size_t size, Module& out) {
    ByteReader r{data, size};
    // 0xC0 bytes are the 64 of the fixed header and the two channel tables of 64 each, so the
    // reads up to the order list stay inside the data.
    if (size < 0xC0 || r.u32() != 0x4D504D49) return "not an IT file";  // "IMPM"
    Module m;
    m.format = Format::it;
    m.name = r.text(26);
    r.skip(2);
    uint32_t orders = r.u16();
    uint32_t instruments = r.u16();
    uint32_t samples = r.u16();
    uint32_t patterns = r.u16();
    m.created_with = static_cast<uint16_t>(r.u16());
    m.compatible_with = static_cast<uint16_t>(r.u16());
    // Tested before the flags and counts, so such a file gets this answer and not a later one
    // about some detail.
    if (is_mptm(data, size, m.created_with))
        return "an OpenMPT MPTM file: its extensions of IT (more than 64 channels, tunings, external "
               "samples, "
               "and OpenMPT's own pattern, instrument and song settings) have no MO3 form";
    uint32_t flags = r.u16();
    uint32_t special = r.u16();
    m.global_volume = static_cast<uint8_t>(r.u8());
    m.mix_volume = static_cast<uint8_t>(r.u8());
    m.initial_speed = static_cast<uint8_t>(r.u8());
    m.initial_tempo = static_cast<uint8_t>(r.u8());
    m.pan_separation = static_cast<uint8_t>(r.u8());
    r.skip(1);
    uint32_t message_length = r.u16();
    uint32_t message_offset = r.u32();
    r.skip(4);
    int enabled_channels = 0;
    for (int c = 0; c < 64; ++c) {
        uint32_t pan = r.u8();
        m.channel_pan[c] = static_cast<uint8_t>(pan & 0x7F);
        // A set top bit means the channel is off. This keeps the last enabled channel's number
        // plus one, so with only channels 0 and 5 on it gives 6.
        if (!(pan & 0x80)) enabled_channels = c + 1;
    }
    for (int c = 0; c < 64; ++c) m.channel_volume[c] = static_cast<uint8_t>(r.u8());
    if ((flags & 4) && m.compatible_with < 0x200) return "the old IT instrument format is not read";
    m.linear_slides = (flags & 8) != 0;
    m.old_effects = (flags & 16) != 0;
    m.compatible_gxx = (flags & 32) != 0;
    // The counts are 16-bit fields from the file, so they are limited before the lists and tables
    // are sized by them. The 257 includes the closing order, which is dropped below.
    if (samples > 99 || patterns > 200 || orders > 257 || instruments > 99)
        return "too many instruments, samples, patterns or orders";
    for (uint32_t i = 0; i < orders; ++i) m.orders.push_back(static_cast<uint16_t>(r.u8()));
    if (!m.orders.empty() && m.orders.back() == order_end) m.orders.pop_back();
    // The three tables follow each other in the file, so the instrument offsets are read even in
    // sample mode, to reach the sample offsets.
    std::vector<uint32_t> instrument_offsets(instruments), sample_offsets(samples), pattern_offsets(patterns);
    for (uint32_t& o : instrument_offsets) o = r.u32();
    for (uint32_t& o : sample_offsets) o = r.u32();
    for (uint32_t& o : pattern_offsets) o = r.u32();
    if (r.failed) return "truncated IT header";

    if ((special & 1) && message_length > 0) {
        ByteReader t{data, size};
        t.seek(message_offset);
        m.message = t.text(message_length);
        if (t.failed) return "song message outside the file";
    }
    if (!(flags & 4)) instrument_offsets.clear();  // sample mode: instruments are ignored
    m.instruments.resize(instrument_offsets.size());
    for (uint32_t i = 0; i < m.instruments.size(); ++i) {
        ByteReader s{data, size};
        s.seek(instrument_offsets[i]);
        std::string problem = read_instrument(s, m.instruments[i]);
        if (!problem.empty()) return problem;
    }
    m.samples.resize(samples);
    for (uint32_t i = 0; i < samples; ++i) {
        ByteReader s{data, size};
        s.seek(sample_offsets[i]);
        std::string problem = read_sample(s, m.samples[i]);
        if (!problem.empty()) return problem;
    }
    // Starting at 1 gives a module with empty patterns and all channels off still one channel.
    int used_channels = 1;
    m.patterns.resize(patterns);
    for (uint32_t i = 0; i < patterns; ++i) {
        std::string problem = read_pattern(r, pattern_offsets[i], m.patterns[i], used_channels);
        if (!problem.empty()) return problem;
    }
    // Rows were built 64 cells wide. Taking the larger number means the cut below removes only
    // empty cells, even where a pattern uses a channel that is off.
    m.channels = std::max(used_channels, enabled_channels);
    for (Pattern& p : m.patterns)
        for (std::vector<Cell>& row : p.rows) row.resize(m.channels);
    std::string problem = check_module(m);
    if (!problem.empty()) return "IT file outside what we read: " + problem;
    out = std::move(m);
    return "";
}

}  // namespace tracker
