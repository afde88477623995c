// Sample delta coding, plain and predicted, round-trips through our decoder
// on the values that reach its corners (wrapping jumps, widths at their
// limits, silence).
#include <gtest/gtest.h>

#include <random>

#include "tracker/mo3/mo3_sample.h"

using namespace mo3;

TEST(Mo3SampleCoding, RoundTripsEightAndSixteenBit) {
    std::mt19937 rng(3);
    for (bool sixteen : {false, true}) {
        int top = sixteen ? 32767 : 127, bottom = sixteen ? -32768 : -128;
        std::vector<int16_t> smooth, noise, jumps, silence(5000, 0);
        for (int i = 0; i < 5000; ++i) smooth.push_back(static_cast<int16_t>((i % 200 - 100) * top / 100));
        for (int i = 0; i < 5000; ++i)
            noise.push_back(static_cast<int16_t>(bottom + static_cast<int>(rng() % (top - bottom + 1))));
        for (int i = 0; i < 5000; ++i) jumps.push_back(static_cast<int16_t>(i % 2 ? top : bottom));
        for (const std::vector<int16_t>* pcm : {&smooth, &noise, &jumps, &silence}) {
            for (bool predict : {false, true}) {
                std::vector<uint8_t> coded = delta_encode(*pcm, sixteen, predict);
                std::vector<int16_t> back;
                ASSERT_TRUE(delta_decode(coded.data(), coded.size(), pcm->size(), sixteen, back, predict));
                EXPECT_EQ(back, *pcm);
                EXPECT_FALSE(
                    delta_decode(coded.data(), coded.size() / 2, pcm->size(), sixteen, back, predict));
            }
        }
        // Smooth waves and silence code smaller than raw PCM.
        EXPECT_LT(delta_encode(smooth, sixteen).size(), raw_sample_bytes(smooth, sixteen).size());
        EXPECT_LE(delta_encode(silence, sixteen).size(),
                  silence.size() / 2 + 8);  // half a byte a frame at most
    }
}
