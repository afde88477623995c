// The program's side: the carried library written out, loaded, its table
// filled by name, the music started, and everything taken down again.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "demo/audio_library.h"

namespace {

// Runs the audio library's load, start and unload calls inside a temporary folder made for each
// test. The fixture points TMPDIR at that folder and selects SDL's dummy audio driver before the
// test body runs, so no sound device is needed and leftover files can be found by their bas
// prefix. The tests then judge the result through the shared table audio_entry_points: loading
// fills it, both ways of unloading clear it, and its entries can be called only in between.
std::vector<std::string> bas_files(const std::string& dir) {
    std::vector<std::string> found;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return found;
    while (dirent* e = readdir(d)) {
        if (std::string(e->d_name).rfind("bas", 0) == 0) found.push_back(dir + "/" + e->d_name);
    }
    closedir(d);
    return found;
}

class AudioLibrary : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so the name has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/fp_audio_library_testXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // The last argument, 1, replaces a value inherited from the environment, which would
        // otherwise send the files or the sound elsewhere.
        setenv("TMPDIR", dir.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        // rmdir removes only an empty folder, so files left by a failed test go first.
        for (const std::string& f : bas_files(dir)) unlink(f.c_str());
        rmdir(dir.c_str());
    }
    std::string dir;
};

TEST_F(AudioLibrary, LoadsFillsTheTableStartsAndLeavesNothing) {
    load_audio_library();
    EXPECT_TRUE(bas_files(dir).empty()) << "the file goes as soon as the library is loaded";

    // Fetched by name: what the library implements is there, the rest null.
    const AudioEntryPoints& t = audio_entry_points;
    // The entries have different function types; as plain addresses they fit one array and one
    // loop.
    const void* present[] = {reinterpret_cast<const void*>(t.BASS_ErrorGetCode),
                             reinterpret_cast<const void*>(t.BASS_Init),
                             reinterpret_cast<const void*>(t.BASS_Free),
                             reinterpret_cast<const void*>(t.BASS_GetCPU),
                             reinterpret_cast<const void*>(t.BASS_Start),
                             reinterpret_cast<const void*>(t.BASS_MusicLoad),
                             reinterpret_cast<const void*>(t.BASS_MusicPlay),
                             reinterpret_cast<const void*>(t.BASS_ChannelIsActive),
                             reinterpret_cast<const void*>(t.BASS_ChannelGetFlags),
                             reinterpret_cast<const void*>(t.BASS_ChannelGetPosition)};
    const void* absent[] = {reinterpret_cast<const void*>(t.BASS_SlideVolume),
                            reinterpret_cast<const void*>(t.BASS_IsSliding),
                            reinterpret_cast<const void*>(t.BASS_StreamCreateFile),
                            reinterpret_cast<const void*>(t.BASS_StreamPlay),
                            reinterpret_cast<const void*>(t.BASS_ChannelSetAttributes),
                            reinterpret_cast<const void*>(t.BASS_ChannelGetAttributes),
                            reinterpret_cast<const void*>(t.BASS_ChannelGetLevel),
                            reinterpret_cast<const void*>(t.BASS_ChannelSetSync)};
    for (const void* p : present) EXPECT_NE(p, nullptr);
    for (const void* p : absent) EXPECT_EQ(p, nullptr);

    uint32_t music = start_music();
    EXPECT_NE(music, 0u) << "the carried image loads";
    // The entry is called through a signature that takes the handle and returns a 32-bit state.
    auto is_active = reinterpret_cast<uint32_t (*)(uint32_t)>(t.BASS_ChannelIsActive);
    EXPECT_EQ(is_active(music), 1u) << "and plays";
    EXPECT_EQ(t.BASS_ChannelGetPosition(0), 0xFFFFFFFFu);

    // This call goes through the table, so it has to come before the unload that clears it.
    EXPECT_EQ(t.BASS_Free(), 1);
    unload_audio_library();
    EXPECT_EQ(audio_entry_points.BASS_Init, nullptr) << "no pointers into an unloaded library";
    // With nothing loaded, a second unload and a close must both do no harm.
    unload_audio_library();
    close_audio_library();
}

// The way out after a display error: the music stops and the library goes.
TEST_F(AudioLibrary, ClosingAfterAStartedMusicUnloads) {
    load_audio_library();
    start_music();
    // BASS_Free is not called first here: the close starts from a playing music and must still
    // clear the table.
    close_audio_library();
    EXPECT_EQ(audio_entry_points.BASS_Init, nullptr);
    EXPECT_TRUE(bas_files(dir).empty());
    close_audio_library();
}

}  // namespace
