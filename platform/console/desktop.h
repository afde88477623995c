// What the console does differently on the desktops it runs on: the words
// for a missing display, whether a message box has a display to appear on,
// the box itself, and who catches the quit signals. The Linux forms are
// desktop.cpp, the Windows ones desktop_win32.cpp. Internal to the console.
//
// Contract: main thread.
#pragma once

namespace ptc::desktop {

// The errors of a video subsystem that does not start and of a display that
// is not there (the headless driver SDL falls back to).
extern const char no_video_text[];
extern const char no_display_text[];

// Whether the desktop has a display a message box could appear on (Linux:
// DISPLAY or WAYLAND_DISPLAY set; Windows always has its desktop).
bool has_display();

// The error text in a modal box, until dismissed or a quit signal arrives.
void show_message_box(const char* text);

// Tells SDL, before its events start, whether to install signal handlers of
// its own: not on Linux, where quit_signals.cpp catches them; on Windows SDL
// carries Ctrl-C as its quit event.
void leave_signals_to_the_console();

}  // namespace ptc::desktop
