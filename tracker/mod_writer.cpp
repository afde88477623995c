// Writes a Module as a 31-sample MOD file.
#include <algorithm>

#include "platform/os/whole_file.h"
#include "tracker/bytes.h"
#include "tracker/mod_file.h"
#include "tracker/mod_periods.h"

namespace tracker {

namespace {

// Turns a Module into MOD bytes in memory and, if asked, into a file. write_mod runs check_module
// first, and the later steps index the period table and narrow values to bytes on the strength of
// that check. Bytes go out strictly in file order: name, 31 sample headers, order table, tag,
// pattern cells, sample data. A problem comes back as text, and an empty string means success.
void be16(ByteWriter& w, uint32_t v) {
    w.u8(v >> 8);
    w.u8(v);
}

// A loop as words that libopenmpt reads back as the same loop.
std::string loop_words(const Sample& s, bool four_channels, uint32_t& start, uint32_t& length) {
    // A length of 1 word is the MOD mark for no loop, so a real loop needs at least 2 words, hence
    // the 4-frame minimum below.
    start = 0;
    length = 1;
    if (!s.loop) return "";
    if (s.loop_start % 2 != 0 || s.loop_end % 2 != 0) return "MOD loops start and end on even frames";
    if (s.loop_end < 4 || s.loop_end - s.loop_start < 4) return "MOD loops hold at least 4 frames";
    if (four_channels && s.loop_start == 0 && s.loop_end <= 8 && s.loop_end < s.pcm.size())
        return "a 4-channel MOD cannot hold a loop of up to 8 frames at the start of a longer sample";
    // One frame is one byte here and the file counts 2-byte words: a loop over frames 100..300
    // becomes start 50, length 100.
    start = s.loop_start / 2;
    length = (s.loop_end - s.loop_start) / 2;
    return "";
}

}  // namespace

std::string write_mod(const Module& m, std::vector<uint8_t>& out) {
    if (m.format != Format::mod) return "not a MOD module";
    std::string problem = check_module(m);
    if (!problem.empty()) return problem;
    uint16_t highest = *std::max_element(m.orders.begin(), m.orders.end());
    // A MOD file stores no pattern count; readers derive it from the highest entry of the 128-byte
    // order table. With orders up to 3 and 6 patterns, the number 5 is put in the last slot, past
    // the song's length, so patterns 4 and 5 are still found. A song of 128 orders has no spare
    // slot.
    const bool hidden = m.patterns.size() > highest + 1u;
    if (hidden && m.orders.size() == 128) return "MOD patterns past those 128 orders name";
    out.clear();
    ByteWriter w{out};
    w.text(m.name, 20);
    for (size_t i = 0; i < 31; ++i) {
        Sample empty;
        empty.volume = 0;
        const Sample& s = i < m.samples.size() ? m.samples[i] : empty;
        uint32_t start = 0, length = 1;
        problem = loop_words(s, m.channels == 4, start, length);
        if (!problem.empty()) return problem + " (sample " + std::to_string(i + 1) + ")";
        w.text(s.name, 22);
        be16(w, static_cast<uint32_t>(s.pcm.size() / 2));
        // Finetune becomes a signed nibble: -16 gives -1, stored as 15, and 112 gives 7.
        w.u8(static_cast<uint32_t>(s.finetune / 16) & 15);
        w.u8(s.volume);
        be16(w, start);
        be16(w, length);
    }
    w.u8(static_cast<uint32_t>(m.orders.size()));
    w.u8(m.restart_position);
    for (size_t i = 0; i < 128; ++i) {
        uint32_t o = i < m.orders.size() ? m.orders[i] : 0;
        if (hidden && i == 127) o = static_cast<uint32_t>(m.patterns.size() - 1);
        w.u8(o);
    }
    w.text(m.mod_tag, 4);
    for (const Pattern& p : m.patterns) {
        for (const std::vector<Cell>& row : p.rows) {
            for (const Cell& c : row) {
                uint32_t period = c.note ? mod_periods[c.note - mod_first_note] : 0;
                uint32_t effect = 0;
                if (c.effect) effect = c.effect <= '9' ? c.effect - '0' : c.effect - 'A' + 10;
                // The sample number is split: bit 4 shares this byte with the period's high bits,
                // and the low four bits sit above the effect. Sample 18 with effect 'C' gives 0x10
                // here and 0x2C in the third byte.
                w.u8((c.instrument & 0x10) | period >> 8);
                w.u8(period);
                w.u8((c.instrument & 15u) << 4 | effect);
                w.u8(c.param);
            }
        }
    }
    for (const Sample& s : m.samples)
        for (int16_t v : s.pcm) w.u8(static_cast<uint8_t>(v));
    return "";
}

std::string write_mod_file(const Module& m, const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string problem = write_mod(m, bytes);
    if (!problem.empty()) return problem;
    std::string error;
    if (!write_file_atomically(path, bytes, &error)) return "\"" + path + "\" " + error;
    return "";
}

}  // namespace tracker
