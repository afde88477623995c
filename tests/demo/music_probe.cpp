// music_probe MS [normal|close]: the program's music start-up and shutdown
// without the picture. Loads the carried audio library, plays the music for
// MS milliseconds printing each position change ("position ORDER ROW"), then
// shuts down: "normal" as the frame loop's end does, "close" as the display
// error path does.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "demo/audio_library.h"

int main(int argc, char** argv) {
    int ms = argc > 1 ? std::atoi(argv[1]) : 0;
    bool close_path = argc > 2 && std::strcmp(argv[2], "close") == 0;
    load_audio_library();
    uint32_t music = start_music();
    std::printf("handle %u\n", music);
    auto start = std::chrono::steady_clock::now();
    uint32_t last = 0xFFFFFFFE;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(ms)) {
        uint32_t p = audio_entry_points.BASS_ChannelGetPosition(music);
        if (p != last) std::printf("position %u %u\n", p & 0xFFFF, p >> 16);
        last = p;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (close_path) {
        close_audio_library();
        return 1;
    }
    audio_entry_points.BASS_Free();
    unload_audio_library();
    return 0;
}
