// The exported entry points: the library's one state (output and mixer),
// guarded by the output's lock whenever the mixing thread may be running.
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/audio/audio_api.h"
#include "platform/audio/image_size.h"
#include "platform/audio/mixer.h"
#include "platform/audio/module_file.h"
#include "platform/audio/output.h"

// The one attribute that differs by object format.
#ifdef _WIN32
#define EXPORT extern "C" __declspec(dllexport)
#else
#define EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

struct Library {
    bool initialised = false;
    Output output;
    audio::Mixer mixer;
    int error = AUDIO_OK;
    float cpu = 0;  // written under the output lock

    // Unloaded while still playing: stop the mixing thread first, or it would
    // go on calling into unmapped code.
    ~Library() {
        if (!initialised) return;
        close_output(output);
        audio::mixer_free(mixer);
    }
};

Library library;

int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void mix_callback(void* user, Uint8* stream, int bytes) {
    auto* lib = static_cast<Library*>(user);
    int64_t start = now_ns();
    size_t frames = static_cast<size_t>(bytes) / (2 * sizeof(int16_t));
    try {
        audio::mixer_render(lib->mixer, reinterpret_cast<int16_t*>(stream), frames, start);
    } catch (...) {
        // Out of memory on SDL's thread, which cannot take an exception:
        // silence for this once.
        std::memset(stream, 0, static_cast<size_t>(bytes));
    }
    double budget_ns = 1e9 * static_cast<double>(frames) / lib->mixer.rate;
    lib->cpu = static_cast<float>(100.0 * static_cast<double>(now_ns() - start) / budget_ns);
}

// Runs `f` with the mixing thread kept out; the lock is let go on any way out.
template <typename F>
auto locked(F f) {
    struct Held {
        Held() { lock_output(library.output); }
        ~Held() { unlock_output(library.output); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
    } held;
    return f();
}

int fail(int error) {
    library.error = error;
    return 0;
}

// No exception may cross into a C caller: an entry point that runs out of
// memory, or meets anything else that throws, fails with `on_error` and
// AUDIO_ERROR_MEMORY.
template <typename R, typename F>
R guarded(R on_error, F f) {
    try {
        return f();
    } catch (...) {
        library.error = AUDIO_ERROR_MEMORY;
        return on_error;
    }
}

}  // namespace

EXPORT int BASS_ErrorGetCode(void) { return library.error; }

EXPORT int BASS_Init(int device, uint32_t rate, uint32_t /*flags*/, void* /*window*/) {
    return guarded(0, [&] {
        if (library.initialised) return fail(AUDIO_ERROR_ALREADY);
        if (rate == 0 || rate > 384000 || device < -1) return fail(AUDIO_ERROR_DEVICE);
        library.mixer = audio::Mixer{};
        library.mixer.rate = static_cast<int>(rate);
        library.cpu = 0;
        if (!open_output(library.output, device, static_cast<int>(rate), mix_callback, &library)) {
            return fail(AUDIO_ERROR_DEVICE);
        }
        library.mixer.latency_frames = library.output.latency_frames;
        library.initialised = true;
        library.error = AUDIO_OK;
        return 1;
    });
}

EXPORT int BASS_Free(void) {
    if (!library.initialised) return fail(AUDIO_ERROR_NOT_STARTED);
    close_output(library.output);  // waits for the mixing thread to end
    audio::mixer_free(library.mixer);
    library.initialised = false;
    library.error = AUDIO_OK;
    return 1;
}

EXPORT float BASS_GetCPU(void) {
    if (!library.initialised) return 0;
    return locked([] { return library.cpu; });
}

EXPORT int BASS_Start(void) {
    if (!library.initialised) return fail(AUDIO_ERROR_NOT_STARTED);
    start_output(library.output);
    library.error = AUDIO_OK;
    return 1;
}

EXPORT uint32_t BASS_MusicLoad(int from_memory, const void* file, uint32_t offset, uint32_t length,
                               uint32_t flags) {
    return guarded(0u, [&]() -> uint32_t {
        if (!library.initialised) return fail(AUDIO_ERROR_NOT_STARTED);
        if (file == nullptr) return fail(AUDIO_ERROR_FILE);
        std::vector<unsigned char> bytes;
        const void* data = nullptr;
        size_t size = 0;
        if (from_memory) {
            data = static_cast<const unsigned char*>(file) + offset;
            // Never read past the image: without a length, its symbol's size
            // is the only bound there is.
            size = length != 0 ? length : measure_image(data);
            if (size == 0) return fail(AUDIO_ERROR_FORMAT);
        } else {
            const int error = read_module_file(static_cast<const char*>(file), offset, length, bytes);
            if (error != AUDIO_OK) return fail(error);
            data = bytes.data();
            size = bytes.size();
        }
        uint32_t handle = locked([&] { return audio::mixer_load(library.mixer, data, size, flags); });
        if (handle == 0) return fail(AUDIO_ERROR_FORMAT);
        library.error = AUDIO_OK;
        return handle;
    });
}

EXPORT int BASS_MusicPlay(uint32_t handle) {
    return guarded(0, [&] {
        if (!library.initialised) return fail(AUDIO_ERROR_NOT_STARTED);
        if (!locked([&] { return audio::mixer_play(library.mixer, handle); }))
            return fail(AUDIO_ERROR_HANDLE);
        library.error = AUDIO_OK;
        return 1;
    });
}

EXPORT uint32_t BASS_ChannelIsActive(uint32_t handle) {
    if (!library.initialised) return AUDIO_STOPPED;
    return locked([&] {
        const audio::Music* m = audio::mixer_find(library.mixer, handle);
        return static_cast<uint32_t>(m != nullptr && m->playing ? AUDIO_PLAYING : AUDIO_STOPPED);
    });
}

EXPORT uint32_t BASS_ChannelGetFlags(uint32_t handle) {
    if (!library.initialised) return fail(AUDIO_ERROR_NOT_STARTED), 0xFFFFFFFFu;
    const audio::Music* m = locked([&] { return audio::mixer_find(library.mixer, handle); });
    if (m == nullptr) return fail(AUDIO_ERROR_HANDLE), 0xFFFFFFFFu;
    library.error = AUDIO_OK;
    return m->flags;  // set at load, never written by the mixing thread
}

EXPORT uint32_t BASS_ChannelGetPosition(uint32_t handle) {
    if (!library.initialised) return fail(AUDIO_ERROR_NOT_STARTED), audio::no_position;
    uint32_t position = locked([&] { return audio::mixer_position(library.mixer, handle, now_ns()); });
    library.error = position == audio::no_position ? AUDIO_ERROR_HANDLE : AUDIO_OK;
    return position;
}
