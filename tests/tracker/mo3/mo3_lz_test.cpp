// The music-data packer round-trips through our own decoder for every parse,
// on the kinds of data that reach its corners; the decoder refuses damage.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tracker/mo3/mo3_lz.h"

using namespace mo3;

namespace {

std::vector<uint8_t> random_bytes(size_t n, uint32_t seed, int alphabet) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v) b = static_cast<uint8_t>(rng() % alphabet);
    return v;
}

// A block repeated after long gaps of noise, so matches reach beyond 1280 and
// 32000 bytes.
std::vector<uint8_t> far_repeats() {
    std::vector<uint8_t> block = random_bytes(300, 7, 256), out;
    for (int i = 0; i < 4; ++i) {
        out.insert(out.end(), block.begin(), block.end());
        std::vector<uint8_t> gap = random_bytes(i < 2 ? 2000 : 40000, 100 + i, 256);
        out.insert(out.end(), gap.begin(), gap.end());
    }
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

// A song message of 120,000 bytes: lines that come back again and again.
std::vector<uint8_t> song_message() {
    std::string s;
    for (int i = 0; s.size() < 120000; ++i)
        s += "line " + std::to_string(i % 37) + ": greetings to everyone at the party " +
             std::to_string(i % 5) + "\r";
    return std::vector<uint8_t>(s.begin(), s.end());
}

}  // namespace

TEST(Mo3Pack, RoundTripsThroughTheDecoder) {
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
    };
    std::vector<uint8_t> run(70000, 0x55);
    std::vector<uint8_t> runs;
    for (int i = 0; i < 200; ++i) runs.insert(runs.end(), 1 + i % 17, static_cast<uint8_t>(i));
    const Case cases[] = {
        {"one byte", {0x42}},
        {"two bytes", {1, 1}},
        {"random", random_bytes(5000, 1, 256)},
        {"few symbols", random_bytes(20000, 2, 3)},
        {"one long run", run},
        {"short runs", runs},
        {"far repeats", far_repeats()},
        {"song message", song_message()},
    };
    for (const Case& c : cases) {
        for (PackMode mode : {PackMode::literal_only, PackMode::greedy, PackMode::optimal}) {
            SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(static_cast<int>(mode)));
            std::vector<uint8_t> packed = mo3_pack(c.data, mode), out;
            size_t consumed = 0;
            ASSERT_TRUE(mo3_unpack(packed.data(), packed.size(), c.data.size(), out, consumed));
            EXPECT_EQ(out, c.data);
            EXPECT_EQ(consumed, packed.size());  // no byte the decoder does not fetch
            size_t n = c.data.size();
            if (mode == PackMode::literal_only) {
                EXPECT_EQ(packed.size(), n + (n - 1 + 7) / 8);
            }
        }
    }
}

TEST(Mo3Pack, OptimalParseIsNoWorseThanGreedy) {
    for (const std::vector<uint8_t>& data : {far_repeats(), song_message(), random_bytes(20000, 2, 3)}) {
        size_t greedy = mo3_pack(data, PackMode::greedy).size();
        size_t optimal = mo3_pack(data, PackMode::optimal).size();
        EXPECT_LE(optimal, greedy);
    }
    EXPECT_LT(mo3_pack(song_message(), PackMode::optimal).size(), 120000u / 20);
}

TEST(Mo3Unpack, RefusesDamagedStreams) {
    std::vector<uint8_t> data = song_message();
    data.resize(3000);
    std::vector<uint8_t> packed = mo3_pack(data, PackMode::optimal), out;
    size_t consumed;
    for (size_t cut = 0; cut < packed.size(); cut += 5) {
        std::vector<uint8_t> part(packed.begin(), packed.begin() + cut);
        EXPECT_FALSE(mo3_unpack(part.data(), part.size(), data.size(), out, consumed)) << cut;
    }
    // A match before any distance was set, and one that reaches before the start.
    const std::vector<uint8_t> reuse_first = {0x41, 0x88};  // match, gamma 2 (reuse), length 1
    EXPECT_FALSE(mo3_unpack(reuse_first.data(), reuse_first.size(), 10, out, consumed));
    const std::vector<uint8_t> too_far = {0x41, 0xC8, 0x05};  // match, gamma 3, distance 6, length 2
    EXPECT_FALSE(mo3_unpack(too_far.data(), too_far.size(), 10, out, consumed));
}
