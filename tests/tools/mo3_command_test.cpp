// fixedpoint-tools mo3 on a module that quotes terminal escapes: libopenmpt's
// warning about it reaches standard error with the escapes spelled out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/test_songs.h"
#include "tracker/it_file.h"
#include "tracker/mo3/mo3_verify.h"

namespace {

namespace fs = std::filesystem;

// An IT whose first sample claims to lie in an external file (convert byte
// 0x80) named, where its PCM stood, by a length byte and `name`: libopenmpt
// quotes that name in a warning.
std::vector<uint8_t> it_naming_external_sample(const std::string& name) {
    std::vector<uint8_t> it;
    EXPECT_EQ(tracker::write_it(it_test_songs()[0].module, it), "");
    const std::string magic = "IMPS";
    const auto header = std::search(it.begin(), it.end(), magic.begin(), magic.end()) - it.begin();
    EXPECT_LT(static_cast<size_t>(header) + 0x50, it.size());
    it[header + 0x2e] = 0x80;
    const size_t data = it[header + 0x48] | it[header + 0x49] << 8 | it[header + 0x4a] << 16 |
                        static_cast<size_t>(it[header + 0x4b]) << 24;
    EXPECT_LT(data + 1 + name.size(), it.size());
    it[data] = static_cast<uint8_t>(name.size());
    std::copy(name.begin(), name.end(), it.begin() + static_cast<std::ptrdiff_t>(data) + 1);
    return it;
}

TEST(Mo3Command, ModuleTextReachesTheTerminalWithoutItsEscapes) {
    const fs::path folder = fs::path(testing::TempDir()) / "mo3_command_test";
    fs::create_directories(folder);
    const std::vector<uint8_t> it = it_naming_external_sample("\x1b[2J\x1b]0;owned\x07");
    std::ofstream(folder / "in.it", std::ios::binary)
        .write(reinterpret_cast<const char*>(it.data()), static_cast<std::streamsize>(it.size()));
    const std::string command = "'" FIXEDPOINT_TOOLS "' mo3 '" + (folder / "in.it").string() + "' '" +
                                (folder / "out.mo3").string() + "' 2>'" + (folder / "stderr").string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    std::ifstream in(folder / "stderr", std::ios::binary);
    const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove_all(folder);
    EXPECT_NE(err.find("external sample"), std::string::npos) << "the warning is shown: " << err;
    EXPECT_NE(err.find("\\x1b[2J\\x1b]0;owned\\x07"), std::string::npos) << err;
    EXPECT_EQ(err.find('\x1b'), std::string::npos) << "an escape byte reached the terminal";
}

TEST(Mo3Command, EscapesControlCharactersOnly) {
    const struct {
        std::string text, escaped;
    } cases[] = {
        {"plain line\n", "plain line\n"},
        {"\x1b[31m\r\t", "\\x1b[31m\\x0d\\x09"},
        {"bell\x07 del\x7f", "bell\\x07 del\\x7f"},
        {"C1 \xc2\x9b"
         "2J",
         "C1 \\xc2\\x9b2J"},                               // CSI in its UTF-8 form
        {"caf\xc3\xa9 \xc2\xa0", "caf\xc3\xa9 \xc2\xa0"},  // other UTF-8 as it is
    };
    for (const auto& c : cases) EXPECT_EQ(mo3::escape_control_characters(c.text), c.escaped) << c.text;
}

}  // namespace
