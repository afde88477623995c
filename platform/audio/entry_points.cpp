// The exported entry points: the library's one state (output and mixer),
// guarded by the output's lock whenever the mixing thread may be running.
#include <fcntl.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/audio/audio_api.h"
#include "platform/audio/image_size.h"
#include "platform/audio/mixer.h"
#include "platform/audio/output.h"

#ifdef _WIN32
#define EXPORT extern "C" __declspec(dllexport)
#else
#define EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

// The mixing thread shares mixer and cpu with the entry points, hence the lock. It never touches
// initialised or error, so those are used without it.
struct Library {
    bool initialised = false;
    Output output;
    audio::Mixer mixer;
    int error = AUDIO_OK;
    float cpu = 0;  // written under the output lock

    // Unloaded while still playing: stop the mixing thread first, or it would
    // go on calling into unmapped code.
    ~Library() {
        // BASS_Free resets this flag, so an output it has already closed is not closed again here.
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

// Larger module files are refused: no module comes near, and a sparse or
// mislabelled file of any size must not be read into memory.
constexpr uint64_t largest_music_bytes = uint64_t{256} << 20;

// Records the reason and gives 0, which is the failure value of both the boolean results and the
// handles.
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

// How much of a file of `end` bytes to read from `offset`: `length` bytes or
// (0) to its end. AUDIO_OK, or the error code.
int part_to_read(uint64_t end, uint64_t offset, uint64_t length, uint64_t& size) {
    if (offset > end) return AUDIO_ERROR_FILE;
    size = end - offset;
    if (length != 0 && length < size) size = length;
    return size > largest_music_bytes ? AUDIO_ERROR_FORMAT : AUDIO_OK;
}

#ifdef _WIN32
// Reads a module file (no FIFO to wait on here): only a regular file is
// read. Gives AUDIO_OK with the bytes, or the error code.
int read_file(const char* path, uint64_t offset, uint64_t length, std::vector<unsigned char>& out) {
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return AUDIO_ERROR_FILE;
    struct Closer {
        FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{f};
    struct _stat64 st {};
    if (_fstat64(_fileno(f), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG || st.st_size < 0)
        return AUDIO_ERROR_FILE;
    uint64_t size = 0;
    if (const int error = part_to_read(static_cast<uint64_t>(st.st_size), offset, length, size)) return error;
    if (_fseeki64(f, static_cast<long long>(offset), SEEK_SET) != 0) return AUDIO_ERROR_FILE;
    out.resize(size);
    return std::fread(out.data(), 1, size, f) == size ? AUDIO_OK : AUDIO_ERROR_FILE;
}
#else
// Reads a module file. Only a regular file is read, and it is opened without
// blocking, so a FIFO that no one writes is refused rather than waited on.
// Gives AUDIO_OK with the bytes, or the error code.
int read_file(const char* path, uint64_t offset, uint64_t length, std::vector<unsigned char>& out) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return AUDIO_ERROR_FILE;
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return AUDIO_ERROR_FILE;
    uint64_t size = 0;
    if (const int error = part_to_read(static_cast<uint64_t>(st.st_size), offset, length, size)) return error;
    out.resize(size);
    for (uint64_t done = 0; done < size;) {
        const ssize_t n = pread(fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return AUDIO_ERROR_FILE;
        done += static_cast<uint64_t>(n);
    }
    return AUDIO_OK;
}
#endif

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
    // Needs no lock, but only because the output is already closed; freeing first would take the
    // music away from a running mix_callback.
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
            const int error = read_file(static_cast<const char*>(file), offset, length, bytes);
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
    // The playing flag is read inside the lock along with the lookup, as the mixing thread may be
    // changing the music's state.
    return locked([&] {
        const audio::Music* m = audio::mixer_find(library.mixer, handle);
        return static_cast<uint32_t>(m != nullptr && m->playing ? AUDIO_PLAYING : AUDIO_STOPPED);
    });
}

EXPORT uint32_t BASS_ChannelGetFlags(uint32_t handle) {
    // The comma runs fail for its error code, drops its 0 and returns 0xFFFFFFFF, because 0 would
    // be a valid set of flags.
    if (!library.initialised) return fail(AUDIO_ERROR_NOT_STARTED), 0xFFFFFFFFu;
    const audio::Music* m = locked([&] { return audio::mixer_find(library.mixer, handle); });
    if (m == nullptr) return fail(AUDIO_ERROR_HANDLE), 0xFFFFFFFFu;
    library.error = AUDIO_OK;
    return m->flags;  // set at load, never written by the mixing thread
}

EXPORT uint32_t BASS_ChannelGetPosition(uint32_t handle) {
    if (!library.initialised) return fail(AUDIO_ERROR_NOT_STARTED), audio::no_position;
    // The clock is read with the lock held. Read earlier, it could be older than the start time of
    // a block mixed while this call waited.
    uint32_t position = locked([&] { return audio::mixer_position(library.mixer, handle, now_ns()); });
    library.error = position == audio::no_position ? AUDIO_ERROR_HANDLE : AUDIO_OK;
    return position;
}
