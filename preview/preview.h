// The live preview: the demo's frames for a data folder in a resizable
// window, its music through the audio library's mixer with the demo's
// settings, with keys to pause, jump and step, an overlay, frames saved as
// the frame tool writes them, and the folder's files reloaded as they are
// saved.
//
// Contract:
// - Clocks after a jump are those of an uninterrupted run of the demo at
//   that moment of the song (its own timeline, song_timeline.h), so the
//   frame shown is the frame the demo shows there.
// - Standard output gets one line per event, for scripts: `at order=O row=R
//   tick=T start=S`, `paused tick=T`, `resumed tick=T`, `reloaded FILE`,
//   `refused FILE: MESSAGE`, `saved FILE` (followed by the matching
//   `fixedpoint-tools frame ...` line).
// - A data file or song that fails to load keeps the last good one; nothing
//   the folder holds stops the preview once it runs. At start-up a refused
//   data file ends it (its line as the demo prints it, exit code 1).
// - Errors: exit codes 0 (quit), 1 (a data file refused at start-up, no
//   display or no audio output; one line on standard error or the
//   loader's on standard output), 2 (a place the song does not have).
// Threads: the main thread; the music mixes on SDL's audio thread.
#pragma once

#include <cstdint>
#include <string>

struct PreviewOptions {
    std::string data;  // the data folder ("" the current folder)
    bool has_at = false;
    int32_t at_order = 0, at_row = 0;
    bool paused = false;
    int window_width = 0, window_height = 0;  // 0: the console's own first size
};

int run_preview(const PreviewOptions& options);
