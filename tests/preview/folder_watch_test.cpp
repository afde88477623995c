// The folder watch on real files with the clock given by the test: a change
// is handed out once, only after it has held still for the settling time; a
// file written in pieces is handed out once, after its last piece; a deleted
// file is handed out too. Both the inotify and the polling forms.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "preview/folder_watch.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int64_t ms = 1'000'000;

void append(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

class FolderWatchTest : public testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        folder = make_temp_folder("folder_watch");
        append(folder / "creds.raw", "old");
        open_folder_watch(watch, folder.string(), {"creds.raw", "music.xm"}, GetParam(), 0);
    }
    void TearDown() override {
        close_folder_watch(watch);
        std::filesystem::remove_all(folder);
    }
    // The names handed out by polls every 10 ms over [from, to).
    std::vector<std::string> poll_over(int64_t from, int64_t to) {
        std::vector<std::string> all;
        for (int64_t t = from; t < to; t += 10 * ms)
            for (const std::string& name : poll_folder_watch(watch, t)) all.push_back(name);
        return all;
    }
    std::filesystem::path folder;
    FolderWatch watch;
};

TEST_P(FolderWatchTest, AChangeIsHandedOutOnceAfterItSettles) {
    EXPECT_TRUE(poll_over(0, 300 * ms).empty());
    append(folder / "creds.raw", "new");
    // Seen at the next poll (inotify: at once; polling: within 250 ms), then
    // handed out 200 ms later, once.
    const std::vector<std::string> early = poll_over(300 * ms, 490 * ms);
    EXPECT_TRUE(early.empty());
    EXPECT_EQ(poll_over(490 * ms, 1500 * ms), std::vector<std::string>{"creds.raw"});
}

TEST_P(FolderWatchTest, AFileWrittenInPiecesIsHandedOutOnceWhole) {
    std::vector<std::string> seen;
    int64_t t = 300 * ms;
    for (int piece = 0; piece < 8; ++piece, t += 100 * ms) {
        append(folder / "creds.raw", "piece");
        for (const std::string& name : poll_over(t, t + 100 * ms)) seen.push_back(name);
    }
    EXPECT_TRUE(seen.empty()) << "handed out before the last piece";
    EXPECT_EQ(poll_over(t, t + 1000 * ms), std::vector<std::string>{"creds.raw"});
}

TEST_P(FolderWatchTest, NewAndDeletedFilesAreHandedOut) {
    append(folder / "music.xm", "song");
    std::filesystem::remove(folder / "creds.raw");
    std::vector<std::string> seen = poll_over(300 * ms, 1500 * ms);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"creds.raw", "music.xm"}));
}

INSTANTIATE_TEST_SUITE_P(InotifyAndPolling, FolderWatchTest, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "inotify" : "polling"; });

}  // namespace
