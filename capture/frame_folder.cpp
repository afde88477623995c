// A batch of frames to PNG files on as many threads.
#include "capture/frame_folder.h"

#include <cstdio>
#include <thread>

#include "assets/frame_file.h"

namespace {

// "frame00042.png"; more digits past 99,999.
std::string frame_file_name(uint64_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame%05llu.png", static_cast<unsigned long long>(frame));
    return name;
}

}  // namespace

bool write_png_batch(const std::string& folder, uint64_t first,
                     const std::vector<std::vector<uint32_t>>& frames, size_t count, int width, int height,
                     std::string* error) {
    std::vector<std::string> paths(count), errors(count);
    // Chars rather than bools: vector<bool> packs its elements into shared bits, so threads
    // setting neighbouring flags would race.
    std::vector<char> written(count, 0);
    std::vector<std::thread> threads;
    threads.reserve(count);
    for (size_t j = 0; j < count; ++j) {
        paths[j] = folder + "/" + frame_file_name(first + j);
        // j is copied because the loop moves on while the thread runs; the vectors are taken by
        // reference, which holds because the joins below come before they are read or destroyed.
        threads.emplace_back([&, j] {
            written[j] = write_frame_file(paths[j], frames[j].data(), width, height, &errors[j]) ? 1 : 0;
        });
    }
    for (std::thread& t : threads) t.join();
    // The lowest-numbered failure is reported; files of other frames may already be written.
    for (size_t j = 0; j < count; ++j) {
        if (written[j] == 0) {
            *error = "\"" + paths[j] + "\" " + errors[j];
            return false;
        }
    }
    return true;
}
