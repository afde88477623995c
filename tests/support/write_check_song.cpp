// write_check_song KIND OUT: writes one of the check songs
// (tests/support/check_songs.h) for the shell tests. Exit 0 when written.
#include <cstdio>

#include "platform/os/whole_file.h"
#include "tests/support/check_songs.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_check_song KIND OUT\n");
        return 2;
    }
    const std::vector<uint8_t> bytes = check_song(argv[1]);
    std::string error;
    if (bytes.empty() || !write_file_atomically(argv[2], bytes, &error)) {
        std::fprintf(stderr, "write_check_song: cannot write %s \"%s\" %s\n", argv[1], argv[2],
                     error.c_str());
        return 1;
    }
    return 0;
}
