// The tools' strict whole numbers: the digits each base allows, values past
// what 64 bits hold, and both ends of a range.
#include "tools/number_argument.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// No text in these tests spells this number, so it cannot be mistaken for a parsed value.
constexpr long long refused = -12345;  // what `value` keeps when the text is refused

// Folds success and value into one number, so that a table can hold either a result or `refused`
// in the same column.
long long parsed(const char* text, long long low, long long high) {
    long long value = refused;
    return parse_number(text, low, high, value) ? value : refused;
}

TEST(NumberArgument, OnlyTheDigitsOfItsBase) {
    const struct {
        const char* text;
        long long value;
    } cases[] = {
        {"20", 20},       {"-20", -20},    {"0x1f", 31},    {"0X1F", 31},
        {"-0x10", -16},   {"09", 9},       {"1a", refused}, {"0x1g", refused},
        {"19:", refused}, {"", refused},   {"-", refused},  {"0x", refused},
        {" 5", refused},  {"+5", refused}, {"5 ", refused}, {"--5", refused},
    };
    // The range is wide enough for every number in the table, so a refusal comes from the spelling
    // alone. "09" shows that a leading zero does not mean octal.
    for (const auto& c : cases) EXPECT_EQ(parsed(c.text, -1000, 1000), c.value) << '"' << c.text << '"';
}

TEST(NumberArgument, PastSixtyFourBitsIsRefusedNotWrapped) {
    // This is 2^62, the number the first two texts spell out; the first text of the loop is one
    // more.
    constexpr long long top = 1LL << 62;
    EXPECT_EQ(parsed("4611686018427387904", -top, top), top);
    EXPECT_EQ(parsed("-4611686018427387904", -top, top), -top);
    // 18446744073709551617 is 2^64 + 1. Arithmetic that wrapped would make it 1, which lies inside
    // 0 to top and would be accepted; the hexadecimal text is the same number.
    for (const char* text : {"4611686018427387905", "9223372036854775808", "18446744073709551617",
                             "0x10000000000000001", "-18446744073709551617", "1000000000000000000000000"})
        EXPECT_EQ(parsed(text, 0, top), refused) << text;
}

TEST(NumberArgument, BothEndsOfARangeAreIn) {
    // The ranges of --tick, --position, --fps and --crf.
    const struct {
        // The bounds are long long because UINT32_MAX does not fit an int. below and above lie
        // exactly one outside the range.
        long long low, high;
        const char *first, *last, *below, *above;
    } ranges[] = {
        {INT32_MIN, INT32_MAX, "-2147483648", "2147483647", "-2147483649", "2147483648"},
        {0, UINT32_MAX, "0", "0xFFFFFFFF", "-1", "0x100000000"},
        {1, 240, "1", "240", "0", "241"},
        {0, 51, "0", "51", "-1", "52"},
    };
    for (const auto& r : ranges) {
        EXPECT_EQ(parsed(r.first, r.low, r.high), r.low) << r.first;
        EXPECT_EQ(parsed(r.last, r.low, r.high), r.high) << r.last;
        EXPECT_EQ(parsed(r.below, r.low, r.high), refused) << r.below;
        EXPECT_EQ(parsed(r.above, r.low, r.high), refused) << r.above;
        int narrow = -1;
        // The same limits are tried with an int as the target, but only where the upper one fits;
        // casting UINT32_MAX would change the range.
        if (r.high <= INT32_MAX) {
            EXPECT_TRUE(parse_number(r.last, static_cast<int>(r.low), static_cast<int>(r.high), narrow));
            EXPECT_EQ(narrow, r.high);
            // For the first range this is 2147483648, one more than an int holds, which must be
            // refused and not cut down to fit.
            EXPECT_FALSE(parse_number(r.above, static_cast<int>(r.low), static_cast<int>(r.high), narrow));
        }
    }
}

}  // namespace
