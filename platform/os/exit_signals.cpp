// Holding back the signals that end a process, on the calling thread.
#include <pthread.h>

#include <csignal>
#include <initializer_list>

#include "platform/os/process.h"

namespace {
sigset_t mask_before_hold;
}  // namespace

void hold_exit_signals() {
    sigset_t held;
    sigemptyset(&held);
    for (int s :
         {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ})
        sigaddset(&held, s);
    pthread_sigmask(SIG_BLOCK, &held, &mask_before_hold);
}

void release_exit_signals() { pthread_sigmask(SIG_SETMASK, &mask_before_hold, nullptr); }
