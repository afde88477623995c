// fp-placeholder-music FILE: writes the stand-in music module to FILE.
#include <cstdio>

#include "music/placeholder_music.h"
#include "tools/module/bytes.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fp-placeholder-music FILE\n");
        return 2;
    }
    // Ten orders of 16 rows: every order byte the picture reacts to, about 1 s each.
    std::vector<uint8_t> bytes = placeholder_music_image(10, 16);
    if (bytes.empty() || !tracker::write_whole_file(argv[1], bytes)) {
        std::fprintf(stderr, "fp-placeholder-music: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
