// MO3 music-data compression: the bit stream, the three parsers and the
// decoder that checks them.
#include "tracker/mo3/mo3_lz.h"

#include <algorithm>
#include <array>
#include <limits>

namespace mo3 {

namespace {

// Control bits go into bytes that sit in the stream where the decoder first
// needs them: a placeholder is reserved when the first bit of each group of 8
// is written, after every data byte written so far.
struct StreamWriter {
    std::vector<uint8_t>& out;
    size_t control_at = 0;
    int bits_used = 8;

    void bit(uint32_t b) {
        if (bits_used == 8) {
            control_at = out.size();
            out.push_back(0);
            bits_used = 0;
        }
        if (b) out[control_at] |= static_cast<uint8_t>(0x80 >> bits_used);
        ++bits_used;
    }
    void byte(uint8_t b) { out.push_back(b); }
    // v >= 2: the digits after the leading 1, each followed by "more follow".
    void gamma(uint32_t v) {
        int digits = 31 - __builtin_clz(v);
        for (int i = digits - 1; i >= 0; --i) {
            bit((v >> i) & 1);
            bit(i > 0);
        }
    }
};

constexpr uint32_t gamma_bits(uint32_t v) { return 2 * (31 - __builtin_clz(v)); }

uint32_t length_bonus(uint32_t distance) { return 1 + (distance > 1280) + (distance > 32000); }
uint32_t min_length(uint32_t distance) { return length_bonus(distance) + 1; }

uint32_t length_bits(uint32_t excess) { return excess <= 3 ? 2 : 2 + gamma_bits(excess - 2); }

uint32_t match_bits(uint32_t distance, uint32_t length) {
    uint32_t v = ((distance - 1) >> 8) + 3;
    return 1 + gamma_bits(v) + 8 + length_bits(length - length_bonus(distance));
}
uint32_t reuse_bits(uint32_t length) { return 1 + 2 + length_bits(length); }

void put_length(StreamWriter& w, uint32_t excess) {
    if (excess <= 3) {
        w.bit(excess >> 1);
        w.bit(excess & 1);
    } else {
        w.bit(0);
        w.bit(0);
        w.gamma(excess - 2);
    }
}

// One step of a parse: a literal (length 0), a match with a new distance, or
// a match that reuses the previous distance.
struct Step {
    uint32_t length = 0;
    uint32_t distance = 0;
    bool reuse = false;
};

void put_step(StreamWriter& w, const std::vector<uint8_t>& data, size_t at, const Step& s) {
    if (s.length == 0) {
        w.bit(0);
        w.byte(data[at]);
        return;
    }
    w.bit(1);
    if (s.reuse) {
        w.gamma(2);
        put_length(w, s.length);
        return;
    }
    w.gamma(((s.distance - 1) >> 8) + 3);
    w.byte(static_cast<uint8_t>((s.distance - 1) & 0xFF));
    put_length(w, s.length - length_bonus(s.distance));
}

std::vector<uint8_t> emit(const std::vector<uint8_t>& data, const std::vector<Step>& steps) {
    std::vector<uint8_t> out;
    StreamWriter w{out};
    w.byte(data[0]);
    size_t at = 1;
    for (const Step& s : steps) {
        put_step(w, data, at, s);
        at += s.length ? s.length : 1;
    }
    return out;
}

// Match finding over chains of earlier positions with the same two bytes.
struct MatchFinder {
    const std::vector<uint8_t>& data;
    std::vector<int32_t> head = std::vector<int32_t>(65536, -1);
    std::vector<int32_t> previous;
    size_t inserted = 0;
    int chain_limit;

    MatchFinder(const std::vector<uint8_t>& d, int limit)
        : data(d), previous(d.size(), -1), chain_limit(limit) {}

    static uint32_t key(const uint8_t* p) { return p[0] | (p[1] << 8); }

