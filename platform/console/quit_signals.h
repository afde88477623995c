// The requests to quit that arrive as signals: interrupt (Ctrl-C), terminate,
// and hang-up (the terminal went away). Each becomes a flag that the key test
// and an error report look at, instead of ending the process on the spot.
//
// Contract: catch_quit_signals() may be called any number of times from any
// thread; the handlers stay for the life of the process. A signal that the
// process was started with ignored (nohup, a background job's SIGINT) stays
// ignored. The handlers restart interrupted calls, so no read or wait of the
// program fails because of them. quit_signal_seen() is safe anywhere.
// On Windows these do nothing (and nothing is seen): SDL's own quit event
// carries Ctrl-C and a close request there.
#pragma once

namespace ptc {

void catch_quit_signals();
// True once SIGINT, SIGTERM or SIGHUP has arrived since catch_quit_signals
// or the latest forget_quit_signal.
bool quit_signal_seen();
// For a new console: the requests to quit count from here on.
void forget_quit_signal();

}  // namespace ptc
