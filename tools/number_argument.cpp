// Strict parsing of the tools' numeric arguments.
#include "tools/number_argument.h"

namespace {

// The value of one digit in `base`, or -1.
int digit_value(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    // Letters get a value in either base and are sorted out here: 'a' is 10, a digit in base 16
    // but refused in base 10.
    return d < base ? d : -1;
}

}  // namespace

bool parse_number(const char* text, long long low, long long high, long long& value) {
    if (text == nullptr) return false;
    const bool negative = *text == '-';
    const char* p = negative ? text + 1 : text;
    int base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    // Refuses "", "-" and "0x", which have no digits.
    if (*p == '\0') return false;
    constexpr long long limit = 1LL << 62;
    long long magnitude = 0;
    for (; *p != '\0'; ++p) {
        const int d = digit_value(*p, base);
        // Tested before multiplying, so magnitude never passes 2^62 and neither the next step nor
        // the negation can overflow.
        if (d < 0 || magnitude > (limit - d) / base) return false;
        magnitude = magnitude * base + d;
    }
    const long long v = negative ? -magnitude : magnitude;
    if (v < low || v > high) return false;
    value = v;
    return true;
}

bool parse_number(const char* text, int low, int high, int& value) {
    long long v = 0;
    if (!parse_number(text, static_cast<long long>(low), static_cast<long long>(high), v)) return false;
    // The bounds were ints, so the cast loses nothing.
    value = static_cast<int>(v);
    return true;
}
