// The demo's entry point: any argument gives a window, none full screen.
#include <csignal>
#include <cstdio>

#include "demo/demo.h"

int main(int argc, char** argv) {
    (void)argv;
    // Each message reaches a redirected standard error when it is written, as
    // on a terminal: Windows' C library would otherwise buffer it to the end.
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    // A reader of standard output that went away must not end the demo: the
    // write fails (EPIPE) and the picture goes on.
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
    return run_demo(argc > 1);
}
