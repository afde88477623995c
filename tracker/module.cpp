// The module model's helpers: empty patterns, cell comparison and the check
// of the model's contract.
#include "tracker/module.h"

#include <cstring>
#include <string>

#include "tracker/mod_periods.h"

namespace tracker {

// Holds the rules a Module must meet before the rest of the program relies on it, plus small
// helpers for cells, patterns and MOD tags. check_module drives the checks: check_layout covers
// channels, orders and patterns and calls check_cell for the cells, then samples are checked, then
// whatever is special to the format. Each check returns an empty string or one line of text, and
// the first problem found ends the run. Nothing is changed or repaired, and no state is kept
// between calls.
bool operator==(const Cell& a, const Cell& b) {
    return a.note == b.note && a.instrument == b.instrument && a.volume_command == b.volume_command &&
           a.volume_value == b.volume_value && a.effect == b.effect && a.param == b.param;
}

Pattern empty_pattern(int rows, int channels) {
    Pattern p;
    p.rows.assign(rows, std::vector<Cell>(channels));
    return p;
}

namespace {

bool volume_command_ok(Format f, char c, uint8_t v) {
    // This must come before the strchr calls: strchr also finds the terminating zero, so a command
    // of 0 would count as a listed letter. Without a command the value has to be 0 too.
    if (c == 0) return v == 0;
    if (f == Format::mod) return false;
    if (f == Format::s3m) return (c == 'v' || c == 'p') && v <= 64;
    if (f == Format::it) {
        // The two commands that reach 64 are settled first, since the other IT letters stop at 9.
        if (c == 'v' || c == 'p') return v <= 64;
        return std::strchr("abcdefgh", c) != nullptr && v <= 9;
    }
    if (c == 'v') return v <= 64;
    return std::strchr("abcduhplrg", c) != nullptr && v <= 15;
}

bool effect_ok(Format f, char e) {
    if (e == 0) return true;
    // A MOD effect is a single hex digit, because write_mod packs it into four bits.
    if (f == Format::mod) return (e >= '0' && e <= '9') || (e >= 'A' && e <= 'F');
    if (e >= 'A' && e <= 'Z') return true;
    return f == Format::xm && e >= '0' && e <= '9';
}

// The highest note libopenmpt plays in each format (MOD: the period table's top).
int highest_note(Format f) {
    switch (f) {
        case Format::it:
            return 120;
        case Format::xm:
            return 96;
        case Format::s3m:
            return 108;
        case Format::mod:
            return mod_last_note;
    }
    // Reached only by a value outside the enum; 0 then makes every real note out of range.
    return 0;
}

// An XM, MOD or S3M cell may name an instrument or sample that does not
// exist: players let it play nothing (or keep what plays), and libopenmpt's
// own test files do so. IT files written here never do.
std::string check_cell(const Module& m, const Cell& c) {
    const Format f = m.format;
    // These marks lie above every playable note, so they need an exemption from the range test. IT
    // takes 253, 254 and 255, XM only 255, S3M only 254, and MOD none.
    const bool special = (f == Format::it && c.note >= note_fade) ||
                         (f == Format::xm && c.note == note_off) || (f == Format::s3m && c.note == note_cut);
    if (c.note > highest_note(f) && !special) return "note out of range";
    // write_mod subtracts mod_first_note to index the period table, so a lower note would index
    // before its start. Note 0 is exempt because it means an empty cell and is never looked up.
    if (f == Format::mod && c.note != no_note && c.note < mod_first_note) return "note out of range";
    if (f == Format::mod && c.instrument > 31) return "MOD cells name samples 1..31";
    if (f == Format::xm && c.instrument > 128) return "XM cells name instruments 1..128";
    if (f == Format::s3m && c.instrument > 99) return "S3M cells name samples 1..99";
    if (f == Format::it) {
        // The same field names a sample or an instrument depending on whether the module has
        // instruments. With 3 samples and no instruments, 3 passes and 4 is refused; 0 passes in
        // both modes as no reference.
        if (m.instruments.empty() && c.instrument > m.samples.size())
            return "cell names a sample that does not exist";
        if (!m.instruments.empty() && c.instrument > m.instruments.size())
            return "cell names an instrument that does not exist";
    }
    if (!volume_command_ok(m.format, c.volume_command, c.volume_value)) return "bad volume column";
    if (!effect_ok(m.format, c.effect)) return "bad effect";
    // write_mod stores no effect as digit 0, the same digit as arpeggio, so a leftover parameter
    // such as 0x37 would turn into an audible arpeggio.
    if (c.effect == 0 && c.param != 0) return "parameter without an effect";
    // Both forms would give the same bytes in a MOD file. Allowing only the empty one keeps a cell
    // equal to itself under operator== after writing and reading.
    if ((f == Format::xm || f == Format::mod) && c.effect == '0' && c.param == 0)
        return "arpeggio 000 is no effect: leave the effect empty";
    return "";
}

std::string check_sample(const Module& m, const Sample& s) {
    if (s.stereo && (m.format != Format::s3m || s.pcm.size() % 2 != 0))
        return "stereo samples only in S3M, with as many right frames as left";
    if (s.adlib && (m.format != Format::s3m || !s.pcm.empty() || s.loop))
        return "AdLib instruments only in S3M, without PCM";
    // Loops are measured in frames, not stored values: a stereo sample with 1000 values has 500
    // frames, so its loop may end at 500 at most. The end is exclusive and may equal the length.
    uint32_t length = frames(s);
    if (s.loop && (s.loop_start >= s.loop_end || s.loop_end > length))
        return "sample loop outside the sample";
    if (s.sustain_loop && (s.sustain_start >= s.sustain_end || s.sustain_end > length))
        return "sustain loop outside the sample";
    if (m.format != Format::it && s.sustain_loop) return "only IT samples have a sustain loop";
    if ((m.format == Format::mod || m.format == Format::s3m) && s.ping_pong)
        return "MOD and S3M samples have no ping-pong loop";
    if (m.format == Format::mod) {
        if (s.sixteen_bit) return "MOD samples are 8-bit";
        // The file holds the length as a 16-bit count of 2-byte words, so 65535 words, or 131070
        // frames, is the most it can say, and an odd frame would be lost.
        if (length > 131070 || length % 2 != 0 || length == 2)
            return "MOD samples hold an even number of frames up to 131070, not 2";
        // write_mod divides by 16, so a value such as 24 would be cut to 1 sixteenth and lose its
        // remainder.
        if (s.finetune % 16 != 0 || s.relative_note != 0) return "MOD finetune is -8..7 sixteenths";
    }
    if (m.format == Format::s3m && (s.c5_speed == 0 || s.c5_speed > 9999999))
        return "sample C5 speed out of range";
    // 8-bit samples sit in 16-bit values, and write_mod keeps only the low byte: 200 would be read
    // back as -56.
    if (!s.sixteen_bit)
        for (int16_t v : s.pcm)
            if (v < -128 || v > 127) return "8-bit sample value out of range";
    if (s.volume > 64 || s.global_volume > 64) return "sample volume out of range";
    if (m.format == Format::it && (s.pan > 64 || s.c5_speed == 0 || s.c5_speed > 9999999))
        return "sample pan or C5 speed out of range";
    return "";
}

// Envelope values lie in [low, high]; IT envelopes start at tick 0 and hold
// 25 points, XM ones 12.
std::string check_envelope(const Envelope& e, Format f, int low, int high) {
    const size_t most = f == Format::it ? 25 : 12;
    if (e.points.size() > most) return "envelope with more than " + std::to_string(most) + " points";
    if (e.enabled && e.points.empty()) return "enabled envelope without points";
    if (f == Format::it && !e.points.empty() && e.points[0].tick != 0)
        return "IT envelope not starting at tick 0";
    // Starting at 1 gives each point a predecessor and skips envelopes with no or one point. Equal
    // ticks are refused as well, so 0, 10, 10 fails.
    for (size_t i = 1; i < e.points.size(); ++i)
        if (e.points[i].tick <= e.points[i - 1].tick) return "envelope ticks must rise";
    for (const EnvelopePoint& p : e.points)
        if (p.value < low || p.value > high) return "envelope value out of range";
    size_t n = e.points.size();
    // The point indices are 0-based, so with 5 points the highest is 4. With no points n is 0 and
    // a set sustain or loop flag is refused, even if the envelope is disabled.
    if (e.sustain && e.sustain_point >= n) return "envelope sustain point outside the envelope";
    // Both ends are included, so a sustain loop may start and end on the same point.
    if (f == Format::it && e.sustain && (e.sustain_end < e.sustain_point || e.sustain_end >= n))
        return "envelope sustain loop outside the envelope";
    if (f == Format::xm && e.sustain_end != 0) return "XM envelopes have a sustain point, not a sustain loop";
    if (e.loop && (e.loop_start > e.loop_end || e.loop_end >= n)) return "envelope loop outside the envelope";
    if (f == Format::xm && e.filter) return "XM has no filter envelope";
    return "";
}

std::string check_it_instrument(const Module& m, const Instrument& ins) {
    // Keyboard notes count from 0, unlike cell notes, which count from 1. Sample 0 means none and
    // passes.
    for (const KeyboardEntry& k : ins.keyboard)
        if (k.note > 119 || k.sample > m.samples.size())
            return "instrument keyboard outside the notes or samples";
    std::string e = check_envelope(ins.volume_envelope, Format::it, 0, 64);
    // Each envelope is checked only if the ones before it passed, so the first message survives.
    // Pan and pitch are centred on 0, and a filter envelope uses the same -32..32 range as pitch.
    if (e.empty()) e = check_envelope(ins.pan_envelope, Format::it, -32, 32);
    if (e.empty()) e = check_envelope(ins.pitch_envelope, Format::it, -32, 32);
    if (!e.empty()) return e;
    if (ins.volume_envelope.filter || ins.pan_envelope.filter)
        return "only the pitch envelope can drive the filter";
    if (ins.new_note_action > 3 || ins.duplicate_check > 3 || ins.duplicate_action > 2)
        return "new-note action, duplicate check or duplicate action out of range";
    if (ins.fadeout > 256 || ins.global_volume > 128 || ins.pan > 64 || ins.filter_cutoff > 127 ||
        ins.filter_resonance > 127)
        return "instrument fade-out, volume, pan or filter out of range";
    for (uint16_t s : ins.sample_map)
        if (s != 0) return "IT instruments map samples with their keyboard";
    return "";
}

}  // namespace

namespace {

// Checks the song's shape from the outside in, and later steps lean on earlier ones: the channel
// count is bounded before it indexes channel_setting, and the pattern count is bounded before
// orders are compared with it.
std::string check_layout(const Module& m) {
    const Format f = m.format;
    const bool it = f == Format::it, s3m = f == Format::s3m, mod = f == Format::mod;
    const int max_channels = it ? 64 : 32;
    if (m.channels < 1 || m.channels > max_channels) return "channel count out of range";
    if (m.orders.empty() || m.orders.size() > (mod ? 128u : 256u)) return "order count out of range";
    const size_t max_patterns = it ? 200 : mod ? 128 : s3m ? 255 : 256;
    if (m.patterns.empty() || m.patterns.size() > max_patterns) return "pattern count out of range";
    for (uint16_t o : m.orders) {
        // 254 and 255 are markers only in IT and S3M. In XM they are ordinary pattern numbers, so
        // an XM song with 256 patterns may name pattern 255.
        bool marker = (it || s3m) && (o == order_skip || o == order_end);
        if (!marker && o >= m.patterns.size()) return "order names a pattern that does not exist";
    }
    if ((f == Format::xm || mod) && m.restart_position >= m.orders.size())
        return "restart position outside the order list";
    // An unknown tag yields 0, which can't equal a channel count of at least 1, so this refuses
    // bad tags too.
    if (mod && mod_tag_channels(m.mod_tag) != m.channels) return "MOD tag does not fit the channel count";
    if (s3m) {
        // The channel count must end at a used channel, the way read_s3m derives it; unused ones
        // may lie in between.
        if (m.channel_setting[m.channels - 1] == 255) return "the last S3M channel is unused";
        for (int c = 0; c < 32; ++c)
            if ((m.channel_setting[c] & 0x7F) >= 16 && (m.channel_setting[c] & 0x7F) <= 29 &&
                m.channel_setting[c] != 255)
                return "S3M AdLib channels are not held";
        if (m.global_volume > 64) return "S3M global volume out of range";
    }
    const size_t max_rows = it ? 200 : f == Format::xm ? 256 : 64;
    for (const Pattern& p : m.patterns) {
        if (p.rows.empty() || p.rows.size() > max_rows) return "pattern row count out of range";
        if ((mod || s3m) && p.rows.size() != 64) return "MOD and S3M patterns have 64 rows";
        for (const std::vector<Cell>& row : p.rows) {
            // write_mod writes cells one after another with no row marks, so one short row would
            // shift every cell after it.
            if (row.size() != static_cast<size_t>(m.channels))
                return "pattern row with the wrong channel count";
            for (const Cell& c : row) {
                std::string e = check_cell(m, c);
                if (!e.empty()) return e;
            }
        }
    }
    return "";
}

}  // namespace

int mod_tag_channels(const std::string& tag) {
    // The fixed size comes first, since the tests below read set positions in the tag.
    if (tag.size() != 4) return 0;
    const char* t = tag.c_str();
    if (tag == "M.K." || tag == "M!K!") return 4;
    if (t[0] >= '1' && t[0] <= '9' && tag.compare(1, 3, "CHN") == 0) return t[0] - '0';
    // "12CH" gives 12. "33CH" passes the digit test but is over 32, so it gives 0, and "05CH"
    // fails on its first digit.
    if (t[0] >= '1' && t[0] <= '3' && t[1] >= '0' && t[1] <= '9' && tag.compare(2, 2, "CH") == 0) {
        int n = (t[0] - '0') * 10 + t[1] - '0';
        return n >= 10 && n <= 32 ? n : 0;
    }
    return 0;
}

// The inverse of mod_tag_channels: every tag made for 1..32 channels reads back as the same count.
// The pattern flag matters only for 4 channels.
std::string mod_tag_for(int channels, bool over_64_patterns) {
    if (channels == 4) return over_64_patterns ? "M!K!" : "M.K.";
    if (channels >= 1 && channels <= 9) return std::to_string(channels) + "CHN";
    if (channels >= 10 && channels <= 32) return std::to_string(channels) + "CH";
    return "";
}

std::string check_module(const Module& m) {
    std::string layout = check_layout(m);
    if (!layout.empty()) return layout;
    const bool it = m.format == Format::it;
    const size_t max_samples = it || m.format == Format::s3m ? 99 : m.format == Format::mod ? 31 : 255;
    if (m.samples.size() > max_samples) return "too many samples";
    for (const Sample& s : m.samples) {
        std::string e = check_sample(m, s);
        if (!e.empty()) return e;
    }
    if (m.format != Format::xm && !m.extensions.empty())
        return "only XM modules keep data after their samples";
    // MOD and S3M finish inside this branch, so the code after it deals only with IT and XM.
    if (m.format == Format::mod || m.format == Format::s3m) {
        if (!m.instruments.empty()) return "MOD and S3M modules have no instruments";
        if (!m.message.empty()) return "MOD and S3M modules have no song message";
        return "";
    }
    if (it) {
        if (m.instruments.size() > 99) return "too many instruments";
        for (const Instrument& ins : m.instruments) {
            std::string e = check_it_instrument(m, ins);
            if (!e.empty()) return e;
        }
        if (m.global_volume > 128 || m.mix_volume > 128 || m.pan_separation > 128)
            return "global volume, mix volume or separation out of range";
        // All 64 entries are checked, even those past the module's channel count.
        for (int c = 0; c < 64; ++c)
            if (m.channel_volume[c] > 64 || (m.channel_pan[c] > 64 && m.channel_pan[c] != 100))
                return "channel volume or pan out of range";
        if (m.message.size() > 65534) return "song message too long";
    } else {
        if (m.instruments.size() > 128) return "too many instruments";
        for (const Instrument& ins : m.instruments) {
            // 0 means no sample and always passes; in a module without samples it is the only
            // value that does.
            for (uint16_t s : ins.sample_map)
                if (s > m.samples.size()) return "instrument names a sample that does not exist";
            std::string e = check_envelope(ins.volume_envelope, Format::xm, 0, 64);
            if (e.empty()) e = check_envelope(ins.pan_envelope, Format::xm, 0, 64);
            if (e.empty() && !ins.pitch_envelope.points.empty()) e = "XM instruments have no pitch envelope";
            if (!e.empty()) return e;
        }
        if (!m.message.empty()) return "XM modules have no song message";
    }
    return "";
}

}  // namespace tracker
