// The audio library's shared object as the program uses it: loaded with
// dlopen, called through the names it exports.
#include <gtest/gtest.h>

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "demo/music_image.h"
#include "platform/audio/audio_api.h"

namespace {

struct Api {
    void* so = nullptr;
    decltype(&BASS_ErrorGetCode) error = nullptr;
    decltype(&BASS_Init) init = nullptr;
    decltype(&BASS_Free) free = nullptr;
    decltype(&BASS_Start) start = nullptr;
    decltype(&BASS_MusicLoad) load = nullptr;
    decltype(&BASS_MusicPlay) play = nullptr;
    decltype(&BASS_ChannelIsActive) active = nullptr;
    decltype(&BASS_ChannelGetFlags) flags = nullptr;
    decltype(&BASS_ChannelGetPosition) position = nullptr;
};

template <typename Fn>
void get(void* so, Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(dlsym(so, name));
    ASSERT_NE(fn, nullptr) << name;
}

class Exports : public testing::Test {
  protected:
    void SetUp() override {
        api.so = dlopen(FP_AUDIO_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(api.so, nullptr) << dlerror();
        get(api.so, api.error, "BASS_ErrorGetCode");
        get(api.so, api.init, "BASS_Init");
        get(api.so, api.free, "BASS_Free");
        get(api.so, api.start, "BASS_Start");
        get(api.so, api.load, "BASS_MusicLoad");
        get(api.so, api.play, "BASS_MusicPlay");
        get(api.so, api.active, "BASS_ChannelIsActive");
        get(api.so, api.flags, "BASS_ChannelGetFlags");
        get(api.so, api.position, "BASS_ChannelGetPosition");
    }
    void TearDown() override {
        if (api.so != nullptr) dlclose(api.so);
    }

    // Waits (at most 5 s) for the heard position to leave the start.
    uint32_t position_after_start(uint32_t music) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        uint32_t p = api.position(music);
        while (p == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            p = api.position(music);
        }
        return p;
    }

    Api api;
};

TEST_F(Exports, ExportsOnlyWhatItImplements) {
    const char* implemented[] = {"BASS_ErrorGetCode",
                                 "BASS_Init",
                                 "BASS_Free",
                                 "BASS_GetCPU",
                                 "BASS_Start",
                                 "BASS_MusicLoad",
                                 "BASS_MusicPlay",
                                 "BASS_ChannelIsActive",
                                 "BASS_ChannelGetFlags",
                                 "BASS_ChannelGetPosition"};
    const char* absent[] = {"BASS_SlideVolume",          "BASS_IsSliding",
                            "BASS_StreamCreateFile",     "BASS_StreamPlay",
                            "BASS_ChannelSetAttributes", "BASS_ChannelGetAttributes",
                            "BASS_ChannelGetLevel",      "BASS_ChannelSetSync"};
    for (const char* name : implemented) EXPECT_NE(dlsym(api.so, name), nullptr) << name;
    for (const char* name : absent) EXPECT_EQ(dlsym(api.so, name), nullptr) << name;
}

TEST_F(Exports, PlaysTheCarriedImageOnTheSilentSink) {
    EXPECT_EQ(api.load(1, music_image, 0, 0, 5), 0u) << "before BASS_Init";
    EXPECT_EQ(api.error(), AUDIO_ERROR_NOT_STARTED);
    ASSERT_EQ(api.init(0, 44100, 0, nullptr), 1);
    EXPECT_EQ(api.init(0, 44100, 0, nullptr), 0);
    EXPECT_EQ(api.error(), AUDIO_ERROR_ALREADY);

    uint32_t music = api.load(1, music_image, 0, 0, AUDIO_MUSIC_RAMP | AUDIO_MUSIC_LOOP);
    ASSERT_NE(music, 0u);
    EXPECT_EQ(api.flags(music), 5u);
    EXPECT_EQ(api.position(music), 0u) << "not playing yet";
    EXPECT_EQ(api.position(0), 0xFFFFFFFFu);
    EXPECT_EQ(api.position(music + 1), 0xFFFFFFFFu);
    EXPECT_EQ(api.error(), AUDIO_ERROR_HANDLE);
    EXPECT_EQ(api.active(music), static_cast<uint32_t>(AUDIO_STOPPED));

    ASSERT_EQ(api.start(), 1);
    ASSERT_EQ(api.play(music), 1);
    EXPECT_EQ(api.play(0), 0);
    EXPECT_EQ(api.active(music), static_cast<uint32_t>(AUDIO_PLAYING));
    EXPECT_NE(position_after_start(music), 0u) << "the sink consumes the music in real time";

    ASSERT_EQ(api.free(), 1);
    EXPECT_EQ(api.free(), 0);
    EXPECT_EQ(api.position(music), 0xFFFFFFFFu) << "freed with the library";
    ASSERT_EQ(api.init(0, 22050, 0, nullptr), 1) << "starts afresh after BASS_Free";
    EXPECT_NE(api.load(1, music_image, 0, 0, 0), 0u);
    EXPECT_EQ(api.free(), 1);
}

// From memory without a length the image is measured by its exported symbol:
// an address the library cannot measure (heap, stack) loads nothing rather
// than reading on past the bytes.
TEST_F(Exports, MeasuresImagesByTheirSymbolAndRefusesWhatItCannot) {
    ASSERT_EQ(api.init(0, 44100, 0, nullptr), 1);
    std::ifstream in(FP_MUSIC_IMAGE_FILE, std::ios::binary);
    std::vector<char> copy((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t size = copy.size();
    ASSERT_GT(size, 0u);
    ASSERT_EQ(std::memcmp(copy.data(), music_image, size), 0) << "the carried image is the file";

    EXPECT_EQ(api.load(1, copy.data(), 0, 0, 0), 0u) << "heap bytes have no symbol";
    EXPECT_EQ(api.error(), AUDIO_ERROR_FORMAT);
    EXPECT_NE(api.load(1, copy.data(), 0, static_cast<uint32_t>(size), 0), 0u) << "with its length it loads";
    const char junk[256] = "not a module";
    EXPECT_EQ(api.load(1, junk, 0, sizeof junk, 0), 0u);
    EXPECT_EQ(api.error(), AUDIO_ERROR_FORMAT);

    // From a file: the whole file, and the same bytes behind an offset.
    std::string dir = testing::TempDir();
    std::string path = dir + "/entry_points_music";
    std::vector<char> padded(100, 'x');
    padded.insert(padded.end(), copy.begin(), copy.end());
    std::ofstream(path, std::ios::binary).write(padded.data(), static_cast<std::streamsize>(padded.size()));
    EXPECT_NE(api.load(0, path.c_str(), 100, 0, 0), 0u);
    EXPECT_NE(api.load(0, path.c_str(), 100, static_cast<uint32_t>(size), 0), 0u);
    EXPECT_EQ(api.load(0, path.c_str(), 0, 0, 0), 0u) << "the padding is not a module";
    EXPECT_EQ(api.load(0, (path + ".missing").c_str(), 0, 0, 0), 0u);
    EXPECT_EQ(api.error(), AUDIO_ERROR_FILE);
    std::remove(path.c_str());
    EXPECT_EQ(api.free(), 1);
}

// Files that are not modules the size of a file: each fails at once with its
// code, and the caller goes on (no exception, no wait, no abort).
TEST_F(Exports, RefusesFilesThatAreNoModuleFile) {
    ASSERT_EQ(api.init(0, 44100, 0, nullptr), 1);
    const std::string dir = testing::TempDir() + "/entry_points_odd_files";
    mkdir(dir.c_str(), 0700);
    const std::string fifo = dir + "/fifo", sparse = dir + "/sparse";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int fd = open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t{1} << 40), 0) << "a sparse 1 TB file";
    close(fd);
    const struct {
        std::string path;
        int error;
    } cases[] = {{dir, AUDIO_ERROR_FILE}, {fifo, AUDIO_ERROR_FILE}, {sparse, AUDIO_ERROR_FORMAT}};
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(api.load(0, c.path.c_str(), 0, 0, 0), 0u) << c.path;
        EXPECT_EQ(api.error(), c.error) << c.path;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.path;
    }
    // A part of the sparse file small enough to read is read, and is no module.
    EXPECT_EQ(api.load(0, sparse.c_str(), 1000, 4096, 0), 0u);
    EXPECT_EQ(api.error(), AUDIO_ERROR_FORMAT);
    std::remove(fifo.c_str());
    std::remove(sparse.c_str());
    rmdir(dir.c_str());
    EXPECT_EQ(api.free(), 1);
}

