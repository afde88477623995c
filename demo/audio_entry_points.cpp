// The table of the audio library's entry points.
#include "demo/audio_library.h"

AudioEntryPoints audio_entry_points{};
