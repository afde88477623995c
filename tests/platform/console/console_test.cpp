// The console headless (SDL's dummy driver): open, format, size, surface,
// copy and update down to the presented pixels, the key test, the options,
// and the refusal to run on SDL's invisible fallback.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/console/ptc.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FP_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(FP_TEST_ASAN)
#include <sanitizer/lsan_interface.h>
// SDL probing for X and Wayland (and the offscreen driver's EGL) loads client
// libraries that keep allocations they never free and are then unloaded
// again: not ours to fix.
struct IgnoreLeaks {
    IgnoreLeaks() { __lsan_disable(); }
    ~IgnoreLeaks() { __lsan_enable(); }
};
#else
struct IgnoreLeaks {
    IgnoreLeaks() {}
    ~IgnoreLeaks() {}
};
#endif

namespace {

namespace fs = std::filesystem;

const ptc::Format program_format(32, 0xff0000, 0xff00, 0xff, 0);

// The one window the console made (SDL numbers windows from 1).
SDL_Window* the_window() {
    for (uint32_t id = 1; id < 64; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

class Headless : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        unsetenv("SDL_VIDEO_DUMMY_SAVE_FRAMES");
    }
};

TEST_F(Headless, OpensWindowedAtTheProgramsSize) {
    ptc::Console console;
    console.option("DirectX");
    console.option("windowed output");
    console.open("You can resize this window!", 320, 200, program_format, 0);
    EXPECT_EQ(console.width(), 320);
    EXPECT_EQ(console.height(), 200);
    EXPECT_EQ(console.format().bits(), 32);
    EXPECT_EQ(console.format().r(), 0xff0000u);
    EXPECT_EQ(console.format().g(), 0xff00u);
    EXPECT_EQ(console.format().b(), 0xffu);

    SDL_Window* w = the_window();
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(w), "You can resize this window!");
    const uint32_t flags = SDL_GetWindowFlags(w);
    EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
    EXPECT_FALSE(flags & SDL_WINDOW_FULLSCREEN);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    EXPECT_EQ(ww * 3, wh * 4) << ww << "x" << wh;  // a multiple of 320 x 240
    EXPECT_EQ(ww % 320, 0);
    console.close();
    EXPECT_EQ(the_window(), nullptr);
}

TEST_F(Headless, DefaultOutputIsFullScreenAndOtherOptionsAreIgnored) {
    ptc::Console console;
    console.option("windowed output");
    console.option("something else");
    console.option("default output");  // the last of the two wins
    console.open("t", 320, 200, program_format, 0);
    SDL_Window* w = the_window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

TEST_F(Headless, SurfaceWorksWithoutAConsole) {
    ptc::Surface surface(320, 200, program_format);
    EXPECT_EQ(surface.width(), 320);
    EXPECT_EQ(surface.height(), 200);
    EXPECT_EQ(surface.pitch(), 1280);
    uint32_t* p = surface.lock();
    ASSERT_NE(p, nullptr);
    p[0] = 0x123456;
    p[320 * 200 - 1] = 0xabcdef;
    EXPECT_THROW(surface.lock(), ptc::DynamicError);
    surface.unlock();
    EXPECT_THROW(surface.unlock(), ptc::DynamicError);
    uint32_t* again = surface.lock();
    EXPECT_EQ(again[0], 0x123456u);  // unlock keeps the pixels
    surface.unlock();
    surface.clear();
    EXPECT_EQ(surface.lock()[320 * 200 - 1], 0u);
    surface.unlock();
}

TEST_F(Headless, CopyNeedsAnOpenConsoleOfTheSameSize) {
    ptc::Console console;
    ptc::Surface surface(320, 200, program_format);
    EXPECT_THROW(surface.copy(console), ptc::DynamicError);
    EXPECT_THROW(console.update(), ptc::DynamicError);
    console.option("windowed output");
    console.open("t", 320, 200, program_format, 0);
    ptc::Surface other(160, 100, program_format);
    EXPECT_THROW(other.copy(console), ptc::DynamicError);
    surface.lock();
    EXPECT_THROW(surface.copy(console), ptc::DynamicError);  // still locked
}

// Reads the presented frame back from the BMP the dummy driver saves.
class Presented : public Headless {
  protected:
    void SetUp() override {
        Headless::SetUp();
        setenv("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1", 1);
        old_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("fp-console-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    // The newest saved frame as 32-bit pixels.
    SDL_Surface* last_frame() {
        fs::path newest;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().extension() == ".bmp" && (newest.empty() || e.path() > newest)) newest = e.path();
        if (newest.empty()) return nullptr;
        SDL_Surface* bmp = SDL_LoadBMP(newest.c_str());
        if (!bmp) return nullptr;
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(bmp, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(bmp);
        return rgb;
    }
    static uint32_t at(SDL_Surface* s, int x, int y) {
        return static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xffffff;
    }
    fs::path old_, dir_;
};

TEST_F(Presented, FrameIsScaledToFourToThreeAndLetterboxedAfterAResize) {
    ptc::Console console;
    console.option("windowed output");
    console.open("t", 320, 200, program_format, 0);
    SDL_Window* w = the_window();
    ASSERT_NE(w, nullptr);
    SDL_SetWindowSize(w, 640, 480);

    // Each frame pixel a colour of its own, so a misplaced one shows.
    ptc::Surface surface(320, 200, program_format);
    uint32_t* p = surface.lock();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) p[y * 320 + x] = static_cast<uint32_t>(x << 8 | y) | 0x800000;
    surface.unlock();
    surface.copy(console);
    console.update();

    SDL_Surface* shot = last_frame();
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->w, 640);
    ASSERT_EQ(shot->h, 480);
    // 2 window pixels a column, 2.4 a row: rows are 1.2 times as tall.
    for (int y : {0, 1, 99, 199})
        for (int x : {0, 1, 160, 319}) {
            const int wx = 2 * x + 1, wy = (y * 24 + 12) / 10;
            EXPECT_EQ(at(shot, wx, wy), p[y * 320 + x]) << "frame pixel " << x << "," << y;
        }
    SDL_FreeSurface(shot);

    SDL_SetWindowSize(w, 800, 480);
    surface.copy(console);
    console.update();
    shot = last_frame();
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->w, 800);
    for (int y : {0, 240, 479}) {
        EXPECT_EQ(at(shot, 0, y), 0u);
        EXPECT_EQ(at(shot, 79, y), 0u);
        EXPECT_EQ(at(shot, 720, y), 0u);
        EXPECT_EQ(at(shot, 799, y), 0u);
    }
    EXPECT_EQ(at(shot, 81, 1), p[0]);
    EXPECT_EQ(at(shot, 718, 478), p[199 * 320 + 319]);
    SDL_FreeSurface(shot);
}

