// Writes the module fuzzer's seed files into a folder: the IT, XM, MOD and
// S3M test songs and a few random IT and XM songs, as the writers write them.
#include <cstdio>
#include <string>

#include "tests/support/test_songs.h"
#include "tracker/it_file.h"
#include "tracker/mod_file.h"
#include "tracker/s3m_file.h"
#include "tracker/xm_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: module_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    int failures = 0;
    // The module's own format picks both the writer and the extension, with S3M as the
    // fallthrough, so songs of different formats may share a name. A writer answers with an empty
    // string on success; any other text is printed and counted, and the remaining songs are still
    // written.
    auto put = [&](const std::string& name, const tracker::Module& m) {
        const std::string path = folder + "/" + name;
        const std::string problem =
            m.format == tracker::Format::it    ? tracker::write_it_file(m, path + ".it")
            : m.format == tracker::Format::xm  ? tracker::write_xm_file(m, path + ".xm")
            : m.format == tracker::Format::mod ? tracker::write_mod_file(m, path + ".mod")
                                               : tracker::write_s3m_file(m, path + ".s3m");
        if (!problem.empty()) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), problem.c_str());
            ++failures;
        }
    };
    for (const TestSong& s : it_test_songs()) put(s.name, s.module);
    for (const TestSong& s : xm_test_songs()) put(s.name, s.module);
    for (const TestSong& s : mod_test_songs()) put(s.name, s.module);
    for (const TestSong& s : s3m_test_songs()) put(s.name, s.module);
    // Three seeds in two formats make six files, random_it_1.it to random_xm_3.xm.
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        put("random_it_" + std::to_string(seed), random_song(tracker::Format::it, seed));
        put("random_xm_" + std::to_string(seed), random_song(tracker::Format::xm, seed));
    }
    // One failed song is enough for exit code 1, though the files already written stay in the
    // folder; 2 is kept for a wrong argument count.
    return failures == 0 ? 0 : 1;
}
