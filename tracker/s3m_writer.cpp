// Writes a Module as an S3M file.
#include "platform/os/whole_file.h"
#include "tracker/bytes.h"
#include "tracker/s3m_file.h"

namespace tracker {

namespace {

// S3M pointers count 16-byte paragraphs, so whatever a pointer names must start on a multiple of
// 16; call this before taking its offset.
void pad_to_paragraph(ByteWriter& w) {
    while (w.size() % 16 != 0) w.u8(0);
}

// Appends exactly 80 bytes, the size write_s3m reserves per sample. The AdLib patch takes the
// place of the three 32-bit length and loop fields, so it has to be 12 bytes long.
void write_sample_header(ByteWriter& w, const Sample& s, uint32_t data_at) {
    w.u8(s.adlib ? 2 : s.pcm.empty() ? 0 : 1);
    w.text(s.filename, 12);
    // The data pointer is a 24-bit paragraph number with its high byte first. Offset 0x123450 is
    // paragraph 0x12345, written as 0x01 and then 0x2345.
    w.u8(s.adlib ? 0 : data_at >> 20);
    w.u16(s.adlib ? 0 : data_at >> 4);
    if (s.adlib) {
        w.out.insert(w.out.end(), s.adlib_patch.begin(), s.adlib_patch.end());
    } else {
        w.u32(frames(s));
        w.u32(s.loop ? s.loop_start : 0);
        w.u32(s.loop ? s.loop_end : 0);
    }
    w.u8(s.volume);
    w.u8(0);
    w.u8(0);  // unpacked
    w.u8((s.loop ? 1 : 0) | (s.stereo ? 2 : 0) | (s.sixteen_bit ? 4 : 0));
    w.u32(s.c5_speed);
    w.zeros(12);
    w.text(s.name, 27);
    w.u8(0);
    w.text(s.adlib ? "SCRI" : "SCRS", 4);
}

void write_pattern(ByteWriter& w, const Pattern& p) {
    size_t start = w.size();
    // Placeholder for the length, which is known only after packing and is patched in at the end.
    // It counts these two bytes too.
    w.u16(0);
    for (const std::vector<Cell>& row : p.rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            const Cell& cell = row[c];
            // The low five bits hold the channel and the flags start at 0x20, so a channel index
            // has to stay below 32.
            uint32_t info = static_cast<uint32_t>(c);
            if (cell.note || cell.instrument) info |= 0x20;
            if (cell.volume_command) info |= 0x40;
            if (cell.effect) info |= 0x80;
            // An empty cell is left out. On channel 0 it would also be a zero byte, which ends the
            // row.
            if (info == c) continue;
            w.u8(info);
            if (info & 0x20) {
                // 0xFF stands for an instrument without a note. Otherwise the octave goes in the
                // high nibble and the semitone in the low one: note 49 gives 48 / 12 = 4 and
                // remainder 0, so 0x40.
                uint32_t note = 0xFF;
                if (cell.note == note_cut)
                    note = 0xFE;
                else if (cell.note)
                    note = (cell.note - 1u) / 12 << 4 | (cell.note - 1u) % 12;
                w.u8(note);
                w.u8(cell.instrument);
            }
            if (info & 0x40) w.u8(cell.volume_command == 'p' ? 128u + cell.volume_value : cell.volume_value);
            if (info & 0x80) {
                w.u8(static_cast<uint32_t>(cell.effect - 'A' + 1));
                w.u8(cell.param);
            }
        }
        w.u8(0);
    }
    w.put_u16_at(start, static_cast<uint32_t>(w.size() - start));
}

}  // namespace

