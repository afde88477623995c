// fixedpoint-tools song-check as a program, on a table of songs the test
// writes: the warnings each one must give (and no other), and the refusal of
// a file that is not a module.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/os/whole_file.h"
#include "tests/support/check_songs.h"
#include "tests/support/temp_folder.h"

namespace {

// Runs the tool through the shell as a user would and judges it only by its exit code and printed
// text. The tests write their modules into a temporary folder, pass the path to song_check and
// search the returned text, in which the tool's two output streams are joined. The table test also
// counts the warnings, so a surplus one fails just as a missing one does.
struct Result {
    int code;
    std::string out;
};

Result song_check(const std::string& path) {
    // The quotes keep a path with spaces one argument, and 2>&1 catches a refusal whichever stream
    // the tool prints it on.
    const std::string command = std::string(FIXEDPOINT_TOOLS) + " song-check '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    // A report longer than 512 bytes arrives in pieces. Appending just the n bytes read keeps
    // leftovers of the previous piece out of the text.
    std::array<char, 512> chunk{};
    while (size_t n = fread(chunk.data(), 1, chunk.size(), pipe)) out.append(chunk.data(), n);
    // pclose waits for the tool to end and returns a wait status, not the exit code, so
    // WEXITSTATUS has to unpack it.
    const int status = pclose(pipe);
    return {WEXITSTATUS(status), out};
}

int warnings(const std::string& out) {
    int count = 0;
    for (size_t at = out.find("warning: "); at != std::string::npos; at = out.find("warning: ", at + 1))
        ++count;
    return count;
}

struct Case {
    const char* kind;
    const char* warning;  // the one warning it gives; nullptr for none
    const char* also;     // another line the report holds
};

const Case cases[] = {
    {"good", nullptr, "latch: the music leaves order 0 at 0:00.960 (tick 67)"},
    {"order-zero", "warning: the song never leaves order 0: the scroller and the title never start",
     "latch: never"},
    {"twelve-orders", "warning: orders 9 and above (9, 10, 11) get the default light and move no camera",
     "   11      11   16 0:10.560   default light"},
    {"loops-to-zero", "warning: the song loops back to order 0: the latch is not reset",
     "loop: after the pass the song goes on at order 0 row 0"},
    {"long", "warning: one pass lasts 10:", "one pass: 10:"},
};

TEST(SongCheck, WarnsAsEachSongDeserves) {
    const std::filesystem::path folder = make_temp_folder("song_check");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string path = (folder / (std::string(c.kind) + ".it")).string();
        ASSERT_TRUE(write_file_atomically(path, check_song(c.kind), nullptr));
        const Result run = song_check(path);
        // Warnings do not change the exit code: songs that warn must still give 0.
        EXPECT_EQ(run.code, 0) << run.out;
        EXPECT_EQ(warnings(run.out), c.warning ? 1 : 0) << run.out;
        // A null pointer must not reach find, so the good song skips this search.
        if (c.warning) {
            EXPECT_NE(run.out.find(c.warning), std::string::npos) << run.out;
        }
        EXPECT_NE(run.out.find(c.also), std::string::npos) << run.out;
    }
    std::filesystem::remove_all(folder);
}

TEST(SongCheck, GoodSongShowsOrdersLightAndLoop) {
    const std::filesystem::path folder = make_temp_folder("song_check");
    const std::string path = (folder / "good.it").string();
    ASSERT_TRUE(write_file_atomically(path, check_song("good"), nullptr));
    const Result run = song_check(path);
    // 16 rows of 60 ms an order; order 1's own light; on at order 1 after the pass.
    EXPECT_NE(run.out.find("one pass: 0:03.840"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("    1       1   16 0:00.960   light 100,150,80"), std::string::npos) << run.out;
    // The pass of 3.84 s is four orders of 0.96 s, or 64 rows: 50.0% is two orders and 37.5% is 24
    // rows.
    EXPECT_NE(run.out.find("set 50.0% of the pass; moves the camera 37.5% of it"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("loop: after the pass the song goes on at order 1 row 0"), std::string::npos)
        << run.out;
    std::filesystem::remove_all(folder);
}

TEST(SongCheck, RefusesWhatIsNotAModule) {
    const std::filesystem::path folder = make_temp_folder("song_check");
    // The name ends in .it, so only the content can give the file away.
    const std::string text = (folder / "notes.it").string();
    ASSERT_TRUE(write_file_atomically(
        text, std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'n', 'g'}, nullptr));
    Result run = song_check(text);
    EXPECT_EQ(run.code, 1);
    // rfind from position 0 can match only at the very start, so nothing may be printed ahead of
    // the refusal.
    EXPECT_EQ(run.out.rfind("fixedpoint-tools song-check: cannot read \"" + text + "\": ", 0), 0u) << run.out;
    run = song_check((folder / "missing.it").string());
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("cannot be opened"), std::string::npos) << run.out;
    std::filesystem::remove_all(folder);
}

}  // namespace
