// Extracting the carried audio library to a temporary file, loading it,
// fetching its entry points, starting the music, and taking it all down.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "demo/audio_library.h"
#include "demo/music_image.h"
#include "platform/os/files.h"
#include "platform/os/library.h"
#include "platform/os/process.h"
#include "platform/os/resources.h"

namespace {

void* library = nullptr;
std::string temp_path;  // non-empty while the temporary file exists

void remove_temp_file() {
    if (temp_path.empty()) return;
    delete_file(temp_path);
    temp_path.clear();
}

[[noreturn]] void fail(const char* message) {
    if (library != nullptr) free_library(library);
    library = nullptr;
    remove_temp_file();
    std::fputs(message, stdout);
    end_process(audio_failure_exit_code);
}

template <typename Fn>
void fetch(Fn& slot, const char* name) {
    slot = reinterpret_cast<Fn>(library_symbol(library, name));
}

void fetch_entry_points() {
    AudioEntryPoints& t = audio_entry_points;
    fetch(t.BASS_ErrorGetCode, "BASS_ErrorGetCode");
    fetch(t.BASS_Init, "BASS_Init");
    fetch(t.BASS_Free, "BASS_Free");
    fetch(t.BASS_GetCPU, "BASS_GetCPU");
    fetch(t.BASS_Start, "BASS_Start");
    fetch(t.BASS_SlideVolume, "BASS_SlideVolume");
    fetch(t.BASS_IsSliding, "BASS_IsSliding");
    fetch(t.BASS_MusicLoad, "BASS_MusicLoad");
    fetch(t.BASS_MusicPlay, "BASS_MusicPlay");
    fetch(t.BASS_StreamCreateFile, "BASS_StreamCreateFile");
    fetch(t.BASS_StreamPlay, "BASS_StreamPlay");
    fetch(t.BASS_ChannelIsActive, "BASS_ChannelIsActive");
    fetch(t.BASS_ChannelGetFlags, "BASS_ChannelGetFlags");
    fetch(t.BASS_ChannelSetAttributes, "BASS_ChannelSetAttributes");
    fetch(t.BASS_ChannelGetAttributes, "BASS_ChannelGetAttributes");
    fetch(t.BASS_ChannelGetPosition, "BASS_ChannelGetPosition");
    fetch(t.BASS_ChannelGetLevel, "BASS_ChannelGetLevel");
    fetch(t.BASS_ChannelSetSync, "BASS_ChannelSetSync");
}

// The six the program calls: without any of them the library is not one it
// can use.
bool has_called_entry_points() {
    const AudioEntryPoints& t = audio_entry_points;
    return t.BASS_Init && t.BASS_Free && t.BASS_Start && t.BASS_MusicLoad && t.BASS_MusicPlay &&
           t.BASS_ChannelGetPosition;
}

const char* audio_error_meaning(int code) {
    switch (code) {
        case 1:
            return "out of memory";
        case 2:
            return "the file cannot be opened or read";
        case 8:
            return "the output did not start";
        case 41:
            return "not a module, or too large";
    }
    return "refused";
}

[[noreturn]] void refuse_song(const std::string& path) {
    const AudioEntryPoints& t = audio_entry_points;
    const int code = t.BASS_ErrorGetCode != nullptr ? t.BASS_ErrorGetCode() : -1;
    const std::string line = "Error: Can't play \"" + path + "\": " + audio_error_meaning(code) +
                             " (audio error " + std::to_string(code) + ")\n";
    t.BASS_Free();
    fail(line.c_str());
}

// After the load was tried: the library must be there with its entry points.
void finish_loading() {
    if (library == nullptr) fail("Error: Can't load BASS.DLL\n");
    fetch_entry_points();
    if (!has_called_entry_points()) {
        audio_entry_points = AudioEntryPoints{};
        fail("Error: Can't load BASS.DLL\n");
    }
}

}  // namespace

void load_audio_library() {
    const ResourceEntry* resource = find_resource("BASS_DLL", resource_type_rcdata);
    size_t size = resource_size(resource);
    const void* bytes = size != 0 ? lock_resource(load_resource(resource)) : nullptr;
    if (bytes == nullptr) fail("Error: Can't get the BASS.DLL resource\n");

    // A last guard for any exit() on the way: the file never outlives a
    // process that ends normally.
    static bool guard_registered = false;
    if (!guard_registered) guard_registered = std::atexit(remove_temp_file) == 0;
    // From the file's creation to its deletion no signal from outside may end
    // the process; those that arrive meanwhile take effect after the deletion.
    hold_exit_signals();
    // A file without a name first (tmpfs, ext4 and most local file systems
    // make one): nothing ever exists to be left behind. Where the file
    // system refuses, a named file that lives only until the load.
    const int unnamed = create_unnamed_temp_file(temp_directory());
    if (unnamed >= 0) {
        const bool written = write_file(unnamed, bytes, size);
        if (written) library = load_library(descriptor_path(unnamed));
        close_file(unnamed);
        release_exit_signals();
        if (!written) fail("Error: Can't write BASS.DLL\n");
        finish_loading();
        return;
    }
    int fd = create_temp_file(temp_directory(), "bas", &temp_path);
    if (fd < 0) fail("Error: Can't write BASS.DLL\n");
    bool written = write_file(fd, bytes, size);
    if (!close_file(fd) || !written) fail("Error: Can't write BASS.DLL\n");

    library = load_library(temp_path);
#ifndef _WIN32
    // A loaded object stays mapped after its file is gone: delete the file at
    // once, so that no way out, not even SIGKILL or a crash, leaves it behind.
    // (Windows keeps a loaded library's file: there it goes at unload, and
    // create_temp_file's delete-on-close hold covers every other way out.)
    remove_temp_file();
#endif
    release_exit_signals();
    finish_loading();
}

uint32_t start_music(const std::string& song_path) {
    const AudioEntryPoints& t = audio_entry_points;
    t.BASS_Init(-1, demo_music_rate, 0, foreground_window());
    if (!song_path.empty()) {
        const uint32_t music = t.BASS_MusicLoad(0, song_path.c_str(), 0, 0, demo_music_flags);
        if (music == 0) refuse_song(song_path);
        t.BASS_Start();
        t.BASS_MusicPlay(music);
        return music;
    }
    uint32_t music = t.BASS_MusicLoad(1, music_image, 0, 0, demo_music_flags);
    t.BASS_Start();
    if (music != 0) t.BASS_MusicPlay(music);
    return music;
}

void unload_audio_library() {
    if (library == nullptr) return;
    free_library(library);
    library = nullptr;
    audio_entry_points = AudioEntryPoints{};
    remove_temp_file();  // Windows only: elsewhere it went at the load
}

void close_audio_library() {
    if (library == nullptr) return;
    audio_entry_points.BASS_Free();
    unload_audio_library();
}