// The dummy driver's presents return at once and its refresh rate is
// unknown, so updates come 1/70 s apart, whatever else the loop does.
TEST_F(Headless, UpdatesArePacedAt70ASecondWhereThePresentDoesNotWait) {
    ptc::Console console;
    console.option("windowed output");
    console.open("t", 320, 200, program_format, 0);
    ptc::Surface surface(320, 200, program_format);
    surface.copy(console);
    console.update();
    console.update();  // the first two measure the display
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 14; ++i) {
        surface.copy(console);
        console.update();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 13.5 / 70) << "14 updates in " << seconds << " s";
}

TEST_F(Headless, KeyTestSeesPressesAndQuitWithoutReadingThem) {
    ptc::Console console;
    console.option("windowed output");
    console.open("t", 320, 200, program_format, 0);
    EXPECT_FALSE(console.key());

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    SDL_PushEvent(&motion);
    SDL_Event up{};
    up.type = SDL_KEYUP;
    SDL_PushEvent(&up);
    EXPECT_FALSE(console.key());  // neither counts as a key press

    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&down);
    EXPECT_TRUE(console.key());
    EXPECT_TRUE(console.key());  // still waiting: not read
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_FALSE(console.key());

    SDL_Event quit{};
    quit.type = SDL_QUIT;  // what closing the window gives
    SDL_PushEvent(&quit);
    EXPECT_TRUE(console.key());
}

TEST_F(Headless, SignalsCountAsAKeyPressFromTheConsolesCreation) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        ptc::Console console;  // not open yet: start-up may still be loading
        EXPECT_FALSE(console.key());
        std::raise(sig);
        EXPECT_TRUE(console.key()) << "signal " << sig;
    }
}

TEST(NoDisplay, InvisibleFallbackIsRefusedButAskedForHeadlessIsHonoured) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    // Without WAYLAND_DISPLAY a Wayland client still tries "wayland-0" in the
    // runtime folder: point that at an empty folder, so a desktop session
    // running the tests is not found either.
    const fs::path runtime = fs::temp_directory_path() / ("fp-no-display-" + std::to_string(getpid()));
    fs::create_directories(runtime);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    IgnoreLeaks ignore;
    {
        ptc::Console console;
        console.option("windowed output");
        try {
            console.open("t", 320, 200, program_format, 0);
            ADD_FAILURE() << "opened without a display on " << SDL_GetCurrentVideoDriver();
        } catch (const ptc::DynamicError& e) {
            EXPECT_NE(e.error().message().find("no display"), std::string::npos) << e.error().message();
        }
        EXPECT_EQ(the_window(), nullptr);
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ptc::Console console;
    console.option("windowed output");
    EXPECT_NO_THROW(console.open("t", 320, 200, program_format, 0));
    fs::remove_all(runtime);
}

}  // namespace
