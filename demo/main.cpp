// The demo's entry point: any argument gives a window, none full screen.
#include "demo/demo.h"

int main(int argc, char** argv) {
    (void)argv;
    return run_demo(argc > 1);
}
