// Plays a source module and its MO3 side by side in libopenmpt and compares.
#include "tracker/mo3/mo3_verify.h"

#include <cmath>
#include <cstdio>
#include <libopenmpt/libopenmpt.hpp>
#include <limits>
#include <memory>
#include <sstream>

namespace mo3 {

namespace {

// libopenmpt ends each message with std::endl, a line break and a flush: the
// flush marks the message's end, so a line break inside a message (from the
// module's bytes) is told from the one that ends it.
struct MessageLines : std::stringbuf {
    std::string lines;
    int sync() override {
        std::string message = str();
        str("");
        if (message.empty()) return 0;
        if (message.back() == '\n') message.pop_back();
        lines += one_line(message) + "\n";
        return 0;
    }
};

std::unique_ptr<openmpt::module> load(const std::vector<uint8_t>& bytes, std::ostream& log) {
    try {
        auto m = std::make_unique<openmpt::module>(bytes, log);
        m->ctl_set_integer("dither", 0);
        return m;
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::string layout_difference(openmpt::module& a, openmpt::module& b) {
    if (a.get_num_orders() != b.get_num_orders()) return "the number of orders differs";
    if (a.get_num_patterns() != b.get_num_patterns()) return "the number of patterns differs";
    for (int p = 0; p < a.get_num_patterns(); ++p)
        if (a.get_pattern_num_rows(p) != b.get_pattern_num_rows(p))
            return "pattern " + std::to_string(p) + " has another row count";
    if (a.get_duration_seconds() != b.get_duration_seconds()) return "the duration differs";
    return "";
}

std::string at(openmpt::module& m) {
    char text[80];
    std::snprintf(text, sizeof text, " at %.3f s, order %d, row %d", m.get_position_seconds(),
                  m.get_current_order(), m.get_current_row());
    return text;
}

// Plays both a pass through, block by block, on the same rows throughout.
// Without snr the samples must be identical; with it they are measured
// against the source's (the whole pass's signal-to-noise ratio, in dB).
std::string play_both(const std::vector<uint8_t>& source, const std::vector<uint8_t>& mo3_file,
                      std::ostream& log, double* snr) {
    std::unique_ptr<openmpt::module> a = load(source, log), b = load(mo3_file, log);
    if (!a) return "libopenmpt does not load the source module";
    if (!b) return "libopenmpt does not load the MO3";
    std::string problem = layout_difference(*a, *b);
    if (!problem.empty()) return "the MO3 differs from the source: " + problem;
    constexpr size_t block = 1024;
    constexpr int rate = 44100;
    std::vector<int16_t> pa(block * 2), pb(block * 2);
    double signal = 0, noise = 0;
    for (size_t total = 0;; total += block) {
        if (total > size_t{rate} * 3600) return "the song plays for more than an hour";
        size_t na = a->read_interleaved_stereo(rate, block, pa.data());
        size_t nb = b->read_interleaved_stereo(rate, block, pb.data());
        if (snr == nullptr && (na != nb || pa != pb))
            return "the MO3 plays differently from the source" + at(*a);
        if (na != nb) return "the MO3 ends elsewhere than the source" + at(*a);
        if (a->get_current_order() != b->get_current_order() || a->get_current_row() != b->get_current_row())
            return "the MO3 reaches other rows than the source" + at(*a);
        for (size_t i = 0; snr != nullptr && i < 2 * na; ++i) {
            double d = static_cast<double>(pb[i]) - pa[i];
            signal += static_cast<double>(pa[i]) * pa[i];
            noise += d * d;
        }
        if (na == 0) break;
    }
    if (snr != nullptr)
        *snr = noise == 0 ? std::numeric_limits<double>::infinity() : 10 * std::log10(signal / noise);
    return "";
}

}  // namespace

std::string measure_lossy_mo3(const std::vector<uint8_t>& source, const std::vector<uint8_t>& mo3_file,
                              double& snr_db) {
    std::ostringstream log;
    std::string problem = play_both(source, mo3_file, log, &snr_db);
    const std::string text = escape_control_characters(log.str());
    std::fputs(text.c_str(), stderr);
    return problem;
}

std::string verify_mo3(const std::vector<uint8_t>& source, const std::vector<uint8_t>& mo3_file) {
    // Declared before the modules, which log into it until they are freed.
    MessageLines messages;
    std::ostream log(&messages);
    std::string problem = play_both(source, mo3_file, log, nullptr);
    log.flush();
    std::fputs(messages.lines.c_str(), stderr);
    return problem;
}

namespace {

std::string escaped(const std::string& text, bool keep_line_breaks) {
    std::string out;
    out.reserve(text.size());
    auto escape = [&out](unsigned char c) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        out += hex;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        if ((c < 0x20 && !(keep_line_breaks && c == '\n')) || c == 0x7f) {
            escape(c);
        } else if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {
            escape(c);
            escape(static_cast<unsigned char>(next));
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

std::string escape_control_characters(const std::string& text) { return escaped(text, true); }

std::string one_line(const std::string& text) { return escaped(text, false); }

}  // namespace mo3
