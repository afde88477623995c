// The demo's entry point: any argument gives a window, none full screen.
#include <csignal>

#include "demo/demo.h"

int main(int argc, char** argv) {
    (void)argv;
    // A reader of standard output that went away must not end the demo: the
    // write fails (EPIPE) and the picture goes on.
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
    return run_demo(argc > 1);
}
