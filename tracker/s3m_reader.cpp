// Reads an S3M file into a Module.
#include <algorithm>
#include <cstring>

#include "tracker/bytes.h"
#include "tracker/s3m_file.h"

namespace tracker {

namespace {

// Decodes S3M bytes into a Module that is handed over only when the whole file has been read and
// check_module accepts it. read_s3m takes the fixed header, orders and pointer lists in file
// order, then follows each pointer to read_sample or read_pattern with a reader of its own. Values
// a player would clamp are clamped, while unsupported kinds of data end the read with a message.
// Reads are made in runs and the reader's failed flag is tested after each run, before the results
// are used.
std::string read_sample(ByteReader& r, bool signed_pcm, bool scream_tracker, Sample& s) {
    uint32_t type = r.u8();
    s.filename = r.text(12);
    uint32_t pointer = r.u8() << 20;
    pointer |= r.u16() << 4;
    for (size_t i = 0; i < 12 && r.has(12); ++i) s.adlib_patch[i] = r.data[r.pos + i];
    uint32_t length = r.u32();
    uint32_t loop_start = r.u32();
    uint32_t loop_end = r.u32();
    s.volume = static_cast<uint8_t>(std::min<uint32_t>(r.u8(), 64));
    r.skip(1);
    uint32_t pack = r.u8();
    uint32_t flags = r.u8();
    s.c5_speed = r.u32();
    r.skip(12);
    s.name = r.text(28);
    if (r.failed) return "truncated sample header";
    if (type >= 3) return "AdLib drums are not read";
    s.adlib = type == 2;
    if (!s.adlib) s.adlib_patch.fill(0);
    if (type != 1) length = 0;
    if (length != 0 && pack != 0) return "packed samples are not read";
    if (length > (64u << 20)) return "sample too long";
    s.sixteen_bit = (flags & 4) != 0;
    s.stereo = (flags & 2) != 0;
    if (scream_tracker) s.c5_speed = s.adlib ? s.c5_speed & 0xFFFF : std::min<uint32_t>(s.c5_speed, 65535);
    if (s.c5_speed == 0) s.c5_speed = 8363;
    if (s.c5_speed < 1024) s.c5_speed = 1024;
    if (length != 0) {
        loop_start = std::min(loop_start, length - 1);
        loop_end = std::min(loop_end, length);
        if ((flags & 1) && loop_end >= 2 && loop_start < loop_end) {
            s.loop = true;
            s.loop_start = loop_start;
            s.loop_end = loop_end;
        }
    }
    ByteReader data{r.data, r.size};
    data.seek(pointer);
    const size_t values = size_t{length} * (s.stereo ? 2 : 1);
    if (!data.has(values * (s.sixteen_bit ? 2 : 1))) return "sample data outside the file";
    s.pcm.resize(values);
    for (int16_t& v : s.pcm) {
        if (s.sixteen_bit) {
            uint32_t u = data.u16() ^ (signed_pcm ? 0 : 0x8000);
            v = static_cast<int16_t>(static_cast<uint16_t>(u));
        } else {
            uint32_t u = data.u8() ^ (signed_pcm ? 0 : 0x80);
            v = static_cast<int8_t>(static_cast<uint8_t>(u));
        }
    }
    return "";
}

// Unpacks 64 rows. A zero byte ends a row; any other byte holds the channel in its low five bits
// and, in the top three, which fields follow. 0x65 means channel 5 with note, instrument and
// volume, so 3 more bytes.
std::string read_pattern(ByteReader& r, int channels, Pattern& p) {
    p = empty_pattern(64, channels);
    r.skip(2);  // the packed length, which players ignore
    Cell ignored;
    for (int row = 0; row < 64;) {
        uint32_t info = r.u8();
        if (r.failed) return "pattern data outside the file";
        if (info == 0) {
            ++row;
            continue;
        }
        uint32_t channel = info & 31;
        // Cells for channels past the count still have to be decoded to keep the position right,
        // so they land in a scratch cell.
        Cell& c = channel < static_cast<uint32_t>(channels) ? p.rows[row][channel] : ignored;
        if (info & 0x20) {
            uint32_t note = r.u8();
            c.instrument = static_cast<uint8_t>(r.u8());
            // The high nibble is the octave and the low one the semitone: 0x49 gives 9 + 48 + 1 =
            // 58. The cap matters for large bytes, as 0xEF would give 184.
            if (note < 0xF0)
                c.note = static_cast<uint8_t>(std::min<uint32_t>((note & 15) + 12 * (note >> 4) + 1, 108));
            else if (note == 0xFE)
                c.note = note_cut;
            else
                c.note = no_note;
        }
        if (info & 0x40) {
            uint32_t volume = r.u8();
            // Bytes 128..192 are pan 0..64 and everything else is volume, so 160 is pan 32 and 200
            // is volume 64.
            c.volume_command = volume >= 128 && volume <= 192 ? 'p' : 'v';
            c.volume_value = static_cast<uint8_t>(
                volume >= 128 && volume <= 192 ? volume - 128 : std::min<uint32_t>(volume, 64));
        }
        if (info & 0x80) {
            // The two reads are separate declarators, so they run left to right. As arguments of
            // one call their order would not be fixed.
            uint32_t command = r.u8(), param = r.u8();
            // Command 0 and those past Z do nothing in a player.
            if (command >= 1 && command <= 26) {
                c.effect = static_cast<char>('A' + command - 1);
                c.param = static_cast<uint8_t>(param);
            } else {
                c.effect = 0;
                c.param = 0;
            }
        }
        if (r.failed) return "pattern data outside the file";
    }
    return "";
}

}  // namespace

bool looks_like_s3m(const uint8_t* data, size_t size) {
    // The size test comes first so that the bytes at 29 and 44..47 exist.
    return size >= 96 && data[29] == 0x10 && std::memcmp(data + 44, "SCRM", 4) == 0;
}

std::string read_s3m(const uint8_t* data, size_t size, Module& out) {
    if (!looks_like_s3m(data, size)) return "not an S3M file";
    ByteReader r{data, size};
    Module m;
    m.format = Format::s3m;
    m.name = r.text(28);
    r.skip(4);
    uint32_t orders = r.u16(), samples = r.u16(), patterns = r.u16(), flags = r.u16();
    m.created_with = static_cast<uint16_t>(r.u16());
    uint32_t version = r.u16();
    r.skip(4);
    m.global_volume = static_cast<uint8_t>(std::min<uint32_t>(r.u8(), 64));
    m.initial_speed = static_cast<uint8_t>(r.u8());
    m.initial_tempo = static_cast<uint8_t>(r.u8());
    m.mix_volume = static_cast<uint8_t>(r.u8());
    r.skip(1);
    bool pan_table = r.u8() == 0xFC;
    r.skip(10);
    m.linear_slides = false;
    m.amiga_limits = (flags & 0x10) != 0;
    m.fast_volume_slides = (flags & 0x40) != 0;
    if (flags & 0x01) return "S3M with ST2 vibrato is not read";
    // The count is the last used channel plus one: with 0, 1 and 5 in use it is 6, and the gaps
    // keep their 255.
    m.channels = 0;
    for (int c = 0; c < 32; ++c) {
        uint32_t setting = r.u8();
        if (setting != 255 && (setting & 0x7F) >= 16 && (setting & 0x7F) <= 29)
            return "S3M with AdLib channels is not read";
        m.channel_setting[c] = static_cast<uint8_t>(setting);
        if (setting != 255) m.channels = c + 1;
    }
    if (r.failed) return "truncated S3M header";
    if (m.channels == 0) return "S3M without channels";
    if (orders == 0 || orders > 256 || samples > 99 || patterns == 0 || patterns > 255)
        return "S3M header out of range";
    for (uint32_t i = 0; i < orders; ++i) m.orders.push_back(static_cast<uint16_t>(r.u8()));
    std::vector<uint32_t> sample_at(samples), pattern_at(patterns);
    // Pointers count 16-byte units, so 0x0020 means offset 512.
    for (uint32_t& p : sample_at) p = r.u16() * 16;
    for (uint32_t& p : pattern_at) p = r.u16() * 16;
    // The model's default pan is IT's centre; here 0 has to mean that the file sets no pan.
    m.channel_pan.fill(0);
    if (pan_table)
        for (int c = 0; c < 32; ++c) m.channel_pan[c] = static_cast<uint8_t>(r.u8() & 0x2F);
    if (r.failed) return "S3M file cut short in its order list or pointers";
    const bool scream_tracker = (m.created_with & 0xF000) == 0x1000;
    m.samples.resize(samples);
    for (uint32_t i = 0; i < samples; ++i) {
        // A fresh reader for each sample means no position or failure carries over from the one
        // before.
        ByteReader h{data, size};
        h.seek(sample_at[i]);
        std::string problem = read_sample(h, version == 1, scream_tracker, m.samples[i]);
        if (!problem.empty()) return problem + " (sample " + std::to_string(i + 1) + ")";
    }
    m.patterns.resize(patterns);
    for (uint32_t i = 0; i < patterns; ++i) {
        // A zero pointer stands for an empty pattern; following it would decode the file header as
        // cells.
        if (pattern_at[i] == 0) {
            m.patterns[i] = empty_pattern(64, m.channels);
            continue;
        }
        ByteReader p{data, size};
        p.seek(pattern_at[i]);
        std::string problem = read_pattern(p, m.channels, m.patterns[i]);
        if (!problem.empty()) return problem + " (pattern " + std::to_string(i) + ")";
    }
    // This catches what the steps above let through, such as an order naming a missing pattern.
    // The caller's module is replaced only after it passes, so a failed read leaves it as it was.
    std::string problem = check_module(m);
    if (!problem.empty()) return "S3M file outside what we read: " + problem;
    out = std::move(m);
    return "";
}

}  // namespace tracker
