// The one reader and writer of whole files: what each refuses, and that a
// write leaves either the whole new file or nothing, and never touches a
// neighbour such as OUT.part.
#include "platform/os/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string text_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(WholeFile, ReadRefusesWhatIsNotASmallRegularFile) {
    const fs::path folder = make_temp_folder("whole_file_test");
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    std::ofstream(folder / "five") << "12345";
    const struct {
        std::string path;
        uint64_t bound;
        const char* says;
    } cases[] = {
        {(folder / "fifo").string(), 100, "is a FIFO, not a regular file"},
        {"/dev/zero", 100, "is a device, not a regular file"},
        {folder.string(), 100, "is a folder, not a regular file"},
        {(folder / "missing").string(), 100, "cannot be opened: No such file or directory"},
        {(folder / "five").string(), 4, "is larger than 4 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<uint8_t> bytes{1};
        std::string error;
        EXPECT_FALSE(read_file(c.path, c.bound, bytes, &error));
        EXPECT_EQ(error, c.says);
        EXPECT_TRUE(bytes.empty());
    }
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(read_file((folder / "five").string(), 5, bytes, nullptr));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "12345");
    fs::remove_all(folder);
}

TEST(WholeFile, WriteReplacesWholeOrLeavesNothing) {
    const fs::path folder = make_temp_folder("whole_file_test");
    const fs::path out = folder / "out.raw";
    std::ofstream(folder / "out.raw.part") << "someone's own file";
    std::ofstream(out) << "old";
    std::string error;
    ASSERT_TRUE(write_file_atomically(out.string(), "new bytes", 9, &error)) << error;
    EXPECT_EQ(text_of(out), "new bytes");
    EXPECT_EQ(text_of(folder / "out.raw.part"), "someone's own file");

    // Over a folder, and into a folder that does not exist: refused, and
    // nothing new in the folder.
    fs::create_directory(folder / "taken");
    EXPECT_FALSE(write_file_atomically((folder / "taken").string(), "x", 1, &error));
    EXPECT_NE(error.find("cannot be written: "), std::string::npos) << error;
    EXPECT_FALSE(write_file_atomically((folder / "no" / "such.raw").string(), "x", 1, &error));
    EXPECT_EQ(error, "cannot be written: No such file or directory");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++entries;
    EXPECT_EQ(entries, 3u);  // out.raw, out.raw.part, taken
    fs::remove_all(folder);
}

}  // namespace
