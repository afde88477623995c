// The quit signals on Windows: none are caught.
#include "platform/console/quit_signals.h"

namespace ptc {

// SDL turns Ctrl-C and a close request into its own quit event there.
void catch_quit_signals() {}
bool quit_signal_seen() { return false; }
void forget_quit_signal() {}

}  // namespace ptc