// A program that unloads the library without BASS_Free (a crash handler, a
// forgotten call) must not leave the mixing thread running in unmapped code.
TEST_F(Exports, UnloadingWhilePlayingStopsTheOutput) {
    ASSERT_EQ(api.init(0, 44100, 0, nullptr), 1);
    uint32_t music = api.load(1, music_image, 0, 0, 5);
    ASSERT_EQ(api.start(), 1);
    ASSERT_EQ(api.play(music), 1);
    ASSERT_NE(position_after_start(music), 0u);
    auto free_all = api.free;
    ASSERT_EQ(dlclose(api.so), 0);
    api.so = nullptr;
    if (void* still = dlopen(FP_AUDIO_LIBRARY_FILE, RTLD_NOW | RTLD_NOLOAD)) {
        free_all();
        dlclose(still);
        GTEST_SKIP() << "dlclose kept the library mapped (as under the sanitizers)";
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the output is closed, its thread gone";
    void* again = dlopen(FP_AUDIO_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(again, nullptr);
    auto init = reinterpret_cast<decltype(&BASS_Init)>(dlsym(again, "BASS_Init"));
    free_all = reinterpret_cast<decltype(&BASS_Free)>(dlsym(again, "BASS_Free"));
    EXPECT_EQ(init(0, 44100, 0, nullptr), 1) << "a fresh start after the unload";
    EXPECT_EQ(free_all(), 1);
    dlclose(again);
}

// The default output on a machine without a sound device (or a driver that
// does not exist at all) falls back to the silent sink, and the position
// still advances. An explicit device that does not exist is refused.
TEST_F(Exports, DefaultOutputFallsBackToTheSilentSink) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(api.init(7, 44100, 0, nullptr), 0);
    EXPECT_EQ(api.error(), AUDIO_ERROR_DEVICE);
    EXPECT_EQ(api.init(-2, 44100, 0, nullptr), 0);
    EXPECT_EQ(api.init(-1, 0, 0, nullptr), 0);
    ASSERT_EQ(api.init(-1, 44100, 0, nullptr), 1);
    uint32_t music = api.load(1, music_image, 0, 0, 5);
    ASSERT_NE(music, 0u);
    ASSERT_EQ(api.start(), 1);
    ASSERT_EQ(api.play(music), 1);
    EXPECT_NE(position_after_start(music), 0u);
    EXPECT_EQ(api.free(), 1);
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