// Lays the file out in one pass with zeroed room for pointers and sample headers, then fills both
// in once the offsets are known. A later failure leaves a partial file in out, so use out only
// when the result is empty.
std::string write_s3m(const Module& m, std::vector<uint8_t>& out) {
    if (m.format != Format::s3m) return "not an S3M module";
    std::string problem = check_module(m);
    if (!problem.empty()) return problem;
    out.clear();
    ByteWriter w{out};
    w.text(m.name, 27);
    w.u8(0);
    w.u8(0x1A);
    w.u8(0x10);
    w.u16(0);
    w.u16(static_cast<uint32_t>(m.orders.size()));
    w.u16(static_cast<uint32_t>(m.samples.size()));
    w.u16(static_cast<uint32_t>(m.patterns.size()));
    w.u16((m.amiga_limits ? 0x10 : 0) | (m.fast_volume_slides ? 0x40 : 0));
    w.u16(m.created_with);
    w.u16(2);  // unsigned samples
    w.text("SCRM", 4);
    w.u8(m.global_volume);
    w.u8(m.initial_speed);
    w.u8(m.initial_tempo);
    w.u8(m.mix_volume);
    w.u8(16);    // ultra-click removal, as Scream Tracker writes it
    // Promises the 32 pan bytes that are written after the pointer table.
    w.u8(0xFC);  // a pan table follows
    w.zeros(10);
    for (int c = 0; c < 32; ++c) w.u8(c < m.channels ? m.channel_setting[c] : 255);
    for (uint16_t o : m.orders) w.u8(o);
    size_t pointers_at = w.size();
    w.zeros(2 * (m.samples.size() + m.patterns.size()));
    for (int c = 0; c < 32; ++c) w.u8(m.channel_pan[c]);
    pad_to_paragraph(w);
    size_t headers_at = w.size();
    // 80 is a multiple of 16, so aligning the first header aligns them all.
    w.zeros(80 * m.samples.size());
    std::vector<uint32_t> pattern_at;
    for (const Pattern& p : m.patterns) {
        pad_to_paragraph(w);
        pattern_at.push_back(static_cast<uint32_t>(w.size()));
        write_pattern(w, p);
    }
    std::vector<uint32_t> data_at;
    for (const Sample& s : m.samples) {
        pad_to_paragraph(w);
        // Recorded for AdLib samples as well, so that data_at keeps the same indexes as m.samples.
        data_at.push_back(static_cast<uint32_t>(w.size()));
        for (int16_t v : s.pcm) {
            // Flipping the top bit turns signed into unsigned, as the header's sample format
            // declares: 8-bit -128 becomes 0 and 0 becomes 128.
            if (s.sixteen_bit)
                w.u16(static_cast<uint16_t>(v) ^ 0x8000u);
            else
                w.u8(static_cast<uint8_t>(v) ^ 0x80u);
        }
    }
    // Pattern pointers are 16-bit paragraph numbers, which reach 65535 * 16. Offsets only grow, so
    // testing the last pattern covers the others.
    if (!pattern_at.empty() && pattern_at.back() >= (1u << 20))
        return "S3M patterns past 1 MB cannot be pointed at";
    if (w.size() >= (1u << 28)) return "S3M sample data past 256 MB cannot be pointed at";
    // ByteWriter appends, so the headers are built in a buffer of their own and then copied over
    // the reserved bytes.
    std::vector<uint8_t> headers;
    ByteWriter h{headers};
    for (size_t i = 0; i < m.samples.size(); ++i) {
        w.put_u16_at(pointers_at + 2 * i, static_cast<uint32_t>((headers_at + 80 * i) / 16));
        write_sample_header(h, m.samples[i], data_at[i]);
    }
    std::copy(headers.begin(), headers.end(), out.begin() + static_cast<std::ptrdiff_t>(headers_at));
    // Pattern pointers follow the sample pointers in the same table, hence the index offset by the
    // sample count.
    for (size_t i = 0; i < m.patterns.size(); ++i)
        w.put_u16_at(pointers_at + 2 * (m.samples.size() + i), pattern_at[i] / 16);
    return "";
}

// Encodes in memory first, so a module that is refused never touches the file at path.
std::string write_s3m_file(const Module& m, const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string problem = write_s3m(m, bytes);
    if (!problem.empty()) return problem;
    std::string error;
    if (!write_file_atomically(path, bytes, &error)) return "\"" + path + "\" " + error;
    return "";
}

}  // namespace tracker
