// The whole demo: start-up, the frame loop and shutdown.
//
// Contract: windowed selects a resizable window instead of full screen.
// Returns the process exit code: 0 after a normal end (a key, the window
// closed, SIGINT or SIGTERM), 1 after a display error (reported on standard
// error and in a message box where a display exists) or when memory runs out
// at start-up, 2 when the scene file is refused, 3 when an image file is
// refused, and the audio library ends the process itself with 4.
// Reads its data files from the current folder, or from the installed data
// folder beside the executable when none of them is there (demo_data_folder).
// Main thread only; call once.
#pragma once

int run_demo(bool windowed);

// Exit code after a display error.
constexpr int display_error_exit_code = 1;
