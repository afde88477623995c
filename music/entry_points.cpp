// The table of the audio library's entry points.
#include "music/audio_library.h"

AudioEntryPoints audio_entry_points{};
