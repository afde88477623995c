// The fixed-point basics: the sine table, fixmul and the wrap-around helpers.
#include "render/fixed_point.h"

#include <gtest/gtest.h>

#include "render/wrap.h"

namespace {

class SineTable : public ::testing::Test {
  protected:
    // Runs once before the suite's first test; the tests then only read the shared table.
    static void SetUpTestSuite() { init_sine_table(); }
};

TEST_F(SineTable, TellingRows) {
    // A full turn is 1024 steps, so the peak is at 256 and the trough at 768. Index 513 holds
    // -402, the exact negative of index 1, where rounding down would give -403.
    const struct {
        int index, entry;
    } rows[] = {{0, 0},       {1, 402},     {2, 804},     {64, 25078},   {128, 46339},
                {255, 65532}, {256, 65534}, {257, 65532}, {320, 60545},  {384, 46339},
                {448, 25078}, {512, 0},     {513, -402},  {768, -65534}, {1023, -402}};
    for (const auto& row : rows) EXPECT_EQ(sine_table[row.index], row.entry) << "index " << row.index;
}

TEST_F(SineTable, SymmetriesAndExtremes) {
    for (int i = 0; i < 1024; ++i) {
        // The mask also wraps negative indices: for i = 600, 512 - 600 = -88 becomes 936.
        EXPECT_EQ(sine_table[(512 - i) & 1023], sine_table[i]) << i;
        EXPECT_EQ(sine_table[(i + 512) & 1023], -sine_table[i]) << i;
        // Leaving out the peak itself lets the strict comparison prove that no other entry reaches
        // it.
        if (i != 256) {
            EXPECT_LT(sine_table[i], 65534) << i;
        }
        if (i != 768) {
            EXPECT_GT(sine_table[i], -65534) << i;
        }
    }
}

TEST_F(SineTable, CosineAndWrappingAngles) {
    EXPECT_EQ(cosine(0), 65534);
    EXPECT_EQ(cosine(-256), 0);
    EXPECT_EQ(cosine(1024), cosine(0));
    EXPECT_EQ(sine(-1), sine_table[1023]);
    EXPECT_EQ(sine(1024), sine_table[0]);
    // The cosine reads a quarter turn, 256 steps, ahead. Adding that to INT32_MAX would overflow
    // an int, so the expected index is built from its low ten bits, 1023, and comes to 255.
    EXPECT_EQ(cosine(INT32_MAX), sine_table[(1023 + 256) & 1023]);
}

TEST(Fixmul, FloorsAndDropsHighBits) {
    const struct {
        // 32768 stands for one: the product is shifted down 15 bits, rounding towards minus
        // infinity, so -15 gives -1. In the last case 2^60 becomes 2^45, whose low 32 bits are all
        // zero.
        int32_t a, b, product;
    } cases[] = {{65534, 65534, 131064},
                 {65534, 131064, 262120},
                 {32768, 12345, 12345},
                 {32768, -7, -7},
                 {1, 1, 0},
                 {-1, 1, -1},
                 {-3, 5, -1},
                 {1 << 30, 1 << 30, 0}};
    for (const auto& c : cases) EXPECT_EQ(fixmul(c.a, c.b), c.product) << c.a << " * " << c.b;
}

TEST(Wrap, SumsProductsShiftsAndDivisions) {
    EXPECT_EQ(wrap::add(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(wrap::sub(INT32_MIN, 1), INT32_MAX);
    EXPECT_EQ(wrap::mul(65536, 65536), 0);
    EXPECT_EQ(wrap::mul(-70000, 70000), static_cast<int32_t>(0xDBEFEF00u));
    EXPECT_EQ(wrap::neg(INT32_MIN), INT32_MIN);
    EXPECT_EQ(wrap::shl(-1, 31), INT32_MIN);
    EXPECT_EQ(wrap::shl(0x12345678, 8), 0x34567800);
    // The shift rounds down, -300 / 256 to -2, while the division below rounds towards zero, -3.5
    // to -3.
    EXPECT_EQ(wrap::sar(-300, 8), -2);
    EXPECT_EQ(wrap::div(-7, 2), -3);
    // The true quotient, 2^31, does not fit; plain C++ leaves this division undefined, the helper
    // wraps it.
    EXPECT_EQ(wrap::div(INT32_MIN, -1), INT32_MIN);
}

}  // namespace
