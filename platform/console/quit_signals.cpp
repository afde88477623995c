// Turning SIGINT, SIGTERM and SIGHUP into a quit flag (the Windows form is
// quit_signals_win32.cpp).
#include "platform/console/quit_signals.h"

#include <csignal>
#include <mutex>

namespace ptc {

namespace {

volatile std::sig_atomic_t quit_seen = 0;

extern "C" void note_quit(int) { quit_seen = 1; }

void catch_if_default(int signal) {
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = note_quit;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

}  // namespace

void catch_quit_signals() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) catch_if_default(signal);
    });
}

bool quit_signal_seen() { return quit_seen != 0; }

void forget_quit_signal() { quit_seen = 0; }

}  // namespace ptc
