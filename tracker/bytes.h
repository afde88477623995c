// Little-endian byte output and bounds-checked input for the module file
// writers and readers.
//
// Contract: ByteWriter appends to its vector. ByteReader never reads past its
// span: a read beyond the end gives 0 and sets `failed`, so a reader can parse
// straight on and test `failed` once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tracker {

struct ByteWriter {
    std::vector<uint8_t>& out;

    void u8(uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }
    void u16(uint32_t v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(uint32_t v) {
        u16(v);
        u16(v >> 16);
    }
    // Exactly `width` bytes: the text cut to fit, then zeros.
    void text(const std::string& s, size_t width) {
        for (size_t i = 0; i < width; ++i) u8(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
    }
    void zeros(size_t n) { out.insert(out.end(), n, 0); }
    size_t size() const { return out.size(); }
    void put_u16_at(size_t at, uint32_t v) {
        out[at] = static_cast<uint8_t>(v);
        out[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    void put_u32_at(size_t at, uint32_t v) {
        put_u16_at(at, v);
        put_u16_at(at + 2, v >> 16);
    }
};

struct ByteReader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool failed = false;

    bool has(size_t n) const { return pos <= size && size - pos >= n; }
    uint32_t u8() {
        if (!has(1)) {
            failed = true;
            return 0;
        }
        return data[pos++];
    }
    uint32_t u16() {
        uint32_t lo = u8();
        return lo | (u8() << 8);
    }
    uint32_t u32() {
        uint32_t lo = u16();
        return lo | (u16() << 16);
    }
    // A fixed-width text field, up to its first NUL.
    std::string text(size_t width) {
        std::string s;
        bool ended = false;
        for (size_t i = 0; i < width; ++i) {
            char c = static_cast<char>(u8());
            if (c == 0) ended = true;
            if (!ended) s.push_back(c);
        }
        return s;
    }
    void skip(size_t n) {
        if (!has(n)) {
            failed = true;
            pos = size;
            return;
        }
        pos += n;
    }
    // Moves to an absolute offset; an offset past the end fails.
    void seek(size_t at) {
        if (at > size) {
            failed = true;
            pos = size;
            return;
        }
        pos = at;
    }
};

}  // namespace tracker