    // Makes positions before `at` searchable.
    void insert_up_to(size_t at) {
        for (; inserted < at && inserted + 1 < data.size(); ++inserted) {
            uint32_t k = key(&data[inserted]);
            previous[inserted] = head[k];
            head[k] = static_cast<int32_t>(inserted);
        }
    }

    size_t length_at(size_t at, size_t distance, size_t limit) const {
        size_t n = 0;
        while (n < limit && data[at + n] == data[at + n - distance]) ++n;
        return n;
    }
};

constexpr size_t nice_length = 256;

std::vector<Step> greedy_parse(const std::vector<uint8_t>& data) {
    std::vector<Step> steps;
    MatchFinder f(data, 256);
    uint32_t last = 0;
    size_t at = 1;
    while (at < data.size()) {
        f.insert_up_to(at);
        size_t left = data.size() - at;
        Step best;
        if (last) {
            size_t n = f.length_at(at, last, left);
            if (n) best = Step{static_cast<uint32_t>(n), last, true};
        }
        if (left >= 2) {
            int chain = f.chain_limit;
            for (int32_t p = f.head[MatchFinder::key(&data[at])]; p >= 0 && chain-- > 0; p = f.previous[p]) {
                uint32_t d = static_cast<uint32_t>(at - p);
                size_t n = f.length_at(at, d, left);
                if (n > best.length && n >= min_length(d)) best = Step{static_cast<uint32_t>(n), d, false};
                if (n == left) break;
            }
        }
        steps.push_back(best);
        if (!best.reuse && best.length) last = best.distance;
        at += best.length ? best.length : 1;
    }
    return steps;
}

// Forward shortest path over bit costs. A match that reuses the previous
// distance is much cheaper, so the cheapest way to a position is not always
// the best way on: each position keeps the cheapest way for each of up to
// `ways` different previous distances. Matches with a new distance only
// start from the cheapest way, since they replace the distance.
std::vector<Step> optimal_parse(const std::vector<uint8_t>& data) {
    constexpr int ways = 4;
    struct Way {
        uint64_t price = std::numeric_limits<uint64_t>::max();
        uint32_t last = 0;  // the distance a reuse match takes
        Step step;          // the step that came here
        int8_t from = -1;   // which way at the step's start
    };
    size_t n = data.size();
    std::vector<std::array<Way, ways>> at_position(n + 1);
    MatchFinder f(data, 512);
    at_position[1][0].price = 8;
    at_position[1][0].from = 0;

    auto relax = [&](size_t from, int way, size_t to, uint64_t bits, const Step& s) {
        const Way& w = at_position[from][way];
        Way next{w.price + bits, s.length && !s.reuse ? s.distance : w.last, s, static_cast<int8_t>(way)};
        // The way with the same distance, else an empty slot, else the dearest.
        std::array<Way, ways>& slots = at_position[to];
        int target = -1;
        for (int i = 0; i < ways && target < 0; ++i)
            if (slots[i].from >= 0 && slots[i].last == next.last) target = i;
        for (int i = 0; i < ways && target < 0; ++i)
            if (slots[i].from < 0) target = i;
        if (target < 0) {
            target = 0;
            for (int i = 1; i < ways; ++i)
                if (slots[i].price > slots[target].price) target = i;
        }
        if (slots[target].from < 0 || next.price < slots[target].price) slots[target] = next;
    };

    for (size_t at = 1; at < n; ++at) {
        std::array<Way, ways>& here = at_position[at];
        int cheapest = -1;
        for (int i = 0; i < ways; ++i)
            if (here[i].from >= 0 && (cheapest < 0 || here[i].price < here[cheapest].price)) cheapest = i;
        if (cheapest < 0) continue;
        f.insert_up_to(at);
        size_t left = n - at;
        size_t longest = 0;
        for (int w = 0; w < ways; ++w) {
            if (here[w].from < 0) continue;
            relax(at, w, at + 1, 9, Step{});
            if (uint32_t d = here[w].last) {
                size_t len = f.length_at(at, d, left);
                size_t first = len >= nice_length ? len : 1;
                for (size_t l = first; l <= len; ++l)
                    relax(at, w, at + l, reuse_bits(static_cast<uint32_t>(l)),
                          Step{static_cast<uint32_t>(l), d, true});
                longest = std::max(longest, len);
            }
        }
        if (longest < nice_length && left >= 2) {
            size_t best = 0;
            int chain = f.chain_limit;
            for (int32_t p = f.head[MatchFinder::key(&data[at])]; p >= 0 && chain-- > 0; p = f.previous[p]) {
                uint32_t d = static_cast<uint32_t>(at - p);
                size_t len = f.length_at(at, d, left);
                if (len <= best || len < min_length(d)) continue;
                size_t first = std::max<size_t>(best + 1, min_length(d));
                if (len >= nice_length) first = len;
                for (size_t l = first; l <= len; ++l)
                    relax(at, cheapest, at + l, match_bits(d, static_cast<uint32_t>(l)),
                          Step{static_cast<uint32_t>(l), d, false});
                best = len;
                if (len >= nice_length) break;
            }
            longest = std::max(longest, best);
        }
        // A long match is taken as it stands: the positions inside it are not
        // expanded, which keeps long runs linear.
        if (longest >= nice_length) at += longest - 1;
    }

    int way = 0;
    for (int i = 1; i < ways; ++i)
        if (at_position[n][i].from >= 0 && at_position[n][i].price < at_position[n][way].price) way = i;
    std::vector<Step> steps;
    for (size_t at = n; at > 1;) {
        const Way& w = at_position[at][way];
        steps.push_back(w.step);
        way = w.from;
        at -= w.step.length ? w.step.length : 1;
    }
    std::reverse(steps.begin(), steps.end());
    return steps;
}

}  // namespace

std::vector<uint8_t> mo3_pack(const std::vector<uint8_t>& data, PackMode mode) {
    if (data.empty()) return {};
    std::vector<Step> steps;
    if (mode == PackMode::literal_only)
        steps.assign(data.size() - 1, Step{});
    else if (mode == PackMode::greedy)
        steps = greedy_parse(data);
    else
        steps = optimal_parse(data);
    return emit(data, steps);
}

bool mo3_unpack(const uint8_t* stream, size_t stream_size, size_t size, std::vector<uint8_t>& out,
                size_t& consumed) {
    out.clear();
    if (size == 0) {
        consumed = 0;
        return true;
    }
    size_t pos = 0;
    uint32_t control = 0;
    int bits_left = 0;
    bool failed = false;
    auto byte = [&]() -> uint32_t {
        if (pos >= stream_size) {
            failed = true;
            return 0;
        }
        return stream[pos++];
    };
    auto bit = [&]() -> uint32_t {
        if (bits_left == 0) {
            control = byte();
            bits_left = 8;
        }
        --bits_left;
        return (control >> bits_left) & 1;
    };
    auto gamma = [&]() -> uint64_t {
        uint64_t v = 1;
        do {
            v = 2 * v + bit();
            if (v > (uint64_t{1} << 32)) failed = true;
        } while (!failed && bit());
        return v;
    };

    out.reserve(size);
    out.push_back(static_cast<uint8_t>(byte()));
    uint64_t distance = 0;
    while (!failed && out.size() < size) {
        if (!bit()) {
            out.push_back(static_cast<uint8_t>(byte()));
            continue;
        }
        uint64_t v = gamma();
        uint64_t bonus = 0;
        if (v == 2) {
            if (distance == 0) return false;
        } else {
            distance = (v - 3) * 256 + byte() + 1;
            bonus = 1 + (distance > 1280) + (distance > 32000);
        }
        uint64_t c = bit() << 1;
        c |= bit();
        uint64_t length = c ? c + bonus : gamma() + 2 + bonus;
        if (failed || distance > out.size() || length > size - out.size()) return false;
        for (uint64_t i = 0; i < length; ++i) out.push_back(out[out.size() - distance]);
    }
    if (failed) return false;
    consumed = pos;
    return true;
}

}  // namespace mo3
