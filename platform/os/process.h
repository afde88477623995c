// The process and its window: ending the process at once, holding back the
// signals that would end it, and the window that has the user's attention.
//
// Contract: main thread. end_process never returns.
#pragma once

// Flushes standard output and standard error, then ends the process with
// `code` at once: no destructors, no atexit handlers (like a hard exit from a
// library that owns nothing).
[[noreturn]] void end_process(int code);
// Holds back, on the calling thread, the signals by which a process is ended
// from outside (hang-up, interrupt, quit, terminate, alarms, user signals)
// until release_exit_signals: for a few steps that must not be cut short.
// Those that arrive meanwhile take effect at the release. Not nested.
void hold_exit_signals();
void release_exit_signals();
// The window that has the keyboard focus (an SDL_Window*), or null when there
// is none or no video is running. Under a headless video driver this is null.
void* foreground_window();
