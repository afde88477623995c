// The IT, XM, MOD and S3M readers, one table over the formats: a module survives
// writing and reading back (the rewrite is byte-identical), and damaged
// files are refused without a read past their end.
#include <gtest/gtest.h>

#include "tests/support/test_songs.h"
#include "tracker/it_file.h"
#include "tracker/mod_file.h"
#include "tracker/s3m_file.h"
#include "tracker/xm_file.h"

using namespace tracker;

namespace {

struct Format {
    const char* name;
    std::vector<TestSong> (*songs)();
    std::string (*write)(const Module&, std::vector<uint8_t>&);
    std::string (*read)(const uint8_t*, size_t, Module&);
    size_t flip_from, flip_every;  // where the wild bytes start (past the header's signature), how often
    uint8_t flip;
};

const Format formats[] = {
    {"IT", it_test_songs, write_it, read_it, 0x20, 13, 0xA5},
    {"XM", xm_test_songs, write_xm, read_xm, 0x40, 11, 0x5A},
    {"MOD", mod_test_songs, write_mod, read_mod, 0x14, 9, 0x3C},
    {"S3M", s3m_test_songs, write_s3m, read_s3m, 0x30, 7, 0x96},
};

TEST(ModuleReaders, ReadBackWhatTheWriterWrote) {
    for (const Format& f : formats) {
        for (const TestSong& song : f.songs()) {
            SCOPED_TRACE(song.name);
            std::vector<uint8_t> bytes, again;
            ASSERT_EQ(f.write(song.module, bytes), "");
            Module m;
            ASSERT_EQ(f.read(bytes.data(), bytes.size(), m), "");
            EXPECT_EQ(m.channels, song.module.channels);
            EXPECT_EQ(m.orders, song.module.orders);
            EXPECT_EQ(m.message, song.module.message);
            EXPECT_EQ(m.instruments.size(), song.module.instruments.size());
            EXPECT_EQ(m.samples[0].pcm, song.module.samples[0].pcm);
            EXPECT_EQ(m.patterns[0].rows, song.module.patterns[0].rows);
            ASSERT_EQ(f.write(m, again), "");
            EXPECT_EQ(again, bytes);
        }
    }
}

TEST(ModuleReaders, RefuseDamagedFilesWithoutReadingPastThem) {
    for (const Format& f : formats) {
        for (const TestSong& song : f.songs()) {
            SCOPED_TRACE(song.name);
            std::vector<uint8_t> bytes;
            ASSERT_EQ(f.write(song.module, bytes), "");
            Module m;
            for (size_t n = 0; n < bytes.size(); n += 7) {
                std::vector<uint8_t> cut(bytes.begin(),
                                         bytes.begin() + n);  // exact size, so ASan sees overreads
                EXPECT_NE(f.read(cut.data(), cut.size(), m), "") << n;
            }
            std::vector<uint8_t> wild = bytes;
            for (size_t i = f.flip_from; i < wild.size(); i += f.flip_every) wild[i] ^= f.flip;
            f.read(wild.data(), wild.size(), m);  // any result, but no fault
        }
    }
}

}  // namespace

// A MOD without orders and a S3M cut inside its patterns are refused by name.
TEST(ModuleReaders, RefuseAModWithoutOrdersAndACutS3m) {
    std::vector<uint8_t> mod, s3m;
    ASSERT_EQ(write_mod(mod_test_songs()[0].module, mod), "");
    mod[950] = 0;  // the song length
    Module m;
    EXPECT_EQ(read_mod(mod.data(), mod.size(), m), "MOD file with 0 orders");
    ASSERT_EQ(write_s3m(s3m_test_songs()[0].module, s3m), "");
    s3m.resize(s3m.size() / 2);
    EXPECT_NE(read_s3m(s3m.data(), s3m.size(), m).find("outside the file"), std::string::npos);
}
