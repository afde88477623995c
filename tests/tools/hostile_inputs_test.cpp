// Every tool that reads a file a user names, given what is not a file to
// read: a FIFO no one writes, /dev/zero, a 3 GiB sparse file. Each is refused
// within a second with one line and exit 1, under a memory limit too, and
// nothing is written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/os/sanitizer.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class HostileInputsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = make_temp_folder("hostile_inputs_test");
        ASSERT_FALSE(folder.empty());
        ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
        std::ofstream(folder / "sparse").close();
        fs::resize_file(folder / "sparse", uint64_t{3} << 30);
        fs::create_symlink("/dev/zero", folder / "zero");
        fs::create_directory(folder / "out");
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs the tool in the folder under a 2 GB address-space limit (as the
    // report that found the aborts did); the exit code, its standard error in
    // `errors`, the wall time in `seconds`.
    int run(const std::string& args) {
        const std::string limit = address_sanitizer ? "" : "ulimit -v 2000000 && ";
        const std::string command = "cd '" + folder.string() + "' && " + limit + "timeout 20 '" +
                                    FIXEDPOINT_TOOLS "' " + args + " >/dev/null 2>errors.txt";
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::ifstream in(folder / "errors.txt");
        errors.assign(std::istreambuf_iterator<char>(in), {});
        fs::remove(folder / "errors.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path folder;
    std::string errors;
    double seconds = 0.0;
};

TEST_F(HostileInputsTest, EveryReadingToolRefusesAtOnce) {
    const char* commands[] = {
        "raw IN out/o.raw --layer title",
        "png IN out/o.png --width 256",
        "scene IN.obj out/o.3dr",
        "mo3 IN out/o.mo3",
        "song-times IN",
        "measure-frames --song IN",
        "capture --data data --seconds 0.1 out/frames/",
    };
    const struct {
        const char* name;
        const char* says;
    } inputs[] = {{"fifo", "is a FIFO, not a regular file"},
                  {"zero", "is a device, not a regular file"},
                  {"sparse", "is larger than"}};
    for (const auto& input : inputs) {
        // capture reads its song from its data folder; scene goes by the ending.
        fs::remove_all(folder / "data");
        fs::create_directory(folder / "data");
        for (const char* name : {"titolo.raw", "scroll.raw", "creds.raw", "banana.3dr"})
            fs::copy_file(fs::path(FP_DATA_DIR) / name, folder / "data" / name);
        fs::create_symlink(folder / input.name, folder / "data" / "music.mo3");
        fs::remove(folder / "IN.obj");
        fs::create_symlink(folder / input.name, folder / "IN.obj");
        for (std::string command : commands) {
            const size_t at = command.find("IN");
            if (at != std::string::npos && command.compare(at, 6, "IN.obj") != 0)
                command.replace(at, 2, input.name);
            SCOPED_TRACE(command);
            EXPECT_EQ(run(command), 1) << errors;
            EXPECT_LT(seconds, 1.0);
            EXPECT_NE(errors.find(input.says), std::string::npos) << errors;
            EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one line: " << errors;
            EXPECT_TRUE(fs::is_empty(folder / "out")) << "nothing written";
        }
    }
}

// A file under the bound that still needs more memory than the process may
// take: one line, exit 1, not an abort.
TEST_F(HostileInputsTest, OutOfMemoryIsOneLine) {
    if (address_sanitizer) GTEST_SKIP() << "no address-space limit under the sanitizer";
    std::ofstream(folder / "tall.raw").close();
    fs::resize_file(folder / "tall.raw", uint64_t{200} << 20);
    EXPECT_EQ(run("png tall.raw out/o.png --width 1"), 1) << errors;
    EXPECT_NE(errors.find("fixedpoint-tools png: "), std::string::npos) << errors;
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one line: " << errors;
    EXPECT_TRUE(fs::is_empty(folder / "out"));
}

}  // namespace
