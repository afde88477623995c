// The audio library as the program sees it: carried inside the executable,
// written to a temporary file, loaded, and called through a table of entry
// points fetched by name.
//
// Threads: main thread only. Errors: load_audio_library() prints one line on
// standard output and ends the process when the library cannot be had.
#pragma once

#include <cstdint>

using AudioAnyFn = void (*)();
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
    AudioAnyFn BASS_ErrorGetCode;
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

void load_audio_library();
uint32_t start_music();
void unload_audio_library();
