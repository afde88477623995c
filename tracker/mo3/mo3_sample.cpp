// MO3 sample coding. Each frame's difference d to the expected value becomes
// u (odd for d >= 0: u = 2d + 1; even below: u = -2d - 2). u is sent as a
// prefix of groups (value bits, then a "more follows" bit) holding u >> w,
// then the low w bits of u. The width w follows the size of recent values:
// w = (w + log2 u) / 2. The expected value is the previous frame, or with
// prediction 2s - s' + d/2 (s, s' the last two frames), clamped to the range.
#include "tracker/mo3/mo3_sample.h"

namespace mo3 {

namespace {

struct BitWriter {
    std::vector<uint8_t>& out;
    int used = 8;
    void bit(uint32_t b) {
        if (used == 8) {
            out.push_back(0);
            used = 0;
        }
        if (b) out.back() |= static_cast<uint8_t>(0x80 >> used);
        ++used;
    }
};

struct BitReader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    int left = 0;
    uint32_t current = 0;
    bool failed = false;
    uint32_t bit() {
        if (left == 0) {
            if (pos >= size) {
                failed = true;
                return 0;
            }
            current = data[pos++];
            left = 8;
        }
        --left;
        return (current >> left) & 1;
    }
};

uint32_t next_width(uint32_t width, uint32_t u) {
    uint32_t k = u >= 4 ? 31 - __builtin_clz(u) : 1;
    return (width + k) >> 1;
}

// Bits per prefix group: 2 for 16-bit samples while the width is small.
int group_bits(bool sixteen_bit, uint32_t width) { return sixteen_bit && width < 5 ? 2 : 1; }

int wrap_to_sample(int v, bool sixteen_bit) {
    return sixteen_bit ? static_cast<int16_t>(static_cast<uint16_t>(v))
                       : static_cast<int8_t>(static_cast<uint8_t>(v));
}

// What frame i + 1 is expected to be, after frame i was `s` with difference
// `d`, and frame i - 1 was `before`.
int expect_next(bool predict, int s, int d, int before, bool sixteen_bit) {
    if (!predict) return s;
    int low = sixteen_bit ? -32768 : -128, high = sixteen_bit ? 32767 : 127;
    int next = 2 * s + (d >> 1) - before;
    return next < low ? low : next > high ? high : next;
}

}  // namespace

std::vector<uint8_t> raw_sample_bytes(const std::vector<int16_t>& pcm, bool sixteen_bit) {
    std::vector<uint8_t> out;
    out.reserve(pcm.size() * (sixteen_bit ? 2 : 1));
    for (int16_t v : pcm) {
        out.push_back(static_cast<uint8_t>(v));
        if (sixteen_bit) out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    }
    return out;
}

std::vector<uint8_t> delta_encode(const std::vector<int16_t>& pcm, bool sixteen_bit, bool predict) {
    std::vector<uint8_t> out;
    BitWriter w{out};
    uint32_t width = sixteen_bit ? 8 : 4;
    int expected = 0, previous = 0;
    for (int16_t v : pcm) {
        int d = wrap_to_sample(v - expected, sixteen_bit);  // the decoder wraps the sum back
        expected = expect_next(predict, v, d, previous, sixteen_bit);
        previous = v;
        uint32_t u = d >= 0 ? 2u * d + 1 : static_cast<uint32_t>(-2 * d - 2);
        uint32_t prefix = u >> width;
        int per_group = group_bits(sixteen_bit, width);
        int prefix_bits = prefix ? 32 - __builtin_clz(prefix) : 0;
        int groups = prefix_bits ? (prefix_bits + per_group - 1) / per_group : 1;
        for (int g = groups - 1; g >= 0; --g) {
            for (int b = per_group - 1; b >= 0; --b) w.bit((prefix >> (g * per_group + b)) & 1);
            w.bit(g > 0);
        }
        for (int b = static_cast<int>(width) - 1; b >= 0; --b) w.bit((u >> b) & 1);
        width = next_width(width, u);
    }
    return out;
}

bool delta_decode(const uint8_t* data, size_t size, size_t frames, bool sixteen_bit,
                  std::vector<int16_t>& out, bool predict) {
    BitReader r{data, size};
    out.assign(frames, 0);
    uint32_t width = sixteen_bit ? 8 : 4;
    int expected = 0, previous = 0;
    for (size_t i = 0; i < frames; ++i) {
        uint32_t u = 0;
        int per_group = group_bits(sixteen_bit, width);
        do {
            for (int b = 0; b < per_group; ++b) u = (u << 1) | r.bit();
            if (u > (1u << 20)) return false;
        } while (r.bit() && !r.failed);
        for (uint32_t b = 0; b < width; ++b) u = (u << 1) | r.bit();
        if (r.failed) return false;
        uint32_t magnitude = u >> 1;
        int d = wrap_to_sample(static_cast<int>((u & 1) ? magnitude : ~magnitude), sixteen_bit);
        int v = wrap_to_sample(expected + d, sixteen_bit);
        out[i] = static_cast<int16_t>(v);
        expected = expect_next(predict, v, d, previous, sixteen_bit);
        previous = v;
        width = next_width(width, u);
    }
    return true;
}

}  // namespace mo3
