// Ending the process, holding back signals, finding the foreground window.
#include "platform/os/process.h"

#include <SDL.h>
#ifndef _WIN32
#include <pthread.h>
#endif
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <initializer_list>

#ifndef _WIN32
namespace {
sigset_t mask_before_hold;
}  // namespace
#endif

void end_process(int code) {
    std::fflush(nullptr);
    _exit(code);
}

#ifdef _WIN32
// No signal there ends a process from outside: TerminateProcess cannot be held.
void hold_exit_signals() {}
void release_exit_signals() {}
#else
void hold_exit_signals() {
    sigset_t held;
    sigemptyset(&held);
    for (int s :
         {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ})
        sigaddset(&held, s);
    pthread_sigmask(SIG_BLOCK, &held, &mask_before_hold);
}

void release_exit_signals() { pthread_sigmask(SIG_SETMASK, &mask_before_hold, nullptr); }
#endif

void* foreground_window() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return nullptr;
    return SDL_GetKeyboardFocus();
}
