// The process and its window: ending the process at once, and the window
// that has the user's attention.
//
// Contract: main thread. end_process never returns.
#pragma once

// Flushes standard output and standard error, then ends the process with
// `code` at once: no destructors, no atexit handlers (like a hard exit from a
// library that owns nothing).
[[noreturn]] void end_process(int code);
// The window that has the keyboard focus (an SDL_Window*), or null when there
// is none or no video is running. Under a headless video driver this is null.
void* foreground_window();
