// Reads a 31-sample MOD file into a Module.
#include <algorithm>
#include <string>

#include "tracker/bytes.h"
#include "tracker/mod_file.h"
#include "tracker/mod_periods.h"

namespace tracker {

namespace {

// Parses a MOD image front to back into a local Module, which reaches the caller only after
// check_module accepts it. The tag is looked at first, since it gives the channel count that sets
// the size of each pattern. Sample headers come well before the sample data, so their byte counts
// and loop words are kept aside until the patterns have been read.
constexpr size_t tag_at = 1080, patterns_at = 1084;

int tag_channels(const uint8_t* t) {
    return mod_tag_channels(std::string(reinterpret_cast<const char*>(t), 4));
}

// libopenmpt's reading of the loop words: a start in bytes where words would
// run past the end, no loop under 4 frames, none for a 4-channel song's tiny
// loop at the very start of a longer sample.
void read_loop(Sample& s, uint32_t start_words, uint32_t length_words, bool four_channels) {
    uint32_t length = static_cast<uint32_t>(s.pcm.size());
    uint32_t start = start_words * 2, loop_length = length_words * 2;
    // With 100 frames, a start of 40 words and a length of 30 words, 80 + 60 runs past the end but
    // 40 + 60 fits, so the start is taken as 40.
    if (loop_length > 2 && start + loop_length > length && start / 2 + loop_length <= length) start /= 2;
    if (length == 0) return;
    // The end is fixed before the start is pulled inside the sample, so a loop lying beyond the
    // data keeps its far end and read_mod can refuse it.
    uint32_t end = start + loop_length;
    if (start >= length) start = length - 1;
    if (start > end || end < 4 || end - start < 4) return;
    if (end <= 8 && start == 0 && length > end && four_channels) return;
    s.loop = true;
    s.loop_start = start;
    s.loop_end = end;
}

}  // namespace

bool looks_like_mod(const uint8_t* data, size_t size) {
    return size >= patterns_at && tag_channels(data + tag_at) != 0;
}

std::string read_mod(const uint8_t* data, size_t size, Module& out) {
    if (!looks_like_mod(data, size))
        return "not a MOD file we read (its tag is not M.K., M!K!, xCHN or xxCH)";
    // The tag check has proved at least 1084 bytes, which covers the name, the sample headers and
    // the order list, so these reads need no checks of their own.
    ByteReader r{data, size};
    Module m;
    m.format = Format::mod;
    m.channels = tag_channels(data + tag_at);
    m.mod_tag.assign(reinterpret_cast<const char*>(data + tag_at), 4);
    m.name = r.text(20);
    m.linear_slides = false;
    std::vector<uint32_t> stored(31);
    std::vector<uint32_t> loops(62);
    m.samples.resize(31);
    for (int i = 0; i < 31; ++i) {
        Sample& s = m.samples[i];
        s.name = r.text(22);
        uint32_t words = r.u8() << 8;
        words |= r.u8();
        uint32_t finetune = r.u8() & 15;
        // The low four bits are a signed number, scaled by 16: 7 becomes 112, 8 becomes -128 and
        // 15 becomes -16.
        s.finetune = static_cast<int8_t>((finetune < 8 ? finetune : finetune - 16) * 16);
        s.volume = static_cast<uint8_t>(std::min<uint32_t>(r.u8(), 64));
        loops[2 * i] = r.u8() << 8;
        loops[2 * i] |= r.u8();
        loops[2 * i + 1] = r.u8() << 8;
        loops[2 * i + 1] |= r.u8();
        // A sample of one word is empty, and libopenmpt does not skip its bytes.
        stored[i] = words == 1 ? 0 : words * 2;
        s.pcm.resize(stored[i]);
        s.pan = 128;
    }
    uint32_t song_length = r.u8();
    uint32_t restart = r.u8();
    uint32_t highest = 0;
    // All 128 entries are read, though only the first song_length become orders. The highest
    // pattern number counts the hidden entries too, because the samples start after the last
    // stored pattern: too low a count would read pattern data as audio.
    for (uint32_t i = 0; i < 128; ++i) {
        uint32_t o = r.u8();
        if (o >= 128) return "MOD order list names a pattern above 127";
        if (i < song_length) m.orders.push_back(static_cast<uint16_t>(o));
        highest = std::max(highest, o);
    }
    if (song_length == 0) return "MOD file with 0 orders";
    if (song_length > 128) return "MOD file with more than 128 orders";
    // A restart at or past the song's end falls back to order 0.
    m.restart_position =
        static_cast<uint16_t>(restart < song_length && !(restart == 0x78 && m.channels == 4) ? restart : 0);
    r.seek(patterns_at);
    m.patterns.resize(highest + 1);
    // Four bytes per cell and 64 rows per pattern, checked once here so that the cell loop can
    // read freely.
    if (!r.has(size_t{highest + 1} * 64 * m.channels * 4)) return "MOD file cut short in its patterns";
    for (Pattern& p : m.patterns) {
        p = empty_pattern(64, m.channels);
        for (std::vector<Cell>& row : p.rows) {
            for (Cell& c : row) {
                // The instrument number is split around the period. Bytes 11 AC 2C 40 (hex) give
                // period 428, which is note 49, instrument 18 and effect C with parameter 40 hex.
                uint8_t b[4];
                for (uint8_t& x : b) x = static_cast<uint8_t>(r.u8());
                c.note = mod_note_from_period((b[0] & 0x0Fu) << 8 | b[1]);
                c.instrument = static_cast<uint8_t>((b[0] & 0x10) | b[2] >> 4);
                uint8_t effect = b[2] & 15;
                // Effect 0 with parameter 0 means no effect, so the cell keeps the values it got
                // from empty_pattern.
                if (effect != 0 || b[3] != 0) {
                    c.effect = static_cast<char>(effect < 10 ? '0' + effect : 'A' + effect - 10);
                    c.param = b[3];
                }
            }
        }
    }
    for (int i = 0; i < 31; ++i) {
        Sample& s = m.samples[i];
        // Sample data follows in header order with no gaps, so each sample's size also decides
        // where the next one starts.
        if (!r.has(stored[i])) return "MOD file cut short in its samples";
        for (int16_t& v : s.pcm) v = static_cast<int8_t>(static_cast<uint8_t>(r.u8()));
        // Needs the final pcm size, which was set from the header.
        read_loop(s, loops[2 * i], loops[2 * i + 1], m.channels == 4);
        if (s.loop && s.loop_end > s.pcm.size()) return "MOD sample loop past the sample's end";
    }
    std::string problem = check_module(m);
    if (!problem.empty()) return "MOD file outside what we read: " + problem;
    out = std::move(m);
    return "";
}

}  // namespace tracker
