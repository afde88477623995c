// The audio library as the program sees it: carried inside the executable as
// the resource "BASS_DLL", written to a private temporary file, loaded, and
// called through a table of entry points fetched by name.
//
// Threads: main thread only.
// Lifecycle: load_audio_library, start_music, ... then the table's BASS_Free
// and unload_audio_library. The temporary file lives only while the library
// is being loaded: it is deleted as soon as the load has been tried (the
// loaded object stays mapped without it), and signals from outside are held
// back meanwhile, so no way out of the process leaves it behind. On Windows,
// which keeps a loaded library's file, it goes at unload_audio_library, and
// the delete-on-close hold of create_temp_file covers every other way out.
// Errors: load_audio_library() prints one line on standard output, removes
// the temporary file and ends the process with exit code 4 when the library
// cannot be had (no resource; the file cannot be written; the library cannot
// be loaded or lacks one of the six entry points the program calls), and the
// same when a data folder's own song is refused by the library (the line
// names the file and the library's error).
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/music_settings.h"

using AudioAnyFn = void (*)();
using AudioErrorGetCodeFn = int (*)();
using AudioInitFn = int (*)(int device, uint32_t rate, uint32_t flags, void* window);
using AudioFreeFn = int (*)();
using AudioStartFn = int (*)();
using AudioMusicLoadFn = uint32_t (*)(int from_memory, const void* file, uint32_t offset, uint32_t length,
                                      uint32_t flags);
using AudioMusicPlayFn = int (*)(uint32_t handle);
using AudioChannelGetPositionFn = uint32_t (*)(uint32_t handle);

// The eighteen entry points, in the order they are fetched. Those the program
// never calls keep whatever the lookup gave (null where the library does not
// export the name).
struct AudioEntryPoints {
    AudioErrorGetCodeFn BASS_ErrorGetCode;
    AudioInitFn BASS_Init;
    AudioFreeFn BASS_Free;
    AudioAnyFn BASS_GetCPU;
    AudioStartFn BASS_Start;
    AudioAnyFn BASS_SlideVolume;
    AudioAnyFn BASS_IsSliding;
    AudioMusicLoadFn BASS_MusicLoad;
    AudioMusicPlayFn BASS_MusicPlay;
    AudioAnyFn BASS_StreamCreateFile;
    AudioAnyFn BASS_StreamPlay;
    AudioAnyFn BASS_ChannelIsActive;
    AudioAnyFn BASS_ChannelGetFlags;
    AudioAnyFn BASS_ChannelSetAttributes;
    AudioAnyFn BASS_ChannelGetAttributes;
    AudioChannelGetPositionFn BASS_ChannelGetPosition;
    AudioAnyFn BASS_ChannelGetLevel;
    AudioAnyFn BASS_ChannelSetSync;
};

extern AudioEntryPoints audio_entry_points;

// Exit code of the process when the audio library cannot be had.
constexpr int audio_failure_exit_code = 4;

void load_audio_library();
// Opens the default output at 44.1 kHz, loads the song and plays it: the
// module file song_path when it is not empty (a data folder's own song), else
// the carried music image. Gives the music handle; 0 when the carried image
// did not load (also when the program carries none). A song file the library
// refuses ends the process as above, with the line
// `Error: Can't play "PATH": MEANING (audio error CODE)`.
uint32_t start_music(const std::string& song_path = "");
// Unloads the library (and on Windows deletes its file); nothing when no
// library is loaded.
void unload_audio_library();
// For the ways out that skip the normal shutdown (a display error): BASS_Free
// when a library is loaded, then unload_audio_library. Safe at any time.
void close_audio_library();
