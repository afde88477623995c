// The temporary directory and private temporary files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/os/files.h"

namespace {

TEST(TempDirectory, FromTmpdirElseTmp) {
    // An empty TMPDIR counts as unset. Trailing slashes go, however many, but a lone "/" stays, as
    // stripping it would leave no path.
    struct Case {
        const char* tmpdir;  // null: unset
        const char* expected;
    } cases[] = {{nullptr, "/tmp"}, {"", "/tmp"}, {"/var/x", "/var/x"}, {"/var/x//", "/var/x"}, {"/", "/"}};
    for (const Case& c : cases) {
        if (c.tmpdir) {
            setenv("TMPDIR", c.tmpdir, 1);
        } else {
            unsetenv("TMPDIR");
        }
        EXPECT_EQ(temp_directory(), c.expected) << (c.tmpdir ? c.tmpdir : "unset");
    }
    // The environment belongs to the whole process, so the last case's "/" must not stay behind
    // for later tests.
    unsetenv("TMPDIR");
}

class TempFile : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array, copied
        // into dir only afterwards.
        char pattern[] = "/tmp/fp_files_testXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    // rmdir removes only an empty folder, so each test has to delete its own files first.
    void TearDown() override { rmdir(dir.c_str()); }
    std::string dir;
};

TEST_F(TempFile, NewPrivateUniqueFileWithThePrefix) {
    std::string a, b;
    int fa = create_temp_file(dir, "bas", &a);
    int fb = create_temp_file(dir + "/", "bas", &b);
    ASSERT_GE(fa, 0);
    ASSERT_GE(fb, 0);
    EXPECT_NE(a, b);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(a.rfind(dir + "/bas", 0), 0u) << a;
    EXPECT_EQ(b.rfind(dir + "/bas", 0), 0u) << b << " (one slash between)";
    struct stat st {};
    ASSERT_EQ(stat(a.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);

    const char text[] = "library bytes";
    // The size leaves out the literal's closing zero, so 13 bytes are written.
    EXPECT_TRUE(write_file(fa, text, sizeof text - 1));
    EXPECT_TRUE(close_file(fa));
    EXPECT_TRUE(close_file(fb));
    std::ifstream in(a, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "library bytes");
    EXPECT_TRUE(delete_file(a));
    EXPECT_TRUE(delete_file(b));
    EXPECT_FALSE(delete_file(a)) << "already gone";
}

TEST_F(TempFile, FailuresAreResults) {
    // Starts non-empty, so the check below proves that a failure clears the path.
    std::string path = "stale";
    EXPECT_EQ(create_temp_file(dir + "/missing", "bas", &path), -1);
    EXPECT_EQ(path, "");
    // The descriptor itself is valid, so the failure has to come from the write.
    int fd = open((dir + "/ro").c_str(), O_CREAT | O_RDONLY, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(write_file(fd, "x", 1)) << "a descriptor not open for writing";
    close(fd);
    unlink((dir + "/ro").c_str());
    // Writes to this Linux device fail for lack of space; where it cannot be opened, the check is
    // skipped.
    int full = open("/dev/full", O_WRONLY);
    if (full >= 0) {
        EXPECT_FALSE(write_file(full, "x", 1)) << "a full device";
        close(full);
    }
}

}  // namespace
