// music_disk_check RAW RUN_SECONDS [MODULE]: checks what the audio library wrote
// through SDL's disk driver during a run of the demo that lasted RUN_SECONDS:
// 16-bit stereo frames at 44.1 kHz whose music is, sample for sample, the
// carried image (or the module file MODULE, a data folder's own song) as
// the mixer renders it, not silent, and as long as the run
// (less the start-up before the music). Prints one line; exit 0 when sound.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "demo/music_image.h"
#include "platform/audio/image_size.h"
#include "platform/audio/mixer.h"

namespace {

constexpr int rate = 44100;

std::vector<int16_t> reference(size_t frames, const std::vector<char>& module) {
    audio::Mixer mixer;
    mixer.rate = rate;
    uint32_t h = module.empty() ? audio::mixer_load(mixer, music_image, measure_image(music_image), 5)
                                : audio::mixer_load(mixer, module.data(), module.size(), 5);
    audio::mixer_play(mixer, h);
    std::vector<int16_t> out(frames * 2);
    // The output's own chunk size, so that the slicing is the same.
    std::vector<int16_t> chunk(512 * 2);
    for (size_t done = 0; done < frames; done += 512) {
        audio::mixer_render(mixer, chunk.data(), 512, 0);
        for (size_t i = 0; i < 1024 && done * 2 + i < out.size(); ++i) out[done * 2 + i] = chunk[i];
    }
    audio::mixer_free(mixer);
    return out;
}

size_t first_sound(const std::vector<int16_t>& s) {
    size_t f = 0;
    while (f * 2 + 1 < s.size() && s[f * 2] == 0 && s[f * 2 + 1] == 0) ++f;
    return f;
}

int fail(const char* what, double value) {
    std::printf("FAIL: %s (%.3f)\n", what, value);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: music_disk_check RAW RUN_SECONDS [MODULE]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    double run = std::atof(argv[2]);
    if (bytes.size() % 4 != 0)
        return fail("not whole 16-bit stereo frames", static_cast<double>(bytes.size()));
    std::vector<int16_t> heard(bytes.size() / 2);
    for (size_t i = 0; i < heard.size(); ++i) {
        heard[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                        (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    }
    double seconds = static_cast<double>(heard.size() / 2) / rate;
    // Start-up (window, library, first callback) comes before the first frame.
    if (seconds > run + 0.25 || seconds < run - 1.5) return fail("length does not follow the run", seconds);
    if (seconds < 1.0) return fail("less than a second of audio", seconds);

    size_t compare = rate / 2;
    std::vector<char> module;
    if (argc == 4) {
        std::ifstream song(argv[3], std::ios::binary);
        module.assign(std::istreambuf_iterator<char>(song), std::istreambuf_iterator<char>());
    }
    std::vector<int16_t> ref = reference(compare + rate, module);
    size_t h0 = first_sound(heard);
    size_t r0 = first_sound(ref);
    if (h0 * 2 >= heard.size()) return fail("silent", 0);
    if ((heard.size() / 2 - h0) < compare) return fail("too little music after the leading silence", seconds);
    int peak = 0;
    for (size_t f = 0; f < compare; ++f) {
        for (int c = 0; c < 2; ++c) {
            int16_t a = heard[(h0 + f) * 2 + c];
            int16_t b = ref[(r0 + f) * 2 + c];
            if (a != b)
                return fail("differs from the 44.1 kHz stereo render at frame", static_cast<double>(f));
            peak = std::max(peak, std::abs(static_cast<int>(a)));
        }
    }
    if (peak < 100) return fail("too quiet", peak);
    std::printf("ok: %.3f s of audio for a %.3f s run, peak %d\n", seconds, run, peak);
    return 0;
}
