// Holding back the signals that end a process, on Windows: nothing to hold.
#include "platform/os/process.h"

// No signal there ends a process from outside: TerminateProcess cannot be held.
void hold_exit_signals() {}
void release_exit_signals() {}
