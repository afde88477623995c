// fixedpoint-tools: the project's tools, one subcommand each; the command
// line that declares them is tools/command_line.h.
#include <cstdio>

#include "tools/command_line.h"

int main(int argc, char** argv) {
    // Every line of standard error reaches a redirected one at once.
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    ToolsCommandLine line = make_tools_command_line();
    return run_tools_command_line(line, argc, argv);
}
